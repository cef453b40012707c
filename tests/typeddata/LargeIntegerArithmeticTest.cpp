/*
 * Checks LargeInteger arithmetic, comparison, conversion and raw copying against BigInt, which
 * serves as the reference. For the broad arithmetic checks, CheckAllForms runs each operator
 * through Apply in its in-place and constant form, while Expected derives from BigInt either the
 * exact value or the text of the failure that must be raised. Failure turns a caught exception
 * into that same text, so success and error cases meet in one comparison. The remaining tests use
 * chosen operands for edges that random values seldom reach: long division, aliasing, width
 * limits, sign handling and a damaged memory image.
 */
#include "LargeIntegerTestSupport.h"

#include "support/InvalidArgumentException.h"
#include "support/SupportException.h"

#include <algorithm>
#include <climits>
#include <functional>
#include <cstring>

using namespace KolvoTest;
using Kolvo::Support::ErrorException;
using Kolvo::Support::InvalidArgumentException;
using Kolvo::Support::SupportException;

namespace
{
    // Walked up to its terminating zero. Apply and Expected treat a character they do not list as
    // '%', so a new operator needs a case in both.
    const char* const OPERATORS = "+-*/%";

    // Rhs stays a template parameter so that the right operand reaches the operator in its own
    // type, be it a built-in integer or a LargeInteger.
    template <typename Rhs>
    LargeInteger Apply(char in_op, bool in_inPlace, const LargeInteger& in_left, const Rhs& in_right)
    {
        // The compound operators change their left side, and the caller reuses in_left for its
        // next pass, so they work on this copy.
        LargeInteger result(in_left);
        switch (in_op)
        {
        case '+':
            return in_inPlace ? (result += in_right) : in_left + in_right;
        case '-':
            return in_inPlace ? (result -= in_right) : in_left - in_right;
        case '*':
            return in_inPlace ? (result *= in_right) : in_left * in_right;
        case '/':
            return in_inPlace ? (result /= in_right) : in_left / in_right;
        default:
            return in_inPlace ? (result %= in_right) : in_left % in_right;
        }
    }

    // The exact result, or the failure "Key(first parameter)" that the
    // operation must raise.
    std::string Expected(char in_op, const BigInt& in_left, const BigInt& in_right, BigInt& out_value)
    {
        // An empty string means success. out_value is set even for a failure, where it may be
        // negative or too wide; the caller then expects an exception instead of a value.
        switch (in_op)
        {
        case '+':
            out_value = in_left + in_right;
            return out_value >= Limit448() ? "TDWNumericArithmeticError(Add)" : "";
        case '-':
            out_value = in_left - in_right;
            return in_right > in_left ? "InvalidArgumentParam(Subtract)" : "";
        case '*':
            out_value = in_left * in_right;
            // Only the key is returned here, in line with what Failure gives for '*'.
            return out_value >= Limit448() ? "TDWNumericArithmeticError" : "";
        case '/':
            // Zero is tested first so that the reference division never runs with a zero divisor.
            // The BigInt wrapper gives both arms of the conditional the same type.
            out_value = 0 == in_right ? BigInt(0) : BigInt(in_left / in_right);
            return 0 == in_right ? "InvalidArgumentParam(Divide)" : "";
        default:
            out_value = 0 == in_right ? BigInt(0) : BigInt(in_left % in_right);
            return 0 == in_right ? "InvalidArgumentParam(Modulus)" : "";
        }
    }

    // "Key(first parameter)"; for a product overflow only the key, as the
    // parameter tells whether a row or the sum of the rows overflowed.
    std::string Failure(char in_op, const ErrorException& in_error)
    {
        const std::string key = Narrow(in_error.GetMessageKeyOrText());
        if ('*' == in_op)
        {
            const std::string step = Narrow(in_error.GetMessageParams().at(0));
            // The parameter is checked here because it is dropped from the returned text; without
            // this check a wrong step name would go unnoticed.
            EXPECT_TRUE("Multiply" == step || "Add" == step) << step;
            return key;
        }
        return key + "(" + Narrow(in_error.GetMessageParams().at(0)) + ")";
    }

