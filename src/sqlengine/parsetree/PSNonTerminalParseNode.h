// An inner node: a kind and its operands in grammar order. Its log name and
// SQL word come from two maps of the process, filled once by InitializeMaps
// (a forked child fills its own); until then no inner node can be
// constructed. A node points at the maps'
// texts rather than copying them: a long statement has as many inner nodes
// as words, and those copies took almost half of its tree's memory.
#ifndef KOLVO_SQLENGINE_PSNONTERMINALPARSENODE_H
#define KOLVO_SQLENGINE_PSNONTERMINALPARSENODE_H

#include "sqlengine/parsetree/PSParseNode.h"

#include "support/CriticalSection.h"

#include <map>
#include <vector>

namespace Kolvo
{
namespace SQLEngine
{
    class PSNonTerminalParseNode : public PSParseNode
    {
    public:
        typedef std::map<PSNonTerminalType, Kolvo::Support::kolvo_wstring> TypeMap;

        // Invalid argument for a kind that is missing from either map.
        explicit PSNonTerminalParseNode(PSNonTerminalType in_type);

        // Copies the kind and its texts, then clones every child, without
        // recursion however deep the subtree.
        PSNonTerminalParseNode(const PSNonTerminalParseNode& in_other);

        // Frees the child list; the children are not deleted.
        ~PSNonTerminalParseNode() override;

        // Fills both maps, each one only when it is empty, under the maps'
        // lock. The parser calls it before building any node.
        static void InitializeMaps();

        // The maps, read without the lock once filled.
        static const TypeMap& GetTypesToStringMap();
        static const TypeMap& GetTypesToSQLMap();

        PSDataType GetDataType() const override;
        void AcceptVisitor(IParseTreeVisitor& in_visitor) override;

        PSParseNode* AddChild(PSParseNode* in_node) override;

        // Appends the children of the list node that are not null nodes; the
        // list node keeps its children.
        PSParseNode* AddChildren(PSParseNode* in_node) override;

        size_t GetChildCount() const override;
        PSParseNode* GetChild(size_t in_index) const override;

        // Replaces a child; the old child is neither deleted nor unregistered.
        void SetChild(size_t in_index, PSParseNode* in_node) override;

        Kolvo::Support::kolvo_wstring GetLogString() const override;
        PSNonTerminalType GetNonTerminalType() const override;
        const Kolvo::Support::kolvo_wstring& ToString() const override;
        PSNonTerminalParseNode* GetAsNonTerminalParseNode() override;
        PSParseNode* Clone() const override;

    private:
        struct WithoutChildren
        {
        };

        // The kind and its texts only.
        PSNonTerminalParseNode(const PSNonTerminalParseNode& in_other, WithoutChildren);

        static TypeMap& TypesToStringMap();
        static TypeMap& TypesToSQLMap();
        static Kolvo::Support::CriticalSection& MapsLock();

        std::vector<PSParseNode*> m_children;
        PSNonTerminalType m_type;
        // Entries of the maps, which are filled once and never erased.
        const Kolvo::Support::kolvo_wstring* m_logName;
        const Kolvo::Support::kolvo_wstring* m_sqlWord;
    };
}
}

#endif
