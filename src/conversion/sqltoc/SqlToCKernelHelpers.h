// What the SQL-to-C kernels share: the kind of each C target, the settings
// that a builder copies into a kernel, and the routines that write C values
// (checked integers, numeric structures, interval structures, text).
//
// Every kernel has the form
//
//     struct K : SqlToCSettings<...>
//     {
//         void operator()(const void* in_source, int64_t in_sourceLength,
//             void* out_target, int64_t& io_targetLength, IConversionListener& in_listener) const;
//     };
//
// The target may be null: nothing is written, the length is set and the
// value is checked as with a buffer (text kernels only measure). Targets may
// be unaligned, so values are copied bytewise.
#ifndef KOLVO_CONVERSION_SQLTOC_SQLTOCKERNELHELPERS_H
#define KOLVO_CONVERSION_SQLTOC_SQLTOCKERNELHELPERS_H

#include "support/EncodingType.h"
#include "support/PlatformConverters.h"
#include "typeddata/ConversionResult.h"
#include "typeddata/IConversionListener.h"
#include "typeddata/TDWType.h"

#include <sqltypes.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>
#include <utility>

namespace Kolvo
{
namespace Support
{
    class IWStreamConverterFactory;
    class IWStringConverter;
    class SqlCTypeMetadata;
    class SqlTypeMetadata;
    class TDWExactNumericType;

    // The kinds of C target a kernel handles alike.
    enum class SqlToCTarget
    {
        CHAR,
        WCHAR,
        BINARY,
        BIT,
        NUMERIC,
        INTEGER,
        FLOATING,
        DATE,
        TIME,
        TIMESTAMP,
        SINGLE_FIELD_INTERVAL,
        MULTI_FIELD_INTERVAL,
        GUID,
        NONE
    };

    constexpr SqlToCTarget SqlToCTargetOf(TDWType in_cType)
    {
        switch (in_cType)
        {
        case TDW_SQL_C_CHAR:
            return SqlToCTarget::CHAR;
        case TDW_SQL_C_WCHAR:
            return SqlToCTarget::WCHAR;
        case TDW_SQL_C_BINARY:
            return SqlToCTarget::BINARY;
        case TDW_SQL_C_BIT:
            return SqlToCTarget::BIT;
        case TDW_SQL_C_NUMERIC:
            return SqlToCTarget::NUMERIC;
        case TDW_SQL_C_STINYINT:
        case TDW_SQL_C_UTINYINT:
        case TDW_SQL_C_TINYINT:
        case TDW_SQL_C_SBIGINT:
        case TDW_SQL_C_UBIGINT:
        case TDW_SQL_C_SSHORT:
        case TDW_SQL_C_USHORT:
        case TDW_SQL_C_SHORT:
        case TDW_SQL_C_SLONG:
        case TDW_SQL_C_ULONG:
        case TDW_SQL_C_LONG:
            return SqlToCTarget::INTEGER;
        case TDW_SQL_C_FLOAT:
        case TDW_SQL_C_DOUBLE:
            return SqlToCTarget::FLOATING;
        case TDW_SQL_C_TYPE_DATE:
            return SqlToCTarget::DATE;
        case TDW_SQL_C_TYPE_TIME:
            return SqlToCTarget::TIME;
        case TDW_SQL_C_TYPE_TIMESTAMP:
            return SqlToCTarget::TIMESTAMP;
        case TDW_SQL_C_INTERVAL_YEAR:
        case TDW_SQL_C_INTERVAL_MONTH:
        case TDW_SQL_C_INTERVAL_DAY:
        case TDW_SQL_C_INTERVAL_HOUR:
        case TDW_SQL_C_INTERVAL_MINUTE:
        case TDW_SQL_C_INTERVAL_SECOND:
            return SqlToCTarget::SINGLE_FIELD_INTERVAL;
        case TDW_SQL_C_INTERVAL_YEAR_TO_MONTH:
        case TDW_SQL_C_INTERVAL_DAY_TO_HOUR:
        case TDW_SQL_C_INTERVAL_DAY_TO_MINUTE:
        case TDW_SQL_C_INTERVAL_DAY_TO_SECOND:
        case TDW_SQL_C_INTERVAL_HOUR_TO_MINUTE:
        case TDW_SQL_C_INTERVAL_HOUR_TO_SECOND:
        case TDW_SQL_C_INTERVAL_MINUTE_TO_SECOND:
            return SqlToCTarget::MULTI_FIELD_INTERVAL;
        case TDW_SQL_C_GUID:
            return SqlToCTarget::GUID;
        default:
            return SqlToCTarget::NONE;
        }
    }