    // Runs ten operations per call: five operators in two forms. in_bigRight must hold the same
    // value as in_right, since the expected results are computed from it alone.
    template <typename Rhs>
    void CheckAllForms(const LargeInteger& in_left, const Rhs& in_right, const BigInt& in_bigRight)
    {
        const BigInt left = ToBig(in_left);
        for (const char* op = OPERATORS; *op != '\0'; ++op)
        {
            for (bool inPlace : { true, false })
            {
                BigInt expected;
                const std::string failure = Expected(*op, left, in_bigRight, expected);
                SCOPED_TRACE(::testing::Message() << left << ' ' << *op << ' ' << in_bigRight
                                                  << (inPlace ? " in place" : " constant"));
                try
                {
                    // If Apply throws, the three expectations below are skipped and the catch
                    // block decides. If it returns although a failure was due, the comparison of
                    // failure with the empty string reports it.
                    const LargeInteger result = Apply(*op, inPlace, in_left, in_right);
                    EXPECT_EQ("", failure) << "no failure raised";
                    EXPECT_EQ(expected, ToBig(result));
                    EXPECT_TRUE(IsNormalised(result));
                }
                catch (const ErrorException& e)
                {
                    // An exception where success was due also fails here, because failure is then
                    // empty and the text built from the exception is not.
                    EXPECT_EQ(failure, Failure(*op, e));
                }
            }
        }
    }
}

TEST(LargeIntegerArithmetic, EveryOperatorFormAgreesWithReference)
{
    RandomLargeIntegers random(20240611);
    // Each round checks one left operand against three right operand types, 30 operations in all,
    // so the loop performs 45,000.
    for (int i = 0; i < 1500; ++i)
    {
        // Word counts are drawn so that sums and products often land near
        // 448 bits and divisors are as often longer as shorter.
        const LargeInteger left = random.Any();
        const LargeInteger right = random.Any();
        CheckAllForms(left, right, ToBig(right));

        const unsigned int word = random.Word();
        CheckAllForms(left, word, BigInt(word));

        const unsigned long long wide = random.Wide();
        CheckAllForms(left, wide, BigInt(wide));
    }
}

TEST(LargeIntegerArithmetic, ProductsAndSumsAtTheWidthLimit)
{
    RandomLargeIntegers random(7);
    for (int i = 0; i < 1500; ++i)
    {
        // Products of 14 or 15 words, and sums of two full-width values.
        const unsigned int leftWords = 1 + random.Below(LargeInteger::MAX_WORDS);
        // With Below(2) giving 0 or 1, the two word counts add up to 15 or 14: five left words get
        // ten or nine right words. Fourteen left words and a draw of 1 leave 0, which max raises
        // to 1. The subtraction is unsigned, so leftWords must not exceed 14 or it could wrap.
        const unsigned int rightWords = std::max(1u, std::min(14u, 15u - leftWords - random.Below(2)));
        const LargeInteger left = random.WithWords(leftWords);
        const LargeInteger factor = random.WithWords(rightWords);
        CheckAllForms(left, factor, ToBig(factor));
        // Two operands of full width let a sum carry out of the highest word, which must raise the
        // Add failure, and also give divisions with equally long operands.
        const LargeInteger full = random.WithWords(LargeInteger::MAX_WORDS);
        const LargeInteger other = random.WithWords(LargeInteger::MAX_WORDS);
        CheckAllForms(full, other, ToBig(other));
    }
}

