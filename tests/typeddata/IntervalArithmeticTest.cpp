// Interval arithmetic: the worked examples as one table, each checked twice,
// against its expected text and against an oracle that computes the same
// operation on the value's signed count in the smallest unit (fraction units
// of 10^-p seconds for the classes with seconds) with 64-bit integers; then
// random operands against the same oracle, every factor type, and division
// by zero.
#include "IntervalTestSupport.h"
#include "ValueTestSupport.h"

#include "typeddata/TDWExactNumericType.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <random>
#include <string>

namespace KolvoValueTest
{
namespace
{
    // The operation picks how the right text of a row is read: ADD, SUB and ADD_ASSIGN take it as
    // an interval, MUL and DIV as a number. ADD_ASSIGN differs from ADD only for the classes
    // without seconds, because Compute sends both to Add for the others. Failure traces print the
    // enumerator as an integer, counted from 0.
    enum class Op
    {
        ADD,
        SUB,
        ADD_ASSIGN,
        MUL,
        DIV
    };

    // One worked example, run for the class that kind selects. When raises is Nothing() both the
    // text and the oracle are compared; otherwise expected is left empty and ignored, and the
    // oracle has to show a real overflow.
    struct Row
    {
        Kind kind;
        const char* left;
        Op op;
        // An interval for the sums; for products and quotients an integer,
        // a number with a point (a double) or 'e' and a number (an exact numeric).
        const char* right;
        // Passed to the operation unchanged, while parsing, printing and the oracle use it clamped
        // to 0..9. The rows with -3 and 12 rely on that difference.
        short precision;
        const char* expected;
        Raised raises;
    };

    // PowerOfTen and the parsing need a digit count within 0..9, so -3 becomes 0 and 12 becomes 9.
    // Since the operation itself receives the raw value, a row such as 7 / 2 at 12 gives
    // 3.500000000 only if the class limits the precision in the same way.
    int Clamp(short in_precision)
    {
        return std::clamp<int>(in_precision, 0, 9);
    }

    // A factor's text as a fraction num / den.
    void Rational(const char* in_text, long long& out_numerator, long long& out_denominator)
    {
        // Only the 'e' marker is dropped; a minus stays in the text and ends up in the numerator.
        // So "e-1.1" becomes -11 / 10.
        std::string text = ('e' == in_text[0]) ? in_text + 1 : in_text;
        out_denominator = 1;
        const size_t point = text.find('.');
        if (std::string::npos != point)
        {
            // The digits after the point give the power of ten: "1.5" has one, so the denominator
            // is 10. The count has to be taken before the point is erased, since erasing shortens
            // the text. The fraction is not reduced, so "7.0" stays 70 / 10.
            out_denominator = PowerOfTen(static_cast<int>(text.size() - point - 1));
            text.erase(point, 1);
        }
        // stoll reads base 10 by default, so the leading zero that "0.5" leaves behind as "05"
        // does not turn it into an octal number.
        out_numerator = std::stoll(text);
    }

    // Toward zero, like every truncation of the arithmetic.
    long long Scale(long long in_value, long long in_numerator, long long in_denominator)
    {
        long long product = 0;
        // A non-fatal expectation is needed because gtest's ASSERT forms cannot be used in a
        // function that returns a value. On overflow the test is marked as failed and the wrapped
        // product is still divided.
        EXPECT_FALSE(__builtin_mul_overflow(in_value, in_numerator, &product)) << "the oracle needs more than 64 bits";
        // Multiplying before dividing keeps the digits: 7 * -2.5 is 7 * -25 = -175, and -175 / 10
        // truncates to -17. Dividing 7 by 10 first would give 0.
        return product / in_denominator;
    }

    // Reads an operand with throwing switched on, so a mistyped row cannot slip through as a
    // half-parsed value.
    template <typename X>
    X Parse(const char* in_text, int in_precision)
    {
        X value;
        if constexpr (IntervalSpec<X>::HAS_FRACTION)
        {
            // The form with precisions scales the fraction to 10^-p, so ".5" at 3 is stored as
            // 500, where the plain form would store 5. CountOf depends on that scaling. An operand
            // with more fraction digits than the clamped precision is refused, so the rows have to
            // keep within it.
            value.Set(in_text, std::strlen(in_text), 9, in_precision, true);
        }
        else
        {
            value.Set(in_text, true);
        }
        return value;
    }

