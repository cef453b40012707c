/*
 * Converts interval records to text, to exact numbers and to other interval types. An
 * IntervalShape, looked up from the type code, tells which levels a record has, and IntervalFields
 * holds its values by level, so most of the code works on any interval type. Levels are numbered
 * from coarse to fine. Text goes from StoreIntervalText through a function for the record type to
 * IntervalText and back to StoreText. MoveInterval regroups the fields between two shapes and
 * writes them out through StoreRecord. A fraction is a count of units of its seconds precision,
 * not of nanoseconds.
 */
#include "conversion/sqltosql/IntervalCvtSupport.h"

#include "conversion/shared/IntervalTextLayout.h"
#include "conversion/sqltosql/SqlToSqlCvtSupport.h"
#include "support/AutoArrayPtr.h"
#include "support/NumberConversionInvalidDataException.h"
#include "support/NumberConverter.h"
#include "support/Trace.h"
#include "support/kolvo_wstring.h"
#include "typeddata/TDWExactNumericType.h"
#include "typeddata/TDWSecondInterval.h"
#include "typeddata/TDWSingleFieldInterval.h"
#include "typeddata/TDWTypeMapping.h"

#include <cstring>

KOLVO_TRACE_FILE("conversion/sqltosql/IntervalCvtSupport");

namespace Kolvo
{
namespace Support
{
namespace SqlToSqlDetail
{
    namespace
    {
        IntervalShape ShapeOf(const SqlData& in_data)
        {
            return IntervalShapeOf(in_data.GetMetadata()->GetTDWType());
        }

        unsigned long long Digits(unsigned long long in_value)
        {
            return NumberConverter::GetNumberOfDigits<unsigned long long>(in_value);
        }

        // The text of the value in the record of the interval type.
        AutoArrayPtr<char> IntervalText(const void* in_record, TDWType in_type, unsigned long long in_leadingPrecision,
                                        short in_secondsPrecision, const char*& out_text)
        {
            const IntervalShape shape = IntervalShapeOf(in_type);
            const IntervalFields fields = IntervalFields::ReadRecord(in_record, shape);
            // Shapes without a fraction get precision 0, whatever the caller passed.
            const short secondsPrecision = shape.HasFraction() ? in_secondsPrecision : 0;
            // The fraction counts units of the precision, so at precision 3 a value of 45 means
            // .045, while 1234 has four digits and throws. At precision 0 the test is skipped.
            if (shape.HasFraction() && secondsPrecision > 0 &&
                Digits(fields.m_fraction) > static_cast<unsigned long long>(secondsPrecision))
            {
                KOLVO_THROW(NumberConversionInvalidDataException(kolvo_wstring("NumToStrConvFailed")));
            }
            // The writer takes the leading field separately and the finer ones packed from index
            // 0: for a day-to-second interval these are hour, minute and second. A single-field
            // shape leaves count at 0 and the array all zeros.
            unsigned int lower[LEVEL_COUNT] = {};
            unsigned int count = 0;
            for (int level = shape.m_leading + 1; level <= shape.m_last; ++level)
            {
                lower[count++] = static_cast<unsigned int>(fields.m_values[level]);
            }
            // The array owns the memory for the text, so the caller must keep the returned array
            // for as long as it uses out_text.
            AutoArrayPtr<char> array;
            out_text = IntervalTextLayout::Write(shape.m_textKind, static_cast<unsigned int>(fields.GetLeading(shape)),
                                                 lower, static_cast<unsigned int>(fields.m_fraction),
                                                 fields.m_isNegative, in_leadingPrecision, secondsPrecision, array);
            return array;
        }