TEST(LargeIntegerArithmetic, LongDivisionHardCases)
{
    // Operands are kept as text because most are too wide for a built-in integer; BigInt parses
    // them, including the 0x prefix.
    struct Case
    {
        const char* dividend;
        const char* divisor;
    };
    // Hexadecimal operands: several need the add-back step (the estimated
    // quotient word is one too large even after its correction), one with a
    // divisor whose top bit is set (no normalising shift), and some whose
    // first estimate reaches 2^32.
    const Case cases[] = {
        { "0x10000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000", "0x10000000000000001" },
        { "0xfffffffe0000000100000001fffffffffffffffe00000001ffffffff", "0xffffffff00000000fffffffe" },
        { "0xfffffffffffffffefffffffefffffffffffffffe7fffffff", "0x100000001000000010000000180000000" },
        { "0x1000000007fffffff7fffffff00000000", "0x17ffffffffffffffffffffffe" },
        { "0x8000000080000000000080008000000000000000ffffffff00000000", "0x80000000800000008000" },
        { "0xfffffffffffffffffffffffe00008000", "0x800000008000000080000000" },
        { "0x1ffffffff7fffffff000000007fffffff7ffffffffffffffe", "0x80000000800000007fffffff80000000fffffffe" },
        { "0x7fffffff800000000000000000000000", "0x800000000000000000000001" },
        { "0xffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff", "0xffffffffffffffff" },
        { "0x80000000000000000000000000000000", "0x8000000000000001" },
    };
    for (const Case& c : cases)
    {
        const BigInt dividend(c.dividend);
        const BigInt divisor(c.divisor);
        const LargeInteger quotient = FromBig(dividend) / FromBig(divisor);
        const LargeInteger remainder = FromBig(dividend) % FromBig(divisor);
        EXPECT_EQ(dividend / divisor, ToBig(quotient)) << c.dividend << " / " << c.divisor;
        EXPECT_EQ(dividend % divisor, ToBig(remainder)) << c.dividend << " % " << c.divisor;
        EXPECT_TRUE(IsNormalised(quotient));
        EXPECT_TRUE(IsNormalised(remainder));
        // Quotient and remainder come from two separate calls, so this identity also ties the two
        // results to each other.
        EXPECT_EQ(dividend, ToBig(quotient) * divisor + ToBig(remainder));
    }

    // (2^64 + 5) / (2^32 + 1) is not exact: 4,294,967,295 remainder 6.
    const LargeInteger dividend = FromBig((BigInt(1) << 64) + 5);
    // Here the divisor is a built-in 64-bit value, unlike the LargeInteger divisors in the loop.
    // The numbers follow from 4,294,967,295 * (2^32 + 1) = 2^64 - 1, which leaves 6.
    EXPECT_TRUE(dividend / ((1ull << 32) + 1) == 4294967295u);
    EXPECT_TRUE(dividend % ((1ull << 32) + 1) == 6u);
}

TEST(LargeIntegerArithmetic, SpecialOperands)
{
    // The largest value that fits: adding 1 must fail, while adding zero in either type must not
    // be mistaken for an overflow.
    const LargeInteger max = FromBig(Limit448() - 1);
    const LargeInteger twoTo64 = FromBig(BigInt(1) << 64);

    EXPECT_THROW(max + 1u, SupportException);
    EXPECT_TRUE((max + 0u) == max);
    EXPECT_TRUE((max + LargeInteger()) == max);

    // The addition and subtraction must cancel without disturbing the third word, which holds the
    // single set bit of 2^64.
    const LargeInteger a = twoTo64 + 1u - 1u;
    EXPECT_EQ(3, a.GetUsedWordCount());
    EXPECT_TRUE(a == twoTo64);
    // The borrow runs through both low words and clears the third, so the used count has to shrink
    // from 3 to 2.
    EXPECT_EQ(2, (twoTo64 - 1u).GetUsedWordCount());
    EXPECT_EQ(BigInt("99999999999999999999"), ToBig(FromBig(BigInt("100000000000000000000")) - 1u));

    const LargeInteger five(5u);
    // Zero is represented by a used count of 0, not by one word holding zero.
    EXPECT_EQ(0, (five - five).GetUsedWordCount());
    // Both operands have two words and the same high word, so only the lowest word shows that the
    // right one is larger.
    EXPECT_THROW(FromBig(BigInt(1) << 32) - FromBig((BigInt(1) << 32) + 1), InvalidArgumentException);
    EXPECT_THROW(LargeInteger() - 1u, InvalidArgumentException);

    // 2 * 2^447 is 2^448, the smallest product that no longer fits.
    EXPECT_THROW(LargeInteger(2u) * FromBig(BigInt(1) << 447), SupportException);
    // One word times fourteen words can still fit, so overflow cannot be judged from the word
    // counts alone. Both operand orders are tried.
    EXPECT_TRUE((LargeInteger(1u) * max) == max);
    EXPECT_TRUE((max * LargeInteger(1u)) == max);
    // The product must drop to a count of 0 although the other operand fills the whole width.
    EXPECT_EQ(0, (LargeInteger() * max).GetUsedWordCount());
    EXPECT_EQ(0, (max * 0ull).GetUsedWordCount());

    EXPECT_THROW(LargeInteger(7u) / 0u, InvalidArgumentException);
    EXPECT_THROW(LargeInteger(7u) % LargeInteger(), InvalidArgumentException);
    EXPECT_TRUE((LargeInteger() / 5u) == 0u);
    EXPECT_TRUE((LargeInteger(2u) / 1ull) == 2u);

    // Operands that alias the target.
    LargeInteger x = FromBig(BigInt("123456789012345678901234567890"));
    // The right operand is the target itself, so an operator taking it by reference must not
    // overwrite words it still has to read.
    x *= x;
    EXPECT_EQ(BigInt("123456789012345678901234567890") * BigInt("123456789012345678901234567890"), ToBig(x));
    x /= x;
    EXPECT_TRUE(x == 1u);
    // A new value is needed because the division above left x at 1. The next steps double 2^200 to
    // 2^201 and then reduce it to zero.
    x = FromBig(BigInt(1) << 200);
    x += x;
    EXPECT_EQ(BigInt(1) << 201, ToBig(x));
    x %= x;
    EXPECT_TRUE(x == 0u);
}