    // Prints at the clamped precision, so the cast to unsigned short cannot change the value. A
    // zero fraction prints without a point, which is why some expected texts at precision 6 end in
    // the seconds.
    template <typename X>
    std::string Text(const X& in_value, int in_precision)
    {
        if constexpr (IntervalSpec<X>::HAS_FRACTION)
        {
            return in_value.ToString(static_cast<unsigned short>(in_precision));
        }
        else
        {
            return in_value.ToString();
        }
    }

    // Hides the difference between the two families: the classes with seconds take a precision
    // through Multiply and Divide, the others use the operators and in_precision has no effect on
    // them. The factor keeps its own type N, so the overload chosen is the one under test.
    template <typename X, typename N>
    X Product(const X& in_left, const N& in_factor, bool in_divide, short in_precision)
    {
        if constexpr (IntervalSpec<X>::HAS_FRACTION)
        {
            return in_divide ? in_left.Divide(in_factor, in_precision) : in_left.Multiply(in_factor, in_precision);
        }
        else
        {
            return in_divide ? in_left / in_factor : in_left * in_factor;
        }
    }

    // Runs the operation of one row. Apply calls it inside RaisedBy, so whatever it throws is
    // compared with the row's expected error.
    template <typename X>
    X Compute(const X& in_left, const Row& in_row)
    {
        const int precision = Clamp(in_row.precision);
        switch (in_row.op)
        {
        case Op::ADD:
        case Op::SUB:
        case Op::ADD_ASSIGN:
        {
            // Both operands are read at the same clamped precision, which gives their fractions
            // the same unit.
            const X right = Parse<X>(in_row.right, precision);
            if constexpr (IntervalSpec<X>::HAS_FRACTION)
            {
                // The raw precision goes in here, not the clamped one used for parsing.
                return (Op::SUB == in_row.op) ? in_left.Subtract(right, in_row.precision)
                                              : in_left.Add(right, in_row.precision);
            }
            else
            {
                // The left operand is const, so += works on a copy. It needs its own path because
                // its zeros differ from those of +: in the rows 1-06 + -1-06 gives "0-00", while
                // += with the same operands gives "-0-00", a zero with the sign of the right
                // operand.
                X sum = in_left;
                return (Op::SUB == in_row.op) ? in_left - right : (Op::ADD == in_row.op) ? in_left + right : (sum += right);
            }
        }
        // The default label shares this branch so that each path through the switch returns a
        // value.
        case Op::MUL:
        case Op::DIV:
        default:
        {
            const bool divide = (Op::DIV == in_row.op);
            // This test has to come before the search for a point: "e1.1" contains one too, and
            // stod would throw on the leading 'e'.
            if ('e' == in_row.right[0])
            {
                return Product(in_left, TDWExactNumericType(in_row.right + 1, true), divide, in_row.precision);
            }
            // The point selects the factor's type, not its value. One day divided by "7", "7.0"
            // and "e7" goes through three different overloads, and the rows expect 0
            // 03:25:42.857142 from each.
            if (nullptr != std::strchr(in_row.right, '.'))
            {
                return Product(in_left, std::stod(in_row.right), divide, in_row.precision);
            }
            return Product(in_left, std::stoll(in_row.right), divide, in_row.precision);
        }
        }
    }

    // What one row produced, free of the class type so that Dispatch can return it for each kind.
    // After an error, text stays empty and count stays 0, while the oracle fields are still filled
    // in.
    struct Outcome
    {
        Raised raises;
        std::string text;
        long long count = 0;
        long long oracle = 0;
        // The oracle's leading field, to confirm the overflow rows.
        long long oracleLeading = 0;
    };

