/*
 * Checks LargeInteger's text, scaling and binary floating-point conversions against exact
 * arithmetic in Boost's cpp_int. Large operands typically go in through FromBig and results come
 * back through ToBig, so both sides are compared as whole numbers. Tables of boundary cases stand
 * beside random operands drawn from fixed seeds, so a failing case comes back on the next run.
 * Where a result keeps only its leading digits, the check multiplies both sides up to integers and
 * bounds the error, which avoids any rounding in the check itself.
 */
#include "LargeIntegerTestSupport.h"

#include "support/InvalidArgumentException.h"
#include "support/SupportException.h"

#include <string>

using namespace KolvoTest;
using Kolvo::Support::ErrorException;
using Kolvo::Support::InvalidArgumentException;
using Kolvo::Support::SupportException;

namespace
{
    BigInt Pow(unsigned int in_base, unsigned int in_exponent)
    {
        return boost::multiprecision::pow(BigInt(in_base), in_exponent);
    }

    // Besides returning the text, this checks on each call that ToString's return value is the
    // length without the terminator.
    std::string Text(const LargeInteger& in_value, int in_scale = 0)
    {
        // The longest text requested in these tests has 141 characters, a point and 140 digits at
        // scale 140, plus the terminator.
        char buffer[300];
        const int length = in_value.ToString(buffer, in_scale);
        EXPECT_EQ(static_cast<size_t>(length), std::string(buffer).size());
        return std::string(buffer);
    }

    // cpp_int reads a leading 0 as octal.
    BigInt FromDecimal(const std::string& in_digits)
    {
        // An all-zero string has no digit to start from and is answered as 0 here; "0012" reaches
        // cpp_int as "12".
        const size_t first = in_digits.find_first_not_of('0');
        return std::string::npos == first ? BigInt(0) : BigInt(in_digits.substr(first));
    }

    // The first digit may be 0, so the number can be shorter than in_length. A nine and a zero
    // each come up about 30% of the time: 1/4 from their own pick and 1/20 from the uniform half.
    std::string RandomDigits(RandomLargeIntegers& io_random, int in_length)
    {
        std::string digits;
        for (int i = 0; i < in_length; ++i)
        {
            // Runs of nines and zeros reach the carries between nine-digit groups.
            const unsigned int pick = io_random.Below(4);
            digits += static_cast<char>(pick == 0 ? '9' : (pick == 1 ? '0' : '0' + io_random.Below(10)));
        }
        return digits;
    }
}

TEST(LargeIntegerText, ConstantTablesHoldTheirPowers)
{
    // These are fatal checks because the fixed indices 133 and 164 below would read past the end
    // of a shorter table.
    ASSERT_EQ(134u, LargeInteger::s_powersOfTen.size());
    ASSERT_EQ(165u, LargeInteger::s_powersOfFive.size());
    for (unsigned int k = 0; k < LargeInteger::s_powersOfTen.size(); ++k)
    {
        // Entry k holds the power k + 1, so 10^0 has no entry. The last one, 10^134, is the
        // largest power of ten below 2^448.
        EXPECT_EQ(Pow(10, k + 1), ToBig(LargeInteger::s_powersOfTen[k])) << "10^" << k + 1;
        EXPECT_TRUE(IsNormalised(LargeInteger::s_powersOfTen[k]));
    }
    EXPECT_EQ(14, LargeInteger::s_powersOfTen[133].GetUsedWordCount());
    for (unsigned int k = 0; k < LargeInteger::s_powersOfFive.size(); ++k)
    {
        EXPECT_EQ(Pow(5, k + 1), ToBig(LargeInteger::s_powersOfFive[k])) << "5^" << k + 1;
        EXPECT_TRUE(IsNormalised(LargeInteger::s_powersOfFive[k]));
    }
    // 5^165 needs 384 bits, which fills twelve words exactly; 5^166 would need a thirteenth.
    EXPECT_EQ(12, LargeInteger::s_powersOfFive[164].GetUsedWordCount());
}