        // Writes the fields into the target's record, whose type is known at
        // run time only.
        void StoreRecord(const IntervalFields& in_fields, SqlData& io_target)
        {
            // One case for each of the thirteen interval types, since the record type has to be
            // known at compile time.
            switch (io_target.GetMetadata()->GetTDWType())
            {
// The record is reset before the fields go in, so fields that StoreInto leaves alone do not keep
// old contents. The sign is set separately.
#define KOLVO_STORE_INTERVAL(type) \
                case type: \
                { \
                    TDWTypeMapping<type>::DataType& record = TargetRecord<TDWTypeMapping<type>::DataType>(io_target); \
                    record = TDWTypeMapping<type>::DataType(); \
                    in_fields.StoreInto(record); \
                    record.IsNegative = in_fields.m_isNegative; \
                    break; \
                }
                KOLVO_STORE_INTERVAL(TDW_SQL_INTERVAL_DAY)
                KOLVO_STORE_INTERVAL(TDW_SQL_INTERVAL_DAY_TO_HOUR)
                KOLVO_STORE_INTERVAL(TDW_SQL_INTERVAL_DAY_TO_MINUTE)
                KOLVO_STORE_INTERVAL(TDW_SQL_INTERVAL_DAY_TO_SECOND)
                KOLVO_STORE_INTERVAL(TDW_SQL_INTERVAL_HOUR)
                KOLVO_STORE_INTERVAL(TDW_SQL_INTERVAL_HOUR_TO_MINUTE)
                KOLVO_STORE_INTERVAL(TDW_SQL_INTERVAL_HOUR_TO_SECOND)
                KOLVO_STORE_INTERVAL(TDW_SQL_INTERVAL_MINUTE)
                KOLVO_STORE_INTERVAL(TDW_SQL_INTERVAL_MINUTE_TO_SECOND)
                KOLVO_STORE_INTERVAL(TDW_SQL_INTERVAL_MONTH)
                KOLVO_STORE_INTERVAL(TDW_SQL_INTERVAL_SECOND)
                KOLVO_STORE_INTERVAL(TDW_SQL_INTERVAL_YEAR)
                KOLVO_STORE_INTERVAL(TDW_SQL_INTERVAL_YEAR_TO_MONTH)
#undef KOLVO_STORE_INTERVAL
                default:
                    // A type that is not an interval leaves the target untouched.
                    break;
            }
        }
    }

    // Checks come in order: the validity of the fields, then the digits of the leading field, then
    // the text itself. A failed check returns before anything is stored in the target.
    AutoPtr<ConversionResult> StoreIntervalText(SqlData& in_source, SqlData& io_target, bool in_isWide)
    {
        const IntervalShape shape = ShapeOf(in_source);
        // The fraction is no part of a value's validity.
        IntervalFields fields = IntervalFields::ReadRecord(in_source.GetBuffer(), shape);
        fields.m_fraction = 0;
        if (!fields.IsValid(shape))
        {
            return IntervalOverflow(CONV_OVERFLOW_UNSPECIFIED);
        }
        const unsigned long long leadingPrecision = in_source.GetMetadata()->GetLengthOrIntervalPrecision();
        const unsigned long long leading = fields.GetLeading(shape);
        // With a leading precision of 2, 99 days pass and 100 days are refused.
        if (Digits(leading) > leadingPrecision)
        {
            return ConversionResult::INVALID_LEADING_PRECISION_CONV_RESULT();
        }
        const short secondsPrecision = in_source.GetMetadata()->GetPrecision();
        const char* text = nullptr;
        // Declared outside the switch so that the text is still alive when StoreText reads it.
        AutoArrayPtr<char> array;
        // The text is made from the source record again, not from the fields checked above, whose
        // fraction was set to 0. The text kind also fixes which record type the source buffer may
        // be read as.
        switch (shape.m_textKind)
        {
            case IntervalTextLayout::YEAR_TO_MONTH:
                array = STSIntervalYearMonthCvt_ConvertToChar(Record<TDWYearMonthInterval>(in_source), leadingPrecision, text);
                break;
            case IntervalTextLayout::DAY_TO_HOUR:
                array = STSIntervalDayHourCvt_ConvertToChar(Record<TDWDayHourInterval>(in_source), leadingPrecision, text);
                break;
            case IntervalTextLayout::DAY_TO_MINUTE:
                array = STSIntervalDayMinuteCvt_ConvertToChar(Record<TDWDayMinuteInterval>(in_source), leadingPrecision, text);
                break;
            case IntervalTextLayout::DAY_TO_SECOND:
                array = STSIntervalDaySecondCvt_ConvertToChar(
                    Record<TDWDaySecondInterval>(in_source), leadingPrecision, secondsPrecision, text);
                break;
            case IntervalTextLayout::HOUR_TO_MINUTE:
                array = STSIntervalHourMinuteCvt_ConvertToChar(Record<TDWHourMinuteInterval>(in_source), leadingPrecision, text);
                break;
            case IntervalTextLayout::HOUR_TO_SECOND:
                array = STSIntervalHourSecondCvt_ConvertToChar(
                    Record<TDWHourSecondInterval>(in_source), leadingPrecision, secondsPrecision, text);
                break;
            case IntervalTextLayout::MINUTE_TO_SECOND:
                array = STSIntervalMinuteSecondCvt_ConvertToChar(
                    Record<TDWMinuteSecondInterval>(in_source), leadingPrecision, secondsPrecision, text);
                break;
            case IntervalTextLayout::SECOND:
                array = STSIntervalSecondCvt_ConvertToChar(
                    Record<TDWSecondInterval>(in_source), leadingPrecision, secondsPrecision, text);
                break;
            case IntervalTextLayout::SINGLE_FIELD:
                // Several types share this kind, so the type code comes from the metadata to pick
                // the right shape.
                array = IntervalText(in_source.GetBuffer(), in_source.GetMetadata()->GetTDWType(), leadingPrecision, 0, text);
                break;
        }
        // The length is found by strlen, so the writer's text has to end in a null character.
        return StoreText(io_target, text, std::strlen(text), in_isWide);
    }

