/*
 * Writes numbers as decimal text and reads decimal text into a double, without regard to the
 * process locale. The double writers limit the precision to what the power tables cover, then pick
 * WriteFixed, which rounds whole part and fraction as integers, or std::to_chars for magnitudes
 * outside the fixed range. atodtemp works the other way: it gathers a 64-bit mantissa and a
 * decimal exponent, then scales with _OneE. The integer writers work on unsigned magnitudes.
 * Shared state is limited to tables built at compile time, so calls need no order, but output
 * buffers are not measured and the caller must supply the room.
 */
#include "support/NumberToTextHelpers.h"

#include "support/DecimalDigits.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace Kolvo
{
namespace Support
{
namespace
{
    // The powers of ten are written as literals, which the compiler rounds to
    // the nearest double, by pasting digits: 1e##h##t##u is 10^htu.
#define KOLVO_TENS10(M, h, t) \
    M(h, t, 0) M(h, t, 1) M(h, t, 2) M(h, t, 3) M(h, t, 4) \
    M(h, t, 5) M(h, t, 6) M(h, t, 7) M(h, t, 8) M(h, t, 9)
#define KOLVO_TENS100(M, h) \
    KOLVO_TENS10(M, h, 0) KOLVO_TENS10(M, h, 1) KOLVO_TENS10(M, h, 2) KOLVO_TENS10(M, h, 3) \
    KOLVO_TENS10(M, h, 4) KOLVO_TENS10(M, h, 5) KOLVO_TENS10(M, h, 6) KOLVO_TENS10(M, h, 7) \
    KOLVO_TENS10(M, h, 8) KOLVO_TENS10(M, h, 9)
// Leading zeros in the exponent do no harm: (0, 0, 7) pastes to 1e007, which is 10^7.
#define KOLVO_POSITIVE_POWER(h, t, u) 1e##h##t##u,
// "1e-" is one preprocessing number, so digits can be pasted onto it: (0, 1, 5) gives 1e-015.
#define KOLVO_NEGATIVE_POWER(h, t, u) 1e-##h##t##u,

    // 10^0 .. 10^308.
    constexpr double kTensUp[] = {
        KOLVO_TENS100(KOLVO_POSITIVE_POWER, 0)
        KOLVO_TENS100(KOLVO_POSITIVE_POWER, 1)
        KOLVO_TENS100(KOLVO_POSITIVE_POWER, 2)
        KOLVO_POSITIVE_POWER(3, 0, 0) KOLVO_POSITIVE_POWER(3, 0, 1) KOLVO_POSITIVE_POWER(3, 0, 2)
        KOLVO_POSITIVE_POWER(3, 0, 3) KOLVO_POSITIVE_POWER(3, 0, 4) KOLVO_POSITIVE_POWER(3, 0, 5)
        KOLVO_POSITIVE_POWER(3, 0, 6) KOLVO_POSITIVE_POWER(3, 0, 7) KOLVO_POSITIVE_POWER(3, 0, 8)
    };

    // 10^-0 .. 10^-307.
    constexpr double kTensDown[] = {
        KOLVO_TENS100(KOLVO_NEGATIVE_POWER, 0)
        KOLVO_TENS100(KOLVO_NEGATIVE_POWER, 1)
        KOLVO_TENS100(KOLVO_NEGATIVE_POWER, 2)
        KOLVO_NEGATIVE_POWER(3, 0, 0) KOLVO_NEGATIVE_POWER(3, 0, 1) KOLVO_NEGATIVE_POWER(3, 0, 2)
        KOLVO_NEGATIVE_POWER(3, 0, 3) KOLVO_NEGATIVE_POWER(3, 0, 4) KOLVO_NEGATIVE_POWER(3, 0, 5)
        KOLVO_NEGATIVE_POWER(3, 0, 6) KOLVO_NEGATIVE_POWER(3, 0, 7)
    };

#undef KOLVO_NEGATIVE_POWER
#undef KOLVO_POSITIVE_POWER
#undef KOLVO_TENS100
#undef KOLVO_TENS10

    static_assert(sizeof(kTensUp) / sizeof(kTensUp[0]) == 309, "10^0 .. 10^308");
    // 10^0 stands in both lists, so the joined table needs 307 + 309 = 616 entries. 10^-308 would
    // already be subnormal, with fewer significant bits; atodtemp reaches such exponents in two
    // steps.
    static_assert(sizeof(kTensDown) / sizeof(kTensDown[0]) == 308, "10^-0 .. 10^-307");

    // Joins the lists in ascending order: k = -307 lands at index 0, k = 0 at 307 and k = 308 at
    // 615. Every reader of _OneE has to add the same 307.
    constexpr std::array<double, 616> MakeOneE()
    {
        std::array<double, 616> table{};
        for (int k = -307; k <= 308; ++k)
        {
            table[k + 307] = k < 0 ? kTensDown[-k] : kTensUp[k];
        }
        return table;
    }

    // Sign only chooses the direction. The 16 entries are what limits every precision used as an
    // index here to 0 .. 15.
    template <int Sign>
    constexpr std::array<double, 16> MakePowers10()
    {
        std::array<double, 16> table{};
        for (int k = 0; k < 16; ++k)
        {
            table[k] = Sign > 0 ? kTensUp[k] : kTensDown[k];
        }
        return table;
    }

    // Integer twins of powers10, so that WriteFixed can detect a carry out of the fraction by an
    // exact comparison.
    constexpr unsigned long long kIntegerPowers10[16] = {
        1ULL, 10ULL, 100ULL, 1000ULL, 10000ULL, 100000ULL, 1000000ULL, 10000000ULL,
        100000000ULL, 1000000000ULL, 10000000000ULL, 100000000000ULL, 1000000000000ULL,
        10000000000000ULL, 100000000000000ULL, 1000000000000000ULL};

    // Besides choosing the form, this bound keeps the casts from double to long long in range.
    constexpr double kFixedLimit = 2147483647.0;
    constexpr double kHalf = 0.5;
    // The largest mantissa that can take any further digit: times 10 plus 9 is
    // 18446744073709551609, still below 2^64.
    constexpr unsigned long long kMantissaLimit = 1844674407370955160ULL;
    // The same bound for strict comparison: m < kFractionLimit means m <= kMantissaLimit.
    constexpr unsigned long long kFractionLimit = 1844674407370955161ULL;
    constexpr double kLargest = 1.7976931348623157e308;
    // kLargest divided by 10^20, up to rounding, for comparing products that overflow at full
    // size.
    constexpr double kLargestScaled = 1.7976931348623155e288;
    constexpr double kTolerance = 2.220446049250313e-16;
    constexpr double kTinyScale = 1e-40;
    // Exponent digits beyond this are consumed but no longer accumulated: the
    // mantissa shifts the exponent by at most 639, so the outcome is settled.
    constexpr int kExponentCap = 100000;

    // The "%.*g" (general) or "%e" (scientific) form of printf in the C locale,
    // whatever the process locale is.
    int FormatWithoutLocale(double value, char* buffer, std::chars_format format, int precision)
    {
        // 64 bytes are ample because callers pass a precision of at most 15: the longest general
        // form, such as "-1.23456789012345e-308", has 22 characters. std::to_chars writes no NUL,
        // so it is added after the copy.
        char text[64];
        const std::to_chars_result r = std::to_chars(text, text + sizeof(text), value, format, precision);
        const size_t length = static_cast<size_t>(r.ptr - text);
        std::memcpy(buffer, text, length);
        buffer[length] = '\0';
        return static_cast<int>(length);
    }

    // Fixed form of the magnitude a (at most 2147483647) with `fraction`
    // fraction digits. Ties of the whole part go to even; ties of the fraction
    // go up when the fraction is odd or zero. `trim` drops trailing zeros and
    // a point with nothing after it; otherwise exactly `fraction` digits.
    int WriteFixed(bool negative, double a, int fraction, bool trim, char* buffer)
    {
        // Truncates. The caller has already turned away NaN and everything above kFixedLimit, for
        // which this cast could be undefined.
        long long whole = static_cast<long long>(a);
        unsigned long long frac = 0;
        if (fraction == 0)
        {
            const double rest = a - static_cast<double>(whole);
            // Half to even: 2.5 stays 2, 3.5 becomes 4.
            if (rest > kHalf || (rest == kHalf && (whole & 1) != 0))
            {
                ++whole;
            }
        }
        else
        {
            // Moves the wanted digits in front of the point. With fraction 1, 0.25 gives 2.5 and
            // stays 2, while 0.75 gives 7.5 and becomes 8.
            const double scaled = (a - static_cast<double>(whole)) * powers10[fraction];
            frac = static_cast<unsigned long long>(scaled);
            const double rest = scaled - static_cast<double>(frac);
            if (rest > kHalf || (rest == kHalf && ((frac & 1) != 0 || frac == 0)))
            {
                ++frac;
            }
            // Rounding may fill the fraction up: 1.96 with one digit scales to 9.6 and rounds to
            // 10, so the fraction becomes 0 and the whole part 2.
            if (frac >= kIntegerPowers10[fraction])
            {
                frac = 0;
                ++whole;
            }
        }

        char* out = buffer;
        if (negative)
        {
            *out++ = '-';
        }
        char digits[24];
        char* const digitsEnd = digits + sizeof(digits);
        char* first = WriteDigitsBackwards(static_cast<unsigned long long>(whole), digitsEnd);
        std::memcpy(out, first, static_cast<size_t>(digitsEnd - first));
        out += digitsEnd - first;

        if (trim)
        {
            // The test for zero is also what ends the loop, since 0 % 10 is 0 for ever. Value and
            // digit count shrink together: 500 of 3 digits becomes 5 of 1 digit.
            while (frac != 0 && frac % 10 == 0)
            {
                frac /= 10;
                --fraction;
            }
        }
        if (fraction > 0 && (frac != 0 || !trim))
        {
            *out++ = '.';
            // The digit buffer is free again, the whole part having been copied out. frac has lost
            // its leading zeros, so they are put back: 5 with three fraction digits is written as
            // "005".
            first = WriteDigitsBackwards(frac, digitsEnd);
            const int written = static_cast<int>(digitsEnd - first);
            for (int i = written; i < fraction; ++i)
            {
                *out++ = '0';
            }
            std::memcpy(out, first, static_cast<size_t>(written));
            out += written;
        }
        *out = '\0';
        return static_cast<int>(out - buffer);
    }

    // Out of the fixed range, NaN included: the comparisons are written so
    // that NaN takes the printf path.
    bool OutOfFixedRange(double magnitude, int precision)
    {
        // precision indexes the table and must already be within 0 .. 15. Zero lies below each of
        // the inverse powers, so it counts as out of range and std::to_chars writes it.
        return !(magnitude <= kFixedLimit) || magnitude < inverse_powers10[precision];
    }

    int ClampPrecision(int precision)
    {
        return precision < 0 ? 0 : (precision > 15 ? 15 : precision);
    }

    // `precision` fraction digits whatever the whole part: trimmed, or
    // exactly that many with "%e" out of range. A negative zero keeps its sign.
    int WriteWithFractionDigits(double value, char* buffer, int precision, bool trim)
    {
        const int p = ClampPrecision(precision);
        const double a = std::fabs(value);
        // Tested on the clamped precision, but the unclamped sign stays in value, which is what
        // the printf forms receive.
        if (OutOfFixedRange(a, p))
        {
            return trim ? FormatWithoutLocale(value, buffer, std::chars_format::general, p)
                        : FormatWithoutLocale(value, buffer, std::chars_format::scientific, 6);
        }
        return WriteFixed(std::signbit(value), a, p, trim, buffer);
    }

    bool IsDigit(char c)
    {
        return c >= '0' && c <= '9';
    }

    template <typename Unsigned>
    void WriteInteger(bool negative, Unsigned magnitude, char* buffer)
    {
        // Room for the 20 digits of the largest 64-bit value and a sign. The text is built from
        // the right, then moved so that it starts at buffer.
        char digits[24];
        char* const end = digits + sizeof(digits);
        char* first = WriteDigitsBackwards(magnitude, end);
        if (negative)
        {
            *--first = '-';
        }
        const size_t length = static_cast<size_t>(end - first);
        std::memcpy(buffer, first, length);
        buffer[length] = '\0';
    }
}

    // constexpr alone would give these tables internal linkage; the extern declarations in the
    // included header keep them visible to other files. Being constant-initialised, they are ready
    // before any dynamic initialisation runs.
    constexpr std::array<double, 16> powers10 = MakePowers10<1>();
    constexpr std::array<double, 16> inverse_powers10 = MakePowers10<-1>();
    constexpr std::array<double, 616> _OneE = MakeOneE();

    int double_to_text(double value, char* buffer, unsigned short precision)
    {
        // -0.0 compares equal to 0.0, so this drops its sign and zero is written without a minus.
        if (value == 0.0)
        {
            value = 0.0;
        }
        const bool negative = value < 0.0;
        const double a = negative ? -value : value;
        const int p = precision > 15 ? 15 : precision;
        if (OutOfFixedRange(a, p))
        {
            return FormatWithoutLocale(value, buffer, std::chars_format::general, p);
        }
        const long long whole = static_cast<long long>(a);
        // A zero whole part uses up none of the digits, so 0.123 may spend the full precision on
        // its fraction.
        const int w = whole == 0 ? 0 : ComputeDecimalDigits(static_cast<unsigned long long>(whole));
        // 123.456 with precision 5 has w = 3 and f = 2, giving "123.46". When the whole part alone
        // has p digits or more, f is 0 and the value is rounded to a whole number, not shortened
        // further: 123456.7 with precision 3 is "123457".
        const int f = p - (w < p ? w : p);
        return WriteFixed(negative, a, f, true, buffer);
    }

    int double_to_text_trimmed(double value, char* buffer, int precision)
    {
        return WriteWithFractionDigits(value, buffer, precision, true);
    }

    int double_to_text_fixed(double value, char* buffer, int precision)
    {
        return WriteWithFractionDigits(value, buffer, precision, false);
    }

    double atodtemp(const char* text, int* length)
    {
        // Counted text is copied and terminated so that one set of NUL-stopped loops serves both
        // forms. A NUL inside the counted text therefore ends the number too.
        char copy[640];
        const char* start = text;
        if (length != nullptr)
        {
            int n = *length;
            n = n < 0 ? 0 : (n > 639 ? 639 : n);
            std::memcpy(copy, text, static_cast<size_t>(n));
            copy[n] = '\0';
            start = copy;
        }

        const char* p = start;
        // Skips spaces and control characters; NUL is left out of the range so that the loop stops
        // at the end. Skipped characters still count as consumed.
        while (static_cast<unsigned char>(*p) >= 1 && static_cast<unsigned char>(*p) <= 32)
        {
            ++p;
        }
        const bool negative = *p == '-';
        if (*p == '+' || *p == '-')
        {
            ++p;
        }

        bool sawMantissaDigit = false;
        // Leading zeros are passed over before digits are counted, so they take none of the
        // mantissa's room, yet "0" alone still counts as a number.
        while (*p == '0')
        {
            sawMantissaDigit = true;
            ++p;
        }

        unsigned long long m = 0;
        int e = 0;
        int digits = 0;
        bool dropped = false;
        for (; IsDigit(*p); ++p)
        {
            sawMantissaDigit = true;
            const unsigned d = static_cast<unsigned>(*p - '0');
            // 19 digits fit any 64-bit mantissa; a 20th is taken only while it cannot overflow.
            // Each later whole digit is dropped and raises the exponent by one, which keeps the
            // magnitude right.
            if (digits < 19 || (digits == 19 && m <= kMantissaLimit))
            {
                m = m * 10 + d;
                ++digits;
            }
            else
            {
                dropped = true;
                ++e;
            }
        }

        if (*p == '.')
        {
            ++p;
            // Each fraction digit taken lowers the exponent: "0.0012" ends with m = 12 and e = -4.
            // Once a whole digit was dropped, fraction digits would land in the wrong place, so
            // they are only consumed.
            if (!dropped && m < kFractionLimit)
            {
                while (IsDigit(*p))
                {
                    sawMantissaDigit = true;
                    m = m * 10 + static_cast<unsigned>(*p - '0');
                    --e;
                    ++p;
                    if (m >= kFractionLimit)
                    {
                        break;
                    }
                }
            }
            while (IsDigit(*p))
            {
                sawMantissaDigit = true;
                ++p;
            }
        }

        if (*p == 'e' || *p == 'E')
        {
            ++p;
            const bool negativeExponent = *p == '-';
            if (*p == '+' || *p == '-')
            {
                ++p;
            }
            int x = 0;
            for (; IsDigit(*p); ++p)
            {
                // x ends at 1000009 at most, well inside an int, however long the exponent is.
                if (x <= kExponentCap)
                {
                    x = x * 10 + (*p - '0');
                }
            }
            e += negativeExponent ? -x : x;
        }

        // "12abc" reports 2 and "12." reports 3, while "1e" reports -1 because it ends without a
        // digit. The value is returned in each case, so a caller has to look at *length to tell
        // zero from no number.
        if (length != nullptr)
        {
            // A trailing point does not decide; the count still includes it.
            const char* last = p - 1;
            if (last >= start && *last == '.')
            {
                --last;
            }
            // An exponent alone ("e5") is no number.
            const bool found = sawMantissaDigit && last >= start && IsDigit(*last);
            *length = found ? static_cast<int>(p - start) : -1;
        }

        const double r = static_cast<double>(m);
        double result;
        if (m == 0 || e == 0)
        {
            result = r;
        }
        else if (e <= -308)
        {
            // The table starts at 10^-307, so the scaling is split: 10^-40 first, then 10^(e +
            // 40), index 3 at the lowest. Only the second product can become subnormal. Below -344
            // even a mantissa near 1.8e19 gives less than half the smallest subnormal, hence zero.
            result = e < -344 ? 0.0 : r * kTinyScale * _OneE[e + 40 + 307];
        }
        else if (e <= 287)
        {
            // Cannot overflow: the mantissa is below 1.9e19, so the product stays under 1.9e306.
            result = r * _OneE[e + 307];
        }
        else if (e <= 308)
        {
            // "1.7976931348623157e308" arrives here as m = 17976931348623157 and e = 292, where
            // rounding may push the product past the largest double. The check below repeats it
            // 10^20 smaller, where it is finite.
            const double t = r * _OneE[e + 307];
            if (std::isfinite(t))
            {
                result = t;
            }
            else
            {
                // Overflowed: still the largest double when within its rounding.
                const double d = std::fabs(r * _OneE[e - 20 + 307] - kLargestScaled) / kLargestScaled;
                result = d < kTolerance ? kLargest : std::numeric_limits<double>::infinity();
            }
        }
        else
        {
            // m is at least 1 here, so the value is 10^309 or more.
            result = std::numeric_limits<double>::infinity();
        }
        // Applied last, so "-0" yields a negative zero.
        return negative ? -result : result;
    }

    void int32_to_text(int value, char* buffer)
    {
        // Negated as unsigned, because -value would overflow for the minimum: -2147483648 becomes
        // 2147483648.
        const unsigned int magnitude = value < 0 ? 0U - static_cast<unsigned int>(value) : static_cast<unsigned int>(value);
        WriteInteger(value < 0, magnitude, buffer);
    }

    void uint32_to_text(unsigned int value, char* buffer)
    {
        WriteInteger(false, value, buffer);
    }

    void int64_to_text(long value, char* buffer)
    {
        const unsigned long magnitude = value < 0 ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
        WriteInteger(value < 0, magnitude, buffer);
    }

    void uint64_to_text(unsigned long value, char* buffer)
    {
        WriteInteger(false, value, buffer);
    }

    int scaled_to_text(long value, int scale, char* buffer)
    {
        // At most 18 fraction digits and one whole digit, so the zero filling below stays inside
        // the 24 bytes.
        const int fraction = scale < 0 ? 0 : (scale > 18 ? 18 : scale);
        const unsigned long magnitude = value < 0 ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
        char digits[24];
        char* const end = digits + sizeof(digits);
        char* first = WriteDigitsBackwards(magnitude, end);
        // A whole digit before the fraction's.
        while (end - first <= fraction)
        {
            *--first = '0';
        }
        char* out = buffer;
        if (value < 0)
        {
            *out++ = '-';
        }
        // With -134 and scale 6 the digits are now "0000134": one whole digit, then six for the
        // fraction, giving "-0.000134".
        const size_t whole = static_cast<size_t>(end - first - fraction);
        std::memcpy(out, first, whole);
        out += whole;
        if (fraction > 0)
        {
            *out++ = '.';
            std::memcpy(out, first + whole, static_cast<size_t>(fraction));
            out += fraction;
        }
        *out = '\0';
        return static_cast<int>(out - buffer);
    }
}
}
