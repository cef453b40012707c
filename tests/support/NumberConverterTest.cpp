/*
 * Checks the conversions between integers and decimal text. Typed tests compare each width with
 * std::to_chars and std::from_chars at its boundary values, a table runs the two parsing engines
 * over well-formed and malformed text, and single cases cover the named wrappers, the buffer forms
 * and the unchecked parser. Failures are turned into text that holds the exception's kind, key and
 * parameters, so values and failures are compared in the same way. The terminated engine reads up
 * to a NUL, while the counted one takes a length and may meet a NUL as an ordinary character.
 */
#include "support/NumberConversionInvalidDataException.h"
#include "support/NumberConversionOutOfRangeException.h"
#include "support/NumberConverter.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

using namespace Kolvo::Support;

namespace
{
    // Turns wide results and message parameters into UTF-8, so that they compare with plain
    // std::string expectations.
    std::string Narrow(const kolvo_wstring& in_text)
    {
        return in_text.GetAsAnsiString(ENC_UTF8);
    }

    // A parse result as text: the value in decimal, or "!Key" / "!Key:param"
    // for a failure, with "(range)" or "(data)" telling the exception kind.
    template <typename F>
    std::string Outcome(F in_call)
    {
        try
        {
            // std::to_string needs a number, so callers that test a buffer form dereference the
            // returned pointer. If the call does not fail, the outcome is the code of the first
            // character, which matches no failure text. Exceptions of other kinds are not caught
            // here and fail the test.
            return std::to_string(in_call());
        }
        catch (const NumberConversionInvalidDataException& e)
        {
            std::string text = "!(data)" + Narrow(e.GetMessageKeyOrText());
            // Each parameter adds a colon, even when it is empty. "!(data)StrToNumConvFailed:"
            // therefore means one empty parameter, and "!(data)NumToStrConvFailed" means none.
            for (const kolvo_wstring& p : e.GetMessageParams())
            {
                text += ":" + Narrow(p);
            }
            return text;
        }
        catch (const NumberConversionOutOfRangeException& e)
        {
            std::string text = "!(range)" + Narrow(e.GetMessageKeyOrText());
            for (const kolvo_wstring& p : e.GetMessageParams())
            {
                text += ":" + Narrow(p);
            }
            return text;
        }
    }

    // ---- Writers and parsers of every width against std::to_chars / from_chars ----

    template <typename T>
    class IntegerWidthTest : public ::testing::Test
    {
    };

    using IntegerTypes = ::testing::Types<signed char, unsigned char, short, unsigned short, int, unsigned int,
                                          long long, unsigned long long>;
    // Each typed test below is built and run once for each listed type, with TypeParam standing
    // for it. Plain long is not in the list; NamedOperationsPickTheirEngine tries it with -42L.
    TYPED_TEST_SUITE(IntegerWidthTest, IntegerTypes);

    // Gives the values where a digit count, sign or range check is most likely to go wrong: both
    // ends and their neighbours, zero, and the steps between digit counts. For signed char that is
    // -128, -127, 127, 126, 0, 1, 9, -1, -9, -10 and then 10, 9, -10, 100, 99, -100. Repeated
    // values do no harm.
    template <typename T>
    std::vector<T> BoundaryValues()
    {
        std::vector<T> values = {std::numeric_limits<T>::min(), static_cast<T>(std::numeric_limits<T>::min() + 1),
                                 std::numeric_limits<T>::max(), static_cast<T>(std::numeric_limits<T>::max() - 1),
                                 0, 1, 9};
        if constexpr (std::is_signed_v<T>)
        {
            values.push_back(-1);
            values.push_back(-9);
            values.push_back(-10);
        }
        // Every power of ten and the number before it.
        for (unsigned long long p = 10; p <= static_cast<unsigned long long>(std::numeric_limits<T>::max()) && p != 0;
             p = p <= std::numeric_limits<unsigned long long>::max() / 10 ? p * 10 : 0)
        {
            // The loop ends when p passes the type's largest value. For unsigned long long no p
            // could pass it, so the step yields 0 after 10^19, where another multiplication would
            // overflow, and the test for 0 ends the loop.
            values.push_back(static_cast<T>(p));
            values.push_back(static_cast<T>(p - 1));
            if constexpr (std::is_signed_v<T>)
            {
                // Negated as long long, because negating the unsigned p would wrap. A signed type
                // gets here with p no greater than its own largest value, so the cast loses
                // nothing.
                values.push_back(static_cast<T>(-static_cast<long long>(p)));
            }
        }
        return values;
    }

