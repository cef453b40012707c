/*
 * Does the work of the C interval conversions that needs no template parameters: the templates in
 * the header read the structure into IntervalFields and pass an IntervalShape that says which
 * levels count. For text, WriteTextInto runs CheckForText, lets WriteText build the characters in
 * a temporary array and then copies or widens them into the target. MoveFields carries fields from
 * one shape to another and only reports a loss, which its caller posts. The conversion of seconds
 * to an exact number reads the structure directly and posts its own results.
 */
#include "conversion/ctosql/CIntervalTypesConversion.h"

#include "typeddata/TDWExactNumericType.h"

namespace Kolvo
{
namespace Support
{
    namespace
    {
        // Nine digits. With a nine-digit fraction, second * perSecond + fraction is at most 10^18
        // - 1, which fits 64 bits.
        const unsigned long long MAX_LEADING = 999999999ULL;
    }

    // Only the first failure is posted, in the order precisions, field values, leading digits. The
    // digit count is compared last, when the precision it is held against is known to be usable.
    bool CIntervalTypesConversion::CheckForText(const IntervalFields& in_fields, const IntervalShape& in_shape,
                                                unsigned long long in_leadingPrecision, short in_secondsPrecision,
                                                IConversionListener& in_listener)
    {
        if (!CToSqlDetail::IsLeadingPrecisionValid(in_leadingPrecision) ||
            (in_shape.HasFraction() && !CToSqlDetail::IsSecondsPrecisionValid(in_secondsPrecision)))
        {
            in_listener.Post(CToSqlDetail::MakeInvalidPrecision());
            return false;
        }
        if (!in_fields.IsValid(in_shape))
        {
            CToSqlDetail::PostIntervalOverflow(in_listener, CONV_OVERFLOW_UNSPECIFIED);
            return false;
        }
        // A leading field of 100 has three digits and is refused at precision 2, while 99 passes.
        if (CToSqlDetail::DigitCount(in_fields.m_values[in_shape.m_leading]) > in_leadingPrecision)
        {
            in_listener.Post(ConversionResult::MAKE_INVALID_LEADING_PRECISION());
            return false;
        }
        return true;
    }

    void CIntervalTypesConversion::WriteTextInto(const IntervalFields& in_fields, const IntervalShape& in_shape,
                                                 unsigned long long in_leadingPrecision, short in_secondsPrecision,
                                                 void* out_target, const EncodingType* in_encoding,
                                                 int64_t& io_targetLength, IConversionListener& in_listener)
    {
        // Must come first, because WriteText checks nothing itself and narrows the fields to
        // unsigned int.
        if (!CheckForText(in_fields, in_shape, in_leadingPrecision, in_secondsPrecision, in_listener))
        {
            return;
        }
        // Owns the characters that text points into, so it has to live until they are copied or
        // widened below.
        AutoArrayPtr<char> array;
        const char* text = WriteText(in_fields, in_shape, in_leadingPrecision, in_secondsPrecision, array);
        const size_t length = std::strlen(text);
        const unsigned int unit = in_encoding == nullptr ? 1 : CToSqlDetail::CodeUnitBytes(*in_encoding);
        bool written = false;
        if (in_encoding == nullptr)
        {
            // io_targetLength still holds the room in bytes here. A text that fills it exactly
            // fits, as no terminator is added, and a longer one is refused whole instead of being
            // cut.
            written = static_cast<long long>(length) <= io_targetLength;
            if (written)
            {
                std::memcpy(out_target, text, length);
            }
        }
        else
        {
            written = CToSqlDetail::Widen(text, length, out_target, io_targetLength, *in_encoding, false);
        }
        if (!written)
        {
            CToSqlDetail::PostOutOfRange(in_listener, CONV_OVERFLOW_UNSPECIFIED);
            return;
        }
        // The length is in bytes, not characters: 10 characters in two-byte units give 20. It is
        // set only on success.
        io_targetLength = static_cast<long long>(length * unit);
    }

