/*
 * Checks the arithmetic, comparison and rescaling of a decimal held as sign, magnitude and power
 * of ten. Random operands go through the type's operators and through the same sum in BigInt, and
 * the two results must agree in sign, magnitude and exponent. The tests also predict which
 * operands are refused, so a limit that moves fails as surely as a wrong digit. Tables of fixed
 * values then cover the edges that random operands seldom reach. Show writes a value as magnitude,
 * e and exponent, so 15e-1 and 150e-2 count as different results there though they compare as
 * equal.
 */
#include "ExactNumericTestSupport.h"

#include "support/InvalidArgumentException.h"
#include "support/SupportException.h"

#include <climits>
#include <cstring>
#include <functional>
#include <random>

using namespace KolvoTest;
using Kolvo::Support::ErrorException;
using Kolvo::Support::InvalidArgumentException;
using Kolvo::Support::SupportException;

namespace
{
    // Operands come from a seeded mt19937 reduced with the remainder operator. Both are fixed by
    // the language, so a failing case comes back on the next run, which the standard distributions
    // would not promise across libraries.
    class RandomDecimals
    {
    public:
        explicit RandomDecimals(unsigned int in_seed) : m_engine(in_seed)
        {
        }

        // Up to in_maxDigits digits (zero now and then), exponent within +-in_maxExponent.
        TDWExactNumericType Next(int in_maxDigits, int in_maxExponent)
        {
            // The count runs from 0 to in_maxDigits - 1, so 70 gives at most 69 digits. Leading
            // digits may be zero, which makes some numbers shorter still. in_maxDigits must be
            // positive.
            const int digits = static_cast<int>(m_engine() % in_maxDigits);
            BigInt magnitude = 0;
            for (int i = 0; i < digits; ++i)
            {
                magnitude = magnitude * 10 + static_cast<int>(m_engine() % 10);
            }
            // The remainder is cast to int before the subtraction, which would otherwise wrap
            // around in unsigned arithmetic. For 80 it runs from 0 to 160 and the exponent from
            // -80 to 80.
            const int exponent = static_cast<int>(m_engine() % (2 * in_maxExponent + 1)) - in_maxExponent;
            // The sign is drawn for a zero magnitude too, so negative zeros are among the
            // operands.
            return Make(m_engine() % 2 == 0 ? 1 : -1, magnitude, exponent);
        }

    private:
        std::mt19937 m_engine;
    };

    // sign * magnitude * 10^(exponent - target) as a signed integer; the
    // target is at most the exponent.
    BigInt SignedAt(const TDWExactNumericType& in_value, int in_target)
    {
        // 15e-1 at target -3 becomes 15 * 10^2 = 1500. A target above the exponent would ask for a
        // negative power of ten.
        return in_value.GetSign() * ToBig(in_value.GetMagnitude()) * Pow10(in_value.GetExponent() - in_target);
    }

    // Brings a difference to -1, 0 or 1, the form in which Compare answers.
    int Sign(const BigInt& in_value)
    {
        return in_value < 0 ? -1 : (in_value > 0 ? 1 : 0);
    }
}