    // This function and the seven after it bind a record type to its type code and leave the work
    // to IntervalText. They do not check the fields or the leading digits; StoreIntervalText does
    // that before calling them. This one has no seconds, hence precision 0.
    AutoArrayPtr<char> STSIntervalYearMonthCvt_ConvertToChar(
        const TDWYearMonthInterval& in_value, unsigned long long in_leadingPrecision, const char*& out_text)
    {
        return IntervalText(&in_value, TDW_SQL_INTERVAL_YEAR_TO_MONTH, in_leadingPrecision, 0, out_text);
    }

    AutoArrayPtr<char> STSIntervalDayHourCvt_ConvertToChar(
        const TDWDayHourInterval& in_value, unsigned long long in_leadingPrecision, const char*& out_text)
    {
        return IntervalText(&in_value, TDW_SQL_INTERVAL_DAY_TO_HOUR, in_leadingPrecision, 0, out_text);
    }

    AutoArrayPtr<char> STSIntervalDayMinuteCvt_ConvertToChar(
        const TDWDayMinuteInterval& in_value, unsigned long long in_leadingPrecision, const char*& out_text)
    {
        return IntervalText(&in_value, TDW_SQL_INTERVAL_DAY_TO_MINUTE, in_leadingPrecision, 0, out_text);
    }

    // The caller's seconds precision is passed on here, so a fraction with more digits than a
    // non-zero precision throws from IntervalText.
    AutoArrayPtr<char> STSIntervalDaySecondCvt_ConvertToChar(const TDWDaySecondInterval& in_value,
        unsigned long long in_leadingPrecision, short in_secondsPrecision, const char*& out_text)
    {
        return IntervalText(&in_value, TDW_SQL_INTERVAL_DAY_TO_SECOND, in_leadingPrecision, in_secondsPrecision, out_text);
    }

    AutoArrayPtr<char> STSIntervalHourMinuteCvt_ConvertToChar(
        const TDWHourMinuteInterval& in_value, unsigned long long in_leadingPrecision, const char*& out_text)
    {
        return IntervalText(&in_value, TDW_SQL_INTERVAL_HOUR_TO_MINUTE, in_leadingPrecision, 0, out_text);
    }

    AutoArrayPtr<char> STSIntervalHourSecondCvt_ConvertToChar(const TDWHourSecondInterval& in_value,
        unsigned long long in_leadingPrecision, short in_secondsPrecision, const char*& out_text)
    {
        return IntervalText(&in_value, TDW_SQL_INTERVAL_HOUR_TO_SECOND, in_leadingPrecision, in_secondsPrecision, out_text);
    }

    AutoArrayPtr<char> STSIntervalMinuteSecondCvt_ConvertToChar(const TDWMinuteSecondInterval& in_value,
        unsigned long long in_leadingPrecision, short in_secondsPrecision, const char*& out_text)
    {
        return IntervalText(&in_value, TDW_SQL_INTERVAL_MINUTE_TO_SECOND, in_leadingPrecision, in_secondsPrecision, out_text);
    }

    // Seconds are the leading field here, so in_leadingPrecision applies to them and
    // in_secondsPrecision to the fraction.
    AutoArrayPtr<char> STSIntervalSecondCvt_ConvertToChar(const TDWSecondInterval& in_value,
        unsigned long long in_leadingPrecision, short in_secondsPrecision, const char*& out_text)
    {
        return IntervalText(&in_value, TDW_SQL_INTERVAL_SECOND, in_leadingPrecision, in_secondsPrecision, out_text);
    }

