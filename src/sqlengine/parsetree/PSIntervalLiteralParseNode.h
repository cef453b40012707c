// An interval literal; the node text is its string without apostrophes,
// trimmed, with the sign in front when one was written.
#ifndef KOLVO_SQLENGINE_PSINTERVALLITERALPARSENODE_H
#define KOLVO_SQLENGINE_PSINTERVALLITERALPARSENODE_H

#include "sqlengine/parsetree/PSParseNode.h"

#include <cstdint>

namespace Kolvo
{
namespace SQLEngine
{
    // Unlike PSIntervalDataTypeParseNode, which composes its text from its kind and precisions,
    // this node is given its text and keeps the precisions beside it. The type and the precisions
    // have no setters, so they stay as constructed.
    class PSIntervalLiteralParseNode : public PSParseNode
    {
    public:
        PSIntervalLiteralParseNode(
            PSLiteralType in_type,
            const Kolvo::Support::kolvo_wstring& in_text,
            uint32_t in_leadingFieldPrecision,
            uint32_t in_fractionalSecondsPrecision);
        PSIntervalLiteralParseNode(const PSIntervalLiteralParseNode& in_other);

        PSDataType GetDataType() const override;
        void AcceptVisitor(IParseTreeVisitor& in_visitor) override;
        PSLiteralType GetLiteralType() const override;
        Kolvo::Support::kolvo_wstring GetLogString() const override;
        PSParseNode* Clone() const override;

        uint32_t GetLeadingFieldPrecision() const { return m_leadingFieldPrecision; }
        uint32_t GetFractionalSecondsPrecision() const { return m_fractionalSecondsPrecision; }

    private:
        PSLiteralType m_type;
        // Neither precision is written to the log line; the getters above are the way to read
        // them.
        uint32_t m_leadingFieldPrecision;
        uint32_t m_fractionalSecondsPrecision;
    };
}
}

#endif
