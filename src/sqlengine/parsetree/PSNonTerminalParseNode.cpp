/*
 * Implements the inner nodes of the parse tree and the two process-wide maps that give each kind
 * its log name and SQL word. InitializeMaps has to run first: the constructor looks the kind up in
 * both maps and keeps pointers to the texts it finds. AddChild and AddChildren then fill the child
 * list. A copy duplicates the whole subtree with a work list, while destroying a node leaves its
 * children alone, so whoever holds the tree has to free each node.
 */
#include "sqlengine/parsetree/PSNonTerminalParseNode.h"

#include "sqlengine/PSSqlSyntax.h"
#include "sqlengine/errors/SEErrorHelpers.h"
#include "support/CriticalSectionGuard.h"
#include "support/ProcessLocal.h"
#include "support/Trace.h"

#include <memory>
#include <utility>

KOLVO_TRACE_FILE("sqlengine/parsetree/PSNonTerminalParseNode");

using namespace Kolvo::Support;

namespace Kolvo
{
namespace SQLEngine
{
    namespace
    {
        // Both builders insert the mapped kinds in ascending order.
        PSNonTerminalParseNode::TypeMap InitTypesToSQLMap()
        {
            PSNonTerminalParseNode::TypeMap map;
// Expanded once for each entry of the kind list. The fourth column names a function, which is
// called here for the SQL word; the value and logName columns are not used.
#define KOLVO_PS_SQL_ENTRY(name, value, logName, sqlWord) map.insert(std::make_pair(name, sqlWord()));
            KOLVO_PS_NONTERMINAL_TYPES(KOLVO_PS_SQL_ENTRY)
#undef KOLVO_PS_SQL_ENTRY
            return map;
        }

        PSNonTerminalParseNode::TypeMap InitTypesToStringsMap()
        {
            PSNonTerminalParseNode::TypeMap map;
// The text comes from a function whose name is the kind's name with _STR appended, not from the
// logName column.
#define KOLVO_PS_NAME_ENTRY(name, value, logName, sqlWord) map.insert(std::make_pair(name, name##_STR()));
            KOLVO_PS_NONTERMINAL_TYPES(KOLVO_PS_NAME_ENTRY)
#undef KOLVO_PS_NAME_ENTRY
            return map;
        }

        // The maps and the lock of their filling, one set per process.
        struct TypeMaps
        {
            CriticalSection m_lock;
            PSNonTerminalParseNode::TypeMap m_toString;
            PSNonTerminalParseNode::TypeMap m_toSQL;
        };

        // Reached only through the three private accessors below, so maps and lock always come
        // from the same set.
        ProcessLocal<TypeMaps> s_maps;
    }

    PSNonTerminalParseNode::TypeMap& PSNonTerminalParseNode::TypesToStringMap()
    {
        return s_maps->m_toString;
    }

    PSNonTerminalParseNode::TypeMap& PSNonTerminalParseNode::TypesToSQLMap()
    {
        return s_maps->m_toSQL;
    }

    CriticalSection& PSNonTerminalParseNode::MapsLock()
    {
        return s_maps->m_lock;
    }

    void PSNonTerminalParseNode::InitializeMaps()
    {
        KOLVO_ENTRANCE();
        // Held over both checks and both fills, so two threads calling at the same time cannot
        // both find a map empty and fill it.
        CriticalSectionGuard guard(MapsLock());
        // Each map is tested on its own, so if building the second one throws, a later call skips
        // the first and fills only the second.
        if (TypesToSQLMap().empty())
        {
            // Built aside first: if the building throws, the shared map is still empty and the
            // next call tries again.
            TypeMap built = InitTypesToSQLMap();
            TypesToSQLMap().clear();
            TypesToSQLMap().insert(built.begin(), built.end());
        }
        if (TypesToStringMap().empty())
        {
            TypeMap built = InitTypesToStringsMap();
            TypesToStringMap().clear();
            TypesToStringMap().insert(built.begin(), built.end());
        }
    }

    const PSNonTerminalParseNode::TypeMap& PSNonTerminalParseNode::GetTypesToStringMap()
    {
        return TypesToStringMap();
    }

    const PSNonTerminalParseNode::TypeMap& PSNonTerminalParseNode::GetTypesToSQLMap()
    {
        return TypesToSQLMap();
    }

    PSNonTerminalParseNode::PSNonTerminalParseNode(PSNonTerminalType in_type) :
        m_type(in_type),
        m_logName(nullptr),
        m_sqlWord(nullptr)
    {
        // Looks up without taking the lock, so InitializeMaps must have finished before nodes are
        // constructed on any thread.
        TypeMap::const_iterator name = TypesToStringMap().find(in_type);
        if (name == TypesToStringMap().end())
        {
            SE_THROW_INVALID_ARG();
        }
        // A std::map keeps its entries in place when others are inserted, so the address stays
        // valid as long as the entry is not erased.
        m_logName = &name->second;

        TypeMap::const_iterator sqlWord = TypesToSQLMap().find(in_type);
        if (sqlWord == TypesToSQLMap().end())
        {
            SE_THROW_INVALID_ARG();
        }
        m_sqlWord = &sqlWord->second;
    }

    // Takes the text pointers from the source, so no lookup is needed and a kind cannot be missing
    // here. The child list starts empty.
    PSNonTerminalParseNode::PSNonTerminalParseNode(const PSNonTerminalParseNode& in_other, WithoutChildren) :
        PSParseNode(in_other),
        m_type(in_other.m_type),
        m_logName(in_other.m_logName),
        m_sqlWord(in_other.m_sqlWord)
    {
    }

