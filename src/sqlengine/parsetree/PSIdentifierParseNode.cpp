/*
 * Implements the leaf node for an identifier. The text is handed to the base class through
 * SetString, and only the quoted flag is kept here. The log line leaves the flag out, so a quoted
 * and an unquoted identifier with the same text log alike.
 */
#include "sqlengine/parsetree/PSIdentifierParseNode.h"

#include "sqlengine/SETextHelpers.h"

using namespace Kolvo::Support;

namespace Kolvo
{
namespace SQLEngine
{
    PSIdentifierParseNode::PSIdentifierParseNode(const kolvo_wstring& in_text, bool in_isQuoted) :
        m_isQuoted(in_isQuoted)
    {
        SetString(in_text);
    }

    PSIdentifierParseNode::PSIdentifierParseNode(const PSIdentifierParseNode& in_other) :
        PSParseNode(in_other),
        m_isQuoted(in_other.m_isQuoted)
    {
        // Set from the source's ToString, so the copy's text does not depend on what the base copy
        // constructor carries over.
        SetString(in_other.ToString());
    }

    PSDataType PSIdentifierParseNode::GetDataType() const
    {
        return PS_DT_IDENTIFIER;
    }

    void PSIdentifierParseNode::AcceptVisitor(IParseTreeVisitor& in_visitor)
    {
        in_visitor.VisitIdentifierParseNode(this);
    }

    kolvo_wstring PSIdentifierParseNode::GetLogString() const
    {
        return PS_DT_IDENTIFIER_STR() + SEUtf8(": ") + ToString();
    }

    PSParseNode* PSIdentifierParseNode::Clone() const
    {
        return new PSIdentifierParseNode(*this);
    }
}
}