    // A class template rather than a function template because Dispatch takes a template template
    // parameter, which a function template cannot be.
    template <typename X>
    struct Apply
    {
        static Outcome Run(const Row& in_row)
        {
            const int precision = Clamp(in_row.precision);
            // Parsed outside RaisedBy, so an error in the left operand fails the test instead of
            // passing for the error the row expects.
            const X left = Parse<X>(in_row.left, precision);
            Outcome outcome;
            outcome.raises = RaisedBy([&] {
                const X result = Compute(left, in_row);
                outcome.text = Text(result, precision);
                // CountOf works in 128 bits; the cast keeps the value because the rows pair large
                // leading fields with precision 0 and high precisions with small values. A new row
                // has to stay within 64 bits as well.
                outcome.count = static_cast<long long>(CountOf(result, precision));
            });

            const long long leftCount = static_cast<long long>(CountOf(left, precision));
            switch (in_row.op)
            {
            case Op::ADD:
            case Op::ADD_ASSIGN:
            case Op::SUB:
            {
                // The right operand is parsed a second time because the copy in Compute is local
                // to it. The signed counts make the oracle a plain 64-bit sum: 1-06 minus 2-00 is
                // 18 - 24 = -6 months.
                const long long right = static_cast<long long>(CountOf(Parse<X>(in_row.right, precision), precision));
                outcome.oracle = (Op::SUB == in_row.op) ? leftCount - right : leftCount + right;
                break;
            }
            case Op::MUL:
            case Op::DIV:
            {
                long long numerator = 0;
                long long denominator = 0;
                // A DIV row needs a nonzero factor, because the numerator becomes the oracle's
                // divisor below. Division by zero has a test of its own.
                Rational(in_row.right, numerator, denominator);
                // Dividing by n / d is multiplying by d / n, so the two are swapped: 1-06 / 0.5 is
                // 18 * 10 / 5 = 36 months, or 3-00.
                outcome.oracle = (Op::MUL == in_row.op) ? Scale(leftCount, numerator, denominator)
                                                        : Scale(leftCount, denominator, numerator);
                break;
            }
            }
            // The number of smallest units in one leading unit: 12 for year to month, 86400 for
            // day to second at precision 0, and 86400000 at precision 3.
            const long long unit = UnitsOf<X>()[0] * (IntervalSpec<X>::HAS_FRACTION ? PowerOfTen(precision) : 1);
            // The magnitude is what matters, so the sign is dropped before the division. 1-00 *
            // 1000000000 is 12000000000 months, and divided by 12 the leading field is 1000000000,
            // one more than nine digits hold.
            outcome.oracleLeading = (outcome.oracle < 0 ? -outcome.oracle : outcome.oracle) / unit;
            return outcome;
        }
    };

    // A product that does not fit is reported with the parameter "*". The division test uses the
    // same key and code with "/", so the parameter is what tells the two apart.
    const Raised OVERFLOW_PRODUCT = Error("IntervalArithOverflow", "22008", { "*" });

    // A sum out of range is reported differently from a product: under the interval class's own
    // key, with the text of the impossible result as its parameter, such as "1000000000-00".
    Raised ValueError(const char* in_key, const char* in_param)
    {
        return Error(in_key, "22007", { in_param });
    }

