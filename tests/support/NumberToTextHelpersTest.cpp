/*
 * Checks power-of-ten and digit-pair tables, decimal digit counts, and the conversions between
 * numbers and text in both directions. The tables are compared with strtod and snprintf as
 * independent references. The writer tests walk rows of input and expected text, convert into a
 * stack buffer and compare the text and, for the double and scaled writers, the returned length.
 * The parser takes a length that goes in as the characters available and comes back as the
 * characters consumed, or -1 where no complete number was read.
 */
#include "support/DecimalDigits.h"
#include "support/NumberToTextHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

using namespace Kolvo::Support;

namespace
{
    const double kInf = std::numeric_limits<double>::infinity();

    TEST(NumberToTextHelpersTest, PowerTablesHoldTheNearestDoubles)
    {
        // The sizes are asserted before the loops index the tables, so a short table ends the test
        // instead of being read past its end.
        ASSERT_EQ(616u, _OneE.size());
        for (int k = -307; k <= 308; ++k)
        {
            const std::string text = "1e" + std::to_string(k);
            // Exact comparison, with no tolerance: an entry off by one bit fails. Exponent -307
            // sits at index 0 and 308 at index 615.
            EXPECT_EQ(std::strtod(text.c_str(), nullptr), _OneE[k + 307]) << text;
        }
        ASSERT_EQ(16u, powers10.size());
        ASSERT_EQ(16u, inverse_powers10.size());
        for (int k = 0; k < 16; ++k)
        {
            // Index 307 holds 1e0, so k = 3 compares entry 310 with 10^3 and entry 304 with 10^-3.
            EXPECT_EQ(_OneE[307 + k], powers10[k]);
            EXPECT_EQ(_OneE[307 - k], inverse_powers10[k]);
        }
    }

    TEST(NumberToTextHelpersTest, DigitPairsAndDigitCounts)
    {
        for (int n = 0; n < 100; ++n)
        {
            char pair[3];
            std::snprintf(pair, sizeof(pair), "%02d", n);
            // The pairs lie back to back without terminators, hence the explicit length of 2; n =
            // 7 reads "07" at offset 14.
            EXPECT_EQ(std::string(pair), std::string(&s_digitPairs[2 * n], 2));
        }
        // Every boundary 10^k - 1 | 10^k of each width.
        unsigned long long p = 1;
        // On pass k, p is the smallest number with k digits and below the largest: for k = 3 they
        // are 100 and 999.
        for (int k = 1; k <= 20; ++k)
        {
            // 10^20 does not fit in 64 bits, so the last pass takes the type's maximum, which also
            // has 20 digits.
            const unsigned long long below = k == 20 ? std::numeric_limits<unsigned long long>::max() : p * 10 - 1;
            EXPECT_EQ(k, ComputeDecimalDigits(below)) << below;
            EXPECT_EQ(k, ComputeDecimalDigits(p)) << p;
            // The narrower overloads run only while the whole k-digit range fits their type: up to
            // 9, 4 and 2 digits. Their widest values are therefore checked separately after the
            // loop.
            if (below <= 0xFFFFFFFFULL)
            {
                EXPECT_EQ(k, ComputeDecimalDigits(static_cast<unsigned int>(below)));
                EXPECT_EQ(k, ComputeDecimalDigits(static_cast<unsigned int>(p)));
            }
            if (below <= 0xFFFF)
            {
                EXPECT_EQ(k, ComputeDecimalDigits(static_cast<unsigned short>(below)));
                EXPECT_EQ(k, ComputeDecimalDigits(static_cast<unsigned short>(p)));
            }
            if (below <= 0xFF)
            {
                EXPECT_EQ(k, ComputeDecimalDigits(static_cast<unsigned char>(below)));
                EXPECT_EQ(k, ComputeDecimalDigits(static_cast<unsigned char>(p)));
            }
            // On the last pass this wraps, which is defined for unsigned values, and p is not read
            // again.
            p *= 10;
        }
        // Zero counts as one digit; the loop starts at 1 and does not reach it.
        EXPECT_EQ(1, ComputeDecimalDigits(0ULL));
        EXPECT_EQ(10, ComputeDecimalDigits(4294967295U));
        EXPECT_EQ(10, ComputeDecimalDigits(4294967296ULL));
        EXPECT_EQ(5, ComputeDecimalDigits(static_cast<unsigned short>(65535)));
        EXPECT_EQ(3, ComputeDecimalDigits(static_cast<unsigned char>(255)));
    }

