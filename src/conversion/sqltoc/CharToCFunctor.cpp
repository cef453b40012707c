/*
 * Parses narrow text into the two C targets that need more than one library call, GUIDs and
 * intervals. GUID text is stripped of blanks and its escape wrapper before TDWGuid reads it.
 * Interval text is parsed as year-month or day-time by the C type, folded into that type's fields,
 * checked against the leading precision and only then written.
 */
#include "conversion/sqltoc/CharToCFunctor.h"

#include "conversion/shared/CharToIntervalTypesConversion.h"
#include "conversion/shared/IntervalFieldMove.h"
#include "conversion/sqltoc/IntervalToCFunctor.h"
#include "support/PowersOfTen.h"
#include "typeddata/TDWGuid.h"

namespace Kolvo
{
namespace Support
{
    bool ParseGuidText(const char* in_text, int64_t in_length, SQLGUID& out_guid)
    {
        const char* text = in_text;
        uint64_t length = static_cast<uint64_t>(std::max<int64_t>(in_length, 0));
        StringTypesConversion::TrimBlanks(text, length);
        // A plain 36-character GUID in the wrapper makes 7 + 36 + 2 = 45 characters, just over the
        // limit. Shorter text in braces skips this block and goes to TDWGuid with its braces.
        if (length > 44 && '{' == text[0])
        {
            static const char OPEN[] = "{guid '";
            const uint64_t open = sizeof(OPEN) - 1;
            if (0 != std::memcmp(text, OPEN, open) || '\'' != text[length - 2] || '}' != text[length - 1])
            {
                return false;
            }
            text += open;
            length -= open + 2;
        }
        if (0 == length)
        {
            return false;
        }
        const TDWGuid guid(text, static_cast<size_t>(length), false);
        if (!guid.IsValid())
        {
            return false;
        }
        // Copies the leading bytes of the object, so TDWGuid must keep its value first and in
        // SQLGUID's layout.
        std::memcpy(&out_guid, &guid, sizeof(out_guid));
        return true;
    }

    void WriteTextAsCInterval(const char* in_text,
        int64_t in_length,
        TDWType in_cType,
        unsigned long long in_leadingPrecision,
        short in_secondsPrecision,
        void* out_target,
        IConversionListener& in_listener)
    {
        const IntervalShape shape = IntervalShapeOf(in_cType);
        const uint64_t length = static_cast<uint64_t>(std::max<int64_t>(in_length, 0));
        IntervalFields value;
        bool whole = true;
        CharToIntervalTypesConversion::ParseStatus status = CharToIntervalTypesConversion::PARSE_OK;
        if (shape.m_leading <= LEVEL_MONTH)
        {
            YearMonthValueStruct text = {};
            status = CharToIntervalTypesConversion::CharToYearMonthInterval(in_text, length, text);
            // One number counts in the type's leading unit.
            IntervalFields read = IntervalFields();
            read.m_isNegative = 0 != text.isNegative;
            read.m_values[text.isSingleNumber ? shape.m_leading : LEVEL_YEAR] = text.year;
            // Added, not assigned: for a month type a single number already sits in this slot and
            // would be overwritten.
            read.m_values[LEVEL_MONTH] += text.month;
            whole = MoveIntervalFields(read, shape, value);
        }
        else
        {
            // Nine fraction digits, cut to the seconds precision below.
            DaySecondValueStruct text = {};
            status = CharToIntervalTypesConversion::CharToDaySecondInterval(in_text, length, text, 9);
            whole = CharToIntervalTypesConversion::FoldDaySecondInterval(text, shape, value);
            // With seconds precision 3 the divisor is 10^6: a fraction of 123456789 leaves the
            // remainder 456789, so the value is no longer whole, and 123 is kept.
            const unsigned long long cut = kolvo_pow10(9 - static_cast<unsigned int>(std::clamp<short>(in_secondsPrecision, 0, 9)));
            whole = whole && 0 == value.m_fraction % cut;
            value.m_fraction /= cut;
        }
        // A parse failure outranks the other results, so it is posted alone and the folded value
        // is dropped.
        if (CharToIntervalTypesConversion::PARSE_OK != status)
        {
            in_listener.Post(CharToIntervalTypesConversion::GetParseResult(status));
            return;
        }
        if (!CheckLeadingField(value.GetLeading(shape), value.m_isNegative, in_leadingPrecision, in_listener))
        {
            return;
        }
        WriteIntervalStruct(value, in_cType, out_target);
        if (!whole)
        {
            PostFractionLostBySign(in_listener, value.m_isNegative);
        }
    }

}
}
