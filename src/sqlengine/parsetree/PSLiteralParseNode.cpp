/*
 * Implements the leaf node for a literal that is not an interval literal node: the text is held by
 * the base class and the literal type here. Neither is checked against the other.
 */
#include "sqlengine/parsetree/PSLiteralParseNode.h"

#include "sqlengine/SETextHelpers.h"

using namespace Kolvo::Support;

namespace Kolvo
{
namespace SQLEngine
{
    PSLiteralParseNode::PSLiteralParseNode(const kolvo_wstring& in_text, PSLiteralType in_type) : m_type(in_type)
    {
        SetString(in_text);
    }

    PSLiteralParseNode::PSLiteralParseNode(const PSLiteralParseNode& in_other) :
        PSParseNode(in_other),
        m_type(in_other.m_type)
    {
        SetString(in_other.ToString());
    }

    PSDataType PSLiteralParseNode::GetDataType() const
    {
        return PS_DT_LITERAL;
    }

    void PSLiteralParseNode::AcceptVisitor(IParseTreeVisitor& in_visitor)
    {
        in_visitor.VisitLiteralParseNode(this);
    }

    PSLiteralType PSLiteralParseNode::GetLiteralType() const
    {
        return m_type;
    }

    kolvo_wstring PSLiteralParseNode::GetLogString() const
    {
        // The literal type is not logged, so two literals with equal text but different types give
        // the same line.
        return PS_DT_LITERAL_STR() + SEUtf8(": ") + ToString();
    }

    PSParseNode* PSLiteralParseNode::Clone() const
    {
        return new PSLiteralParseNode(*this);
    }
}
}