    // One row for all the double writers. The precision is a plain int so that rows can hold
    // out-of-range values such as -4 or 99.
    struct TextCase
    {
        double value;
        int precision;
        const char* text;
    };

    // Here the precision counts significant digits, so -7.125 at 3 gives -7.12, but whole digits
    // are not cut: 123.5 at 2 gives 124. Trailing zeros are dropped and negative zero loses its
    // sign.
    TEST(NumberToTextHelpersTest, DoubleToText)
    {
        // Rows sit in pairs around a change of form: 1e-15 is spelled out while 1e-16 gets an
        // exponent, and 1234567.5 and 1234568.5 both round to the even 1234568. 9.5 at 1 shows a
        // carry that adds a whole digit.
        const TextCase cases[] = {
            {0.1, 15, "0.1"},
            {2.5, 15, "2.5"},
            {1e15, 15, "1e+15"},
            {2147483647.0, 15, "2147483647"},
            {2147483648.0, 15, "2147483648"},
            {0.9999999999999994, 15, "1"},
            {-0.0, 15, "0"},
            {0.0, 7, "0"},
            {1.0 / 3.0, 15, "0.333333333333333"},
            {-2.25, 15, "-2.25"},
            {100.0, 15, "100"},
            {123.456, 7, "123.456"},
            {0.00012345, 15, "0.00012345"},
            {1.5e-10, 15, "0.00000000015"},
            {1e-15, 15, "0.000000000000001"},
            {1e-16, 15, "1e-16"},
            {123.5, 2, "124"},
            {1234567.5, 7, "1234568"},
            {1234568.5, 7, "1234568"},
            {0.00000005, 7, "5e-08"},
            {-1.5e300, 15, "-1.5e+300"},
            {-1.23456789012345e-308, 15, "-1.23456789012345e-308"},
            {9.5, 1, "10"},
            {0.05, 1, "0.05"},
            {0.375, 2, "0.38"},
            {0.5, 0, "0.5"},
            {42.0, 99, "42"},
            // Fraction ties go to the even last digit.
            {-7.125, 3, "-7.12"},
            {-7.375, 3, "-7.38"},
        };
        for (const TextCase& c : cases)
        {
            char buffer[DOUBLE_TO_TEXT_BUFFER_SIZE];
            // The filler is not zero, so a missing terminator shows up as trailing x characters in
            // the comparison.
            std::memset(buffer, 'x', sizeof(buffer));
            const int length = double_to_text(c.value, buffer, static_cast<unsigned short>(c.precision));
            EXPECT_STREQ(c.text, buffer) << c.value << " precision " << c.precision;
            // The returned length leaves out the terminator.
            EXPECT_EQ(static_cast<int>(std::strlen(buffer)), length);
        }
    }

    TEST(NumberToTextHelpersTest, TrimmedAndFixedWriters)
    {
        // Here the precision counts digits after the point. 0.001 at 2 is kept rather than rounded
        // to zero, negative zero keeps its sign, unlike in double_to_text, and -4 acts like 0,
        // turning 1.75 into 2.
        const TextCase trimmed[] = {
            {1234.5, 2, "1234.5"},
            {1234.0, 2, "1234"},
            {0.125, 2, "0.12"},
            {0.375, 2, "0.38"},
            {0.001, 2, "0.001"},
            {-0.0, 3, "-0"},
            {3e9, 2, "3e+09"},
            {1.75, -4, "2"},
            {1.5, 40, "1.5"},
        };
        for (const TextCase& c : trimmed)
        {
            char buffer[DOUBLE_TO_TEXT_FIXED_BUFFER_SIZE];
            const int length = double_to_text_trimmed(c.value, buffer, c.precision);
            EXPECT_STREQ(c.text, buffer) << c.value;
            EXPECT_EQ(static_cast<int>(std::strlen(buffer)), length);
        }
        // The fixed form pads with zeros instead of trimming them. Ties go to the even digit, so
        // 2.5 gives 2 and 3.5 gives 4. At 1e20 the output switches to an exponent with six
        // decimals, whatever the requested precision of 2.
        const TextCase fixed[] = {
            {2.0, 3, "2.000"},
            {2.5, 0, "2"},
            {3.5, 0, "4"},
            {0.05, 3, "0.050"},
            {-1.25, 1, "-1.2"},
            {-1.75, 1, "-1.8"},
            {1e20, 2, "1.000000e+20"},
            {-2147483647.0, 15, "-2147483647.000000000000000"},
        };
        for (const TextCase& c : fixed)
        {
            char buffer[DOUBLE_TO_TEXT_FIXED_BUFFER_SIZE];
            const int length = double_to_text_fixed(c.value, buffer, c.precision);
            EXPECT_STREQ(c.text, buffer) << c.value;
            EXPECT_EQ(static_cast<int>(std::strlen(buffer)), length);
        }
    }