    AutoPtr<ConversionResult> StoreSingleFieldExact(SqlData& in_source, SqlData& io_target)
    {
        const TDWSingleFieldInterval& value = Record<TDWSingleFieldInterval>(in_source);
        TDWExactNumericType& target = TargetRecord<TDWExactNumericType>(io_target);
        const SqlTypeMetadata& metadata = *io_target.GetMetadata();
        // The digits the target can hold before the decimal point: DECIMAL(5,2) leaves 3, so 999
        // fits and 1000 is out of range.
        const long long room = static_cast<long long>(metadata.GetPrecision()) - metadata.GetScale();
        if (Digits(value.Value) > static_cast<unsigned long long>(room))
        {
            return OutOfRange(SideOf(value.IsNegative));
        }
        // The value is a whole number, so it is stored with scale 0; the sign travels separately
        // as -1 or 1.
        target = TDWExactNumericType(value.Value, 0, static_cast<short>(value.IsNegative ? -1 : 1));
        return AutoPtr<ConversionResult>();
    }

    AutoPtr<ConversionResult> StoreSecondExact(SqlData& in_source, SqlData& io_target)
    {
        const TDWSecondInterval& value = Record<TDWSecondInterval>(in_source);
        TDWExactNumericType& target = TargetRecord<TDWExactNumericType>(io_target);
        const short sourcePrecision = in_source.GetMetadata()->GetPrecision();
        // The number of fraction units in a second: 100 at precision 2, where the fraction must
        // then be below 100.
        const unsigned long long scale = PowerOfTen(sourcePrecision);
        // Seconds are held to nine digits. With a precision of at most 9, seconds times scale plus
        // fraction stays below 10^18 and fits in 64 bits.
        if (value.Second >= 1000000000U || value.Fraction >= scale)
        {
            return IntervalOverflow(CONV_OVERFLOW_UNSPECIFIED);
        }
        const SqlTypeMetadata& metadata = *io_target.GetMetadata();
        const long long room = static_cast<long long>(metadata.GetPrecision()) - metadata.GetScale();
        const bool isNegative = value.IsNegative;
        // The whole seconds are checked against the digits before the target's decimal point, as
        // in StoreSingleFieldExact, before the scale is changed.
        if (Digits(value.Second) > static_cast<unsigned long long>(room))
        {
            return OutOfRange(SideOf(isNegative));
        }
        // Seconds and fraction exactly, then at the target's scale.
        TDWExactNumericType exact(static_cast<unsigned long long>(value.Second) * scale + value.Fraction, sourcePrecision,
                                  static_cast<short>(isNegative ? -1 : 1));
        bool overflow = false;
        // The value 5.25 at precision 2 is held as 525 with scale 2; going to scale 1 drops a
        // non-zero digit, which is reported below.
        const bool dropped = exact.SetScale(metadata.GetScale(), overflow);
        if (overflow)
        {
            return OutOfRange(SideOf(isNegative));
        }
        // The rescaled value is stored even when digits were dropped, so a fraction loss comes
        // with a usable target; an overflow returns before this line.
        target = exact;
        return dropped ? FractionLost(DirectionOf(isNegative)) : AutoPtr<ConversionResult>();
    }