    // The text check catches what the count cannot see, mainly the sign of a zero, and the count
    // check catches an expected text that was worked out wrongly.
    TEST(IntervalArithmeticTest, WorkedExamples)
    {
        // The rows fix two rules besides the values. Products and quotients are truncated toward
        // zero: 1-06 * 1.1 is 19.8 months and gives 1-07, and 1:30 / 4 is 22.5 minutes and gives
        // 0:22. Zeros keep or lose their sign by operation: + and - give a plain zero, while -5.5
        // * 0 gives "-0".
        const Row rows[] = {
            // Year to month and single field.
            { Kind::YM, "1-06", Op::ADD, "-2-00", 0, "-0-06", Nothing() },
            { Kind::YM, "1-06", Op::ADD, "-1-06", 0, "0-00", Nothing() },
            { Kind::YM, "1-06", Op::ADD_ASSIGN, "-1-06", 0, "-0-00", Nothing() },
            { Kind::YM, "-1-06", Op::ADD_ASSIGN, "1-06", 0, "0-00", Nothing() },
            { Kind::YM, "1-06", Op::SUB, "2-00", 0, "-0-06", Nothing() },
            { Kind::YM, "999999999-00", Op::ADD, "0-01", 0, "999999999-01", Nothing() },
            { Kind::YM, "999999999-11", Op::ADD, "0-01", 0, "", ValueError("InvalidYearMonthIntervalValue", "1000000000-00") },
            { Kind::YM, "1-06", Op::MUL, "3", 0, "4-06", Nothing() },
            { Kind::YM, "1-06", Op::MUL, "-1", 0, "-1-06", Nothing() },
            { Kind::YM, "1-06", Op::MUL, "1.5", 0, "2-03", Nothing() },
            { Kind::YM, "1-06", Op::MUL, "1.1", 0, "1-07", Nothing() },
            { Kind::YM, "1-06", Op::MUL, "e1.1", 0, "1-07", Nothing() },
            { Kind::YM, "1-06", Op::MUL, "e-1.1", 0, "-1-07", Nothing() },
            { Kind::YM, "1-00", Op::MUL, "1000000000", 0, "", OVERFLOW_PRODUCT },
            { Kind::YM, "1-06", Op::DIV, "4", 0, "0-04", Nothing() },
            { Kind::YM, "1-06", Op::DIV, "-4", 0, "-0-04", Nothing() },
            { Kind::YM, "1-06", Op::DIV, "e0.5", 0, "3-00", Nothing() },
            { Kind::YM, "1-06", Op::DIV, "0.5", 0, "3-00", Nothing() },
            { Kind::SINGLE, "999999999", Op::MUL, "1", 0, "999999999", Nothing() },
            { Kind::SINGLE, "999999999", Op::MUL, "2", 0, "", OVERFLOW_PRODUCT },
            { Kind::SINGLE, "7", Op::DIV, "2", 0, "3", Nothing() },
            { Kind::SINGLE, "-7", Op::DIV, "-2", 0, "3", Nothing() },
            { Kind::SINGLE, "7", Op::MUL, "-2.5", 0, "-17", Nothing() },
            { Kind::SINGLE, "7", Op::MUL, "e-2.5", 0, "-17", Nothing() },
            { Kind::SINGLE, "5", Op::SUB, "8", 0, "-3", Nothing() },
            // Day-time intervals without seconds.
            { Kind::DM, "0 23:59", Op::ADD, "0 00:01", 0, "1 00:00", Nothing() },
            { Kind::DM, "1 00:00", Op::SUB, "0 00:01", 0, "0 23:59", Nothing() },
            { Kind::DH, "1 12", Op::MUL, "2", 0, "3 00", Nothing() },
            { Kind::DH, "1 12", Op::MUL, "-1", 0, "-1 12", Nothing() },
            { Kind::DM, "1 00:01", Op::MUL, "0.5", 0, "0 12:00", Nothing() },
            { Kind::HM, "1:30", Op::DIV, "4", 0, "0:22", Nothing() },
            { Kind::HM, "999999999:59", Op::ADD, "0:01", 0, "", ValueError("InvalidHourMinuteIntervalValue", "1000000000:00") },
            // Intervals with seconds: fraction carries and borrows, signs.
            { Kind::DS, "0 00:00:59.600", Op::ADD, "0 00:00:00.500", 3, "0 00:01:00.100", Nothing() },
            { Kind::DS, "1 02:03:04.5", Op::SUB, "1 02:03:04.5", 1, "0 00:00:00", Nothing() },
            { Kind::DS, "0 00:00:01.2", Op::SUB, "0 00:00:00.5", 1, "0 00:00:00.7", Nothing() },
            { Kind::DS, "0 00:00:00.5", Op::SUB, "0 00:00:01.2", 1, "-0 00:00:00.7", Nothing() },
            { Kind::S, "1.0", Op::SUB, "1.5", 1, "-0.5", Nothing() },
            { Kind::S, "1.5", Op::ADD, "-1.5", 1, "0", Nothing() },
            { Kind::DS, "1 00:00:00", Op::DIV, "7", 6, "0 03:25:42.857142", Nothing() },
            { Kind::DS, "1 00:00:00", Op::DIV, "-2", 6, "-0 12:00:00", Nothing() },
            { Kind::DS, "1 00:00:00", Op::DIV, "e7", 6, "0 03:25:42.857142", Nothing() },
            { Kind::DS, "1 00:00:00", Op::DIV, "7.0", 6, "0 03:25:42.857142", Nothing() },
            { Kind::HS, "-1:00:00.5", Op::MUL, "-1", 1, "1:00:00.5", Nothing() },
            { Kind::S, "-5.5", Op::MUL, "0", 1, "-0", Nothing() },
            { Kind::S, "999999999", Op::MUL, "2", 0, "", OVERFLOW_PRODUCT },
            { Kind::S, "0.600000", Op::MUL, "2", 6, "1.200000", Nothing() },
            { Kind::S, "1.500", Op::MUL, "1.5", 3, "2.250", Nothing() },
            { Kind::S, "1.500", Op::MUL, "e1.5", 3, "2.250", Nothing() },
            { Kind::MS, "1:00.5", Op::MUL, "e-3", 1, "-3:01.5", Nothing() },
            { Kind::S, "5", Op::MUL, "3", -3, "15", Nothing() },
            { Kind::S, "7", Op::DIV, "2", -3, "3", Nothing() },
            { Kind::S, "7", Op::DIV, "2", 12, "3.500000000", Nothing() },
            { Kind::S, "0.000000001", Op::MUL, "3", 12, "0.000000003", Nothing() },
            { Kind::DS, "600000000 00:00:00", Op::ADD, "600000000 00:00:00", 0, "",
              ValueError("InvalidDaySecondIntervalValue", "1200000000 00:00:00") },
        };
        for (const Row& row : rows)
        {
            // Kind and Op are scoped enumerations without a stream operator, hence the casts to
            // int in the trace.
            SCOPED_TRACE(testing::Message() << "kind " << static_cast<int>(row.kind) << ": '" << row.left << "' op "
                                            << static_cast<int>(row.op) << " '" << row.right << "' at "
                                            << row.precision);
            const Outcome outcome = Dispatch<Apply>(row.kind, row);
            EXPECT_EQ(row.raises, outcome.raises);
            // The expected text is compared only when no error is due, because a row that raises
            // has no result to print.
            if (row.raises == Nothing())
            {
                EXPECT_EQ(row.expected, outcome.text);
                EXPECT_EQ(outcome.oracle, outcome.count);
            }
            else
            {
                // The independent count confirms that the result really needs a tenth leading
                // digit, so a row cannot expect an overflow that the arithmetic does not justify.
                EXPECT_GT(outcome.oracleLeading, 999999999LL);
            }
        }
    }