    PSNonTerminalParseNode::PSNonTerminalParseNode(const PSNonTerminalParseNode& in_other) :
        PSNonTerminalParseNode(in_other, WithoutChildren())
    {
        // Inner nodes still to fill, each with the node it copies; every copy
        // made so far, freed on failure since nodes never delete children.
        std::vector<std::pair<const PSNonTerminalParseNode*, PSNonTerminalParseNode*>> pending(1, {&in_other, this});
        // Holds plain pointers, so it deletes nothing by itself; on success the copies are simply
        // left to the new tree.
        std::vector<PSParseNode*> made;
        try
        {
            // Takes the newest entry first, which affects only the order in which nodes are
            // filled. For children B, x and C, where B and C are inner nodes, the new list is B,
            // x, C, and then C's copy is filled before B's.
            while (!pending.empty())
            {
                const PSNonTerminalParseNode* const from = pending.back().first;
                PSNonTerminalParseNode* const to = pending.back().second;
                pending.pop_back();
                // The final size is known, so the list is allocated once.
                to->m_children.reserve(from->m_children.size());
                for (PSParseNode* child : from->m_children)
                {
                    // Only inner nodes are put on the work list; other children are copied whole
                    // by their own Clone. Calling Clone on an inner node would start a nested copy
                    // and bring back the recursion.
                    PSNonTerminalParseNode* inner = (PS_DT_NONTERMINAL == child->GetDataType())
                        ? child->GetAsNonTerminalParseNode()
                        : nullptr;
                    std::unique_ptr<PSParseNode> copy(
                        (nullptr != inner) ? new PSNonTerminalParseNode(*inner, WithoutChildren()) : child->Clone());
                    // The copy is recorded while the unique_ptr still owns it. If push_back
                    // throws, the unique_ptr frees it; once it is recorded, release leaves the
                    // catch block as the only one to free it. Swapping the two steps would leak
                    // the copy on a failed push_back.
                    made.push_back(copy.get());
                    PSParseNode* const node = copy.release();
                    if (nullptr != inner)
                    {
                        // The cast holds because inner is set only when the copy was made as a
                        // PSNonTerminalParseNode.
                        pending.emplace_back(inner, static_cast<PSNonTerminalParseNode*>(node));
                    }
                    to->m_children.push_back(node);
                }
            }
        }
        catch (...)
        {
            // Each copy is recorded once and deleting a node does not touch its children, so a
            // flat loop frees everything exactly once. The delegated constructor has already
            // completed, so the destructor also runs for this node and releases its child list.
            for (PSParseNode* copy : made)
            {
                delete copy;
            }
            throw;
        }
    }

    PSNonTerminalParseNode::~PSNonTerminalParseNode() = default;

    PSDataType PSNonTerminalParseNode::GetDataType() const
    {
        return PS_DT_NONTERMINAL;
    }

    void PSNonTerminalParseNode::AcceptVisitor(IParseTreeVisitor& in_visitor)
    {
        in_visitor.VisitNonTerminalParseNode(this);
    }

    PSParseNode* PSNonTerminalParseNode::AddChild(PSParseNode* in_node)
    {
        if (nullptr == in_node)
        {
            SE_THROW_INVALID_ARG();
        }
        // Room for two from the first child: most inner nodes have two
        // operands, and the allocator gives one pointer as much memory.
        if (0 == m_children.capacity())
        {
            m_children.reserve(2);
        }
        m_children.push_back(in_node);
        // Returning the node itself lets calls be chained.
        return this;
    }

    PSParseNode* PSNonTerminalParseNode::AddChildren(PSParseNode* in_node)
    {
        if (nullptr == in_node)
        {
            SE_THROW_INVALID_ARG();
        }
        // The list node must not be this node: the iterator reads the count anew at each step and
        // would go on to the children appended here.
        PSNodeIterator children = in_node->GetChildren();
        while (children.HasMore())
        {
            PSParseNode* child = children.GetNext();
            // For a list of a, a null node and b, only a and b are appended.
            if (PS_DT_NULL != child->GetDataType())
            {
                m_children.push_back(child);
            }
        }
        return this;
    }

    size_t PSNonTerminalParseNode::GetChildCount() const
    {
        return m_children.size();
    }

    PSParseNode* PSNonTerminalParseNode::GetChild(size_t in_index) const
    {
        if (in_index >= m_children.size())
        {
            SE_THROW_INVALID_ARG();
        }
        return m_children[in_index];
    }

    void PSNonTerminalParseNode::SetChild(size_t in_index, PSParseNode* in_node)
    {
        // The index must belong to an existing child; the list never grows here.
        if (in_index >= m_children.size())
        {
            SE_THROW_INVALID_ARG();
        }
        m_children[in_index] = in_node;
    }

    kolvo_wstring PSNonTerminalParseNode::GetLogString() const
    {
        // Returns a copy of the map's text, whereas ToString hands out a reference to it.
        return *m_logName;
    }

    PSNonTerminalType PSNonTerminalParseNode::GetNonTerminalType() const
    {
        return m_type;
    }

    const kolvo_wstring& PSNonTerminalParseNode::ToString() const
    {
        return *m_sqlWord;
    }

    PSNonTerminalParseNode* PSNonTerminalParseNode::GetAsNonTerminalParseNode()
    {
        return this;
    }

    PSParseNode* PSNonTerminalParseNode::Clone() const
    {
        return new PSNonTerminalParseNode(*this);
    }
}
}