    // The count is what the length argument must hold afterwards. It can be -1 beside a nonzero
    // value: "1e" yields 1.0 but is not a complete number.
    struct ParseCase
    {
        const char* text;
        int count;
        double value;
    };

    TEST(NumberToTextHelpersTest, AtodtempCountedText)
    {
        const double largest = std::numeric_limits<double>::max();
        // Leading whitespace and the sign count as consumed, so "  -3" gives 4, while the x in
        // "12.5x" does not. Values that overflow or underflow still report their full length.
        const ParseCase cases[] = {
            {"12.5", 4, 12.5},
            {"12.5x", 4, 12.5},
            {"  -3", 4, -3.0},
            {"\t\n+3", 4, 3.0},
            {".", -1, 0.0},
            {"", -1, 0.0},
            {"-", -1, 0.0},
            {"   ", -1, 0.0},
            {"1.", 2, 1.0},
            {".5", 2, 0.5},
            {"-.", -1, 0.0},
            {"1e", -1, 1.0},
            {"1e+", -1, 1.0},
            {"1e5", 3, 100000.0},
            {"1E-2", 4, 0.01},
            {"5.e", -1, 5.0},
            {"007", 3, 7.0},
            {"000", 3, 0.0},
            {"1e309", 5, kInf},
            {"-1e309", 6, -kInf},
            {"1e308", 5, 1e308},
            {"1.7976931348623157e308", 22, largest},
            {"1.7976931348623158e308", 22, largest},
            {"1.7976931348623159e308", 22, kInf},
            {"1e-345", 6, 0.0},
            {"1e-320", 6, 1e-320},
            {"2.5e-310", 8, 2.5e-310},
            {"18446744073709551615", 20, 18446744073709551615.0},
            {"123456789012345678901234", 24, 1.2345678901234568e23},
            {"0.000000000000000000000000000001", 32, 1e-30},
            // No mantissa digit: an exponent alone is no number.
            {"e5", -1, 0.0},
            {".e5", -1, 0.0},
            // Long exponents are consumed whole.
            {"1e4000", 6, kInf},
            {"1e-4000", 7, 0.0},
            {"1e0000000000000000000000002", 27, 100.0},
        };
        for (const ParseCase& c : cases)
        {
            int length = static_cast<int>(std::strlen(c.text));
            const double value = atodtemp(c.text, &length);
            EXPECT_EQ(c.count, length) << '"' << c.text << '"';
            // A tolerance scaled by the expected value is of no use for zero or infinity, so these
            // compare exactly. For the subnormal rows, such as 1e-320, the scaled tolerance
            // underflows to zero and the match must be exact too.
            if (c.value == 0.0 || std::isinf(c.value))
            {
                EXPECT_EQ(c.value, value) << c.text;
            }
            else
            {
                // One multiplication: within two units in the last place.
                EXPECT_NEAR(c.value, value, std::fabs(c.value) * 4.5e-16) << c.text;
            }
        }
    }