    // Random operands within the valid range against the oracle, exact in
    // 128 bits: sums and differences, and integer products and quotients,
    // with their carries, borrows and signs.
    template <typename X>
    struct Random
    {
        // The generator is taken by reference, so each class continues the sequence where the one
        // before stopped rather than repeating the same draws.
        static void Run(std::mt19937_64& io_random)
        {
            const std::vector<long long> units = UnitsOf<X>();
            const bool hasFraction = IntervalSpec<X>::HAS_FRACTION;
            std::uniform_int_distribution<int> precisions(0, 9);
            std::uniform_int_distribution<int> coin(0, 1);
            std::uniform_int_distribution<long long> factors(-5000, 5000);
            for (int i = 0; i < 2000; ++i)
            {
                // Classes without seconds draw no precision and use 0, which makes the factor 10^p
                // below equal to 1.
                const int precision = hasFraction ? precisions(io_random) : 0;
                const short p = static_cast<short>(precision);
                // Builds a value within range from random fields. The limit is exclusive, so
                // 1000000000 allows leading fields up to 999999999.
                auto make = [&](unsigned long long in_leadingLimit) {
                    std::vector<unsigned int> fields;
                    fields.push_back(static_cast<unsigned int>(io_random() % in_leadingLimit));
                    for (size_t f = 1; f < units.size(); ++f)
                    {
                        // The ratio of neighbouring units is the number of values the inner field
                        // can take: for day to second 86400 / 3600 = 24, so the hour lies in
                        // 0..23.
                        fields.push_back(static_cast<unsigned int>(io_random() % (units[f - 1] / units[f])));
                    }
                    if (hasFraction)
                    {
                        // At precision 0 the modulus is 1 and the fraction is 0. At precision p it
                        // stays below 10^p, as CountOf expects.
                        fields.push_back(static_cast<unsigned int>(io_random() % PowerOfTen(precision)));
                    }
                    // The sign is set whatever the fields are, so a negative zero is possible
                    // here; its count is still 0.
                    return WithFields<X>(fields, 1 == coin(io_random));
                };
                const X a = make(1000000000ULL);
                const X b = make(1000000000ULL);
                // The limit is chosen together with the factors so that the product fits: less
                // than 200000 leading units times at most 5000 stays below 1000000000. Raising
                // either one makes products overflow, which check would then expect to be
                // reported.
                const X small = make(200000ULL);
                const long long k = factors(io_random);
                // 128 bits are needed for the range: day to second at precision 9 has a scale of
                // 8.64 * 10^13, and nearly 10^9 of those exceed a 64-bit integer.
                const __int128 scale = static_cast<__int128>(units[0]) * (hasFraction ? PowerOfTen(precision) : 1);
                // The largest count a valid value can have: the leading field at 999999999 and the
                // rest one short of another leading unit. For year to month that is 999999999 * 12
                // + 11.
                const __int128 limit = static_cast<__int128>(999999999) * scale + scale - 1;
                SCOPED_TRACE(testing::Message() << a.ToString() << " / " << b.ToString() << " / "
                                                << small.ToString() << " k " << k << " p " << precision);

                // Runs one operation and compares both its value and whether it raised. The
                // comparisons inside the lambda are reached only if the operation returns; if it
                // throws, just the check at the end applies.
                auto check = [&](__int128 in_expected, auto in_operation, bool in_checked) {
                    const Raised raised = RaisedBy([&] {
                        const X result = in_operation();
                        // The count is compared in two halves, the leading field and the
                        // remainder, because each fits in a long long when the whole may not.
                        // Division and remainder both carry the sign of the count, so a wrong sign
                        // shows up too.
                        EXPECT_EQ(static_cast<long long>(in_expected / scale),
                                  static_cast<long long>(CountOf(result, precision) / scale));
                        EXPECT_EQ(static_cast<long long>(in_expected % scale),
                                  static_cast<long long>(CountOf(result, precision) % scale));
                    });
                    const bool fits = (in_expected < 0 ? -in_expected : in_expected) <= limit;
                    // An error has to occur exactly when the expected count is beyond the limit.
                    // With in_checked false no error is accepted at all: dividing by a nonzero
                    // integer cannot make the magnitude larger.
                    EXPECT_EQ(fits || !in_checked, raised.key.empty()) << raised;
                };
                const __int128 ca = CountOf(a, precision);
                const __int128 cb = CountOf(b, precision);
                const __int128 cs = CountOf(small, precision);
                if constexpr (IntervalSpec<X>::HAS_FRACTION)
                {
                    check(ca + cb, [&] { return a.Add(b, p); }, true);
                    check(ca - cb, [&] { return a.Subtract(b, p); }, true);
                    check(cs * k, [&] { return small.Multiply(k, p); }, true);
                    // The factors include 0, for which the division raises and the oracle's own ca
                    // / k would be undefined.
                    if (0 != k)
                    {
                        check(ca / k, [&] { return a.Divide(k, p); }, false);
                    }
                }
                else
                {
                    // The same four checks through the operators, which take no precision.
                    check(ca + cb, [&] { return a + b; }, true);
                    check(ca - cb, [&] { return a - b; }, true);
                    check(cs * k, [&] { return small * k; }, true);
                    if (0 != k)
                    {
                        check(ca / k, [&] { return a / k; }, false);
                    }
                }
            }
        }
    };

