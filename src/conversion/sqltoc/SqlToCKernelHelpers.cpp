/*
 * Copies conversion settings from the SQL and C descriptions into kernels and writes converted
 * values into application buffers. The CopySetting methods each keep one value as a plain member,
 * so a kernel can work without the descriptions. The writers take a finished value, decide whether
 * it fits, and either write it or post to the listener; the cuttable text writers return a TextFit
 * instead and leave the posting to their caller. CutText makes the cutting decision for both
 * narrow and wide text, and wide output goes through WidenText. No state is kept between calls.
 */
#include "conversion/sqltoc/SqlToCKernelHelpers.h"

#include "support/EncodingInfo.h"
#include "support/IWStringConverter.h"
#include "support/NumberConverter.h"
#include "support/PlatformConverters.h"
#include "support/Trace.h"
#include "support/kolvo_wstring.h"
#include "typeddata/SqlCTypeMetadata.h"
#include "typeddata/SqlTypeMetadata.h"
#include "typeddata/TDWExactNumericType.h"

#include <sql.h>

#include <algorithm>
#include <climits>
#include <cstddef>

KOLVO_TRACE_FILE("conversion/sqltoc/SqlToCKernelHelpers");

namespace Kolvo
{
namespace Support
{
    namespace
    {
        // The 32-bit room that the string converter takes; a larger buffer
        // is only used up to that.
        int32_t Room32(int64_t in_capacity)
        {
            // Clamping comes before the cast because a bare cast would wrap: 3000000000 becomes
            // 2147483647 here, not a negative number. A negative capacity becomes 0.
            return static_cast<int32_t>(std::clamp<int64_t>(in_capacity, 0, INT32_MAX));
        }

        // The characters of the text kept in a room of in_room characters (the
        // exponent moved behind them), or -1 when what must stay does not fit.
        int64_t CutText(char* io_text, int64_t in_length, int64_t in_room)
        {
            // The room excludes the terminator, so callers subtract it first. It may be -1, which
            // even an empty text does not fit.
            if (in_length <= in_room)
            {
                return in_length;
            }
            const char* exponent = static_cast<const char*>(std::memchr(io_text, 'e', static_cast<size_t>(in_length)));
            const int64_t mantissa = (nullptr == exponent) ? in_length : exponent - io_text;
            const int64_t exponentLength = in_length - mantissa;
            const char* point = static_cast<const char*>(std::memchr(io_text, '.', static_cast<size_t>(mantissa)));
            const int64_t whole = (nullptr == point) ? mantissa : point - io_text;
            // Whole digits and exponent carry the magnitude, so losing either would change the
            // value and not just its accuracy. Text without a point has whole equal to mantissa
            // and is therefore refused whenever it is too long.
            if (in_room < whole + exponentLength)
            {
                return -1;
            }
            // Digits are dropped, not rounded. "1.2345e+10" in a room of 7 has an exponent of 4
            // characters, which leaves 3 for the mantissa: "1.2e+10".
            int64_t kept = in_room - exponentLength;
            // Only the point itself would be left after the whole digits, so it goes too:
            // "123.456" in a room of 4 gives "123", one character less than the room.
            if (kept == whole + 1)
            {
                kept = whole;
            }
            // The exponent moves left within the same text and the two ranges can overlap, which
            // memcpy does not allow.
            std::memmove(io_text + kept, io_text + mantissa, static_cast<size_t>(exponentLength));
            return kept + exponentLength;
        }

        // Copies exactly sizeof(T) bytes, so the value must already have the member's own type; a
        // wider one would overwrite the member behind it.
        template <typename T>
        void StoreMember(void* out_target, size_t in_offset, const T& in_value)
        {
            std::memcpy(static_cast<unsigned char*>(out_target) + in_offset, &in_value, sizeof(in_value));
        }
    }

    int64_t TargetLengthOf(const SqlCTypeMetadata& in_cMetadata)
    {
        const long long capacity =
            in_cMetadata.HasFixedCapacity() ? in_cMetadata.GetFixedCapacity() : in_cMetadata.GetOctetLength();
        // A negative octet length counts as no room at all, so later size comparisons need not
        // handle it.
        return std::max<long long>(capacity, 0);
    }

    void TargetLengthSetting::CopySetting(const SqlTypeMetadata&, const SqlCTypeMetadata& in_c)
    {
        m_targetLength = TargetLengthOf(in_c);
    }

