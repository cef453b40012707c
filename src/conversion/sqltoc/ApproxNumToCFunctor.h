// The kernels of the approximate sources: REAL (float) and FLOAT and DOUBLE
// (double), one partial specialisation per kind of C target.
#ifndef KOLVO_CONVERSION_SQLTOC_APPROXNUMTOCFUNCTOR_H
#define KOLVO_CONVERSION_SQLTOC_APPROXNUMTOCFUNCTOR_H

#include "conversion/sqltoc/SqlToCFunctor.h"
#include "conversion/sqltoc/SqlToCKernelHelpers.h"
#include "support/NumberConverter.h"
#include "support/PowersOfTen.h"
#include "typeddata/TDWExactNumericType.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace Kolvo
{
namespace Support
{
    template <typename Float, TDWType C, SqlToCTarget K = SqlToCTargetOf(C)>
    struct ApproxNumToCFunctor;

    // The value's text: 7 significant digits for a float, 15 for a double,
    // fixed point from 10^-digits to 2147483647, else with a three-digit
    // exponent; "NaN", "INFINITY" and "-INFINITY" for the special values.
    template <typename Float>
    int64_t ApproxNumText(Float in_value, char (&out_buffer)[32])
    {
        if constexpr (std::is_same_v<Float, float>)
        {
            return static_cast<int64_t>(NumberConverter::ConvertDouble32ToCharArray(in_value, out_buffer));
        }
        else
        {
            return static_cast<int64_t>(NumberConverter::ConvertDouble64ToCharArray(in_value, out_buffer));
        }
    }

    // Text within the capacity on entry: cut fraction digits are a lost
    // fraction (01S07 by sign); an integer part or exponent that does not
    // fit, or a special value's name, is refused. The length is always the
    // whole text's.
    inline void PostApproxNumTextFit(TextFit in_fit, bool in_isNegative, IConversionListener& in_listener)
    {
        if (TextFit::REFUSED == in_fit)
        {
            PostInvalidOutOfRange(in_listener);
        }
        else if (TextFit::CUT == in_fit)
        {
            PostFractionLostBySign(in_listener, in_isNegative);
        }
    }

    template <typename Float, TDWType C>
    struct ApproxNumToCFunctor<Float, C, SqlToCTarget::CHAR> : SqlToCSettings<>
    {
        void operator()(const void* in_source, int64_t, void* out_target, int64_t& io_targetLength, IConversionListener& in_listener) const
        {
            const Float value = ReadSource<Float>(in_source);
            const int64_t capacity = std::max<int64_t>(io_targetLength, 0);
            char text[32];
            io_targetLength = ApproxNumText(value, text);
            if (nullptr != out_target)
            {
                PostApproxNumTextFit(WriteCuttableText(text, io_targetLength, out_target, capacity), value < 0, in_listener);
            }
        }
    };

    template <typename Float, TDWType C>
    struct ApproxNumToCFunctor<Float, C, SqlToCTarget::WCHAR> : SqlToCSettings<TargetEncodingSetting>
    {
        void operator()(const void* in_source, int64_t, void* out_target, int64_t& io_targetLength, IConversionListener& in_listener) const
        {
            const Float value = ReadSource<Float>(in_source);
            const int64_t capacity = std::max<int64_t>(io_targetLength, 0);
            char text[32];
            const int64_t length = ApproxNumText(value, text);
            io_targetLength = length * CodeUnitBytes(this->m_targetEncoding);
            if (nullptr != out_target)
            {
                PostApproxNumTextFit(
                    WriteCuttableWideText(text, length, out_target, capacity, this->m_targetEncoding),
                    value < 0,
                    in_listener);
            }
        }
    };

    // The value's native bytes.
    template <typename Float, TDWType C>
    struct ApproxNumToCFunctor<Float, C, SqlToCTarget::BINARY> : SqlToCSettings<TargetLengthSetting>
    {
        void operator()(const void* in_source, int64_t, void* out_target, int64_t& io_targetLength, IConversionListener& in_listener) const
        {
            WriteValueBytes(in_source, sizeof(Float), out_target, this->m_targetLength, io_targetLength, in_listener);
        }
    };

    // 0 and 1; a value between 0 and 2 loses its fraction (01S07, rounded
    // down), and so does NaN, which gives 1.
    template <typename Float, TDWType C>
    struct ApproxNumToCFunctor<Float, C, SqlToCTarget::BIT> : SqlToCSettings<>
    {
        void operator()(const void* in_source, int64_t, void* out_target, int64_t& io_targetLength, IConversionListener& in_listener) const
        {
            io_targetLength = 1;
            const double value = ReadSource<Float>(in_source);
            if (value < 0)
            {
                PostOutOfRangeBySign(in_listener, true);
                return;
            }
            if (value >= 2)
            {
                PostOutOfRangeBySign(in_listener, false);
                return;
            }
            const bool isNan = std::isnan(value);
            StoreValue(out_target, static_cast<unsigned char>((isNan || value >= 1) ? 1 : 0));
            if (isNan || (value != 0 && value != 1))
            {
                in_listener.Post(ConversionResult::MAKE_FRACTIONAL_TRUNCATION(CONV_FRACTION_ROUNDED_DOWN));
            }
        }
    };

    template <typename Float, TDWType C>
    struct ApproxNumToCFunctor<Float, C, SqlToCTarget::NUMERIC> : SqlToCSettings<CPrecisionSetting, CScaleSetting>
    {
        void operator()(const void* in_source, int64_t, void* out_target, int64_t& io_targetLength, IConversionListener& in_listener) const
        {
            io_targetLength = sizeof(SQL_NUMERIC_STRUCT);
            const Float value = ReadSource<Float>(in_source);
            if (std::isnan(value))
            {
                PostInvalidOutOfRange(in_listener);
                return;
            }
            if (std::isinf(value))
            {
                PostOutOfRangeBySign(in_listener, value < 0);
                return;
            }
            WriteNumericStruct(TDWExactNumericType(value), this->m_cPrecision, this->m_cScale, out_target, in_listener);
        }
    };

    // Truncated toward zero within the type's range; a lost fraction is
    // posted first (01S07 by sign). No integer holds NaN: 22003, as out of
    // range, nothing written.
    template <typename Float, TDWType C>
    struct ApproxNumToCFunctor<Float, C, SqlToCTarget::INTEGER> : SqlToCSettings<>
    {
        typedef CValue<C> T;

        void operator()(const void* in_source, int64_t, void* out_target, int64_t& io_targetLength, IConversionListener& in_listener) const
        {
            io_targetLength = sizeof(T);
            const double value = ReadSource<Float>(in_source);
            if (std::isnan(value))
            {
                PostInvalidOutOfRange(in_listener);
                return;
            }
            // Up to 32 bits the largest value is exact; 2^63 and 2^64 are the
            // first values beyond the 64-bit types.
            const bool tooLarge = (sizeof(T) < 8) ? value > static_cast<double>(std::numeric_limits<T>::max())
                                                  : value >= std::ldexp(1.0, std::numeric_limits<T>::digits);
            const bool tooSmall = value < static_cast<double>(std::numeric_limits<T>::min());
            if (tooLarge || tooSmall)
            {
                PostOutOfRangeBySign(in_listener, tooSmall);
                return;
            }
            if (value != std::floor(value))
            {
                PostFractionLostBySign(in_listener, value < 0);
            }
            StoreValue(out_target, static_cast<T>(value));
        }
    };

    // Widened exactly, or, from a double into a float, rounded; beyond the
    // float's range is refused by sign.
    template <typename Float, TDWType C>
    struct ApproxNumToCFunctor<Float, C, SqlToCTarget::FLOATING> : SqlToCSettings<>
    {
        typedef CValue<C> T;

        void operator()(const void* in_source, int64_t, void* out_target, int64_t& io_targetLength, IConversionListener& in_listener) const
        {
            io_targetLength = sizeof(T);
            const Float value = ReadSource<Float>(in_source);
            if constexpr (sizeof(T) < sizeof(Float))
            {
                if (std::fabs(value) > static_cast<Float>(FLT_MAX))
                {
                    PostOutOfRangeBySign(in_listener, value < 0);
                    return;
                }
            }
            StoreValue(out_target, static_cast<T>(value));
        }
    };

    // The truncated magnitude in the type's one field; the seconds of C_SECOND
    // keep their fraction at the C precision. Leading digits beyond the
    // leading precision, or a magnitude beyond 999999999, are refused (22015,
    // too large); a lost fraction is 01S07 (rounded down).
    template <typename Float, TDWType C>
    struct ApproxNumToCFunctor<Float, C, SqlToCTarget::SINGLE_FIELD_INTERVAL>
        : SqlToCSettings<LeadingPrecisionSetting, CPrecisionSetting>
    {
        void operator()(const void* in_source, int64_t, void* out_target, int64_t& io_targetLength, IConversionListener& in_listener) const
        {
            io_targetLength = sizeof(SQL_INTERVAL_STRUCT);
            const Float value = ReadSource<Float>(in_source);
            const bool isNegative = value < 0;
            WriteSingleFieldInterval(out_target, C, isNegative, nullptr);
            if (std::isnan(value))
            {
                in_listener.Post(ConversionResult::MAKE_INTERVAL_FIELD_OVERFLOW(CONV_OVERFLOW_UNSPECIFIED));
                return;
            }
            const Float magnitude = std::fabs(value);
            // A REAL may reach 10^9 itself; a DOUBLE stops below it.
            const Float limit = std::is_same_v<Float, float> ? Float(1e9) : Float(999999999.0);
            const Float whole = std::floor(magnitude);
            if (magnitude > limit || whole >= Float(1e9) ||
                NumberConverter::GetNumberOfDigits(static_cast<unsigned int>(whole)) > this->m_leadingPrecision)
            {
                in_listener.Post(ConversionResult::MAKE_INTERVAL_FIELD_OVERFLOW(CONV_OVERFLOW_TOO_LARGE));
                return;
            }
            const unsigned int field = static_cast<unsigned int>(whole);
            bool lostFraction = magnitude != whole;
            if constexpr (TDW_SQL_C_INTERVAL_SECOND == C)
            {
                const unsigned int precision = static_cast<unsigned int>(std::clamp<short>(this->m_cPrecision, 0, 9));
                const Float scaled = (magnitude - whole) * static_cast<Float>(kolvo_pow10(precision));
                const unsigned int fraction = static_cast<unsigned int>(scaled);
                lostFraction = scaled != std::floor(scaled);
                WriteSingleFieldInterval(out_target, C, isNegative, &field, &fraction);
            }
            else
            {
                WriteSingleFieldInterval(out_target, C, isNegative, &field);
            }
            if (lostFraction)
            {
                in_listener.Post(ConversionResult::MAKE_FRACTIONAL_TRUNCATION(CONV_FRACTION_ROUNDED_DOWN));
            }
        }
    };

    template <typename Float, TDWType C>
    struct ApproxNumToCFunctor<Float, C, SqlToCTarget::MULTI_FIELD_INTERVAL> : IntervalFieldsRefused
    {
    };

    KOLVO_SQL_TO_C_ROW(TDW_SQL_REAL, ApproxNumToCFunctor<SQLREAL, C>)
    KOLVO_SQL_TO_C_ROW(TDW_SQL_FLOAT, ApproxNumToCFunctor<SQLDOUBLE, C>)
    KOLVO_SQL_TO_C_ROW(TDW_SQL_DOUBLE, ApproxNumToCFunctor<SQLDOUBLE, C>)
}
}

#endif