TEST(LargeIntegerText, DigitCountAtEveryBitLengthAndPowerOfTen)
{
    // The largest and smallest value of every bit length, and both sides of
    // every power of ten: this covers each entry of the digit table.
    auto digits = [](const BigInt& in_value) { return static_cast<unsigned short>(in_value.str().size()); };
    // Zero has no used words but still counts as one digit.
    EXPECT_EQ(1, LargeInteger().DigitCount());
    for (unsigned int bits = 1; bits <= 448; ++bits)
    {
        // Bit length alone does not settle the digit count: with 4 bits the smallest value, 8, has
        // one digit and the largest, 15, has two.
        const BigInt largest = (BigInt(1) << bits) - 1;
        const BigInt smallest = BigInt(1) << (bits - 1);
        EXPECT_EQ(digits(largest), FromBig(largest).DigitCount()) << "2^" << bits << " - 1";
        EXPECT_EQ(digits(smallest), FromBig(smallest).DigitCount()) << "2^" << bits - 1;
    }
    // The loop stops at 134 because 10^135 no longer fits in 448 bits and FromBig would cut it
    // off.
    for (unsigned int k = 1; k <= 134; ++k)
    {
        EXPECT_EQ(k + 1, FromBig(Pow(10, k)).DigitCount()) << "10^" << k;
        EXPECT_EQ(k, FromBig(Pow(10, k) - 1).DigitCount()) << "10^" << k << " - 1";
    }
    EXPECT_EQ(9, LargeInteger(999999999u).DigitCount());
    EXPECT_EQ(10, LargeInteger(1000000000u).DigitCount());
    EXPECT_EQ(135, FromBig(Limit448() - 1).DigitCount());
}

TEST(LargeIntegerText, FromStringAgreesWithReference)
{
    RandomLargeIntegers random(3);
    for (int i = 0; i < 3000; ++i)
    {
        const int length = 1 + static_cast<int>(random.Below(135));
        const std::string digits = RandomDigits(random, length);
        const BigInt expected = FromDecimal(digits);
        // 2^448 is about 7.27 * 10^134, so only strings using all 135 digits can land here.
        if (expected >= Limit448())
        {
            // The braces matter: LargeInteger(digits) as a statement would declare a new variable
            // named digits and parse nothing.
            EXPECT_THROW(LargeInteger{ digits }, SupportException) << digits;
            continue;
        }
        const LargeInteger value(digits);
        EXPECT_EQ(expected, ToBig(value)) << digits;
        EXPECT_TRUE(IsNormalised(value));
        // And back: the text without leading zeros.
        EXPECT_EQ(expected.str(), Text(value)) << digits;
    }
}

TEST(LargeIntegerText, FromStringEdgeCases)
{
    // Twelve zeros span two nine-digit groups and must still end with a word count of 0.
    EXPECT_EQ(0, LargeInteger(std::string(12, '0')).GetUsedWordCount());
    // 2^32 is the smallest value that needs a second word.
    const LargeInteger twoTo32("4294967296");
    EXPECT_EQ(2, twoTo32.GetUsedWordCount());
    EXPECT_EQ(BigInt(1) << 32, ToBig(twoTo32));

    const std::string max = (Limit448() - 1).str();
    ASSERT_EQ(135u, max.size());
    EXPECT_EQ(Limit448() - 1, ToBig(LargeInteger(max)));
    // Leading zeros do not count against the width.
    EXPECT_EQ(Limit448() - 1, ToBig(LargeInteger(std::string(40, '0') + max)));
    EXPECT_EQ(12345, ToBig(LargeInteger(std::string(200, '0') + "12345")));

    // The first is one past the largest value, the second has the same number of digits but is
    // larger, and the third has one digit too many.
    const std::string tooLarge[] = { Limit448().str(), std::string(135, '9'), std::string(136, '1') };
    for (const std::string& text : tooLarge)
    {
        EXPECT_EQ("TDWNumericArithmeticError(RadixTwoConversion)", FailureOf([&] { LargeInteger{ text }; })) << text;
    }

    // In the last entry the bad character follows more digits than can fit; it must be reported as
    // malformed, not as too large.
    const std::string malformed[] = { "12a", " 12", "-12", "+12", "1.5", "", std::string(136, '1') + "x" };
    for (const std::string& text : malformed)
    {
        const std::string failure = FailureOf([&] { LargeInteger{ text }; });
        // Position 0 makes this a prefix match; the parameters after the file name are not
        // compared.
        EXPECT_EQ(0u, failure.find("InvalidArgumentParam(FromString,typeddata/LargeInteger,")) << failure;
    }

    // A failed parse leaves the target as it was; a negative length gives 0.
    LargeInteger target(77u);
    // The valid 9 is read before the x is met, so a partial result must not reach the target.
    EXPECT_THROW(target.FromString("9x", 2), InvalidArgumentException);
    EXPECT_TRUE(target == 77u);
    target.FromString("5", -1);
    EXPECT_TRUE(target == 0u);
}