    // The expected text, made by the standard library and not by the code under test. The longest
    // texts have 20 characters, so 32 bytes suffice and the error code needs no look.
    // std::to_chars writes no NUL, which is why the string is built from the two pointers.
    template <typename T>
    std::string Reference(T in_value)
    {
        char text[32];
        const auto r = std::to_chars(text, text + sizeof(text), in_value);
        return std::string(text, r.ptr);
    }

    // Each value is written as a narrow string, as a wide string and into a caller's buffer, first
    // one with exact room and then one a byte too small.
    TYPED_TEST(IntegerWidthTest, WritesDecimalText)
    {
        using T = TypeParam;
        for (const T value : BoundaryValues<T>())
        {
            const std::string expected = Reference(value);
            EXPECT_EQ(expected, NumberConverter::ConvertToString<T>(value));
            EXPECT_EQ(expected, Narrow(NumberConverter::ConvertToWString<T>(value)));
            // The digit count leaves out the sign: -10 has a text of three characters and a count
            // of 2, so 1 is added back for the minus.
            EXPECT_EQ(expected.size(), NumberConverter::GetNumberOfDigits<T>(value) + (expected[0] == '-' ? 1u : 0u));

            // Exactly room for the text and the NUL: right-aligned, nothing
            // before it touched.
            char buffer[32];
            // The filler makes stray writes visible. The text starts four bytes in, so that
            // buffer[3] is a byte the call must leave alone; 4 plus the largest size of 21 still
            // fits into 32.
            std::memset(buffer, 'x', sizeof(buffer));
            // The size handed to the buffer forms includes the NUL: "-10" needs 4.
            const unsigned short size = static_cast<unsigned short>(expected.size() + 1);
            char* first = NumberConverter::ConvertToString<T>(value, size, buffer + 4);
            EXPECT_EQ(buffer + 4, first);
            EXPECT_STREQ(expected.c_str(), first);
            EXPECT_EQ('x', buffer[3]);

            // One byte less fails.
            const std::string failure = Outcome([&] {
                return *NumberConverter::ConvertToString<T>(value, static_cast<unsigned short>(size - 1), buffer);
            });
            // The smallest long long fails with another key than the rest, and carries its own
            // text as a parameter. The smallest values of the narrower types fail like any other
            // number.
            if (expected == "-9223372036854775808")
            {
                EXPECT_EQ("!(data)StrToNumConvFailed:-9223372036854775808", failure);
            }
            else
            {
                EXPECT_EQ("!(data)NumToStrConvFailed", failure) << expected;
            }
        }
    }

