// Stands for an absent optional element.
#ifndef KOLVO_SQLENGINE_PSNULLPARSENODE_H
#define KOLVO_SQLENGINE_PSNULLPARSENODE_H

#include "sqlengine/parsetree/PSParseNode.h"

namespace Kolvo
{
namespace SQLEngine
{
    // Declares no fields, so the defaulted copy constructor is enough for Clone.
    // PSNonTerminalParseNode::AddChildren recognizes the node by PS_DT_NULL and leaves it out,
    // while AddChild keeps it like other nodes.
    class PSNullParseNode : public PSParseNode
    {
    public:
        PSNullParseNode() = default;
        PSNullParseNode(const PSNullParseNode& in_other) = default;

        PSDataType GetDataType() const override;
        void AcceptVisitor(IParseTreeVisitor& in_visitor) override;
        Kolvo::Support::kolvo_wstring GetLogString() const override;

        // "NULL".
        const Kolvo::Support::kolvo_wstring& ToString() const override;

        PSParseNode* Clone() const override;
    };
}
}

#endif