    TEST(IntervalArithmeticTest, RandomOperandsAgreeWithTheOracle)
    {
        // A fixed seed makes a failure repeatable with the same standard library; the
        // distributions may give other numbers with another one. As all kinds share the generator,
        // changing their order or number changes the operands of those that follow.
        std::mt19937_64 random(20240229);
        // The kinds are listed by hand, so one added to the enumeration is not covered until it is
        // added here as well.
        for (Kind kind : { Kind::YM, Kind::SINGLE, Kind::DH, Kind::DM, Kind::HM, Kind::DS, Kind::HS, Kind::MS, Kind::S })
        {
            SCOPED_TRACE(static_cast<int>(kind));
            Dispatch<Random>(kind, random);
        }
    }

    // Every factor type gives the same result as the 64-bit forms.
    template <typename X, typename N>
    void ExpectSameAsWide(const X& in_value, N in_factor)
    {
        using Wide = std::conditional_t<std::is_floating_point_v<N>,
                                        double,
                                        std::conditional_t<std::is_signed_v<N>, long long, unsigned long long>>;
        // Widens the factor to the largest type of its own family: float to double, signed
        // integers to long long, unsigned ones to unsigned long long. Keeping the signedness
        // matters, since -3 taken as unsigned would be a huge factor.
        const Wide wide = static_cast<Wide>(in_factor);
        // The precision 3 counts only for the classes with seconds; Product ignores it for the
        // others.
        EXPECT_EQ(Product(in_value, wide, false, 3), Product(in_value, in_factor, false, 3));
        EXPECT_EQ(Product(in_value, wide, true, 3), Product(in_value, in_factor, true, 3));
    }