    // Round trip through the parsers, then the first value outside the range at either end. Both
    // modes must agree here, since lenient parsing forgives trailing characters but not a value
    // out of range.
    TYPED_TEST(IntegerWidthTest, ParsesWhatItWritesAndRefusesOneBeyond)
    {
        using T = TypeParam;
        for (const T value : BoundaryValues<T>())
        {
            const std::string text = Reference(value);
            T reference = 0;
            std::from_chars(text.data(), text.data() + text.size(), reference);
            // Makes sure the text stands for the value before the parsers are judged by it; a
            // mismatch ends the test at once.
            ASSERT_EQ(value, reference);
            for (const bool strict : {true, false})
            {
                // The same text goes in NUL-terminated, with a length, as a std::string, as a wide
                // string and through the unchecked parser, which has no strict flag.
                EXPECT_EQ(value, NumberConverter::ConvertStringToType<T>(text.c_str(), strict));
                EXPECT_EQ(value, NumberConverter::ConvertStringToType<T>(text.c_str(), text.size(), strict));
                EXPECT_EQ(value, NumberConverter::ConvertStringToType<T>(text, strict));
                EXPECT_EQ(value, NumberConverter::ConvertWStringToType<T>(kolvo_wstring(text), strict));
                EXPECT_EQ(value, NumberConverter::ConvertStringToIntegerTypeUnsafe<T>(text));
            }
        }

        // One beyond each end, as text.
        const std::string max = Reference(std::numeric_limits<T>::max());
        // The sum is made in unsigned long long, so signed char gives 127 + 1 = "128". For
        // unsigned long long itself it wraps to 0, and the text is therefore set by hand below.
        std::string aboveMax = Reference(static_cast<unsigned long long>(std::numeric_limits<T>::max()) + 1);
        if (std::is_same_v<T, unsigned long long>)
        {
            aboveMax = "18446744073709551616";
        }
        for (const bool strict : {true, false})
        {
            EXPECT_EQ("!(range)StrToNumConvFailedOverflow:" + aboveMax,
                      Outcome([&] { return NumberConverter::ConvertStringToType<T>(aboveMax.c_str(), strict); }));
            EXPECT_EQ("!(range)StrToNumConvFailedOverflow:" + aboveMax,
                      Outcome([&] { return NumberConverter::ConvertStringToType<T>(aboveMax, strict); }));
            // Leading zeros do not count towards the range.
            EXPECT_EQ(max, Outcome([&] { return NumberConverter::ConvertStringToType<T>(("000" + max).c_str(), strict); }));
            if constexpr (std::is_signed_v<T>)
            {
                // One below the smallest value, made by raising the last digit: "128" becomes
                // "-129". This works as text because the number above a signed maximum ends in 8
                // for each of these widths, so the digit becomes 9 and nothing carries.
                const std::string belowMin = "-" + aboveMax.substr(0, aboveMax.size() - 1) +
                                             static_cast<char>(aboveMax.back() + 1);
                EXPECT_EQ("!(range)StrToNumConvFailedUnderflow:" + belowMin,
                          Outcome([&] { return NumberConverter::ConvertStringToType<T>(belowMin.c_str(), strict); }));
                EXPECT_EQ("!(range)StrToNumConvFailedUnderflow:" + belowMin,
                          Outcome([&] { return NumberConverter::ConvertStringToType<T>(belowMin, strict); }));
            }
            else
            {
                // The sign is what counts, not the value: "-0" is refused too, with a key of its
                // own instead of the underflow one. The second check passes a length and so takes
                // the counted form.
                EXPECT_EQ("!(range)StrToNumConvFailedUnsigned:-1",
                          Outcome([&] { return NumberConverter::ConvertStringToType<T>("-1", strict); }));
                EXPECT_EQ("!(range)StrToNumConvFailedUnsigned:-0",
                          Outcome([&] { return NumberConverter::ConvertStringToType<T>("-0", 2, strict); }));
            }
        }
    }

    // ---- The engines' rules, one table ----

    enum Engine
    {
        // Rows with this engine call the overload without a length, and the 0 in their length
        // column is not used.
        TERMINATED,
        COUNTED
    };
    enum Width
    {
        I8,
        U8,
        I16,
        I32,
        U32,
        I64,
        U64
    };

    // One row of the rules: which parser to run, on what text, and the outcome as Outcome spells
    // it. A counted row may give a length shorter than its text, as "12a" with 2, to show that the
    // rest is not looked at.
    struct ParseCase
    {
        Engine engine;
        Width width;
        const char* text;
        unsigned long length; // counted engine only
        bool strict;
        const char* expected;
    };