TEST(LargeIntegerArithmetic, ErrorParameters)
{
    // described is only the expected beginning of the text, as the argument errors end in a line
    // number that changes whenever the checked source is edited.
    struct Case
    {
        const char* name;
        std::function<void()> operation;
        std::string described;
    };
    const LargeInteger max = FromBig(Limit448() - 1);
    // The results of the expressions are discarded because only the exception matters. The first
    // two lambdas hold max by reference and are called while it is still in scope.
    const Case cases[] = {
        { "add", [&] { max + LargeInteger(1u); }, "TDWNumericArithmeticError(Add)" },
        { "multiply row", [&] { max * 2u; }, "TDWNumericArithmeticError(Multiply)" },
        { "subtract", [] { LargeInteger(1u) - 2u; }, "InvalidArgumentParam(Subtract,typeddata/LargeInteger," },
        { "divide", [] { LargeInteger(1u) / LargeInteger(); }, "InvalidArgumentParam(Divide,typeddata/LargeInteger," },
        { "modulus", [] { LargeInteger(1u) % 0ull; }, "InvalidArgumentParam(Modulus,typeddata/LargeInteger," },
    };
    for (const Case& c : cases)
    {
        try
        {
            c.operation();
            ADD_FAILURE() << c.name << ": nothing raised";
        }
        catch (const ErrorException& e)
        {
            const std::string described = Describe(e);
            // Position 0 means that the text starts with the expected part; finding it further
            // along would not be enough.
            EXPECT_EQ(0u, described.find(c.described)) << c.name << ": " << described;
            EXPECT_EQ(Kolvo::Support::DIAG_GENERAL_ERROR, e.GetStateKey());
            EXPECT_EQ(3, e.GetComponentId());
            // The arithmetic errors carry no source path and therefore no third parameter to look
            // at.
            if (described.find("typeddata/") != std::string::npos)
            {
                // The third parameter is the line of the check.
                const std::string line = Narrow(e.GetMessageParams().at(2));
                // Needed besides the digit check, since searching an empty string for a non-digit
                // also gives npos and would pass.
                EXPECT_FALSE(line.empty());
                EXPECT_EQ(std::string::npos, line.find_first_not_of("0123456789")) << line;
            }
        }
    }
}