    // Unsigned types get 3 and signed ones -3, so that a narrow negative factor has to keep its
    // sign when it is widened.
    template <typename X>
    void ExpectEveryFactorType(const X& in_value)
    {
        SCOPED_TRACE(in_value.ToString());
        ExpectSameAsWide(in_value, static_cast<unsigned char>(3));
        ExpectSameAsWide(in_value, static_cast<signed char>(-3));
        ExpectSameAsWide(in_value, static_cast<unsigned short>(3));
        ExpectSameAsWide(in_value, static_cast<short>(-3));
        ExpectSameAsWide(in_value, 3u);
        ExpectSameAsWide(in_value, -3);
        ExpectSameAsWide(in_value, 3ull);
        ExpectSameAsWide(in_value, -3ll);
        // 1.25 has an exact binary form, so the float and the double are the same number. A factor
        // like 1.1 would differ between the two and could truncate differently.
        ExpectSameAsWide(in_value, 1.25f);
        ExpectSameAsWide(in_value, -1.25);
        // The exact forms agree with the integer ones on integers.
        EXPECT_EQ(Product(in_value, 3, false, 3), Product(in_value, TDWExactNumericType(3), false, 3));
        // Dividing by a negative factor covers the sign and the truncation of the exact path in
        // one comparison.
        EXPECT_EQ(Product(in_value, -3, true, 3), Product(in_value, TDWExactNumericType(-3), true, 3));
    }

    TEST(IntervalArithmeticTest, EveryFactorType)
    {
        ExpectEveryFactorType(TDWYearMonthInterval("7-05", true));
        ExpectEveryFactorType(TDWSingleFieldInterval("-77", true));
        ExpectEveryFactorType(TDWDayHourInterval("7 05", true));
        ExpectEveryFactorType(TDWDayMinuteInterval("7 05:09", true));
        ExpectEveryFactorType(TDWHourMinuteInterval("-7:05", true));
        // At the precision 3 used in the comparisons, a fraction of 123 stands for .123 seconds.
        ExpectEveryFactorType(TDWDaySecondInterval(7u, 5, 9, 11, 123, true));
        ExpectEveryFactorType(TDWHourSecondInterval(7u, 5, 9, 123, false));
        ExpectEveryFactorType(TDWMinuteSecondInterval(7u, 5, 123, true));
        ExpectEveryFactorType(TDWSecondInterval(7u, 123, false));

        // The most negative value of a width has a magnitude of its own.
        EXPECT_EQ("-128", (TDWSingleFieldInterval("1", true) * static_cast<signed char>(-128)).ToString());
        // The substr(1) drops one character, so the text has to hold exactly one sign before the
        // 0; a plain "0" would leave an empty string and fail.
        EXPECT_EQ("0", (TDWSingleFieldInterval("0", true) * LLONG_MIN).ToString().substr(1));
        // The magnitude of LLONG_MIN is 2^63, one more than LLONG_MAX, and far beyond the nine
        // digits of the field.
        EXPECT_EQ(OVERFLOW_PRODUCT, RaisedBy([] { TDWSingleFieldInterval("1", true) * LLONG_MIN; }));
    }