TEST(TDWExactNumericArithmetic, SumsAndDifferencesAgreeWithReference)
{
    RandomDecimals random(1);
    for (int i = 0; i < 3000; ++i)
    {
        const TDWExactNumericType a = random.Next(70, 80);
        const TDWExactNumericType b = random.Next(70, 80);
        for (bool subtract : { false, true })
        {
            SCOPED_TRACE(Show(a) + (subtract ? " - " : " + ") + Show(b));
            // A difference is checked as a sum with the second sign flipped, so one reference
            // formula serves both operators.
            const int signB = subtract ? -b.GetSign() : b.GetSign();
            // The result takes the smaller exponent, at which both operands are whole numbers and
            // no digit is lost.
            const int target = std::min(a.GetExponent(), b.GetExponent());
            const TDWExactNumericType& aligned = a.GetExponent() > b.GetExponent() ? a : b;
            // The operand with the larger exponent is scaled up, and it may reach 134 digits. For
            // 1e100 + 1e-34 that is 1 + 100 + 34 = 135, which is refused; with 1e-33 it is 134 and
            // passes. Equal exponents need no scaling and are not refused.
            const bool refused = aligned.GetExponent() != target
                && aligned.GetMagnitude().DigitCount() + aligned.GetExponent() - target >= 135;
            if (refused)
            {
                // A refused difference reports (+) as well, so the text does not tell the two
                // operators apart.
                EXPECT_EQ("TDWNumericArithmeticError(+)", FailureOf([&] { subtract ? a - b : a + b; }));
                continue;
            }
            const TDWExactNumericType result = subtract ? a - b : a + b;
            const BigInt expected = SignedAt(a, target) + signB * ToBig(b.GetMagnitude()) * Pow10(b.GetExponent() - target);
            EXPECT_EQ(target, result.GetExponent());
            EXPECT_EQ(expected, result.GetSign() * ToBig(result.GetMagnitude()));
            if (0 == expected)
            {
                // Opposite signs cancel to the second operand's sign.
                EXPECT_EQ(a.GetSign() == signB ? a.GetSign() : signB, result.GetSign());
            }
            EXPECT_TRUE(result.IsValid());
        }
    }
}

TEST(TDWExactNumericArithmetic, ProductsAgreeWithReference)
{
    RandomDecimals random(2);
    for (int i = 0; i < 3000; ++i)
    {
        const TDWExactNumericType a = random.Next(80, 50);
        const TDWExactNumericType b = random.Next(80, 50);
        SCOPED_TRACE(Show(a) + " * " + Show(b));
        const BigInt product = ToBig(a.GetMagnitude()) * ToBig(b.GetMagnitude());
        // A product is refused by the size of its magnitude and not by a digit count as sums are;
        // the exponents have no part in this test.
        if (product >= Limit448())
        {
            // Position 0 means that the text starts with this prefix; what follows it is left
            // open.
            EXPECT_EQ(0u, FailureOf([&] { a * b; }).find("TDWNumericArithmeticError("));
            continue;
        }
        const TDWExactNumericType result = a * b;
        EXPECT_EQ(product, ToBig(result.GetMagnitude()));
        // The product is exact and keeps its trailing zeros, so the exponents simply add up.
        EXPECT_EQ(a.GetExponent() + b.GetExponent(), result.GetExponent());
        EXPECT_EQ(a.GetSign() * b.GetSign(), result.GetSign());
        // The compound form works on a copy, since a is const, and must give the same digits and
        // exponent as the binary form.
        TDWExactNumericType inPlace(a);
        inPlace *= b;
        EXPECT_EQ(Show(result), Show(inPlace));
    }
}