    // Runs a row for one integer type. Whether a length is passed picks the engine; both overloads
    // take the strict flag last.
    template <typename T>
    std::string RunCase(const ParseCase& in_case)
    {
        return Outcome([&] {
            return in_case.engine == TERMINATED ? StringToInteger<T, true>(in_case.text, in_case.strict)
                                                : StringToInteger<T, true>(in_case.text, in_case.length, in_case.strict);
        });
    }

    // Turns the width of a row, known only at run time, into the template argument. A width added
    // to the enum needs a case here; without one the row yields "?", which matches no expected
    // text.
    std::string RunCase(const ParseCase& in_case)
    {
        switch (in_case.width)
        {
        case I8: return RunCase<signed char>(in_case);
        case U8: return RunCase<unsigned char>(in_case);
        case I16: return RunCase<short>(in_case);
        case I32: return RunCase<int>(in_case);
        case U32: return RunCase<unsigned int>(in_case);
        case I64: return RunCase<long long>(in_case);
        case U64: return RunCase<unsigned long long>(in_case);
        }
        return "?";
    }

    TEST(NumberConverterTest, ParserRules)
    {
        // Where two rules meet, these rows fix which one wins. "99999999999a" is malformed when
        // strict, but out of range when lenient, as then only the digits count. Counted and
        // lenient, an empty text fails while a lone "+" gives 0. For unsigned types the terminated
        // engine refuses the minus first, so "-x" is a range failure even when strict; the counted
        // one reports "-1x" as malformed when strict and as unsigned when lenient.
        const ParseCase cases[] = {
            {TERMINATED, I32, "2147483647", 0, true, "2147483647"},
            {TERMINATED, I32, "2147483648", 0, true, "!(range)StrToNumConvFailedOverflow:2147483648"},
            {TERMINATED, I32, "-2147483648", 0, true, "-2147483648"},
            {TERMINATED, I32, "-2147483649", 0, true, "!(range)StrToNumConvFailedUnderflow:-2147483649"},
            {TERMINATED, I32, "+7", 0, true, "7"},
            {TERMINATED, I32, "007", 0, true, "7"},
            {TERMINATED, I32, "-0", 0, true, "0"},
            // Strict: malformed text names the rest from the bad character.
            {TERMINATED, I32, "", 0, true, "!(data)StrToNumConvFailed:"},
            {TERMINATED, I32, "-", 0, true, "!(data)StrToNumConvFailed:"},
            {TERMINATED, I32, "12a", 0, true, "!(data)StrToNumConvFailed:a"},
            {TERMINATED, I32, "12a4", 0, true, "!(data)StrToNumConvFailed:a4"},
            {TERMINATED, I32, " 12", 0, true, "!(data)StrToNumConvFailed: 12"},
            {TERMINATED, I32, "12 ", 0, true, "!(data)StrToNumConvFailed: "},
            {TERMINATED, I32, "--1", 0, true, "!(data)StrToNumConvFailed:-1"},
            {TERMINATED, I32, "99999999999a", 0, true, "!(data)StrToNumConvFailed:a"},
            // Lenient: the sign and the leading digits; the range still counts.
            {TERMINATED, I32, "", 0, false, "0"},
            {TERMINATED, I32, "12a", 0, false, "12"},
            {TERMINATED, I32, "abc", 0, false, "0"},
            {TERMINATED, I32, " 12", 0, false, "0"},
            {TERMINATED, I32, "99999999999a", 0, false, "!(range)StrToNumConvFailedOverflow:99999999999a"},
            {TERMINATED, I32, "-99999999999 x", 0, false, "!(range)StrToNumConvFailedUnderflow:-99999999999 x"},
            // Unsigned: a minus sign is refused whatever follows.
            {TERMINATED, U32, "-0", 0, true, "!(range)StrToNumConvFailedUnsigned:-0"},
            {TERMINATED, U32, "-0", 0, false, "!(range)StrToNumConvFailedUnsigned:-0"},
            {TERMINATED, U32, "-x", 0, true, "!(range)StrToNumConvFailedUnsigned:-x"},
            {TERMINATED, U8, "+255", 0, true, "255"},
            {TERMINATED, U8, "256", 0, true, "!(range)StrToNumConvFailedOverflow:256"},
            {TERMINATED, I8, "-128", 0, true, "-128"},
            {TERMINATED, I8, "-129", 0, true, "!(range)StrToNumConvFailedUnderflow:-129"},
            {TERMINATED, I16, "32767", 0, true, "32767"},
            {TERMINATED, I16, "32768", 0, false, "!(range)StrToNumConvFailedOverflow:32768"},
            {TERMINATED, I64, "-9223372036854775808", 0, true, "-9223372036854775808"},
            {TERMINATED, I64, "9223372036854775808", 0, true, "!(range)StrToNumConvFailedOverflow:9223372036854775808"},
            {TERMINATED, U64, "18446744073709551615", 0, true, "18446744073709551615"},
            {TERMINATED, U64, "18446744073709551616", 0, true, "!(range)StrToNumConvFailedOverflow:18446744073709551616"},
            {TERMINATED, U64, "99999999999999999999999", 0, false, "!(range)StrToNumConvFailedOverflow:99999999999999999999999"},
            // Counted: exactly length characters, each failure names them all.
            {COUNTED, I32, "", 0, true, "!(data)StrToNumConvFailed:"},
            {COUNTED, I32, "", 0, false, "!(data)StrToNumConvFailed:"},
            {COUNTED, I32, "+", 1, true, "!(data)StrToNumConvFailed:+"},
            {COUNTED, I32, "+", 1, false, "0"},
            {COUNTED, I32, "-", 1, true, "!(data)StrToNumConvFailed:-"},
            {COUNTED, I32, "-", 1, false, "0"},
            {COUNTED, U32, "-", 1, false, "!(range)StrToNumConvFailedUnsigned:-"},
            {COUNTED, U32, "-", 1, true, "!(data)StrToNumConvFailed:-"},
            {COUNTED, U32, "-12", 3, true, "!(range)StrToNumConvFailedUnsigned:-12"},
            {COUNTED, U32, "-1x", 3, true, "!(data)StrToNumConvFailed:-1x"},
            {COUNTED, U32, "-1x", 3, false, "!(range)StrToNumConvFailedUnsigned:-1x"},
            {COUNTED, I32, "12", 1, true, "1"},
            {COUNTED, I32, "12a", 3, true, "!(data)StrToNumConvFailed:12a"},
            {COUNTED, I32, "12a", 3, false, "12"},
            {COUNTED, I32, "12a", 2, true, "12"},
            {COUNTED, I32, "2147483648", 10, false, "!(range)StrToNumConvFailedOverflow:2147483648"},
            {COUNTED, I32, "-2147483649", 11, true, "!(range)StrToNumConvFailedUnderflow:-2147483649"},
            {COUNTED, I8, "-128", 4, true, "-128"},
            {COUNTED, U8, "+255", 4, true, "255"},
        };
        for (const ParseCase& c : cases)
        {
            // A failing row does not stop the loop, so the message repeats the row's engine, text,
            // mode and width to tell which one it was.
            EXPECT_EQ(c.expected, RunCase(c)) << (c.engine == TERMINATED ? "terminated " : "counted ") << '"' << c.text
                                          << "\" strict " << c.strict << " width " << c.width;
        }
    }

