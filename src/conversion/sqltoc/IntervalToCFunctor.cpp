/*
 * Writes interval values, already split into levels, as text, as an SQL_NUMERIC_STRUCT or as an
 * SQL_INTERVAL_STRUCT. The shape of an interval type tells which levels it spans and whether it
 * has a fraction, so the same code serves every type. Text is checked completely before it is
 * written, whereas a C interval is written even when its leading field is refused. Refusals and
 * lost digits are posted to the caller's listener.
 */
#include "conversion/sqltoc/IntervalToCFunctor.h"

#include "conversion/shared/IntervalFieldMove.h"
#include "conversion/shared/IntervalTextLayout.h"
#include "support/AutoArrayPtr.h"
#include "support/NumberConverter.h"
#include "support/PowersOfTen.h"
#include "typeddata/TDWExactNumericType.h"

#include <sql.h>

#include <algorithm>
#include <cstring>

namespace Kolvo
{
namespace Support
{
    namespace
    {
        // Brings a precision into 0 to 9, so that it can serve as an exponent for kolvo_pow10: -1
        // becomes 0 and 12 becomes 9.
        unsigned int Clamp9(short in_precision)
        {
            return static_cast<unsigned int>(std::clamp<short>(in_precision, 0, 9));
        }

        // A negative interval that is too long lies below the range, a positive one above it.
        TypeConversionOverflowSpecifier SideOf(bool in_isNegative)
        {
            return in_isNegative ? CONV_OVERFLOW_TOO_SMALL : CONV_OVERFLOW_TOO_LARGE;
        }
    }

    void WriteIntervalText(const IntervalFields& in_value,
        TDWType in_sqlType,
        unsigned long long in_leadingPrecision,
        short in_secondsPrecision,
        void* out_target,
        int64_t in_capacity,
        EncodingType in_encoding,
        bool in_isWide,
        int64_t& io_targetLength,
        IConversionListener& in_listener)
    {
        const IntervalShape shape = IntervalShapeOf(in_sqlType);
        // Without seconds the precision is 0, and as 10^0 is 1 the check below then refuses any
        // fraction but 0.
        const unsigned int secondsPrecision = shape.HasFraction() ? Clamp9(in_secondsPrecision) : 0;
        // The fraction counts units of the last digit: at precision 3, 999 passes and 1000 is
        // refused.
        if (!in_value.IsValid(shape) || in_value.m_fraction >= kolvo_pow10(secondsPrecision))
        {
            in_listener.Post(ConversionResult::MAKE_INTERVAL_FIELD_OVERFLOW(CONV_OVERFLOW_UNSPECIFIED));
            return;
        }
        // A valid leading field has at most nine digits.
        const unsigned int leading = static_cast<unsigned int>(in_value.GetLeading(shape));
        // The limit is a number of digits and not a value: at a leading precision of 2, 99 passes
        // and 100 is refused.
        if (NumberConverter::GetNumberOfDigits(leading) > in_leadingPrecision)
        {
            in_listener.Post(ConversionResult::MAKE_INTERVAL_FIELD_OVERFLOW(SideOf(in_value.m_isNegative)));
            return;
        }
        unsigned int lower[LEVEL_COUNT] = {};
        for (int level = shape.m_leading + 1; level <= shape.m_last; ++level)
        {
            // The lower fields are packed from index 0 whatever the leading level is: HOUR TO
            // SECOND puts its minutes at 0 and its seconds at 1, and the rest stay 0.
            lower[level - shape.m_leading - 1] = static_cast<unsigned int>(in_value.m_values[level]);
        }
        // Handed to Write for the text's storage, so it has to stay in scope until the text has
        // been copied to the target.
        AutoArrayPtr<char> array;
        char* text = IntervalTextLayout::Write(shape.m_textKind,
            leading,
            lower,
            static_cast<unsigned int>(in_value.m_fraction),
            in_value.m_isNegative,
            std::min<unsigned long long>(in_leadingPrecision, 9),
            static_cast<short>(secondsPrecision),
            array);
        const int64_t length = static_cast<int64_t>(std::strlen(text));
        // Set before the test for a target, so a call without a buffer still learns the length of
        // the whole text.
        io_targetLength = length * (in_isWide ? CodeUnitBytes(in_encoding) : 1);
        if (nullptr == out_target)
        {
            return;
        }
        const TextFit fit = in_isWide ? WriteCuttableWideText(text, length, out_target, in_capacity, in_encoding)
                                      : WriteCuttableText(text, length, out_target, in_capacity);
        // A refusal and a cut are told apart because a cut loses fraction digits only: the
        // shortened text stands and the loss is posted beside it. Text that fits posts nothing.
        if (TextFit::REFUSED == fit)
        {
            PostInvalidOutOfRange(in_listener);
        }
        else if (TextFit::CUT == fit)
        {
            PostFractionLostBySign(in_listener, in_value.m_isNegative);
        }
    }