TEST(LargeIntegerArithmetic, ComparisonsAgreeWithReference)
{
    RandomLargeIntegers random(99);
    // The generic right parameter keeps the operand's own type, so signed and unsigned built-in
    // values are compared without first being turned into a LargeInteger here.
    auto check = [](const LargeInteger& in_left, const auto& in_right, const BigInt& in_bigRight) {
        const BigInt left = ToBig(in_left);
        EXPECT_EQ(left < in_bigRight, in_left < in_right) << left << " < " << in_bigRight;
        EXPECT_EQ(left > in_bigRight, in_left > in_right) << left << " > " << in_bigRight;
        EXPECT_EQ(left == in_bigRight, in_left == in_right) << left << " == " << in_bigRight;
        EXPECT_EQ(left <= in_bigRight, in_left <= in_right) << left << " <= " << in_bigRight;
        EXPECT_EQ(left >= in_bigRight, in_left >= in_right) << left << " >= " << in_bigRight;
        EXPECT_EQ(left != in_bigRight, in_left != in_right) << left << " != " << in_bigRight;
    };
    for (int i = 0; i < 3000; ++i)
    {
        // Small values make equal and neighbouring operands common.
        const LargeInteger left = random.WithWords(random.Below(4));
        // Odd rounds compare a value with its own copy, which guarantees equal operands; even
        // rounds draw independently.
        const LargeInteger right = i % 2 == 0 ? random.WithWords(random.Below(4)) : left;
        check(left, right, ToBig(right));
        // Compare is held to exactly -1, 0 or 1, not merely to the right sign.
        EXPECT_EQ(ToBig(left) < ToBig(right) ? -1 : (ToBig(left) > ToBig(right) ? 1 : 0), left.Compare(right));

        // Every third round reuses the lowest word of left, which is equal to left if it has at
        // most one word and otherwise differs only in the higher words.
        const unsigned int word = i % 3 == 0 ? left.GetWords()[0] : random.Word();
        check(left, word, BigInt(word));
        // Words from 2^31 upwards become negative: 4,294,967,295 turns into -1, which must compare
        // below every left value, zero included.
        const int signedWord = static_cast<int>(word);
        check(left, signedWord, BigInt(signedWord));
        // The two lowest words are joined with the second one on top, giving equality whenever
        // left fits in 64 bits.
        const unsigned long long wide = i % 3 == 0 ? ((static_cast<unsigned long long>(left.GetWords()[1]) << 32) | left.GetWords()[0]) : random.Wide();
        check(left, wide, BigInt(wide));
        const long long signedWide = static_cast<long long>(wide);
        check(left, signedWide, BigInt(signedWide));
    }
    // A two-word value is above every 32-bit operand; zero equals int 0.
    EXPECT_TRUE(LargeInteger(4294967296ull) > UINT_MAX);
    // If -1 were converted to unsigned it would become the largest value and this comparison would
    // be false.
    EXPECT_TRUE(LargeInteger() > -1);
    EXPECT_TRUE(LargeInteger() > -1ll);
    EXPECT_TRUE(LargeInteger() == 0);
    EXPECT_TRUE(FromBig(Limit448() - 1) > LLONG_MIN);
}