TEST(TDWExactNumericArithmetic, QuotientsKeep134DigitsOfTheDividend)
{
    RandomDecimals random(3);
    for (int i = 0; i < 2000; ++i)
    {
        const TDWExactNumericType a = random.Next(60, 40);
        const TDWExactNumericType b = random.Next(60, 40);
        SCOPED_TRACE(Show(a) + " / " + Show(b));
        const BigInt ma = ToBig(a.GetMagnitude());
        const BigInt mb = ToBig(b.GetMagnitude());
        // A zero dividend is settled before the divisor is looked at, so 0 / 0 gives 0 and does
        // not raise.
        if (0 == ma)
        {
            EXPECT_EQ("0e0", Show(a / b));
            continue;
        }
        if (0 == mb)
        {
            EXPECT_THROW(a / b, InvalidArgumentException);
            continue;
        }
        const TDWExactNumericType result = a / b;
        EXPECT_EQ(a.GetSign() * b.GetSign(), result.GetSign());
        // Equal magnitudes give a plain 1 instead of a 134-digit quotient: 0.07 / 7 is 1e-2.
        if (ma == mb)
        {
            EXPECT_EQ(BigInt(1), ToBig(result.GetMagnitude()));
            EXPECT_EQ(a.GetExponent() - b.GetExponent(), result.GetExponent());
            continue;
        }
        // The dividend is padded to 134 digits and the integer division drops the rest. For 1 / 3
        // the shift is 133, so 10^133 / 3 gives 133 threes at exponent -133. The quotient is cut,
        // not rounded.
        const int shift = 134 - static_cast<int>(ma.str().size());
        EXPECT_EQ(ma * Pow10(shift) / mb, ToBig(result.GetMagnitude()));
        EXPECT_EQ(a.GetExponent() - shift - b.GetExponent(), result.GetExponent());
    }
    EXPECT_EQ(std::string(133, '3') + "e-133", Show(TDWExactNumericType(1) / TDWExactNumericType(3)));
    EXPECT_EQ("5" + std::string(132, '0') + "e-133", Show(TDWExactNumericType(1) / TDWExactNumericType(2)));
    // 10 has two digits, so the shift is 132, and 10^133 / 4 is 25 followed by 131 zeros.
    EXPECT_EQ("25" + std::string(131, '0') + "e-132", Show(TDWExactNumericType(10) / TDWExactNumericType(4)));
    EXPECT_EQ("-25" + std::string(131, '0') + "e-132", Show(TDWExactNumericType(10) / TDWExactNumericType(-4)));
    EXPECT_EQ("1e0", Show(TDWExactNumericType(7) / TDWExactNumericType(7)));
    EXPECT_EQ("1e-2", Show(TDWExactNumericType(7, 2) / TDWExactNumericType(7)));
    EXPECT_EQ("0e0", Show(TDWExactNumericType(0) / TDWExactNumericType(0)));
    EXPECT_EQ("2" + std::string(133, '0') + "e-133", Show(TDWExactNumericType(6) / 3ull));
    EXPECT_EQ(0u, FailureOf([] { TDWExactNumericType(5) / TDWExactNumericType(0); }).find("InvalidArgumentParam(Divide,"));
}

TEST(TDWExactNumericArithmetic, RemaindersAgreeWithReference)
{
    RandomDecimals random(4);
    for (int i = 0; i < 3000; ++i)
    {
        const TDWExactNumericType a = random.Next(40, 20);
        const TDWExactNumericType b = random.Next(40, 20);
        SCOPED_TRACE(Show(a) + " % " + Show(b));
        const BigInt ma = ToBig(a.GetMagnitude());
        const BigInt mb = ToBig(b.GetMagnitude());
        // With equal magnitudes and a dividend exponent at least as large, the dividend is the
        // divisor times a power of ten: 50 % 5 leaves nothing. This comes before the limit and the
        // zero divisor, so 0 % 0 is 0 too.
        if (0 == ma || (ma == mb && a.GetExponent() >= b.GetExponent()))
        {
            EXPECT_EQ("0e0", Show(a % b));
            continue;
        }
        const int target = std::min(a.GetExponent(), b.GetExponent());
        const BigInt alignedA = ma * Pow10(a.GetExponent() - target);
        const BigInt alignedB = mb * Pow10(b.GetExponent() - target);
        // Unlike sums, remainders are limited by the size of the aligned magnitudes. The error
        // names the dividend even when it was the divisor that grew too large.
        if (alignedA >= Limit448() || alignedB >= Limit448())
        {
            EXPECT_EQ("TDWNumericOutOfRangeError(" + a.ToString(true) + ",%)", FailureOf([&] { a % b; }));
            continue;
        }
        // The zero divisor comes after the range check, so a dividend too large to align gives the
        // range error instead.
        if (0 == alignedB)
        {
            EXPECT_EQ(0u, FailureOf([&] { a % b; }).find("InvalidArgumentParam(Modulus,"));
            continue;
        }
        const TDWExactNumericType result = a % b;
        // The remainder follows the sign of the dividend: -7 % 3 is -1 and 7 % -3 is 1.
        EXPECT_EQ(a.GetSign(), result.GetSign());
        // A dividend smaller than the divisor comes back at its own exponent, not at the common
        // one: 1e1 % 2000e-2 stays 1e1.
        if (alignedA < alignedB)
        {
            EXPECT_EQ(Show(a), Show(result));
            continue;
        }
        EXPECT_EQ(alignedA % alignedB, ToBig(result.GetMagnitude()));
        EXPECT_EQ(target, result.GetExponent());
    }
}