    // The value type of the integer and floating-point C types; C_TINYINT,
    // C_SHORT and C_LONG convert as their signed forms.
    template <TDWType C>
    struct CValueType;
#define KOLVO_C_VALUE_TYPE(cType, T) \
    template <> \
    struct CValueType<cType> \
    { \
        typedef T type; \
    };
    KOLVO_C_VALUE_TYPE(TDW_SQL_C_STINYINT, SQLSCHAR)
    KOLVO_C_VALUE_TYPE(TDW_SQL_C_UTINYINT, SQLCHAR)
    KOLVO_C_VALUE_TYPE(TDW_SQL_C_TINYINT, SQLSCHAR)
    KOLVO_C_VALUE_TYPE(TDW_SQL_C_SBIGINT, SQLBIGINT)
    KOLVO_C_VALUE_TYPE(TDW_SQL_C_UBIGINT, SQLUBIGINT)
    KOLVO_C_VALUE_TYPE(TDW_SQL_C_SSHORT, SQLSMALLINT)
    KOLVO_C_VALUE_TYPE(TDW_SQL_C_USHORT, SQLUSMALLINT)
    KOLVO_C_VALUE_TYPE(TDW_SQL_C_SHORT, SQLSMALLINT)
    KOLVO_C_VALUE_TYPE(TDW_SQL_C_SLONG, SQLINTEGER)
    KOLVO_C_VALUE_TYPE(TDW_SQL_C_ULONG, SQLUINTEGER)
    KOLVO_C_VALUE_TYPE(TDW_SQL_C_LONG, SQLINTEGER)
    KOLVO_C_VALUE_TYPE(TDW_SQL_C_FLOAT, SQLREAL)
    KOLVO_C_VALUE_TYPE(TDW_SQL_C_DOUBLE, SQLDOUBLE)
#undef KOLVO_C_VALUE_TYPE

    template <TDWType C>
    using CValue = typename CValueType<C>::type;

    // The bytes a conversion may write into a buffer of the description now:
    // the type's fixed size, else the application's buffer length; never
    // below 0.
    int64_t TargetLengthOf(const SqlCTypeMetadata& in_cMetadata);

    // The settings that builders copy into kernels. Each holds one value and
    // copies it from the two descriptions.
    struct TargetLengthSetting
    {
        int64_t m_targetLength;
        void CopySetting(const SqlTypeMetadata& in_sql, const SqlCTypeMetadata& in_c);
    };

    // The C description's encoding (character and wide character targets).
    struct TargetEncodingSetting
    {
        EncodingType m_targetEncoding;
        void CopySetting(const SqlTypeMetadata& in_sql, const SqlCTypeMetadata& in_c);
    };

    // The driver-manager encoding when the kernel is built (wide targets of
    // sources without character data of their own).
    struct DriverManagerEncodingSetting
    {
        EncodingType m_targetEncoding;
        void CopySetting(const SqlTypeMetadata& in_sql, const SqlCTypeMetadata& in_c);
    };

    // The SQL description's encoding (wide character sources).
    struct SourceEncodingSetting
    {
        EncodingType m_sourceEncoding;
        void CopySetting(const SqlTypeMetadata& in_sql, const SqlCTypeMetadata& in_c);
    };

    // The C description's precision and scale (C_NUMERIC; the precision is
    // the seconds precision of timestamps and intervals).
    struct CPrecisionSetting
    {
        short m_cPrecision;
        void CopySetting(const SqlTypeMetadata& in_sql, const SqlCTypeMetadata& in_c);
    };

    struct CScaleSetting
    {
        short m_cScale;
        void CopySetting(const SqlTypeMetadata& in_sql, const SqlCTypeMetadata& in_c);
    };

    // The C description's interval leading precision.
    struct LeadingPrecisionSetting
    {
        unsigned long long m_leadingPrecision;
        void CopySetting(const SqlTypeMetadata& in_sql, const SqlCTypeMetadata& in_c);
    };

    // The SQL description's precision (fraction digits of times).
    struct SqlPrecisionSetting
    {
        short m_sqlPrecision;
        void CopySetting(const SqlTypeMetadata& in_sql, const SqlCTypeMetadata& in_c);
    };

    // The SQL description's interval leading precision (interval sources).
    struct IntervalLeadingPrecisionSetting
    {
        unsigned long long m_leadingPrecision;
        void CopySetting(const SqlTypeMetadata& in_sql, const SqlCTypeMetadata& in_c);
    };