    TEST(NumberConverterTest, CountedParserReadsNothingBeyondItsLength)
    {
        // Only two of the four characters belong to the text.
        const char text[] = {'1', '2', '3', '4'};
        // The array has no NUL at all, so the length is the sole thing that ends the read; going
        // on would give 123 or 1234.
        EXPECT_EQ(12, NumberConverter::ConvertStringToType<int>(text, 2, true));
        EXPECT_EQ(12, NumberConverter::ConvertStringToInt32(text, 2ul, true));
        // A NUL inside the counted text is a character like any other.
        EXPECT_EQ(std::string("!(data)StrToNumConvFailed:1\0" "2", 29),
                  Outcome([] { return NumberConverter::ConvertStringToType<int>("1\0" "2", 3, true); }));
        // Lenient parsing stops at the NUL as at any other non-digit and keeps the 1 before it.
        EXPECT_EQ("1", Outcome([] { return NumberConverter::ConvertStringToType<int>("1\0" "2", 3, false); }));
    }

    TEST(NumberConverterTest, NamedOperationsPickTheirEngine)
    {
        // The std::string and wide forms of the 64-bit names count their text;
        // the others stop at the first NUL.
        const std::string empty;
        // An empty text in lenient mode tells the engines apart: the counted one refuses it, the
        // terminated one gives 0.
        EXPECT_EQ("!(data)StrToNumConvFailed:", Outcome([&] { return NumberConverter::ConvertStringToInt64(empty, false); }));
        EXPECT_EQ("!(data)StrToNumConvFailed:", Outcome([&] { return NumberConverter::ConvertStringToUInt64(empty, false); }));
        EXPECT_EQ("0", Outcome([&] { return NumberConverter::ConvertStringToIntNative(empty, false); }));
        EXPECT_EQ("0", Outcome([&] { return NumberConverter::ConvertWStringToInt32(kolvo_wstring(), false); }));
        EXPECT_EQ("!(data)StrToNumConvFailed:",
                  Outcome([&] { return NumberConverter::ConvertWStringToInt64(kolvo_wstring(), false); }));

        // The literal is in two pieces because \03 would be read as a single octal escape. The
        // length of 4 keeps the NUL and the 3 in the string.
        const std::string embedded("12\0" "3", 4);
        // The terminated engine sees "12" and is content even when strict. The counted engine
        // below meets the NUL as a bad character and names all four characters in its failure.
        EXPECT_EQ(12, NumberConverter::ConvertStringToInt32(embedded, true));
        EXPECT_EQ(12u, NumberConverter::ConvertStringToUIntNative(embedded, true));
        EXPECT_EQ("!(data)StrToNumConvFailed:" + embedded,
                  Outcome([&] { return NumberConverter::ConvertStringToInt64(embedded, true); }));

        // From here each named wrapper is tried with a value that shows its width or sign, such as
        // 200, which fits an unsigned 8-bit type but not a signed one.
        EXPECT_EQ(-5, NumberConverter::ConvertStringToInt8("-5", true));
        EXPECT_EQ(200, NumberConverter::ConvertStringToUInt8(std::string("200"), true));
        EXPECT_EQ(-300, NumberConverter::ConvertWStringToInt16(kolvo_wstring("-300"), true));
        EXPECT_EQ(65535, NumberConverter::ConvertWStringToUInt16(kolvo_wstring("65535"), true));
        EXPECT_EQ(4294967295u, NumberConverter::ConvertWStringToUInt32(kolvo_wstring("4294967295"), true));
        EXPECT_EQ(-1, NumberConverter::ConvertWStringToIntNative(kolvo_wstring("-1"), true));
        EXPECT_EQ(7u, NumberConverter::ConvertWStringToUInt64(kolvo_wstring("7"), true));
        EXPECT_EQ(7u, NumberConverter::ConvertWStringToUIntNative(kolvo_wstring("7"), true));
        // With a length of 1 the x is not part of the text, so strict parsing accepts it.
        EXPECT_EQ(9, NumberConverter::ConvertStringToUInt32("9x", 1ul, true));

        EXPECT_EQ("-128", NumberConverter::ConvertInt8ToString(-128));
        EXPECT_EQ("255", Narrow(NumberConverter::ConvertUInt8ToWString(255)));
        EXPECT_EQ("-32768", NumberConverter::ConvertInt16ToString(-32768));
        EXPECT_EQ("65535", NumberConverter::ConvertUInt16ToString(65535));
        // Written as a subtraction because 2147483648 does not fit an int, so -2147483648 would
        // not be an int constant.
        EXPECT_EQ("-2147483648", Narrow(NumberConverter::ConvertInt32ToWString(-2147483647 - 1)));
        EXPECT_EQ("4294967295", NumberConverter::ConvertUInt32ToString(4294967295u));
        EXPECT_EQ("-9223372036854775808", NumberConverter::ConvertInt64ToString(std::numeric_limits<long long>::min()));
        EXPECT_EQ("18446744073709551615", Narrow(NumberConverter::ConvertUInt64ToWString(18446744073709551615ull)));
        EXPECT_EQ("-9223372036854775808",
                  Narrow(NumberConverter::ConvertIntNativeToWString(std::numeric_limits<long long>::min())));
        EXPECT_EQ("18446744073709551615", NumberConverter::ConvertUIntNativeToString(18446744073709551615ull));
        EXPECT_EQ("-1", NumberConverter::ConvertIntNativeToString(-1));
        EXPECT_EQ("0", Narrow(NumberConverter::ConvertUIntNativeToWString(0)));
        // 64-bit types spelled long convert as long long.
        EXPECT_EQ("-42", NumberConverter::ConvertToString(-42L));
        EXPECT_EQ(42ul, NumberConverter::ConvertStringToType<unsigned long>("42", true));
    }