TEST(TDWExactNumericArithmetic, ComparisonAgreesWithReference)
{
    RandomDecimals random(5);
    for (int i = 0; i < 4000; ++i)
    {
        // Five digits at most and exponents from -4 to 4 keep the values close enough for the
        // order to turn on single digits.
        const TDWExactNumericType a = random.Next(6, 4);
        // Often the same value at another scale.
        const TDWExactNumericType b = i % 3 == 0 ? Make(a.GetSign(), ToBig(a.GetMagnitude()) * 100, a.GetExponent() - 2)
                                                 : random.Next(6, 4);
        const int target = std::min(a.GetExponent(), b.GetExponent());
        const int expected = Sign(SignedAt(a, target) - SignedAt(b, target));
        SCOPED_TRACE(Show(a) + " <=> " + Show(b));
        EXPECT_EQ(expected, a.Compare(b));
        EXPECT_EQ(expected == 0, a == b);
        EXPECT_EQ(expected != 0, a != b);
        EXPECT_EQ(expected < 0, a < b);
        EXPECT_EQ(expected <= 0, a <= b);
        EXPECT_EQ(expected > 0, a > b);
        EXPECT_EQ(expected >= 0, a >= b);
        const int small = static_cast<int>(i % 7) - 3;
        // An int has exponent 0, so the common exponent is that of a when negative and 0
        // otherwise. For 15e-1 against 1 the difference is 15 - 10, hence greater.
        const int expectedInt = Sign(SignedAt(a, std::min(a.GetExponent(), 0)) - small * Pow10(-std::min(a.GetExponent(), 0)));
        EXPECT_EQ(expectedInt < 0, a < small);
        EXPECT_EQ(expectedInt == 0, a == small);
        EXPECT_EQ(expectedInt >= 0, a >= small);
    }
    // The second argument is the scale, the negated exponent: both sides are 1.5.
    EXPECT_EQ(0, TDWExactNumericType(150, 2).Compare(TDWExactNumericType(15, 1)));
    EXPECT_EQ(0, TDWExactNumericType("-0", true).Compare(TDWExactNumericType(0)));
    // A scale of -200 means 10^200. These two are 400 places apart, more than a magnitude can be
    // scaled by, so the order has to come out without aligning them.
    EXPECT_EQ(1, TDWExactNumericType(1, -200).Compare(TDWExactNumericType(1, 200)));
    EXPECT_EQ(-1, TDWExactNumericType(-1, -200).Compare(TDWExactNumericType(-1, 200)));
    EXPECT_EQ(-1, TDWExactNumericType(1, 200).Compare(TDWExactNumericType(1, -200)));
    EXPECT_EQ(1, TDWExactNumericType(-1, 200).Compare(TDWExactNumericType(-1, -200)));
    EXPECT_EQ(1, TDWExactNumericType(0).Compare(TDWExactNumericType(-3)));
}