    void TargetEncodingSetting::CopySetting(const SqlTypeMetadata&, const SqlCTypeMetadata& in_c)
    {
        m_targetEncoding = in_c.GetEncoding();
    }

    // Takes a snapshot: a later change of the static reaches a kernel only when its settings are
    // copied again. The member shares its name with that of TargetEncodingSetting, so a kernel
    // deriving from both could not name it unqualified.
    void DriverManagerEncodingSetting::CopySetting(const SqlTypeMetadata&, const SqlCTypeMetadata&)
    {
        m_targetEncoding = kolvo_wstring::s_driverManagerEncoding.load();
    }

    void SourceEncodingSetting::CopySetting(const SqlTypeMetadata& in_sql, const SqlCTypeMetadata&)
    {
        m_sourceEncoding = in_sql.GetEncoding();
    }

    void CPrecisionSetting::CopySetting(const SqlTypeMetadata&, const SqlCTypeMetadata& in_c)
    {
        m_cPrecision = in_c.GetPrecision();
    }

    void CScaleSetting::CopySetting(const SqlTypeMetadata&, const SqlCTypeMetadata& in_c)
    {
        m_cScale = in_c.GetScale();
    }

    void LeadingPrecisionSetting::CopySetting(const SqlTypeMetadata&, const SqlCTypeMetadata& in_c)
    {
        m_leadingPrecision = in_c.GetLengthOrIntervalPrecision();
    }

    void SqlPrecisionSetting::CopySetting(const SqlTypeMetadata& in_sql, const SqlCTypeMetadata&)
    {
        m_sqlPrecision = in_sql.GetPrecision();
    }

    // Fills a member of the same name as LeadingPrecisionSetting, but from the SQL side; a kernel
    // should take one of the two.
    void IntervalLeadingPrecisionSetting::CopySetting(const SqlTypeMetadata& in_sql, const SqlCTypeMetadata&)
    {
        m_leadingPrecision = in_sql.GetLengthOrIntervalPrecision();
    }

    void SecondsPrecisionSetting::CopySetting(const SqlTypeMetadata& in_sql, const SqlCTypeMetadata&)
    {
        m_secondsPrecision = in_sql.GetPrecision();
    }

    void TargetLeadingPrecisionSetting::CopySetting(const SqlTypeMetadata& in_sql, const SqlCTypeMetadata& in_c)
    {
        // The type code alone decides, whatever precision the C description reports. The separate
        // member name lets a kernel combine this with IntervalLeadingPrecisionSetting and hold
        // source and target precision together.
        m_targetLeadingPrecision = (TDW_SQL_C_DEFAULT == in_c.GetTDWType()) ? in_sql.GetLengthOrIntervalPrecision()
                                                                           : in_c.GetLengthOrIntervalPrecision();
    }

    void WriteNumericStruct(
        const TDWExactNumericType& in_value,
        short in_precision,
        short in_scale,
        void* out_target,
        IConversionListener& in_listener)
    {
        SQL_NUMERIC_STRUCT numeric;
        bool overflow = false;
        bool truncated = false;
        in_value.ToSqlNumericStruct(numeric, in_precision, in_scale, overflow, truncated);
        const bool isNegative = !in_value.IsPositive();
        // Overflow is tested first and leaves the target untouched. Truncation is different: the
        // shortened value is stored and the post only reports the lost digits. Both are posted for
        // a null target as well.
        if (overflow)
        {
            PostOutOfRangeBySign(in_listener, isNegative);
            return;
        }
        StoreValue(out_target, numeric);
        if (truncated)
        {
            PostFractionLostBySign(in_listener, isNegative);
        }
    }