    // The SQL description's seconds precision (interval sources; 0 for the
    // types without seconds).
    struct SecondsPrecisionSetting
    {
        short m_secondsPrecision;
        void CopySetting(const SqlTypeMetadata& in_sql, const SqlCTypeMetadata& in_c);
    };

    // The C description's interval leading precision; an SQL_C_DEFAULT
    // buffer, which carries none, takes the SQL description's.
    struct TargetLeadingPrecisionSetting
    {
        unsigned long long m_targetLeadingPrecision;
        void CopySetting(const SqlTypeMetadata& in_sql, const SqlCTypeMetadata& in_c);
    };

    // Kernels that own something give it back through ReleaseResources,
    // which the converter holding the kernel calls when it goes.
    template <typename F, typename = void>
    struct HasReleaseResources : std::false_type
    {
    };

    template <typename F>
    struct HasReleaseResources<F, std::void_t<decltype(std::declval<F&>().ReleaseResources())>> : std::true_type
    {
    };

    // A kernel's settings: the bases in order, and the one copy routine that
    // builders and converters use.
    template <typename... Setting>
    struct SqlToCSettings : Setting...
    {
        void CopySettings(const SqlTypeMetadata& in_sql, const SqlCTypeMetadata& in_c)
        {
            (Setting::CopySetting(in_sql, in_c), ...);
            (void)in_sql;
            (void)in_c;
        }
    };

    // Posts by the sign rule: a negative value is too small, any other too
    // large.
    inline void PostOutOfRangeBySign(IConversionListener& in_listener, bool in_isNegative)
    {
        in_listener.Post(
            ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(in_isNegative ? CONV_OVERFLOW_TOO_SMALL : CONV_OVERFLOW_TOO_LARGE));
    }