    char* CIntervalTypesConversion::WriteText(const IntervalFields& in_fields, const IntervalShape& in_shape,
                                              unsigned long long in_leadingPrecision, short in_secondsPrecision,
                                              AutoArrayPtr<char>& io_array)
    {
        unsigned int lower[LEVEL_COUNT] = {};
        unsigned int count = 0;
        // Packs the fields finer than the leading one from index 0, in level order. DAY TO SECOND
        // with 3 days 12:30:45 gives 12, 30, 45, and a single-field shape leaves the array zero.
        for (int level = in_shape.m_leading + 1; level <= in_shape.m_last; ++level)
        {
            lower[count++] = static_cast<unsigned int>(in_fields.m_values[level]);
        }
        // The seconds precision is passed as 0 for shapes without a fraction, since CheckForText
        // does not test it for them and it may hold anything.
        return IntervalTextLayout::Write(in_shape.m_textKind,
                                         static_cast<unsigned int>(in_fields.m_values[in_shape.m_leading]), lower,
                                         static_cast<unsigned int>(in_fields.m_fraction), in_fields.m_isNegative,
                                         in_leadingPrecision, in_shape.HasFraction() ? in_secondsPrecision : 0,
                                         io_array);
    }

    void CIntervalTypesConversion::ConvertCIntervalSecondToSqlExactNumeric(
        const SQL_INTERVAL_STRUCT& in_interval, short in_secondsPrecision, TDWExactNumericType& out_target,
        short in_sqlPrecision, short in_sqlScale, int64_t& io_targetLength, IConversionListener& in_listener)
    {
        // Has to precede PowerOfTen below, where a negative precision cast to unsigned would
        // become a huge exponent.
        if (!CToSqlDetail::IsSecondsPrecisionValid(in_secondsPrecision))
        {
            in_listener.Post(CToSqlDetail::MakeInvalidPrecision());
            return;
        }
        const unsigned long long second = in_interval.intval.day_second.second;
        const unsigned long long fraction = in_interval.intval.day_second.fraction;
        const bool isNegative = IsNegativeInterval(in_interval);
        const unsigned long long perSecond = CToSqlDetail::PowerOfTen(static_cast<unsigned int>(in_secondsPrecision));
        // The fraction counts units of the seconds precision, so it is below
        // one second.
        if (second > MAX_LEADING || fraction >= perSecond)
        {
            CToSqlDetail::PostIntervalOverflow(in_listener, CONV_OVERFLOW_UNSPECIFIED);
            return;
        }
        // Whole digits are limited to precision minus scale: precision 5 and scale 2 leave three,
        // so 999 passes and 1000 is refused before the target is touched. The count is cast to int
        // to keep the comparison signed when the scale exceeds the precision.
        if (static_cast<int>(CToSqlDetail::DigitCount(second)) > in_sqlPrecision - in_sqlScale)
        {
            CToSqlDetail::PostOutOfRange(in_listener, CToSqlDetail::SideOf(isNegative));
            return;
        }
        // Joins both parts into one integer, so no floating point is involved: 12 seconds and
        // fraction 345 at precision 3 give 12345 at scale 3, which is 12.345.
        TDWExactNumericType value(second * perSecond + fraction, in_secondsPrecision, isNegative ? -1 : 1);
        bool overflow = false;
        const bool dropped = value.SetScale(in_sqlScale, overflow);
        // Assigned before the overflow flag is looked at, so the target and its length are set
        // even when an overflow is posted. Only the early returns above leave them alone.
        out_target = value;
        io_targetLength = sizeof(TDWExactNumericType);
        // An overflow hides a truncation, so at most one result is posted for a value.
        if (overflow)
        {
            CToSqlDetail::PostOutOfRange(in_listener, CToSqlDetail::SideOf(isNegative));
        }
        else if (dropped)
        {
            CToSqlDetail::PostFractionalTruncation(in_listener, CToSqlDetail::DirectionOf(isNegative));
        }
    }