    void WriteIntervalNumeric(const IntervalFields& in_value,
        TDWType in_sqlType,
        short in_secondsPrecision,
        short in_precision,
        short in_scale,
        void* out_target,
        IConversionListener& in_listener)
    {
        const IntervalShape shape = IntervalShapeOf(in_sqlType);
        const short sign = in_value.m_isNegative ? -1 : 1;
        unsigned long long magnitude = in_value.GetLeading(shape);
        unsigned int scale = 0;
        // Only a type with seconds is validated here; the other types pass on their leading field
        // as it is, at scale 0.
        if (shape.HasFraction())
        {
            scale = Clamp9(in_secondsPrecision);
            if (!in_value.IsValid(shape) || in_value.m_fraction >= kolvo_pow10(scale))
            {
                in_listener.Post(ConversionResult::MAKE_INTERVAL_FIELD_OVERFLOW(CONV_OVERFLOW_UNSPECIFIED));
                return;
            }
            // Seconds and fraction become one integer with a scale: 5 seconds and a fraction of
            // 250 at precision 3 give 5250 at scale 3, which is 5.250. With at most nine digits in
            // each part the result stays below 10^18 and cannot overflow.
            magnitude = magnitude * kolvo_pow10(scale) + in_value.m_fraction;
        }
        WriteNumericStruct(
            TDWExactNumericType(magnitude, static_cast<int>(scale), sign), in_precision, in_scale, out_target, in_listener);
    }

    bool CheckLeadingField(
        unsigned long long in_value, bool in_isNegative, unsigned long long in_leadingPrecision, IConversionListener& in_listener)
    {
        // The first test holds whatever the precision is: ten digits are refused even at a leading
        // precision of 12.
        if (in_value >= 1000000000ULL || NumberConverter::GetNumberOfDigits(in_value) > in_leadingPrecision)
        {
            in_listener.Post(ConversionResult::MAKE_INTERVAL_FIELD_OVERFLOW(SideOf(in_isNegative)));
            return false;
        }
        return true;
    }

    void WriteIntervalStruct(const IntervalFields& in_value, TDWType in_cType, void* out_target)
    {
        if (nullptr == out_target)
        {
            return;
        }
        SQL_INTERVAL_STRUCT interval;
        // Clears the whole union and the padding, so members that the type does not use are 0.
        std::memset(&interval, 0, sizeof(interval));
        interval.interval_type = IntervalCodeOf(in_cType);
        interval.interval_sign = in_value.m_isNegative ? SQL_TRUE : SQL_FALSE;
        const unsigned long long* values = in_value.m_values;
        // The union has one branch for year and month and one for day to second; the leading level
        // tells which of them applies.
        if (IntervalShapeOf(in_cType).m_leading <= LEVEL_MONTH)
        {
            interval.intval.year_month.year = static_cast<SQLUINTEGER>(values[LEVEL_YEAR]);
            interval.intval.year_month.month = static_cast<SQLUINTEGER>(values[LEVEL_MONTH]);
        }
        else
        {
            interval.intval.day_second.day = static_cast<SQLUINTEGER>(values[LEVEL_DAY]);
            interval.intval.day_second.hour = static_cast<SQLUINTEGER>(values[LEVEL_HOUR]);
            interval.intval.day_second.minute = static_cast<SQLUINTEGER>(values[LEVEL_MINUTE]);
            interval.intval.day_second.second = static_cast<SQLUINTEGER>(values[LEVEL_SECOND]);
            interval.intval.day_second.fraction = static_cast<SQLUINTEGER>(in_value.m_fraction);
        }
        // Copied as bytes, which works whatever the alignment of the application's buffer.
        std::memcpy(out_target, &interval, sizeof(interval));
    }

    void WriteIntervalAsCInterval(const IntervalFields& in_value,
        TDWType in_cType,
        unsigned long long in_leadingPrecision,
        void* out_target,
        IConversionListener& in_listener)
    {
        const IntervalShape shape = IntervalShapeOf(in_cType);
        IntervalFields moved;
        const bool whole = MoveIntervalFields(in_value, shape, moved);
        // The check is on the moved value, because its leading field is the one the target
        // receives, and that can differ from the source's own.
        const bool fits = CheckLeadingField(moved.GetLeading(shape), moved.m_isNegative, in_leadingPrecision, in_listener);
        WriteIntervalStruct(moved, in_cType, out_target);
        // A refused leading field has already been posted, so the dropped part is reported only
        // when the field fits; one call thus posts one of the two at most.
        if (fits && !whole)
        {
            PostFractionLostBySign(in_listener, moved.m_isNegative);
        }
    }

}
}
