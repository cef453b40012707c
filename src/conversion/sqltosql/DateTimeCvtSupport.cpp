/*
 * Cuts fractions of a second and writes dates, times and timestamps as text for the converters.
 * The text functions follow one path: check the fields, build narrow text in a local buffer, then
 * hand it to StoreText, which delivers it narrow or wide. Fractions are held in nanoseconds, so a
 * precision p keeps the multiples of 10^(9 - p). A loss of fraction digits is reported only when
 * StoreText itself had nothing to report.
 */
#include "conversion/sqltosql/DateTimeCvtSupport.h"

#include "conversion/sqltosql/SqlToSqlCvtSupport.h"
#include "support/NumberConversionInvalidDataException.h"
#include "support/PowersOfTen.h"
#include "support/Trace.h"
#include "support/kolvo_wstring.h"
#include "typeddata/ConversionUtilities.h"
#include "typeddata/DatetimeText.h"
#include "typeddata/SqlData.h"
#include "typeddata/SqlTypeMetadata.h"

#include <algorithm>

KOLVO_TRACE_FILE("conversion/sqltosql/DateTimeCvtSupport");

namespace Kolvo
{
namespace Support
{
namespace SqlToSqlDetail
{
    namespace
    {
        // Clamps to 0 through 9, so that 9 - precision in the callers is a valid power of ten and
        // the unsigned subtraction cannot wrap.
        unsigned int PrecisionOf(short in_precision)
        {
            return static_cast<unsigned int>(std::clamp<short>(in_precision, 0, 9));
        }

        // The number formatter refuses a field wider than its places.
        void CheckPlaces(unsigned long long in_value, unsigned long long in_limit)
        {
            if (in_value >= in_limit)
            {
                KOLVO_THROW(NumberConversionInvalidDataException(kolvo_wstring("NumToStrConvFailed")));
            }
        }

        // Bounds the width of each field, not its clock range: an hour of 99 passes, an hour of
        // 100 throws.
        void CheckTime(const TDWTime& in_time)
        {
            CheckPlaces(in_time.hour, 100);
            CheckPlaces(in_time.minute, 100);
            CheckPlaces(in_time.second, 100);
            CheckPlaces(in_time.fraction, 1000000000ULL);
        }

        // The fraction digits shown, and whether the digits left out are not
        // all zero.
        unsigned int ShownDigits(unsigned int in_fraction, short in_precision, bool in_keepZero, bool& out_lost)
        {
            // With precision 3 the divisor is 10^6: a fraction of 120000000 leaves 0 and loses
            // nothing, while 123456789 leaves 456789 and sets out_lost.
            const unsigned int precision = PrecisionOf(in_precision);
            const bool shown = precision > 0 && (0 != in_fraction || in_keepZero);
            out_lost = shown && 0 != in_fraction % kolvo_pow10(9 - precision);
            return shown ? precision : 0;
        }
    }

    bool CutFraction(unsigned int& io_fraction, short in_precision)
    {
        // At precision 3, 123456789 has a rest of 456789 and becomes 123000000; at precision 9 the
        // divisor is 1 and nothing is cut.
        const unsigned int rest = static_cast<unsigned int>(io_fraction % kolvo_pow10(9 - PrecisionOf(in_precision)));
        io_fraction -= rest;
        return 0 != rest;
    }

    AutoPtr<ConversionResult> CutTargetFraction(unsigned int& io_fraction, const SqlData& in_target)
    {
        // The precision is that of the target's metadata, and the fraction is cut in place before
        // the loss is reported.
        if (CutFraction(io_fraction, in_target.GetMetadata()->GetPrecision()))
        {
            return FractionLost(CONV_FRACTION_ROUNDED_DOWN);
        }
        return AutoPtr<ConversionResult>();
    }

    AutoPtr<ConversionResult> StoreDateText(const TDWDate& in_date, SqlData& io_target, bool in_isWide)
    {
        // Validation comes before the text is built, so an invalid date leaves the target's text
        // unwritten.
        if (!TDWDate::Validate(in_date.year, in_date.month, in_date.day))
        {
            return ConversionResult::DATETIME_FIELD_OVERFLOW_CONV_RESULT();
        }
        char text[MAX_DATE_TEXT];
        const size_t length = WriteDateText(in_date.year, in_date.month, in_date.day, text);
        return StoreText(io_target, text, length, in_isWide);
    }

    AutoPtr<ConversionResult> StoreTimeText(const TDWTime& in_time, short in_precision, SqlData& io_target, bool in_isWide)
    {
        // The widths are checked before anything is written to the fixed-size buffer below.
        CheckTime(in_time);
        bool lost = false;
        const unsigned int digits =
            ShownDigits(in_time.fraction, in_precision, ConversionUtilities::s_keepZeroTimeFraction, lost);
        char text[MAX_TIME_TEXT];
        // The writer gets the number of digits to show, not the column's precision, so a zero
        // fraction that is not kept is written as if the precision were 0.
        const size_t length = WriteTimeText(in_time.hour, in_time.minute, in_time.second, in_time.fraction,
                                            static_cast<short>(digits), true, text);
        AutoPtr<ConversionResult> result = StoreText(io_target, text, length, in_isWide);
        // A result from StoreText takes precedence over the lost fraction digits.
        if (result.IsNull() && lost)
        {
            result = ConversionResult::STRING_TRUNCATION_CONV_RESULT();
        }
        return result;
    }

    AutoPtr<ConversionResult> StoreTimestampText(const TDWTimestamp& in_timestamp, short in_precision,
                                                 SqlData& io_target, bool in_isWide)
    {
        // The sign is taken off first because it uses none of the four year places: -9999 passes,
        // 10000 and -10000 throw. As with times, only widths are checked here, so this path does
        // not apply the calendar check of StoreDateText.
        CheckPlaces(static_cast<unsigned long long>(in_timestamp.year < 0 ? -in_timestamp.year : in_timestamp.year), 10000);
        CheckPlaces(in_timestamp.month, 100);
        CheckPlaces(in_timestamp.day, 100);
        CheckPlaces(in_timestamp.hour, 100);
        CheckPlaces(in_timestamp.minute, 100);
        CheckPlaces(in_timestamp.second, 100);
        CheckPlaces(in_timestamp.fraction, 1000000000ULL);
        bool lost = false;
        const unsigned int digits =
            ShownDigits(in_timestamp.fraction, in_precision, ConversionUtilities::s_keepZeroTimestampFraction, lost);
        // Room for the date, the single space and the time.
        char text[MAX_DATE_TEXT + 1 + MAX_TIME_TEXT];
        size_t length = WriteDateText(in_timestamp.year, in_timestamp.month, in_timestamp.day, text);
        text[length++] = ' ';
        // The time is appended right after the space, and its length is added to that of the date
        // and the space.
        length += WriteTimeText(in_timestamp.hour, in_timestamp.minute, in_timestamp.second, in_timestamp.fraction,
                                static_cast<short>(digits), true, text + length);
        AutoPtr<ConversionResult> result = StoreText(io_target, text, length, in_isWide);
        if (result.IsNull() && lost)
        {
            result = FractionLost(CONV_FRACTION_UNSPECIFIED);
        }
        return result;
    }
}
}
}