    TEST(IntervalArithmeticTest, ProductsRefuseInvalidOperands)
    {
        // With throwing off, the text is read but the month 12 is kept, which leaves an invalid
        // value to multiply. Even a factor of 1 has to be refused, although 24 months would fit as
        // 2-00. The three checks below use an integer, a double and an exact factor.
        TDWYearMonthInterval yearMonth("1-12", false);
        EXPECT_EQ(OVERFLOW_PRODUCT, RaisedBy([&] { yearMonth * 1; }));
        EXPECT_EQ(OVERFLOW_PRODUCT, RaisedBy([&] { yearMonth * 1.0; }));
        EXPECT_EQ(OVERFLOW_PRODUCT, RaisedBy([&] { yearMonth * TDWExactNumericType(1); }));
        TDWSecondInterval second;
        second.SetToInvalidValue();
        EXPECT_EQ(OVERFLOW_PRODUCT, RaisedBy([&] { second.Multiply(1, 0); }));
        TDWMinuteSecondInterval minuteSecond(5u, 0, 0, false);
        // The member is written directly because the constructor refuses 60 seconds.
        minuteSecond.Second = 60;
        EXPECT_EQ(OVERFLOW_PRODUCT, RaisedBy([&] { minuteSecond.Multiply(TDWExactNumericType(1), 0); }));
        // Only minute-to-second checks before an exact product; the others
        // compute it and test the leading field.
        TDWHourSecondInterval hourSecond(5u, 0, 0, 0, false);
        hourSecond.Second = 60;
        // The exact product works on the total, so 5:00:60 times 1 comes out carried into the
        // minutes as 5:01:00.
        EXPECT_EQ("5:01:00", hourSecond.Multiply(TDWExactNumericType(1), 0).ToString());

        // Products too large for a double's integer range, or not numbers.
        EXPECT_EQ(OVERFLOW_PRODUCT, RaisedBy([] { TDWDaySecondInterval("1 00:00:00", true).Multiply(1e300, 3); }));
        EXPECT_EQ(OVERFLOW_PRODUCT, RaisedBy([] { TDWSecondInterval("1.5", true).Multiply(std::nan(""), 3); }));
        EXPECT_EQ(OVERFLOW_PRODUCT, RaisedBy([] { TDWYearMonthInterval("1-00", true) * std::nan(""); }));
        EXPECT_EQ(OVERFLOW_PRODUCT, RaisedBy([] { TDWSingleFieldInterval("1", true) * -INFINITY; }));
    }

    TEST(IntervalArithmeticTest, DivisionByZeroIsAnArithmeticError)
    {
        // The key and code are those of a product overflow; only the parameter "/" names the
        // operation.
        const Raised byZero = Error("IntervalArithOverflow", "22008", { "/" });
        EXPECT_EQ(byZero, RaisedBy([] { TDWYearMonthInterval("1-06", true) / 0; }));
        EXPECT_EQ(byZero, RaisedBy([] { TDWSingleFieldInterval("5", true) / 0u; }));
        EXPECT_EQ(byZero, RaisedBy([] { TDWSingleFieldInterval("5", true) / 0.0; }));
        // Negative zero compares equal to 0.0, so it has to be reported like any other zero
        // divisor.
        EXPECT_EQ(byZero, RaisedBy([] { TDWDayMinuteInterval("1 00:00", true) / -0.0; }));
        EXPECT_EQ(byZero, RaisedBy([] { TDWDaySecondInterval("1 00:00:00", true).Divide(0, 6); }));
        EXPECT_EQ(byZero, RaisedBy([] { TDWSecondInterval("1", true).Divide(0.0f, 6); }));
        // NaN does not compare equal to zero, yet as a divisor it gives the same error.
        EXPECT_EQ(byZero, RaisedBy([] { TDWSecondInterval("1", true).Divide(std::nan(""), 6); }));
        // A quotient whose leading field cannot be held.
        EXPECT_EQ(byZero, RaisedBy([] { TDWSecondInterval("999999999", true).Divide(1e-9, 0); }));
        // The quotient is about 10^18 years, so a tiny divisor is reported just like zero.
        EXPECT_EQ(byZero, RaisedBy([] { TDWYearMonthInterval("999999999-00", true) / 1e-9; }));
        // The exact numeric reports its own division error.
        const Raised exact = RaisedBy([] { TDWSecondInterval("1", true).Divide(TDWExactNumericType(0), 6); });
        // Only the presence of some error is required, so this test does not depend on the wording
        // or key the exact numeric uses.
        EXPECT_FALSE(exact.key.empty());
        EXPECT_FALSE(RaisedBy([] { TDWYearMonthInterval("1-00", true) / TDWExactNumericType(0); }).key.empty());
        // Dividing by infinity gives zero with the sign rule.
        EXPECT_EQ("-0", TDWSecondInterval("5.5", true).Divide(-INFINITY, 1).ToString(1));
    }
}
}