    // Works in four steps: form the target's leading part, copy the finer levels, rescale the
    // fraction, then store the record and check its precision. Lost non-zero fields and lost
    // fraction digits are reported, but the target is written all the same.
    AutoPtr<ConversionResult> MoveInterval(SqlData& in_source, SqlData& io_target)
    {
        const IntervalShape from = ShapeOf(in_source);
        const IntervalShape to = ShapeOf(io_target);
        const IntervalFields source = IntervalFields::ReadRecord(in_source.GetBuffer(), from);
        // Starts at zero, so levels the source does not have stay 0: 2 days moved to day-to-minute
        // become 2 days, 0 hours and 0 minutes.
        IntervalFields target = {};
        target.m_isNegative = source.m_isNegative;
        bool dropped = false;
        // The first source level still to be copied after the leading part is done.
        int next = from.m_leading + 1;
        // True when the target starts at the same level as the source or at a finer one.
        if (to.m_leading >= from.m_leading)
        {
            // Coarser source fields carry into the target's leading field.
            unsigned long long leading = 0;
            // For 2 days 3 hours 4 minutes into hour-to-minute, the sum is 2 * 24 + 3 = 51 hours.
            // The second bound stops at the source's last field, so 2 days into minutes add only 2
            // * 1440 = 2880.
            for (int level = from.m_leading; level <= to.m_leading && level <= from.m_last; ++level)
            {
                leading += source.m_values[level] * IntervalFields::UnitsIn(static_cast<IntervalLevel>(level), to.m_leading);
            }
            target.m_values[to.m_leading] = leading;
            // The levels up to the target's leading one are now in the sum and must not be copied
            // again; in the example the 4 minutes are next.
            next = to.m_leading + 1;
        }
        else
        {
            // The source's leading field splits into the target's levels.
            const IntervalLevel at = from.m_leading;
            // For 51 hours 4 minutes into day-to-minute, 51 hours split into 2 days and 3 hours,
            // and the copy loop below then takes over the 4 minutes.
            const unsigned long long value = source.m_values[at];
            for (int level = to.m_leading; level <= at; ++level)
            {
                const IntervalLevel split = static_cast<IntervalLevel>(level);
                // The target ends above the source's leading level. For 51 hours into days, 2 days
                // are already set and 51 % 24 = 3 hours are left over, so the move counts as
                // lossy.
                if (split > to.m_last)
                {
                    dropped = dropped || 0 != value % IntervalFields::UnitsIn(to.m_last, at);
                    break;
                }
                // Each level below the first works on what the level above left over. For 3661
                // seconds into hour-to-second: 3661 / 3600 = 1 hour, 3661 % 3600 = 61 gives 1
                // minute, and 3661 % 60 gives 1 second.
                const unsigned long long above = (level == to.m_leading)
                    ? value
                    : value % IntervalFields::UnitsIn(static_cast<IntervalLevel>(level - 1), at);
                target.m_values[level] = above / IntervalFields::UnitsIn(split, at);
            }
        }
        // The remaining levels mean the same on both sides and are copied as they are; those finer
        // than the target's last level are lost, which matters only when they are not zero.
        for (int level = next; level <= from.m_last; ++level)
        {
            if (level <= to.m_last)
            {
                target.m_values[level] = source.m_values[level];
            }
            else
            {
                dropped = dropped || 0 != source.m_values[level];
            }
        }
        AutoPtr<ConversionResult> result;
        // A target without a fraction loses the source's, and a non-zero one counts like any other
        // dropped field.
        if (from.HasFraction() && !to.HasFraction())
        {
            dropped = dropped || 0 != source.m_fraction;
        }
        if (dropped)
        {
            result = IntervalOverflow(CONV_OVERFLOW_UNSPECIFIED);
        }
        const bool bothSeconds = from.HasFraction() && to.HasFraction();
        const short targetPrecision = io_target.GetMetadata()->GetPrecision();
        // Brings the fraction from the source's units to the target's.
        if (bothSeconds)
        {
            const short sourcePrecision = in_source.GetMetadata()->GetPrecision();
            target.m_fraction = source.m_fraction;
            if (targetPrecision < sourcePrecision)
            {
                // From precision 6 to 3 the divisor is 1000: 123456 becomes 123 and the lost 456
                // is reported, while 123000 becomes 123 with no report.
                const unsigned long long q = PowerOfTen(sourcePrecision - targetPrecision);
                if (0 != target.m_fraction % q)
                {
                    result = FractionLost(DirectionOf(target.m_isNegative));
                }
                target.m_fraction /= q;
            }
            else
            {
                // From precision 3 to 6 the factor is 1000: 45, meaning .045, becomes 45000.
                target.m_fraction *= PowerOfTen(targetPrecision - sourcePrecision);
            }
        }
        // The record is stored before the leading digits are checked, so the target holds the
        // moved value even when an overflow is returned.
        StoreRecord(target, io_target);
        // Too many leading digits take precedence over any result set so far: 100 hours into a
        // leading precision of 2 is an overflow, whether or not a fraction was also cut.
        if (Digits(target.GetLeading(to)) > io_target.GetMetadata()->GetLengthOrIntervalPrecision())
        {
            return IntervalOverflow(SideOf(target.m_isNegative));
        }
        // A fraction wider than the target's precision; none at precision 0
        // counts only when it is not zero.
        if (bothSeconds && result.IsNull() && 0 != target.m_fraction &&
            Digits(target.m_fraction) > static_cast<unsigned long long>(targetPrecision))
        {
            // Reached, for example, when both precisions are 3 and the source fraction is 1234:
            // the factor is 1, and four digits remain where three fit. An earlier result is kept
            // because of the null test.
            result = FractionLost(DirectionOf(target.m_isNegative));
        }
        return result;
    }
}
}
}