    TEST(NumberToTextHelpersTest, AtodtempReadsOnlyItsLengthAndAtMost639)
    {
        // The text is not terminated where the length ends.
        const char text[] = {'1', '2', '3', '4'};
        // With a length of 2 the result must be 12, not 1234, and nothing after the second
        // character may matter.
        int length = 2;
        EXPECT_EQ(12.0, atodtemp(text, &length));
        EXPECT_EQ(2, length);

        const std::string digits(700, '1');
        length = static_cast<int>(digits.size());
        const double value = atodtemp(digits.c_str(), &length);
        // Parsing stops after 639 characters and reports that count. A number of 639 digits is far
        // above the largest double, hence infinity.
        EXPECT_EQ(639, length);
        EXPECT_TRUE(std::isinf(value));

        // A null length is allowed; the number then ends at the first character that cannot belong
        // to it.
        EXPECT_EQ(-0.5, atodtemp("-0.5xyz", nullptr));
        // signbit is needed because -0.0 compares equal to 0.0.
        EXPECT_TRUE(std::signbit(atodtemp("-0", nullptr)));
    }

    TEST(NumberToTextHelpersTest, AtodtempIsCloseToStrtod)
    {
        // Round trips of values spread over the whole range.
        double v = 1.2345678901234567e-300;
        for (int i = 0; i < 700; ++i)
        {
            char text[40];
            // Seventeen significant digits identify a double uniquely, and the longest such text
            // needs far less than 40 bytes.
            std::snprintf(text, sizeof(text), "%.17g", v);
            const double expected = std::strtod(text, nullptr);
            int length = static_cast<int>(std::strlen(text));
            const double value = atodtemp(text, &length);
            EXPECT_EQ(static_cast<int>(std::strlen(text)), length) << text;
            EXPECT_NEAR(expected, value, std::fabs(expected) * 4.5e-16) << text;
            // Multiplying by e changes both the mantissa digits and, every few passes, the decimal
            // exponent.
            v *= 2.7182818284590452;
        }
    }

    TEST(NumberToTextHelpersTest, IntegerWriters)
    {
        // Room for 20 characters and a terminator: both the largest unsigned 64-bit value and the
        // smallest signed one take 20.
        char buffer[21];
        // The minimum has no positive counterpart in its own type, so a writer cannot simply
        // negate it.
        int32_to_text(std::numeric_limits<int>::min(), buffer);
        EXPECT_STREQ("-2147483648", buffer);
        int32_to_text(0, buffer);
        EXPECT_STREQ("0", buffer);
        uint32_to_text(std::numeric_limits<unsigned int>::max(), buffer);
        EXPECT_STREQ("4294967295", buffer);
        int64_to_text(std::numeric_limits<long>::min(), buffer);
        EXPECT_STREQ("-9223372036854775808", buffer);
        int64_to_text(-45, buffer);
        EXPECT_STREQ("-45", buffer);
        uint64_to_text(std::numeric_limits<unsigned long>::max(), buffer);
        EXPECT_STREQ("18446744073709551615", buffer);
    }

    // Fewer digits than the scale are zero-filled, with a whole digit before
    // the point; the sign goes before the whole digits; the scale is held to
    // 0 .. 18; the extremes fit the 24 bytes of room.
    TEST(NumberToTextHelpersTest, ScaledWriter)
    {
        // The scale is the number of digits after the point: 123456789 at 5 gives 1234.56789.
        // Scale 25 behaves as 18 and -3 as 0.
        const struct
        {
            long value;
            int scale;
            const char* text;
        } cases[] = {
            { 134, 6, "0.000134" },
            { 0, 6, "0.000000" },
            { 0, 0, "0" },
            { 1234567, 6, "1.234567" },
            { 123456789, 5, "1234.56789" },
            { 42, 0, "42" },
            { 42, -3, "42" },
            { -134, 6, "-0.000134" },
            { -1000000, 6, "-1.000000" },
            { 7, 18, "0.000000000000000007" },
            { 7, 25, "0.000000000000000007" },
            { std::numeric_limits<long>::min(), 18, "-9.223372036854775808" },
            { std::numeric_limits<long>::max(), 1, "922337203685477580.7" },
        };
        for (const auto& c : cases)
        {
            // The longest row is the minimum at scale 18, with 21 characters and a terminator.
            char buffer[24];
            std::memset(buffer, 'x', sizeof(buffer));
            const int length = scaled_to_text(c.value, c.scale, buffer);
            EXPECT_STREQ(c.text, buffer) << c.value << " scale " << c.scale;
            EXPECT_EQ(static_cast<int>(std::strlen(c.text)), length) << c.value << " scale " << c.scale;
        }
    }
}