    TEST(NumberConverterTest, BufferForms)
    {
        // Large enough for the longest text, 20 characters and the NUL.
        char buffer[24];
        // The NUL goes into the last byte; the text ends right before it.
        std::memset(buffer, 'x', sizeof(buffer));
        char* first = NumberConverter::ConvertUInt16ToString(65535, 6, buffer);
        EXPECT_EQ(buffer, first);
        // Comparing six bytes takes in the NUL, so this checks the end of the text as well as its
        // digits.
        EXPECT_EQ(0, std::memcmp(buffer, "65535", 6));
        EXPECT_EQ("!(data)NumToStrConvFailed", Outcome([&] { return *NumberConverter::ConvertUInt16ToString(65535, 5, buffer); }));

        // Three bytes hold the sign, the digit and the NUL. With two there is no room for the
        // sign, and the call must fail, not drop it.
        first = NumberConverter::ConvertInt16ToString(-5, 3, buffer);
        EXPECT_EQ(buffer, first);
        EXPECT_STREQ("-5", first);
        EXPECT_EQ("!(data)NumToStrConvFailed", Outcome([&] { return *NumberConverter::ConvertInt16ToString(-5, 2, buffer); }));

        std::memset(buffer, 'x', sizeof(buffer));
        first = NumberConverter::ConvertUInt8ToString(0, 10, buffer);
        // With a size of 10 the NUL is at index 9 and the digit at 8, so the text starts at buffer
        // + 8. Callers must use the returned pointer, not the start of their buffer; index 7 still
        // has the filler.
        EXPECT_EQ(buffer + 8, first);
        EXPECT_STREQ("0", first);
        EXPECT_EQ('x', buffer[7]);

        EXPECT_STREQ("256", NumberConverter::ConvertToString<unsigned short>(256, 4, buffer));
        EXPECT_EQ("!(data)NumToStrConvFailed", Outcome([&] { return *NumberConverter::ConvertToString<unsigned short>(256, 3, buffer); }));
        EXPECT_STREQ("-128", NumberConverter::ConvertInt8ToString(-128, 5, buffer));
        EXPECT_EQ("!(data)NumToStrConvFailed", Outcome([&] { return *NumberConverter::ConvertInt8ToString(-128, 4, buffer); }));

        // The smallest long long needs 21 bytes: the sign, 19 digits and the NUL.
        first = NumberConverter::ConvertInt64ToString(std::numeric_limits<long long>::min(), 21, buffer);
        EXPECT_EQ(buffer, first);
        EXPECT_STREQ("-9223372036854775808", first);
        EXPECT_EQ("!(data)StrToNumConvFailed:-9223372036854775808",
                  Outcome([&] { return *CopyMinimumIntToBuffer<long long>(19, buffer); }));
        // The largest unsigned value also needs 21 bytes, here for 20 digits and the NUL.
        EXPECT_EQ("18446744073709551615", std::string(NumberConverter::ConvertUInt64ToString(18446744073709551615ull, 21, buffer)));

        // Too small to hold even the NUL and one digit.
        EXPECT_EQ("!(data)NumToStrConvFailed", Outcome([&] { return *NumberConverter::ConvertInt32ToString(0, 1, buffer); }));
    }