    inline void PostInvalidOutOfRange(IConversionListener& in_listener)
    {
        in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_UNSPECIFIED));
    }

    // A negative value rounds up, any other down.
    inline void PostFractionLostBySign(IConversionListener& in_listener, bool in_isNegative)
    {
        in_listener.Post(ConversionResult::MAKE_FRACTIONAL_TRUNCATION(
            in_isNegative ? CONV_FRACTION_ROUNDED_UP : CONV_FRACTION_ROUNDED_DOWN));
    }

    template <typename T>
    T ReadSource(const void* in_source)
    {
        T value;
        std::memcpy(&value, in_source, sizeof(value));
        return value;
    }

    template <typename T>
    void StoreValue(void* out_target, const T& in_value)
    {
        if (nullptr != out_target)
        {
            std::memcpy(out_target, &in_value, sizeof(in_value));
        }
    }

    // Where an integer value lies against the range of T: 0 inside, else
    // the overflow side.
    enum class RangeCheck
    {
        FITS,
        TOO_LARGE,
        TOO_SMALL
    };

    template <typename T, typename Int>
    RangeCheck CheckRange(Int in_value)
    {
        static_assert(std::is_integral_v<T> && std::is_integral_v<Int>, "integers only");
        if constexpr (std::is_signed_v<Int>)
        {
            if (in_value < 0)
            {
                if constexpr (!std::is_signed_v<T>)
                {
                    return RangeCheck::TOO_SMALL;
                }
                else
                {
                    return static_cast<long long>(in_value) < static_cast<long long>(std::numeric_limits<T>::min())
                               ? RangeCheck::TOO_SMALL
                               : RangeCheck::FITS;
                }
            }
        }
        return static_cast<unsigned long long>(in_value) > static_cast<unsigned long long>(std::numeric_limits<T>::max())
                   ? RangeCheck::TOO_LARGE
                   : RangeCheck::FITS;
    }

    // Posts the side of a value out of range; true when it fits.
    inline bool PostRange(IConversionListener& in_listener, RangeCheck in_check)
    {
        if (RangeCheck::FITS == in_check)
        {
            return true;
        }
        PostOutOfRangeBySign(in_listener, RangeCheck::TOO_SMALL == in_check);
        return false;
    }

    // The value as an SQL_NUMERIC_STRUCT at the precision and scale: too
    // many digits post 22003 by the value's sign and write nothing; dropped
    // fraction digits post 01S07 by the sign.
    void WriteNumericStruct(
        const TDWExactNumericType& in_value,
        short in_precision,
        short in_scale,
        void* out_target,
        IConversionListener& in_listener);

    // The hour, minute and second of a time or timestamp record as an
    // SQL_TIME_STRUCT; a fraction that is not zero is lost (01S07).
    template <typename Record>
    void WriteTimeOfDay(const Record& in_value, void* out_target, int64_t& io_targetLength, IConversionListener& in_listener)
    {
        SQL_TIME_STRUCT time;
        time.hour = in_value.hour;
        time.minute = in_value.minute;
        time.second = in_value.second;
        io_targetLength = sizeof(time);
        StoreValue(out_target, time);
        if (0 != in_value.fraction)
        {
            in_listener.Post(ConversionResult::MAKE_FRACTIONAL_TRUNCATION(CONV_FRACTION_ROUNDED_DOWN));
        }
    }

    // The interval type code of a C interval type (SQL_IS_YEAR ...).
    SQLINTERVAL IntervalCodeOf(TDWType in_cType);

    // Writes the type code and the sign of an SQL_INTERVAL_STRUCT and, when
    // in_value is given, the one field of a single-field C interval type
    // (and the fraction of C_INTERVAL_SECOND when given); the other members
    // keep what the buffer held.
    void WriteSingleFieldInterval(
        void* out_target,
        TDWType in_cType,
        bool in_isNegative,
        const unsigned int* in_value,
        const unsigned int* in_fraction = nullptr);

    // The kernel of a value without fields into an interval of several
    // fields: 22015 (invalid), nothing written, the length as it came.
    struct IntervalFieldsRefused : SqlToCSettings<>
    {
        void operator()(const void*, int64_t, void*, int64_t&, IConversionListener& in_listener) const
        {
            in_listener.Post(ConversionResult::MAKE_INTERVAL_FIELD_OVERFLOW(CONV_OVERFLOW_UNSPECIFIED));
        }
    };

    // The check of a single-field interval target: the magnitude must have
    // no more digits than the leading precision (else 22015, too small for
    // 0 and too large otherwise) and stay below 10^9 (else 22015 by sign).
    bool CheckIntervalMagnitude(
        unsigned long long in_magnitude,
        bool in_isNegative,
        unsigned long long in_leadingPrecision,
        IConversionListener& in_listener);

    // The process's whole-string converter and stream-converter factory; an
    // operation error before start-up has made them.
    inline IWStringConverter& SqlToCStringConverter()
    {
        return GetPlatformWStringConverter();
    }
    inline IWStreamConverterFactory& SqlToCStreamConverterFactory()
    {
        return GetPlatformWStreamConverterFactory();
    }

    // The number of bytes in one code unit of the encoding.
    int64_t CodeUnitBytes(EncodingType in_encoding);

    // Narrow text of in_length characters into a wide buffer of in_capacity
    // bytes, one code unit per character, with a zero unit after them
    // unless in_addTerminator is false; false (and the room zeroed) when
    // they do not fit.
    bool WidenText(const char* in_text,
        int64_t in_length,
        void* out_target,
        int64_t in_capacity,
        EncodingType in_encoding,
        bool in_addTerminator = true);

    // A value's first in_size bytes as they are, when the buffer's length
    // takes them all; else 22003 (invalid), nothing written and the length
    // the buffer's.
    void WriteValueBytes(
        const void* in_source,
        int64_t in_size,
        void* out_target,
        int64_t in_targetLength,
        int64_t& io_targetLength,
        IConversionListener& in_listener);

    // Text that must be whole or not at all (a number, a GUID): the length
    // becomes the text's length; without a target nothing is written;
    // otherwise the text and a NUL when they fit the capacity, else 22003
    // (invalid) and nothing written. False when it did not fit.
    bool WriteWholeText(
        const char* in_text,
        int64_t in_length,
        void* out_target,
        int64_t in_capacity,
        int64_t& io_targetLength,
        IConversionListener& in_listener);

    // The same into a wide buffer: the length is the text's length in bytes
    // of the encoding, and a failure zeroes the room.
    bool WriteWholeWideText(
        const char* in_text,
        int64_t in_length,
        void* out_target,
        int64_t in_capacity,
        EncodingType in_encoding,
        int64_t& io_targetLength,
        IConversionListener& in_listener);

    // Number and timestamp text that may lose trailing digits to fit a
    // buffer: what must stay is everything before the point (the whole text
    // without one) and, in exponent form, the exponent; the point never ends
    // a cut text.
    enum class TextFit
    {
        WHOLE,
        CUT,
        REFUSED
    };

    // The text (rewritten in place when cut) and a NUL into a buffer of
    // in_capacity bytes, or of in_capacity bytes of code units of the
    // encoding. REFUSED writes nothing. The caller posts what each outcome
    // means for its type.
    TextFit WriteCuttableText(char* io_text, int64_t in_length, void* out_target, int64_t in_capacity);
    TextFit WriteCuttableWideText(
        char* io_text, int64_t in_length, void* out_target, int64_t in_capacity, EncodingType in_encoding);
}
}

#endif
