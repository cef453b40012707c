// A literal; the node text is the literal as the scanner handed it on
// (strings with their apostrophes).
#ifndef KOLVO_SQLENGINE_PSLITERALPARSENODE_H
#define KOLVO_SQLENGINE_PSLITERALPARSENODE_H

#include "sqlengine/parsetree/PSParseNode.h"

namespace Kolvo
{
namespace SQLEngine
{
    class PSLiteralParseNode : public PSParseNode
    {
    public:
        PSLiteralParseNode(const Kolvo::Support::kolvo_wstring& in_text, PSLiteralType in_type);
        PSLiteralParseNode(const PSLiteralParseNode& in_other);

        PSDataType GetDataType() const override;
        void AcceptVisitor(IParseTreeVisitor& in_visitor) override;
        PSLiteralType GetLiteralType() const override;
        Kolvo::Support::kolvo_wstring GetLogString() const override;
        PSParseNode* Clone() const override;

    private:
        PSLiteralType m_type;
    };
}
}

#endif
