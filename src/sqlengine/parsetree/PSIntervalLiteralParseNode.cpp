/*
 * Implements the leaf node for an interval literal. The constructor takes the finished text, the
 * literal type and both precisions as given, without checking them against each other, and Clone
 * goes through the copy constructor to carry all four over. The literal type decides the kind name
 * at the end of the log line; the precisions do not appear there.
 */
#include "sqlengine/parsetree/PSIntervalLiteralParseNode.h"

#include "sqlengine/SETextHelpers.h"

using namespace Kolvo::Support;

namespace Kolvo
{
namespace SQLEngine
{
    namespace
    {
        // The kind's name in the log line; empty for any other literal type.
        const char* GetKindName(PSLiteralType in_type)
        {
            // Takes the general literal type, which also covers literals that are not intervals,
            // hence the default. It returns string constants, so the caller has nothing to free.
            switch (in_type)
            {
                case PS_LT_INTERVAL_YEAR: return "Year Interval";
                case PS_LT_INTERVAL_YEAR_TO_MONTH: return "Year-Month Interval";
                case PS_LT_INTERVAL_MONTH: return "Month Interval";
                case PS_LT_INTERVAL_DAY: return "Day Interval";
                case PS_LT_INTERVAL_DAY_TO_HOUR: return "Day-Hour Interval";
                case PS_LT_INTERVAL_DAY_TO_MINUTE: return "Day-Minute Interval";
                case PS_LT_INTERVAL_DAY_TO_SECOND: return "Day-Second Interval";
                case PS_LT_INTERVAL_HOUR: return "Hour Interval";
                case PS_LT_INTERVAL_HOUR_TO_MINUTE: return "Hour-Minute Interval";
                case PS_LT_INTERVAL_HOUR_TO_SECOND: return "Hour-Second Interval";
                case PS_LT_INTERVAL_MINUTE: return "Minute Interval";
                case PS_LT_INTERVAL_MINUTE_TO_SECOND: return "Minute-Second Interval";
                case PS_LT_INTERVAL_SECOND: return "Second Interval";
                default: return "";
            }
        }
    }

    PSIntervalLiteralParseNode::PSIntervalLiteralParseNode(
        PSLiteralType in_type,
        const kolvo_wstring& in_text,
        uint32_t in_leadingFieldPrecision,
        uint32_t in_fractionalSecondsPrecision) :
        m_type(in_type),
        m_leadingFieldPrecision(in_leadingFieldPrecision),
        m_fractionalSecondsPrecision(in_fractionalSecondsPrecision)
    {
        // Stored unchanged; any trimming or removal of apostrophes has to be done before the node
        // is constructed.
        SetString(in_text);
    }

    PSIntervalLiteralParseNode::PSIntervalLiteralParseNode(const PSIntervalLiteralParseNode& in_other) :
        PSParseNode(in_other),
        m_type(in_other.m_type),
        m_leadingFieldPrecision(in_other.m_leadingFieldPrecision),
        m_fractionalSecondsPrecision(in_other.m_fractionalSecondsPrecision)
    {
        // Passes the text on explicitly, since it cannot be rebuilt from the type and the
        // precisions.
        SetString(in_other.ToString());
    }

    PSDataType PSIntervalLiteralParseNode::GetDataType() const
    {
        return PS_DT_INTERVAL_LITERAL;
    }

    void PSIntervalLiteralParseNode::AcceptVisitor(IParseTreeVisitor& in_visitor)
    {
        in_visitor.VisitIntervalLiteralParseNode(this);
    }

    PSLiteralType PSIntervalLiteralParseNode::GetLiteralType() const
    {
        return m_type;
    }

    kolvo_wstring PSIntervalLiteralParseNode::GetLogString() const
    {
        // For a year literal with the text 5 the part after the type name reads ": 5; Year
        // Interval". With a type that GetKindName does not list, the line ends after "; ".
        return PS_DT_INTERVAL_LITERAL_STR() + SEUtf8(": ") + ToString() + SEUtf8("; ") + SEUtf8(GetKindName(m_type));
    }

    PSParseNode* PSIntervalLiteralParseNode::Clone() const
    {
        return new PSIntervalLiteralParseNode(*this);
    }
}
}