// The scale is the number of digits after the point. 123 at scale 5 is padded to .00123 with no
// zero before the point, zero prints as "0" even at scale 2, and a negative scale adds nothing.
// The 18-digit case puts the point inside the upper nine-digit group, while the lower group must
// keep its leading zeros.
TEST(LargeIntegerText, ToStringWithScale)
{
    struct Case
    {
        BigInt value;
        int scale;
        std::string text;
    };
    const Case cases[] = {
        { 0, 2, "0" },
        { 123, 0, "123" },
        { 123, 1, "12.3" },
        { 123, 3, ".123" },
        { 123, 5, ".00123" },
        { 123, -1, "123" },
        { 7, 12, ".000000000007" },
        { 1000000000, 9, "1.000000000" },
        { 1000, 2, "10.00" },
        { BigInt("1000000000000000000"), 0, "1000000000000000000" },
        { BigInt("123456789000000001"), 10, "12345678.9000000001" },
        { Limit448() - 1, 135, "." + (Limit448() - 1).str() },
        { Limit448() - 1, 140, ".00000" + (Limit448() - 1).str() },
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.text, Text(FromBig(c.value), c.scale)) << c.value << " scale " << c.scale;
    }
}

TEST(LargeIntegerText, SqlStructBytes)
{
    unsigned char bytes[16];
    unsigned char precision = 0;
    // Starts as true so that the check below proves the call clears it.
    bool overflow = true;
    // The bytes run from least to most significant, so 2^64 sets byte 8 alone. Precision is the
    // decimal digit count, 20 for 18446744073709551616.
    FromBig(BigInt(1) << 64).GetAsSqlStructArr(bytes, precision, overflow);
    const unsigned char expected[16] = { 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0 };
    EXPECT_EQ(0, std::memcmp(expected, bytes, 16));
    EXPECT_EQ(20, precision);
    EXPECT_FALSE(overflow);

    // 10^38 is below 2^128 and fits the sixteen bytes, yet its 39 digits count as overflow. Unlike
    // the 2^128 case below, the precision is still written.
    FromBig(Pow(10, 38)).GetAsSqlStructArr(bytes, precision, overflow);
    EXPECT_EQ(39, precision);
    EXPECT_TRUE(overflow);

    LargeInteger().GetAsSqlStructArr(bytes, precision, overflow);
    EXPECT_EQ(1, precision);
    EXPECT_FALSE(overflow);
    EXPECT_EQ(0, std::memcmp(std::string(16, '\0').data(), bytes, 16));

    // 2^128 does not fit: only the flag changes.
    std::memset(bytes, 0x5A, sizeof(bytes));
    precision = 3;
    FromBig(BigInt(1) << 128).GetAsSqlStructArr(bytes, precision, overflow);
    EXPECT_TRUE(overflow);
    EXPECT_EQ(3, precision);
    EXPECT_EQ(0x5A, bytes[0]);

    FromBig(BigInt("0x0102030405060708090a0b0c0d0e0f10")).GetAsSqlStructArr(bytes, precision, overflow);
    EXPECT_EQ(0x10, bytes[0]);
    EXPECT_EQ(0x01, bytes[15]);
}

TEST(LargeIntegerText, ScaleByPow10AgreesWithReference)
{
    RandomLargeIntegers random(11);
    for (int i = 0; i < 3000; ++i)
    {
        const LargeInteger start = random.Any();
        // The range -140 to 140 goes past the last table entry, 10^134, in both directions.
        const int exponent = static_cast<int>(random.Below(281)) - 140;
        const BigInt value = ToBig(start);
        LargeInteger scaled(start);
        LargeInteger remainder;
        const bool ranOut = scaled.ScaleByPow10(exponent, &remainder);
        if (exponent >= 0)
        {
            const BigInt product = value * Pow(10, static_cast<unsigned int>(exponent));
            // Overflow must be reported exactly when the true product reaches 2^448. The scaled
            // value is then not compared, though it must still be normalised.
            EXPECT_EQ(product >= Limit448(), ranOut) << value << " e" << exponent;
            if (!ranOut)
            {
                EXPECT_EQ(product, ToBig(scaled)) << value << " e" << exponent;
            }
            // Multiplying drops no digits, so the remainder stays zero.
            EXPECT_TRUE(remainder == 0u);
        }
        else
        {
            const BigInt divisor = Pow(10, static_cast<unsigned int>(-exponent));
            EXPECT_FALSE(ranOut);
            // With a divisor above the value, such as 10^140, the quotient is 0 and the whole
            // value becomes the remainder.
            EXPECT_EQ(value / divisor, ToBig(scaled)) << value << " e" << exponent;
            EXPECT_EQ(value % divisor, ToBig(remainder)) << value << " e" << exponent;
            EXPECT_TRUE(IsNormalised(remainder));
        }
        EXPECT_TRUE(IsNormalised(scaled));
    }
}