    SQLINTERVAL IntervalCodeOf(TDWType in_cType)
    {
        switch (in_cType)
        {
        case TDW_SQL_C_INTERVAL_YEAR:
            return SQL_IS_YEAR;
        case TDW_SQL_C_INTERVAL_MONTH:
            return SQL_IS_MONTH;
        case TDW_SQL_C_INTERVAL_DAY:
            return SQL_IS_DAY;
        case TDW_SQL_C_INTERVAL_HOUR:
            return SQL_IS_HOUR;
        case TDW_SQL_C_INTERVAL_MINUTE:
            return SQL_IS_MINUTE;
        case TDW_SQL_C_INTERVAL_SECOND:
            return SQL_IS_SECOND;
        case TDW_SQL_C_INTERVAL_YEAR_TO_MONTH:
            return SQL_IS_YEAR_TO_MONTH;
        case TDW_SQL_C_INTERVAL_DAY_TO_HOUR:
            return SQL_IS_DAY_TO_HOUR;
        case TDW_SQL_C_INTERVAL_DAY_TO_MINUTE:
            return SQL_IS_DAY_TO_MINUTE;
        case TDW_SQL_C_INTERVAL_DAY_TO_SECOND:
            return SQL_IS_DAY_TO_SECOND;
        case TDW_SQL_C_INTERVAL_HOUR_TO_MINUTE:
            return SQL_IS_HOUR_TO_MINUTE;
        case TDW_SQL_C_INTERVAL_HOUR_TO_SECOND:
            return SQL_IS_HOUR_TO_SECOND;
        // Takes minute to second and also every type not listed above, so callers must pass an
        // interval type.
        default:
            return SQL_IS_MINUTE_TO_SECOND;
        }
    }

    void WriteSingleFieldInterval(
        void* out_target,
        TDWType in_cType,
        bool in_isNegative,
        const unsigned int* in_value,
        const unsigned int* in_fraction)
    {
        if (nullptr == out_target)
        {
            return;
        }
        StoreMember(out_target, offsetof(SQL_INTERVAL_STRUCT, interval_type), IntervalCodeOf(in_cType));
        // SQL_TRUE is a plain int constant; the typed variable makes StoreMember copy just the two
        // bytes of interval_sign.
        const SQLSMALLINT sign = in_isNegative ? SQL_TRUE : SQL_FALSE;
        StoreMember(out_target, offsetof(SQL_INTERVAL_STRUCT, interval_sign), sign);
        // Without a value the type code and sign are already written, and the field stays as the
        // buffer held it.
        if (nullptr == in_value)
        {
            return;
        }
        // The field's place is the offset of the intval union plus the offset inside its
        // year-month or day-second member. A day count, for example, lands in
        // intval.day_second.day.
        size_t field = offsetof(SQL_INTERVAL_STRUCT, intval);
        switch (in_cType)
        {
        case TDW_SQL_C_INTERVAL_YEAR:
            field += offsetof(SQL_YEAR_MONTH_STRUCT, year);
            break;
        case TDW_SQL_C_INTERVAL_MONTH:
            field += offsetof(SQL_YEAR_MONTH_STRUCT, month);
            break;
        case TDW_SQL_C_INTERVAL_DAY:
            field += offsetof(SQL_DAY_SECOND_STRUCT, day);
            break;
        case TDW_SQL_C_INTERVAL_HOUR:
            field += offsetof(SQL_DAY_SECOND_STRUCT, hour);
            break;
        case TDW_SQL_C_INTERVAL_MINUTE:
            field += offsetof(SQL_DAY_SECOND_STRUCT, minute);
            break;
        default:
            field += offsetof(SQL_DAY_SECOND_STRUCT, second);
            break;
        }
        // The copy takes the member's own type, so the number of bytes stored matches the field.
        const SQLUINTEGER value = *in_value;
        StoreMember(out_target, field, value);
        if (nullptr != in_fraction)
        {
            const SQLUINTEGER fraction = *in_fraction;
            StoreMember(
                out_target, offsetof(SQL_INTERVAL_STRUCT, intval) + offsetof(SQL_DAY_SECOND_STRUCT, fraction), fraction);
        }
    }

    bool CheckIntervalMagnitude(
        unsigned long long in_magnitude,
        bool in_isNegative,
        unsigned long long in_leadingPrecision,
        IConversionListener& in_listener)
    {
        // The side posted here depends on whether the magnitude is 0, not on the sign: 123 at a
        // leading precision of 2 is too large, negative or not.
        if (NumberConverter::GetNumberOfDigits(in_magnitude) > in_leadingPrecision)
        {
            in_listener.Post(ConversionResult::MAKE_INTERVAL_FIELD_OVERFLOW(
                (0 == in_magnitude) ? CONV_OVERFLOW_TOO_SMALL : CONV_OVERFLOW_TOO_LARGE));
            return false;
        }
        // Matters when the leading precision allows ten digits or more: 999999999 passes,
        // 1000000000 does not. Here the sign chooses the side.
        if (in_magnitude >= 1000000000ULL)
        {
            in_listener.Post(ConversionResult::MAKE_INTERVAL_FIELD_OVERFLOW(
                in_isNegative ? CONV_OVERFLOW_TOO_SMALL : CONV_OVERFLOW_TOO_LARGE));
            return false;
        }
        return true;
    }