    bool CIntervalTypesConversion::MoveFields(const IntervalFields& in_source, const IntervalShape& in_sourceShape,
                                              short in_sourcePrecision, const IntervalShape& in_targetShape,
                                              short in_targetPrecision, IntervalFields& out_target)
    {
        bool dropped = false;
        const IntervalLevel sourceLeading = in_sourceShape.m_leading;
        const IntervalLevel targetLeading = in_targetShape.m_leading;
        // The source fields that the leading move leaves: those finer than it.
        int firstCopied = 0;
        // Levels run from coarse to fine, so a greater or equal level means that the target starts
        // at the same field as the source or at a finer one.
        if (targetLeading >= sourceLeading)
        {
            // Combining: every source field down to the target's leading level.
            unsigned long long sum = 0;
            // 1 day 2 hours 30 minutes into HOUR TO MINUTE sums 1 * 24 + 2 = 26 hours, and the 30
            // minutes are left for the copy loop. The bound on the source's last level keeps
            // fields it does not have out of the sum.
            for (int level = sourceLeading; level <= in_sourceShape.m_last && level <= targetLeading; ++level)
            {
                sum += in_source.m_values[level] * IntervalFields::UnitsIn(static_cast<IntervalLevel>(level), targetLeading);
            }
            out_target.m_values[targetLeading] = sum;
            firstCopied = targetLeading + 1;
        }
        else
        {
            // Splitting the source's leading field over the coarser target fields.
            unsigned long long rest = in_source.m_values[sourceLeading];
            // 3725 seconds into HOUR TO SECOND give 1 hour with 125 left, then 2 minutes with 5
            // left, and the 5 go to the seconds below.
            for (int level = targetLeading; level < sourceLeading && level <= in_targetShape.m_last; ++level)
            {
                const unsigned long long units = IntervalFields::UnitsIn(static_cast<IntervalLevel>(level), sourceLeading);
                out_target.m_values[level] = rest / units;
                rest %= units;
            }
            if (in_targetShape.Has(sourceLeading))
            {
                out_target.m_values[sourceLeading] = rest;
            }
            else
            {
                // The target ends above the source's leading level, so the rest has no field: 50
                // hours into DAY store 2 days and drop 2 hours.
                dropped = dropped || rest != 0;
            }
            firstCopied = sourceLeading + 1;
        }
        for (int level = firstCopied; level <= in_sourceShape.m_last; ++level)
        {
            if (in_targetShape.Has(static_cast<IntervalLevel>(level)))
            {
                out_target.m_values[level] = in_source.m_values[level];
            }
            else
            {
                // Only a non-zero field counts as a loss, so 2 days 0 hours fit DAY without an
                // error.
                dropped = dropped || in_source.m_values[level] != 0;
            }
        }

        // The fraction, from the C to the SQL seconds precision.
        if (in_sourceShape.HasFraction())
        {
            if (!in_targetShape.HasFraction())
            {
                dropped = dropped || in_source.m_fraction != 0;
            }
            else
            {
                // The cast needs a valid precision. ConvertCIntervalToSqlInterval checks it
                // whenever both shapes have a fraction, which is the case that leads here.
                const unsigned int from = static_cast<unsigned int>(in_sourcePrecision);
                // The target's precision is clamped to 0 to 9 instead of being refused: -1 counts
                // as 0 and 12 as 9.
                const unsigned int to = static_cast<unsigned int>(in_targetPrecision < 0 ? 0 : (in_targetPrecision > 9 ? 9 : in_targetPrecision));
                // A fraction of a whole second or more cannot be held.
                dropped = dropped || in_source.m_fraction >= CToSqlDetail::PowerOfTen(from);
                if (to >= from)
                {
                    out_target.m_fraction = in_source.m_fraction * CToSqlDetail::PowerOfTen(to - from);
                }
                else
                {
                    // Going from precision 6 to 3 divides by 1000: 123456 is stored as 123, and
                    // the remainder 456 marks the value as dropped.
                    const unsigned long long divisor = CToSqlDetail::PowerOfTen(from - to);
                    out_target.m_fraction = in_source.m_fraction / divisor;
                    dropped = dropped || in_source.m_fraction % divisor != 0;
                }
            }
        }
        // A loss does not undo the move: the fields that fitted are still stored by
        // CopyFieldsCIntervalToSqlInterval, and the overflow is posted on top of them.
        return dropped;
    }
}
}