TEST(LargeIntegerText, ScaleByPow10Cases)
{
    LargeInteger value(5u);
    EXPECT_FALSE(value.ScaleByPow10(2));
    EXPECT_TRUE(value == 500u);

    LargeInteger remainder;
    value = 5u;
    value.ScaleByPow10(-1, &remainder);
    EXPECT_TRUE(value == 0u);
    EXPECT_TRUE(remainder == 5u);

    value = FromBig(Pow(10, 12) + 7);
    remainder.Clear();
    value.ScaleByPow10(-12, &remainder);
    EXPECT_TRUE(value == 1u);
    EXPECT_TRUE(remainder == 7u);

    value = FromBig(Pow(10, 20) + Pow(10, 10));
    remainder.Clear();
    value.ScaleByPow10(-20, &remainder);
    EXPECT_TRUE(value == 1u);
    // 10^10 is above 2^32, so this remainder takes two words.
    EXPECT_EQ(Pow(10, 10), ToBig(remainder));

    value = FromBig(Limit448() - 1);
    EXPECT_TRUE(value.ScaleByPow10(1));
    // The flag belongs to one call: scaling by 10^0 reports false even straight after an overflow.
    EXPECT_FALSE(value.ScaleByPow10(0));
}

TEST(LargeIntegerText, ScaleByPow10AndRoundIsHalfUpOnTheFirstDroppedDigit)
{
    struct Case
    {
        unsigned int value;
        int exponent;
        unsigned int expected;
    };
    // 1451 e-2 is 14.51, whose first dropped digit 5 rounds up to 15; 1449 e-2 drops a 4 first and
    // stays 14. 95 e-1 carries into a new digit, and 999 e-3 rounds up from a quotient of 0 to 1.
    const Case cases[] = {
        { 1451, -2, 15 }, { 1449, -2, 14 }, { 150, -2, 2 }, { 149, -2, 1 }, { 5, -1, 1 },
        { 4, -1, 0 }, { 95, -1, 10 }, { 12, 2, 1200 }, { 999, -3, 1 }, { 499, -3, 0 },
    };
    for (const Case& c : cases)
    {
        LargeInteger value(c.value);
        EXPECT_FALSE(value.ScaleByPow10AndRound(c.exponent));
        EXPECT_TRUE(value == c.expected) << c.value << " e" << c.exponent;
    }
    // Digits after the first dropped one play no part.
    LargeInteger value = FromBig(BigInt("1449999999999999999999999"));
    value.ScaleByPow10AndRound(-23);
    EXPECT_TRUE(value == 14u);
}

// The call stores a value v and returns a decimal exponent e so that v * 10^e stands for m * 2^p.
// For 3 * 2^-2 = 0.75 that is v = 75 and e = -2.
TEST(LargeIntegerText, SetValueScaleByPow2)
{
    LargeInteger value;
    EXPECT_EQ(0, value.SetValueScaleByPow2(1, 32));
    EXPECT_EQ(BigInt(1) << 32, ToBig(value));
    EXPECT_EQ(-2, value.SetValueScaleByPow2(3, -2));
    EXPECT_TRUE(value == 75u);
    EXPECT_EQ(-69, value.SetValueScaleByPow2(1, -166));
    EXPECT_EQ(BigInt("10691058840368782585"), ToBig(value));
    EXPECT_EQ(0, value.SetValueScaleByPow2(0, 5));
    EXPECT_EQ(0, value.GetUsedWordCount());

    // Exact within the ranges below; beyond, v * 10^e keeps 19 digits of m * 2^p.
    RandomLargeIntegers random(5);
    for (int i = 0; i < 2000; ++i)
    {
        // The random shift spreads the mantissas over all bit lengths, including zero.
        const unsigned long long mantissa = random.Wide() >> random.Below(64);
        const short exponent = static_cast<short>(static_cast<int>(random.Below(2400)) - 1200);
        const short decimal = value.SetValueScaleByPow2(mantissa, exponent);
        EXPECT_TRUE(IsNormalised(value));
        if (0 == mantissa)
        {
            EXPECT_TRUE(value == 0u);
            continue;
        }
        // Compare value * 10^decimal with mantissa * 2^exponent as fractions.
        BigInt left = ToBig(value);
        // Negative exponents move to the other side as positive ones, so no division is needed.
        // For 75 * 10^-2 against 3 * 2^-2, left becomes 75 * 4 and right 3 * 100, both 300.
        BigInt right = mantissa;
        (decimal >= 0 ? left : right) *= Pow(10, static_cast<unsigned int>(std::abs(decimal)));
        (exponent >= 0 ? right : left) <<= std::abs(exponent);
        // Exact down to 2^-165; upwards while the word shift stays below
        // twelve words and leaves the top word free.
        const bool exact = exponent >= -165
            && (exponent < 0 || (exponent / 32 < 12 && BigInt(mantissa) << (32 * (exponent / 32)) < BigInt(1) << 416));
        if (exact)
        {
            EXPECT_EQ(left, right) << mantissa << " * 2^" << exponent;
        }
        else
        {
            // The magnitude is taken because a negative difference would pass the bound below
            // whatever its size.
            const BigInt difference = left > right ? BigInt(left - right) : BigInt(right - left);
            EXPECT_LE(difference * Pow(10, 17), right) << mantissa << " * 2^" << exponent;
        }
    }
}