TEST(TDWExactNumericArithmetic, SpecialSums)
{
    const TDWExactNumericType one(1);
    const TDWExactNumericType minusOne(-1);
    const TDWExactNumericType zeroFromPlus = one + minusOne;
    const TDWExactNumericType zeroFromMinus = minusOne + one;
    // The order of the operands decides the sign of a zero sum, yet both zeros compare as equal to
    // each other and to 0.
    EXPECT_EQ("-0e0", Show(zeroFromPlus));
    EXPECT_EQ("0e0", Show(zeroFromMinus));
    EXPECT_TRUE(zeroFromPlus == 0);
    EXPECT_TRUE(zeroFromPlus == zeroFromMinus);

    EXPECT_EQ("TDWNumericArithmeticError(+)", FailureOf([] { TDWExactNumericType(1, -100) + TDWExactNumericType(1, 34); }));
    EXPECT_EQ("1" + std::string(132, '0') + "1e-33", Show(TDWExactNumericType(1, -100) + TDWExactNumericType(1, 33)));
    EXPECT_EQ("TDWNumericArithmeticError(+)", FailureOf([] { TDWExactNumericType(1, -100) - TDWExactNumericType(1, 34); }));

    // The int forms.
    EXPECT_EQ("25e-1", Show(TDWExactNumericType(5, 1) + 2));
    EXPECT_EQ("5001e0", Show(TDWExactNumericType(5, -3) + 1));
    // INT_MIN has a magnitude of 2147483648, which does not fit an int, so the int form cannot
    // take it by negating the argument.
    EXPECT_EQ("-2147483647e0", Show(TDWExactNumericType(1) + INT_MIN));
    EXPECT_EQ("-15e-1", Show(TDWExactNumericType(5, 1) + -2));
    // Here the int is scaled up, 1 + 134 = 135 digits; on the next line it is the value 1e134.
    // Both sides come under the same limit as in a sum of two decimals.
    EXPECT_EQ("TDWNumericArithmeticError(+)", FailureOf([] { TDWExactNumericType(1, 134) + 1; }));
    EXPECT_EQ("TDWNumericArithmeticError(+)", FailureOf([] { TDWExactNumericType(1, -134) + 1; }));
    TDWExactNumericType sum(3, 1);
    sum += 1;
    sum += TDWExactNumericType(5, 2);
    sum -= TDWExactNumericType(1, 0);
    // 0.3 + 1 + 0.05 - 1 = 0.35; the sum ends at the smallest exponent it has met.
    EXPECT_EQ("35e-2", Show(sum));
    EXPECT_EQ("-35e-2", Show(-sum));
    // The minus sign gave a new value and left its operand alone.
    EXPECT_EQ("-35e-2", Show(sum));

    // 15 * 200 = 3000 at exponent -1 - 2 = -3; the zeros are not trimmed.
    EXPECT_EQ("3000e-3", Show(TDWExactNumericType(15, 1) * TDWExactNumericType(200, 2)));
    EXPECT_EQ("-45e-1", Show(TDWExactNumericType(15, 1) * -3));
    EXPECT_EQ("-45e-1", Show(TDWExactNumericType(15, 1) * -3LL));
    EXPECT_EQ("18446744073709551615e-1", Show(TDWExactNumericType(1, 1) * ULLONG_MAX));
    EXPECT_EQ("-2147483648e0", Show(TDWExactNumericType(1) * INT_MIN));
    EXPECT_EQ("-9223372036854775808e0", Show(TDWExactNumericType(1) * LLONG_MIN));
    EXPECT_EQ("6e0", Show(TDWExactNumericType(2) * 3u));
    TDWExactNumericType product(-2, 1);
    product *= -4;
    EXPECT_EQ("8e-1", Show(product));

    EXPECT_EQ("15e-1", Show(TDWExactNumericType(75, 1) % TDWExactNumericType(2)));
    EXPECT_EQ("3e0", Show(TDWExactNumericType(3) % TDWExactNumericType(7)));
    EXPECT_EQ("0e0", Show(TDWExactNumericType(5) % TDWExactNumericType(5)));
    EXPECT_EQ("0e0", Show(TDWExactNumericType(5, -1) % TDWExactNumericType(5)));
    EXPECT_EQ("5e0", Show(TDWExactNumericType(5) % TDWExactNumericType(5, -1)));
    EXPECT_EQ("-1e0", Show(TDWExactNumericType(-7) % TDWExactNumericType(3)));
    EXPECT_EQ("1e0", Show(TDWExactNumericType(7) % TDWExactNumericType(-3)));
    EXPECT_EQ("TDWNumericOutOfRangeError(1" + std::string(200, '0') + ",%)",
              FailureOf([] { TDWExactNumericType(1, -200) % TDWExactNumericType(3); }));
    // The divisor is the one that cannot be brought to exponent 0, but the error shows the
    // dividend, 3.
    EXPECT_EQ("TDWNumericOutOfRangeError(3,%)", FailureOf([] { TDWExactNumericType(3) % TDWExactNumericType(1, -200); }));
    TDWExactNumericType rest(10);
    rest %= TDWExactNumericType(4);
    EXPECT_EQ("2e0", Show(rest));
    TDWExactNumericType quotient(1);
    quotient /= TDWExactNumericType(8);
    EXPECT_EQ("125" + std::string(130, '0') + "e-133", Show(quotient));

    // Results are valid whatever the operands' flags.
    TDWExactNumericType invalid("x", false);
    EXPECT_TRUE((invalid + one).IsValid());
    EXPECT_TRUE((invalid * one).IsValid());
}