TEST(LargeIntegerArithmetic, ConstructionAndAssignment)
{
    // Words are stored lowest first, so this is 1 + 2 * 2^32 + 3 * 2^64.
    const unsigned int words[LargeInteger::MAX_WORDS] = { 1, 2, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 };
    EXPECT_EQ(3, LargeInteger(words).GetUsedWordCount());
    // A count that includes zero words is trimmed to the highest non-zero word.
    EXPECT_EQ(3, LargeInteger(words, 6).GetUsedWordCount());
    // A count below the number of non-zero words cuts the value off: the 3 is left out.
    EXPECT_EQ(2, LargeInteger(words, 2).GetUsedWordCount());
    // The array has only MAX_WORDS elements, so the count must be refused before any word is read.
    EXPECT_THROW(LargeInteger(words, 15), InvalidArgumentException);

    // The first argument is the word count. The nines lie beyond it and must leave no trace, so
    // the value is 8 * 2^32 + 7 = 34,359,738,375.
    const LargeInteger listed(2, 7u, 8u, 9u, 9u, 9u, 9u, 9u, 9u, 9u, 9u, 9u, 9u, 9u, 9u);
    EXPECT_EQ((BigInt(8) << 32) + 7, ToBig(listed));
    EXPECT_TRUE(IsNormalised(listed));

    EXPECT_EQ(0, LargeInteger(static_cast<unsigned char>(0)).GetUsedWordCount());
    EXPECT_EQ(1, LargeInteger(static_cast<unsigned short>(65535)).GetUsedWordCount());
    EXPECT_EQ(2, LargeInteger(1ull << 32).GetUsedWordCount());

    LargeInteger value;
    // Assigning a signed value stores its magnitude and drops the sign. LLONG_MIN is the hard
    // case, as its magnitude 2^63 has no positive long long.
    value = LLONG_MIN;
    EXPECT_EQ(BigInt(1) << 63, ToBig(value));
    EXPECT_EQ(2, value.GetUsedWordCount());
    value = -1ll;
    // The magnitude is 1, so the count must fall from the two words of the previous value.
    EXPECT_EQ(1, value.GetUsedWordCount());
    value = INT_MIN;
    EXPECT_EQ(BigInt(1) << 31, ToBig(value));
    value = -5;
    EXPECT_TRUE(value == 5u);
    value = 0ull;
    EXPECT_EQ(0, value.GetUsedWordCount());
    // Clear acts on what Copy returns, which has to be value itself for the checks below to hold.
    value.Copy(listed).Clear();
    EXPECT_TRUE(IsNormalised(value));
    EXPECT_TRUE(value == 0u);

    // Fourteen 4-byte words take 56 bytes; the 2-byte count follows and alignment rounds 58 up to
    // 60. CopyToAndValidate depends on this layout when it patches the count.
    static_assert(sizeof(LargeInteger) == 60, "image size");
}

TEST(LargeIntegerArithmetic, NarrowingGetters)
{
    // value is a magnitude and negate supplies the sign separately, because LargeInteger itself
    // holds no sign.
    struct Case
    {
        BigInt value;
        bool negate;
        long long expected;
        bool overflow;
    };
    // One table per width: limits, one past them, and values beyond 64 bits.
    const Case int8Cases[] = { { 127, false, 127, false }, { 128, false, 0, true }, { 128, true, -128, false },
                               { 129, true, 0, true }, { 0, true, 0, false }, { BigInt(1) << 70, false, 0, true } };
    for (const Case& c : int8Cases)
    {
        // Starting from the opposite of the expected flag exposes a getter that leaves the flag
        // unwritten.
        bool overflow = !c.overflow;
        EXPECT_EQ(c.expected, FromBig(c.value).GetInt8(c.negate, overflow)) << c.value;
        EXPECT_EQ(c.overflow, overflow) << c.value;
    }
    const Case int16Cases[] = { { 32767, false, 32767, false }, { 32768, false, 0, true },
                                { 32768, true, -32768, false }, { 32769, true, 0, true } };
    for (const Case& c : int16Cases)
    {
        bool overflow = !c.overflow;
        EXPECT_EQ(c.expected, FromBig(c.value).GetInt16(c.negate, overflow)) << c.value;
        EXPECT_EQ(c.overflow, overflow) << c.value;
    }
    const Case int32Cases[] = { { INT_MAX, false, INT_MAX, false }, { BigInt(1) << 31, false, 0, true },
                                { BigInt(1) << 31, true, INT_MIN, false }, { (BigInt(1) << 31) + 1, true, 0, true },
                                { BigInt(1) << 32, false, 0, true } };
    for (const Case& c : int32Cases)
    {
        bool overflow = !c.overflow;
        EXPECT_EQ(c.expected, FromBig(c.value).GetInt32(c.negate, overflow)) << c.value;
        EXPECT_EQ(c.overflow, overflow) << c.value;
    }
    // On overflow the 64-bit getter still gives the low 64 bits when the
    // value has no more, 0 otherwise.
    const Case int64Cases[] = { { LLONG_MAX, false, LLONG_MAX, false },
                                { BigInt(1) << 63, true, LLONG_MIN, false },
                                { BigInt(1) << 63, false, LLONG_MIN, true },
                                { BigInt("18446744073709551615"), true, 1, true },
                                { BigInt("18446744073709551615"), false, -1, true },
                                { BigInt(1) << 64, false, 0, true },
                                { 5, true, -5, false } };
    for (const Case& c : int64Cases)
    {
        bool overflow = !c.overflow;
        EXPECT_EQ(c.expected, FromBig(c.value).GetInt64(c.negate, overflow)) << c.value;
        EXPECT_EQ(c.overflow, overflow) << c.value;
    }

    // One flag serves all the calls below, with expectations alternating between true and false,
    // so each getter must both set and reset it.
    bool overflow = false;
    EXPECT_EQ(0, LargeInteger(256u).GetUInt8(overflow));
    EXPECT_TRUE(overflow);
    EXPECT_EQ(255, LargeInteger(255u).GetUInt8(overflow));
    EXPECT_FALSE(overflow);
    // The unsigned getters keep the low bits on overflow, whereas the narrow signed ones above
    // return 0.
    EXPECT_EQ(0x2345, LargeInteger(0x12345u).GetUInt16(overflow));
    EXPECT_TRUE(overflow);
    EXPECT_EQ(0xFFFFFFFFu, LargeInteger(0xFFFFFFFFu).GetUInt32(overflow));
    EXPECT_FALSE(overflow);
    EXPECT_EQ(1u, FromBig((BigInt(1) << 32) + 1).GetUInt32(overflow));
    EXPECT_TRUE(overflow);
    EXPECT_EQ(~0ull, FromBig((BigInt(1) << 64) - 1).GetUInt64(overflow));
    EXPECT_FALSE(overflow);
    // The low 64 bits survive even though the value has a third word, unlike with GetInt64.
    EXPECT_EQ(7ull, FromBig((BigInt(1) << 64) + 7).GetUInt64(overflow));
    EXPECT_TRUE(overflow);
}