    TEST(NumberConverterTest, UncheckedParserAndDigitCounts)
    {
        // This parser checks neither range nor characters. "-1" is read as 1 and negated, which
        // wraps in an unsigned int to 4294967295.
        EXPECT_EQ(4294967295u, NumberConverter::ConvertStringToIntegerTypeUnsafe<unsigned int>(std::string("-1")));
        // A character that is no digit is still reckoned as one: 'x' is 120, less 48 for '0' gives
        // 72, and 1 * 10 + 72 = 82.
        EXPECT_EQ(82u, NumberConverter::ConvertStringToIntegerTypeUnsafe<unsigned int>("1x", 2));
        // With no digits to add up, an empty text and a lone sign both give 0.
        EXPECT_EQ(0, NumberConverter::ConvertStringToIntegerTypeUnsafe<int>(std::string()));
        EXPECT_EQ(0, NumberConverter::ConvertStringToIntegerTypeUnsafe<int>(std::string("+")));
        EXPECT_EQ(-45, NumberConverter::ConvertWStringToIntegerTypeUnsafe<int>(kolvo_wstring("-45")));
        EXPECT_EQ(12, NumberConverter::ConvertStringToIntegerTypeUnsafe<short>("+12", 3));
        // Wraps in the type.
        EXPECT_EQ(-128, NumberConverter::ConvertStringToIntegerTypeUnsafe<signed char>(std::string("128")));

        // Zero counts as one digit. The smallest values matter because their magnitude does not
        // fit the signed type: 32768 is no short, yet the count must be 5.
        EXPECT_EQ(1, NumberConverter::GetNumberOfDigits<int>(0));
        EXPECT_EQ(5, NumberConverter::GetNumberOfDigits<short>(-32768));
        EXPECT_EQ(20, NumberConverter::GetNumberOfDigits<unsigned long long>(std::numeric_limits<unsigned long long>::max()));
        EXPECT_EQ(19, NumberConverter::GetNumberOfDigits<long long>(std::numeric_limits<long long>::min()));
        EXPECT_EQ(3, NumberConverter::GetNumberOfDigits<signed char>(-128));
    }

    TEST(NumberConverterTest, FailuresCarryTheSupportComponentAndGeneralState)
    {
        // Caught by the base class, so this also shows that a handler for
        // NumberConversionException gets the data failure. FAIL records the failure and returns
        // without throwing, so a missing exception cannot be mistaken for a caught one.
        try
        {
            NumberConverter::ConvertStringToType<int>("x", true);
            FAIL();
        }
        catch (const NumberConversionException& e)
        {
            EXPECT_EQ(DIAG_GENERAL_ERROR, e.GetStateKey());
            EXPECT_EQ(SUPPORT_ERROR, e.GetComponentId());
            EXPECT_TRUE(e.HasMessageParams());
            // The call names no row, and the row number then reads -1.
            EXPECT_EQ(-1, e.GetRowNumber());
        }
        try
        {
            // "100" needs four bytes with its NUL, so a size of 2 must fail. Unlike a parsing
            // failure, this one has no text to name and carries no parameters.
            char small[2];
            NumberConverter::ConvertInt32ToString(100, 2, small);
            FAIL();
        }
        catch (const NumberConversionInvalidDataException& e)
        {
            EXPECT_FALSE(e.HasMessageParams());
        }
    }
}
