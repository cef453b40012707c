// Helpers of the exact-numeric tests: a value's parts as cpp_int, values
// built from parts, and the exactly rounded double or float of a decimal
// (ties away from zero), found by exact rational comparison.
#ifndef KOLVO_TESTS_TYPEDDATA_EXACTNUMERICTESTSUPPORT_H
#define KOLVO_TESTS_TYPEDDATA_EXACTNUMERICTESTSUPPORT_H

#include "LargeIntegerTestSupport.h"

#include "typeddata/TDWExactNumericType.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <sstream>

namespace KolvoTest
{
    using Kolvo::Support::TDWExactNumericType;

    // sign * magnitude * 10^exponent.
    struct Decimal
    {
        int sign;
        BigInt magnitude;
        int exponent;
    };

    inline Decimal PartsOf(const TDWExactNumericType& in_value)
    {
        return Decimal{ in_value.GetSign(), ToBig(in_value.GetMagnitude()), in_value.GetExponent() };
    }

    inline TDWExactNumericType Make(int in_sign, const BigInt& in_magnitude, int in_exponent)
    {
        const LargeInteger magnitude = FromBig(in_magnitude);
        return TDWExactNumericType(
            magnitude.GetWords(), magnitude.GetUsedWordCount(), -in_exponent, static_cast<short>(in_sign));
    }

    // "-123e-2" style, for messages and compact expectations.
    inline std::string Show(const TDWExactNumericType& in_value)
    {
        std::ostringstream text;
        text << (in_value.GetSign() < 0 ? "-" : "") << ToBig(in_value.GetMagnitude()) << 'e' << in_value.GetExponent();
        return text.str();
    }

    inline BigInt Pow10(int in_exponent)
    {
        return boost::multiprecision::pow(BigInt(10), static_cast<unsigned int>(in_exponent));
    }

    // The value of type T nearest to m * 10^e (m > 0), ties away from zero,
    // computed with exact integers; infinity beyond the largest finite value.
    template <typename T>
    T NearestTiesAway(const BigInt& in_magnitude, int in_exponent)
    {
        const int digits = std::numeric_limits<T>::digits;
        const int minExponent = std::numeric_limits<T>::min_exponent - 1;
        BigInt numerator = in_magnitude;
        BigInt denominator = 1;
        (in_exponent >= 0 ? numerator : denominator) *= Pow10(std::abs(in_exponent));
        // E = floor(log2 x).
        int exponent = static_cast<int>(boost::multiprecision::msb(numerator))
            - static_cast<int>(boost::multiprecision::msb(denominator));
        if ((exponent >= 0 ? numerator < (denominator << exponent) : (numerator << -exponent) < denominator))
        {
            --exponent;
        }
        // Keep `digits` bits (fewer below the normal range) and round on the rest.
        const int unit = std::max(exponent, minExponent) - (digits - 1);
        BigInt divisor = denominator;
        BigInt dividend = numerator;
        (unit >= 0 ? divisor : dividend) <<= std::abs(unit);
        BigInt quotient = dividend / divisor;
        const BigInt remainder = dividend % divisor;
        if (2 * remainder >= divisor)
        {
            ++quotient;
        }
        return std::ldexp(static_cast<T>(quotient.convert_to<unsigned long long>()), unit);
    }
}

#endif