TEST(LargeIntegerArithmetic, CopyToAndValidate)
{
    const LargeInteger value = FromBig((BigInt(0x33333333) << 64) + (BigInt(0x22222222) << 32) + 0x11111111);
    // The fill pattern occurs nowhere in the value, so bytes that CopyTo did not write remain
    // recognisable.
    unsigned int buffer[4] = { 0xAAAAAAAAu, 0xAAAAAAAAu, 0xAAAAAAAAu, 0xAAAAAAAAu };
    // Passed in as the room in bytes and returned as the bytes written. Six bytes hold one and a
    // half words, so the copy is cut short and CopyTo returns true.
    unsigned long long length = 6;
    EXPECT_TRUE(value.CopyTo(buffer, length));
    EXPECT_EQ(6u, length);
    unsigned char bytes[16];
    std::memcpy(bytes, buffer, sizeof(bytes));
    // Byte 5 is the last one copied and belongs to the second word; byte 6 must still show the
    // fill pattern.
    EXPECT_EQ(0x22, bytes[5]);
    EXPECT_EQ(0xAA, bytes[6]);

    // With room to spare CopyTo returns false and lowers length to the 12 bytes of the three used
    // words.
    length = 16;
    EXPECT_FALSE(value.CopyTo(buffer, length));
    EXPECT_EQ(12u, length);
    EXPECT_EQ(0x33333333u, buffer[2]);

    EXPECT_NO_THROW(value.Validate());
    // A raw image with a count above fourteen words.
    LargeInteger image;
    unsigned char raw[sizeof(LargeInteger)];
    // The image is altered as raw bytes because the constructor rejects a count of 15.
    std::memcpy(raw, &image, sizeof(raw));
    const unsigned short badCount = 15;
    // Offset 56 lies just behind the fourteen 4-byte words, where the used count is stored.
    std::memcpy(raw + 56, &badCount, sizeof(badCount));
    std::memcpy(static_cast<void*>(&image), raw, sizeof(raw));
    // The empty parentheses mean that this failure carries no parameters.
    EXPECT_EQ("InvalidNumeric()", FailureOf([&] { image.Validate(); }));
}