// The significand includes its leading bit, and the exponent is the power of two of that bit.
// Halves round up: 2^53 + 1 loses one bit and gives 2^52 + 1, where rounding to even would give
// 2^52. 2^54 - 1 rounds up past 53 bits, so it returns to 2^52 with the exponent raised to 54.
// Exponent -1023 goes with zero and with values below the normal double range, such as 7e-320.
TEST(LargeIntegerText, TopBits)
{
    struct Case
    {
        BigInt value;
        int scale;
        unsigned long long significand;
        short exponent;
    };
    const Case doubleCases[] = {
        { (BigInt(1) << 53) + 1, 0, (1ull << 52) + 1, 53 },
        { 1, -1, 7205759403792794ull, -4 },
        { 7, -320, 14168, -1023 },
        { 1, -400, 0, -1023 },
        { 0, 5, 0, -1023 },
        { 1, 0, 1ull << 52, 0 },
        { (BigInt(1) << 54) - 1, 0, 1ull << 52, 54 },
    };
    for (const Case& c : doubleCases)
    {
        short exponent = 0;
        EXPECT_EQ(c.significand, FromBig(c.value).GetTop53Bits(c.scale, exponent)) << c.value << "e" << c.scale;
        EXPECT_EQ(c.exponent, exponent) << c.value << "e" << c.scale;
    }
    const Case singleCases[] = {
        { 0, 0, 0, -127 },
        { 16777217, 0, (1u << 23) + 1, 24 },
        { 1, -1, 13421773, -4 },
    };
    for (const Case& c : singleCases)
    {
        short exponent = 0;
        EXPECT_EQ(c.significand, FromBig(c.value).GetTop24Bits(c.scale, exponent)) << c.value << "e" << c.scale;
        EXPECT_EQ(c.exponent, exponent) << c.value << "e" << c.scale;
    }
}

TEST(LargeIntegerText, AdjustToScaleKeepsNineteenDigits)
{
    // value * 10^scale against value' * 2^(32 * (w + 2 - count)).
    const struct
    {
        BigInt value;
        int scale;
    } cases[] = { { 1, -1 }, { 7, -320 }, { BigInt("12345678901234567890123"), -3 }, { 1, 200 },
                  { 999, 5 }, { BigInt("98765432109876543210"), 150 }, { 3, -2000 }, { 1, 1000 } };
    for (const auto& c : cases)
    {
        LargeInteger value = FromBig(c.value);
        short wordExponent = 0;
        LargeInteger::AdjustLargeIntegerToScale(value, c.scale, wordExponent);
        // The word count comes from the adjusted value, not from the original operand, because the
        // call changes value in place.
        const int shift = 32 * (wordExponent + 2 - value.GetUsedWordCount());
        BigInt left = ToBig(value);
        BigInt right = c.value;
        (shift >= 0 ? left : right) <<= std::abs(shift);
        (c.scale >= 0 ? right : left) *= Pow(10, static_cast<unsigned int>(std::abs(c.scale)));
        // Truncation only: the adjusted value is a little below, by less than 10^-17 of it.
        EXPECT_LE(left, right) << c.value << "e" << c.scale;
        // This relies on the check above: if left were larger, the difference would be negative
        // and pass here.
        EXPECT_LE((right - left) * Pow(10, 17), right) << c.value << "e" << c.scale;
    }
}