    int64_t CodeUnitBytes(EncodingType in_encoding)
    {
        return EncodingInfo::GetNumBytesInCodeUnit(in_encoding);
    }

    bool WidenText(const char* in_text,
        int64_t in_length,
        void* out_target,
        int64_t in_capacity,
        EncodingType in_encoding,
        bool in_addTerminator)
    {
        // Only the capacity is clamped; the length must already fit 32 bits.
        return SqlToCStringConverter().ConvertFromASCIIString(
            in_text, static_cast<int32_t>(in_length), out_target, Room32(in_capacity), in_encoding, in_addTerminator);
    }

    void WriteValueBytes(
        const void* in_source,
        int64_t in_size,
        void* out_target,
        int64_t in_targetLength,
        int64_t& io_targetLength,
        IConversionListener& in_listener)
    {
        // Checked before the null test, so a missing target is refused just like a short buffer. A
        // 16-byte value against a length of 10 posts and reports 10.
        if (in_targetLength < in_size)
        {
            PostInvalidOutOfRange(in_listener);
            io_targetLength = in_targetLength;
            return;
        }
        if (nullptr != out_target)
        {
            std::memcpy(out_target, in_source, static_cast<size_t>(in_size));
        }
        io_targetLength = in_size;
    }

    TextFit WriteCuttableText(char* io_text, int64_t in_length, void* out_target, int64_t in_capacity)
    {
        // One byte is kept for the NUL. The target is not tested for null, so the caller must have
        // a real buffer.
        const int64_t kept = CutText(io_text, in_length, in_capacity - 1);
        if (kept < 0)
        {
            return TextFit::REFUSED;
        }
        std::memcpy(out_target, io_text, static_cast<size_t>(kept));
        static_cast<char*>(out_target)[kept] = '\0';
        // A cut always shortens the text, so equal lengths prove that nothing was dropped.
        return (kept == in_length) ? TextFit::WHOLE : TextFit::CUT;
    }

    TextFit WriteCuttableWideText(
        char* io_text, int64_t in_length, void* out_target, int64_t in_capacity, EncodingType in_encoding)
    {
        // Bytes become characters, less one unit for the terminator: 16 bytes at 2 per unit leave
        // 7 characters. A negative capacity counts as 0, gives -1 and is refused.
        const int64_t kept = CutText(io_text, in_length, std::max<int64_t>(in_capacity, 0) / CodeUnitBytes(in_encoding) - 1);
        if (kept < 0 || !WidenText(io_text, kept, out_target, in_capacity, in_encoding))
        {
            return TextFit::REFUSED;
        }
        return (kept == in_length) ? TextFit::WHOLE : TextFit::CUT;
    }

    bool WriteWholeText(
        const char* in_text,
        int64_t in_length,
        void* out_target,
        int64_t in_capacity,
        int64_t& io_targetLength,
        IConversionListener& in_listener)
    {
        // Set before any check, so the caller learns the full length even when the text is refused
        // or only measured.
        io_targetLength = in_length;
        if (nullptr == out_target)
        {
            return true;
        }
        // Equality fails too, because the NUL needs a byte: 5 characters take a capacity of 6.
        if (in_length >= in_capacity)
        {
            PostInvalidOutOfRange(in_listener);
            return false;
        }
        std::memcpy(out_target, in_text, static_cast<size_t>(in_length));
        static_cast<char*>(out_target)[in_length] = '\0';
        return true;
    }

    bool WriteWholeWideText(
        const char* in_text,
        int64_t in_length,
        void* out_target,
        int64_t in_capacity,
        EncodingType in_encoding,
        int64_t& io_targetLength,
        IConversionListener& in_listener)
    {
        // Counts bytes without the terminator: 36 characters at 2 bytes per unit report 72, while
        // the buffer needs 74.
        io_targetLength = in_length * CodeUnitBytes(in_encoding);
        if (nullptr == out_target)
        {
            return true;
        }
        // The converter itself judges the fit, terminator included, so no capacity check comes
        // before it.
        if (!WidenText(in_text, in_length, out_target, in_capacity, in_encoding))
        {
            PostInvalidOutOfRange(in_listener);
            return false;
        }
        return true;
    }
}
}
