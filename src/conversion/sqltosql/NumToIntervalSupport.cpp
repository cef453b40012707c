/*
 * Turns integers, exact numbers and floating-point numbers into single-field or SECOND interval
 * records. Each path reduces its input to a magnitude, a fraction and a sign and hands them to
 * Store, which alone writes the record and checks the leading precision. A null result from Store
 * means the value went in, and only then may a path replace it with a fraction-lost result.
 * SetIntervalLength stands apart from these paths, so a converter has to call it itself.
 */
#include "conversion/sqltosql/NumToIntervalSupport.h"

#include "conversion/sqltosql/SqlToSqlCvtSupport.h"
#include "support/NumberConverter.h"
#include "typeddata/TDWExactNumericType.h"
#include "typeddata/TDWSecondInterval.h"
#include "typeddata/TDWSingleFieldInterval.h"

#include <cmath>
#include <type_traits>

namespace Kolvo
{
namespace Support
{
namespace SqlToSqlDetail
{
    namespace
    {
        // Caps the field at nine digits even when the leading precision is larger, which also
        // keeps the casts to unsigned int below lossless.
        const unsigned long long FIELD_LIMIT = 1000000000ULL;

        // Writes the sign, and the field and fraction when in_magnitude fits
        // the target's leading precision.
        AutoPtr<ConversionResult> Store(unsigned long long in_magnitude, unsigned int in_fraction, bool in_isNegative,
                                        SqlData& io_target, bool in_isSecond)
        {
            // The sign is written ahead of the range check, so a refused value still leaves its
            // sign in the target.
            const unsigned long long leading = io_target.GetMetadata()->GetLengthOrIntervalPrecision();
            if (in_isSecond)
            {
                Record<TDWSecondInterval>(io_target).IsNegative = in_isNegative;
            }
            else
            {
                Record<TDWSingleFieldInterval>(io_target).IsNegative = in_isNegative;
            }
            if (in_magnitude >= FIELD_LIMIT || NumberConverter::GetNumberOfDigits(in_magnitude) > leading)
            {
                return IntervalOverflow(SideOf(in_isNegative));
            }
            if (in_isSecond)
            {
                TDWSecondInterval& target = Record<TDWSecondInterval>(io_target);
                target.Second = static_cast<unsigned int>(in_magnitude);
                target.Fraction = in_fraction;
            }
            else
            {
                Record<TDWSingleFieldInterval>(io_target).Value = static_cast<unsigned int>(in_magnitude);
            }
            return AutoPtr<ConversionResult>();
        }
    }

    void SetIntervalLength(SqlData& io_target, bool in_isSecond)
    {
        io_target.SetConvertedLength(
            static_cast<long long>(in_isSecond ? sizeof(TDWSecondInterval) : sizeof(TDWSingleFieldInterval)));
    }

    AutoPtr<ConversionResult> StoreIntegerInterval(
        unsigned long long in_magnitude, bool in_isNegative, SqlData& io_target, bool in_isSecond)
    {
        return Store(in_magnitude, 0, in_isNegative, io_target, in_isSecond);
    }

    AutoPtr<ConversionResult> StoreExactInterval(const TDWExactNumericType& in_value, SqlData& io_target, bool in_isSecond)
    {
        // The sign comes from the number itself because the integer part of a value such as -0.5
        // is 0 and cannot carry it.
        const bool isNegative = !in_value.IsPositive();
        bool overflow = false;
        const int whole = in_value.GetInt32(overflow);
        // Widening before the unsigned subtraction lets the lowest int through: -2147483648
        // becomes 2147483648, which negating an int could not hold.
        const unsigned long long magnitude =
            (whole < 0) ? 0ULL - static_cast<unsigned long long>(static_cast<long long>(whole))
                        : static_cast<unsigned long long>(whole);
        unsigned int fraction = 0;
        bool lost = false;
        if (in_isSecond)
        {
            const short precision = io_target.GetMetadata()->GetPrecision();
            // At seconds precision 1, 1.50 has scale 2 and so counts as losing digits, though the
            // dropped one is zero.
            if (in_value.GetScale() > 0)
            {
                bool truncated = false;
                bool fractionOverflow = false;
                fraction = in_value.GetFraction(truncated, fractionOverflow, static_cast<unsigned short>(precision));
                // Digits beyond the precision drop, zeros included; at
                // precision 0 a value without a fraction loses nothing.
                lost = (0 == precision) ? in_value.HasFraction() : (in_value.GetScale() > precision || truncated);
            }
        }
        else
        {
            lost = in_value.HasFraction();
        }
        if (overflow)
        {
            // Called to record the sign; its own result is dropped, and a zero that fits also
            // lands in the field.
            Store(0, 0, isNegative, io_target, in_isSecond);
            return IntervalOverflow(SideOf(isNegative));
        }
        AutoPtr<ConversionResult> result = Store(magnitude, fraction, isNegative, io_target, in_isSecond);
        // Overflow takes precedence: a cut fraction is reported only when the value was stored.
        if (result.IsNull() && lost)
        {
            result = FractionLost(DirectionOf(isNegative));
        }
        return result;
    }

    template <typename F>
    AutoPtr<ConversionResult> ConvertToInterval(F in_value, SqlData& io_target, bool in_isSecond)
    {
        const bool isNegative = in_value < 0;
        // NaN must leave here, before any write, since it would pass the bound test below and its
        // cast to an integer is undefined.
        if (std::isnan(in_value))
        {
            return IntervalOverflow(CONV_OVERFLOW_UNSPECIFIED);
        }
        const F magnitude = std::fabs(in_value);
        // A float cannot hold 999999999 (its neighbours there are 64 apart), so its bound is 10^9,
        // and exactly 10^9 is then refused by Store. Infinity exceeds either bound.
        const F bound = std::is_same<F, float>::value ? static_cast<F>(1000000000.0) : static_cast<F>(999999999.0);
        if (magnitude > bound)
        {
            Store(0, 0, isNegative, io_target, in_isSecond);
            return IntervalOverflow(SideOf(isNegative));
        }
        const F whole = std::trunc(magnitude);
        const F part = magnitude - std::floor(magnitude);
        unsigned int fraction = 0;
        if (in_isSecond)
        {
            const double scale = static_cast<double>(PowerOfTen(io_target.GetMetadata()->GetPrecision()));
            // The fraction counts units of the last seconds digit: 2.25 at precision 1 gives 10 *
            // 0.25 = 2.5, stored as 2.
            fraction = static_cast<unsigned int>(std::trunc(static_cast<F>(scale) * part));
        }
        AutoPtr<ConversionResult> result =
            Store(static_cast<unsigned long long>(whole), fraction, isNegative, io_target, in_isSecond);
        if (result.IsNull() && !in_isSecond && 0 != part)
        {
            result = FractionLost(DirectionOf(isNegative));
        }
        return result;
    }

    // The template body is visible only here, so other sources can link just these two types; a
    // further one needs its own line.
    template AutoPtr<ConversionResult> ConvertToInterval<float>(float, SqlData&, bool);
    template AutoPtr<ConversionResult> ConvertToInterval<double>(double, SqlData&, bool);
}
}
}