TEST(TDWExactNumericArithmetic, SetScale)
{
    struct Case
    {
        const char* text;
        short scale;
        const char* shown; // the value afterwards
        bool dropped;
        bool overflow;
    };
    // Digits right of the decimal point may be cut, and the return value tells whether one of them
    // was not zero. Losing a non-zero digit left of the point, or needing too many digits, sets
    // the flag and leaves the value as it was: 1250 at scale -2 would lose the 50, while 1200
    // becomes 12e2.
    const Case cases[] = {
        { "123.456", 1, "1234e-1", true, false },
        { "1.5", 3, "1500e-3", false, false },
        { "1234.5", -2, "12345e-1", true, true },
        { "0.5", -1, "0e1", true, false },
        { "1.999", 2, "199e-2", true, false },
        { "1.990", 2, "199e-2", false, false },
        { "1", 200, "1e0", false, true },
        { "-17.25", 0, "-17e0", true, false },
        { "1200", -2, "12e2", false, false },
        { "1250", -2, "125e1", true, true },
        { "49", -2, "49e0", true, true },
        { "0.49", -2, "0e2", true, false },
    };
    for (const Case& c : cases)
    {
        TDWExactNumericType value(c.text, true);
        // The flag starts as the opposite of the expected value, so the call must write it in both
        // cases.
        bool overflow = !c.overflow;
        EXPECT_EQ(c.dropped, value.SetScale(c.scale, overflow)) << c.text;
        EXPECT_EQ(c.overflow, overflow) << c.text;
        EXPECT_EQ(c.shown, Show(value)) << c.text;
    }
    // The text is held as 1e133. Scale 0 writes out the 133 zeros, which with the 1 makes exactly
    // 134 digits.
    TDWExactNumericType big("1" + std::string(133, '0'), true);
    bool overflow = true;
    EXPECT_FALSE(big.SetScale(0, overflow));
    EXPECT_FALSE(overflow);

    TDWExactNumericType value("1234.5", true);
    // Without a flag to set, the overflow is raised; the value is still 1234.5 for the next call.
    EXPECT_EQ("TDWNumericArithmeticError(1234.5,SetScale)", FailureOf([&] { value.SetScale(-2); }));
    EXPECT_TRUE(value.SetScale(0));
    EXPECT_EQ("1234e0", Show(value));
}

TEST(TDWExactNumericArithmetic, RoundTruncateAndMove)
{
    struct Case
    {
        const char* text;
        short scale;
        const char* rounded;
        const char* truncated;
    };
    // Halves go away from zero for either sign, so 2.45 gives 2.5 and -2.45 gives -2.5. The carry
    // in 9.5 adds a digit and gives 10e0, not 1e1.
    const Case cases[] = {
        { "0.05", 1, "1e-1", "0e-1" },
        { "9.5", 0, "10e0", "9e0" },
        { "15", -1, "2e1", "1e1" },
        { "2.45", 1, "25e-1", "24e-1" },
        { "-2.45", 1, "-25e-1", "-24e-1" },
        { "2.449", 1, "24e-1", "24e-1" },
        { "1.5", 3, "1500e-3", "1500e-3" },
    };
    for (const Case& c : cases)
    {
        TDWExactNumericType rounded(c.text, true);
        rounded.Round(c.scale);
        EXPECT_EQ(c.rounded, Show(rounded)) << c.text;
        TDWExactNumericType truncated(c.text, true);
        truncated.Truncate(c.scale);
        EXPECT_EQ(c.truncated, Show(truncated)) << c.text;
    }
    EXPECT_EQ("TDWNumericArithmeticError(Round)", FailureOf([] { TDWExactNumericType(1).Round(200); }));
    EXPECT_EQ("TDWNumericArithmeticError(Truncate)", FailureOf([] { TDWExactNumericType(1).Truncate(200); }));

    TDWExactNumericType moved(12345, 2);
    moved.MultiplyByTenToThePowerOf(3);
    EXPECT_EQ("12345e1", Show(moved));
    // The five digits and 129 zeros reach 134 digits, so one more power of ten is refused below.
    moved.MultiplyByTenToThePowerOf(128);
    EXPECT_EQ("12345e129", Show(moved));
    EXPECT_EQ("TDWNumericArithmeticError(MultiplyByTenToThePowerOf)", FailureOf([&] { moved.MultiplyByTenToThePowerOf(1); }));
    TDWExactNumericType small(1, 100);
    // This reaches exponent -135, the lowest that is accepted; the next step down fails.
    small.MultiplyByTenToThePowerOf(-35);
    EXPECT_EQ("TDWNumericArithmeticError(MultiplyByTenToThePowerOf)", FailureOf([&] { small.MultiplyByTenToThePowerOf(-1); }));
}

