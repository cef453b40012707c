/*
 * Renders an interval data type as SQL text and maps its kind to a numeric type code. Both
 * constructors store the kind and the two precisions and then call UpdateString, which composes
 * the text and stores it with SetString; the log line reads it back through ToString. The fields
 * must be set before UpdateString runs, because the text is built from them.
 */
#include "sqlengine/parsetree/PSIntervalDataTypeParseNode.h"

#include "sqlengine/PSSqlSyntax.h"
#include "sqlengine/errors/SEErrorHelpers.h"
#include "support/NumberConverter.h"
#include "support/Trace.h"

KOLVO_TRACE_FILE("sqlengine/parsetree/PSIntervalDataTypeParseNode");

using namespace Kolvo::Support;

namespace Kolvo
{
namespace SQLEngine
{
    namespace
    {
        kolvo_wstring InParentheses(uint32_t in_value)
        {
            return PS_LPAREN_STR() + NumberConverter::ConvertUInt32ToWString(in_value) + PS_RPAREN_STR();
        }
    }

    PSIntervalDataTypeParseNode::PSIntervalDataTypeParseNode(
        PSIntervalDataType in_kind, uint32_t in_leadingFieldPrecision, uint32_t in_fractionalSecondsPrecision) :
        m_kind(in_kind),
        m_leadingFieldPrecision(in_leadingFieldPrecision),
        m_fractionalSecondsPrecision(in_fractionalSecondsPrecision)
    {
        UpdateString();
    }

    PSIntervalDataTypeParseNode::PSIntervalDataTypeParseNode(const PSIntervalDataTypeParseNode& in_other) :
        PSParseNode(in_other),
        m_kind(in_other.m_kind),
        m_leadingFieldPrecision(in_other.m_leadingFieldPrecision),
        m_fractionalSecondsPrecision(in_other.m_fractionalSecondsPrecision)
    {
        // Composes the text again from the copied fields instead of taking the source's string.
        UpdateString();
    }

    PSDataType PSIntervalDataTypeParseNode::GetDataType() const
    {
        return PS_DT_INTERVAL_DATATYPE;
    }

    void PSIntervalDataTypeParseNode::AcceptVisitor(IParseTreeVisitor& in_visitor)
    {
        in_visitor.VisitIntervalDataTypeParseNode(this);
    }

    PSIntervalDataType PSIntervalDataTypeParseNode::GetIntervalDataType() const
    {
        return m_kind;
    }

    kolvo_wstring PSIntervalDataTypeParseNode::GetLogString() const
    {
        return PS_DT_INTERVAL_DATATYPE_STR() + SEUtf8(": ") + ToString() + SEUtf8("; ");
    }

    PSParseNode* PSIntervalDataTypeParseNode::Clone() const
    {
        return new PSIntervalDataTypeParseNode(*this);
    }

    // Single fields take 101 to 106 and ranges 107 to 113, so the codes do not follow the order of
    // the cases: MONTH is 102, while YEAR TO MONTH before it is 107.
    int16_t PSIntervalDataTypeParseNode::GetSqlType() const
    {
        switch (m_kind)
        {
            case PS_IDT_YEAR: return 101;
            case PS_IDT_YEAR_TO_MONTH: return 107;
            case PS_IDT_MONTH: return 102;
            case PS_IDT_DAY: return 103;
            case PS_IDT_DAY_TO_HOUR: return 108;
            case PS_IDT_DAY_TO_MINUTE: return 109;
            case PS_IDT_DAY_TO_SECOND: return 110;
            case PS_IDT_HOUR: return 104;
            case PS_IDT_HOUR_TO_MINUTE: return 111;
            case PS_IDT_HOUR_TO_SECOND: return 112;
            case PS_IDT_MINUTE: return 105;
            case PS_IDT_MINUTE_TO_SECOND: return 113;
            case PS_IDT_SECOND: return 106;
        }
        // Each case above returns, so only a value that no case lists gets here. A new kind needs
        // its own case.
        SE_THROW_INVALID_ARG();
    }

    // Works in two steps, leading field and then trailing field, with the leading precision
    // between them. HOUR TO MINUTE with precisions 3 and 6 gives INTERVAL HOUR(3) TO MINUTE; the 6
    // is not shown, because no seconds field is present.
    void PSIntervalDataTypeParseNode::UpdateString()
    {
        kolvo_wstring text = SEUtf8("INTERVAL ");

        // The leading field; a lone SECOND shows only its fractional precision.
        switch (m_kind)
        {
            case PS_IDT_YEAR:
            case PS_IDT_YEAR_TO_MONTH:
                text += PS_YEAR_STR();
                break;
            case PS_IDT_MONTH:
                text += PS_MONTH_STR();
                break;
            case PS_IDT_DAY:
            case PS_IDT_DAY_TO_HOUR:
            case PS_IDT_DAY_TO_MINUTE:
            case PS_IDT_DAY_TO_SECOND:
                text += PS_DAY_STR();
                break;
            case PS_IDT_HOUR:
            case PS_IDT_HOUR_TO_MINUTE:
            case PS_IDT_HOUR_TO_SECOND:
                text += PS_HOUR_STR();
                break;
            case PS_IDT_MINUTE:
            case PS_IDT_MINUTE_TO_SECOND:
                text += PS_MINUTE_STR();
                break;
            case PS_IDT_SECOND:
                // Stores the text and returns early, because the code after the switch would
                // append the leading precision. With precisions 2 and 6 the result is INTERVAL
                // SECOND(6); the 2 stays readable through its getter only.
                text += PS_SECOND_STR() + InParentheses(m_fractionalSecondsPrecision);
                SetString(text);
                return;
        }
        text += InParentheses(m_leadingFieldPrecision);

        // The trailing field.
        const kolvo_wstring to = PS_SPACE_STR() + PS_TO_STR() + PS_SPACE_STR();
        // Grouped by the unit the range ends in, whatever unit it starts with. Only a range that
        // ends in seconds carries a second number.
        switch (m_kind)
        {
            case PS_IDT_YEAR_TO_MONTH:
                text += to + PS_MONTH_STR();
                break;
            case PS_IDT_DAY_TO_HOUR:
                text += to + PS_HOUR_STR();
                break;
            case PS_IDT_DAY_TO_MINUTE:
            case PS_IDT_HOUR_TO_MINUTE:
                text += to + PS_MINUTE_STR();
                break;
            case PS_IDT_DAY_TO_SECOND:
            case PS_IDT_HOUR_TO_SECOND:
            case PS_IDT_MINUTE_TO_SECOND:
                text += to + PS_SECOND_STR() + InParentheses(m_fractionalSecondsPrecision);
                break;
            // YEAR, MONTH, DAY, HOUR and MINUTE alone have no trailing field, so their text ends
            // with the leading precision, as in INTERVAL DAY(2).
            default:
                break;
        }
        SetString(text);
    }
}
}
