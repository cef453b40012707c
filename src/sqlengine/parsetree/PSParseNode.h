// A node of the parse tree of one SQL statement. Nodes never own other nodes:
// every node of a parsed tree belongs to the tree's root (PSRootParseNode),
// and parent-to-child pointers are borrowed.
#ifndef KOLVO_SQLENGINE_PSPARSENODE_H
#define KOLVO_SQLENGINE_PSPARSENODE_H

#include "sqlengine/parsetree/IParseTreeVisitor.h"
#include "sqlengine/parsetree/PSNodeIterator.h"
#include "sqlengine/parsetree/PSParseNodeTypes.h"
#include "support/kolvo_wstring.h"

#include <cstddef>

namespace Kolvo
{
namespace SQLEngine
{
    class PSParseNode
    {
    public:
        virtual ~PSParseNode();

        virtual PSDataType GetDataType() const = 0;

        virtual void AcceptVisitor(IParseTreeVisitor& in_visitor) = 0;

        // Inner nodes only; each returns the node itself.
        virtual PSParseNode* AddChild(PSParseNode* in_node);
        virtual PSParseNode* AddChildren(PSParseNode* in_node);

        virtual size_t GetChildCount() const;

        // Invalid argument on a leaf, whatever the index.
        virtual PSParseNode* GetChild(size_t in_index) const;

        virtual void SetChild(size_t in_index, PSParseNode* in_node);

        // No class implements it.
        virtual PSParseNode* TakeChild(size_t in_index);

        virtual PSFlagValue GetFlagValue() const;
        virtual PSIntervalDataType GetIntervalDataType() const;
        virtual PSLiteralType GetLiteralType() const;

        // The line the parse-tree log prints for the node.
        virtual Kolvo::Support::kolvo_wstring GetLogString() const;

        virtual PSNonTerminalType GetNonTerminalType() const;

        // The node's SQL-facing text.
        virtual const Kolvo::Support::kolvo_wstring& ToString() const;

        virtual void SetString(const Kolvo::Support::kolvo_wstring& in_string);

        virtual PSNonTerminalParseNode* GetAsNonTerminalParseNode();

        // A new node of the same class; inner nodes clone their children too.
        // The caller owns every node of the copy.
        virtual PSParseNode* Clone() const = 0;

        PSNodeIterator GetChildren();

    protected:
        PSParseNode();
        PSParseNode(const PSParseNode& in_other);
        PSParseNode& operator=(const PSParseNode&) = delete;

        Kolvo::Support::kolvo_wstring m_string;
    };
}
}

#endif