TEST(TDWExactNumericArithmetic, Adjust)
{
    TDWExactNumericType value("123.456", true);
    bool dropped = false;
    value.Adjust(5, 2, &dropped);
    EXPECT_EQ("12345e-2", Show(value));
    EXPECT_TRUE(dropped);
    // The drop flag may be null. A refused call leaves 123.45 in place, as the text of the second
    // error shows, and five digits do not fit a precision of 4.
    EXPECT_EQ("TDWNumericOutOfRangeError(123.45,Adjust)", FailureOf([&] { value.Adjust(1, 2, nullptr); }));
    EXPECT_EQ("TDWNumericOutOfRangeError(123.45,Adjust)", FailureOf([&] { value.Adjust(4, 2, nullptr); }));
    value.Adjust(3, 0, nullptr);
    EXPECT_EQ("123e0", Show(value));
}

TEST(TDWExactNumericArithmetic, NumericStructAtPrecisionAndScale)
{
    struct Case
    {
        const char* text;
        short precision;
        short scale;
        const char* value; // magnitude, or null for overflow
        int outScale;
        int outPrecision;
        bool truncated;
    };
    // At scale 2 the value 12.50 has four digits, so precision 3 overflows and precision 4 stores
    // 1250. Requests of 300 are brought down to 127, the largest value the signed scale field can
    // hold.
    const Case cases[] = {
        { "123.456", 5, 2, "12345", 2, 5, true },
        { "1234.5", 5, 2, nullptr, 0, 0, false },
        { "-1.5", 5, 2, "150", 2, 5, false },
        { "0.5", -3, 0, nullptr, 0, 0, true },
        { "0", 300, 300, "0", 127, 127, false },
        { "1.5", 40, 300, nullptr, 0, 0, false },
        { "7", 38, 127, nullptr, 0, 0, false },
        { "12.50", 3, 2, nullptr, 0, 0, false },
        { "12.50", 4, 2, "1250", 2, 4, false },
        { "1200", 4, -2, "12", -2, 4, false },
        { "99", 2, -1, nullptr, 0, 0, true },
        { "0.04", 2, -1, "0", -1, 2, true },
    };
    for (const Case& c : cases)
    {
        SQL_NUMERIC_STRUCT numeric;
        std::memset(&numeric, 0, sizeof(numeric));
        bool overflow = false;
        bool truncated = !c.truncated;
        TDWExactNumericType(c.text, true).ToSqlNumericStruct(numeric, c.precision, c.scale, overflow, truncated);
        EXPECT_EQ(nullptr == c.value, overflow) << c.text;
        // The truncation flag is set even when the value overflows; the structure's fields are
        // compared after a success.
        EXPECT_EQ(c.truncated, truncated) << c.text;
        if (nullptr == c.value)
        {
            continue;
        }
        BigInt magnitude = 0;
        // The 16 bytes are stored with the least significant first, so the loop starts at the top:
        // 12345 is 0x39, 0x30 and then zeros.
        for (int i = 15; i >= 0; --i)
        {
            magnitude = (magnitude << 8) | numeric.val[i];
        }
        EXPECT_EQ(BigInt(c.value), magnitude) << c.text;
        EXPECT_EQ(c.outScale, numeric.scale) << c.text;
        EXPECT_EQ(c.outPrecision, numeric.precision) << c.text;
        // In this structure 1 stands for positive and 0 for negative.
        EXPECT_EQ('-' == c.text[0] ? 0 : 1, numeric.sign) << c.text;
    }
}
