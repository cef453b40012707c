/*
 * Checks the conversion of double and float to text and back. One table of values is sent through
 * the narrow, wide and caller-buffer writers, which must agree to the character. The parser is
 * then tried in strict mode, where text that is not wholly a number raises an exception, and in
 * lenient mode, where it yields what could be read or zero. The remaining tests cover the round
 * trip within the written precision, the recognition of NaN, and the rule that the LC_NUMERIC
 * locale must not change any of this.
 */
#include "support/NumberConversionInvalidDataException.h"
#include "support/NumberConverter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

using namespace Kolvo::Support;

namespace
{
    const double kInf = std::numeric_limits<double>::infinity();
    const double kNaN = std::numeric_limits<double>::quiet_NaN();

    // Converts to UTF-8 so that wide results can be checked against the same literals as the
    // narrow ones.
    std::string Narrow(const kolvo_wstring& in_text)
    {
        return in_text.GetAsAnsiString(ENC_UTF8);
    }

    struct WriteCase
    {
        double value;
        // A double is written with up to 15 significant digits and a float with up to 7, so one
        // third ends after 15 threes here and after 7 in floatText.
        const char* doubleText;
        const char* floatText; // null: not applicable
    };

    // The rows mark where the form changes. 2147483648 has ten digits, which fit the 15 of a
    // double but not the 7 of a float, so the float turns to 2.147484e+009. 1e15 needs a sixteenth
    // digit and becomes 1e+015; exponents have at least three digits. 0.9999999999999994 rounds up
    // to 1 at 15 digits, and negative zero loses its sign.
    const WriteCase kWriteCases[] = {
        {0.1, "0.1", "0.1"},
        {1.0 / 3.0, "0.333333333333333", "0.3333333"},
        {123.456, "123.456", "123.456"},
        {100.0, "100", "100"},
        {-2.25, "-2.25", "-2.25"},
        {-0.0, "0", "0"},
        {0.0, "0", "0"},
        {2147483648.0, "2147483648", "2.147484e+009"},
        {1e20, "1e+020", "1e+020"},
        {1e-16, "1e-016", "1e-016"},
        {1.5e-10, "0.00000000015", "1.5e-010"},
        {1234567.5, "1234567.5", "1234568"},
        {0.9999999999999994, "1", nullptr},
        {1e15, "1e+015", "1e+015"},
        {-1e300, "-1e+300", "-INFINITY"},
        {1e-300, "1e-300", "0"},
        {-1.23456789012345e-100, "-1.23456789012345e-100", "0"},
        {kNaN, "NaN", "NaN"},
        {kInf, "INFINITY", "INFINITY"},
        {-kInf, "-INFINITY", "-INFINITY"},
    };

    TEST(FloatingPointTextTest, Writing)
    {
        for (const WriteCase& c : kWriteCases)
        {
            EXPECT_EQ(c.doubleText, NumberConverter::ConvertToString<double>(c.value)) << c.value;
            EXPECT_EQ(c.doubleText, NumberConverter::ConvertDouble64ToString(c.value));
            EXPECT_EQ(c.doubleText, Narrow(NumberConverter::ConvertToWString<double>(c.value)));
            EXPECT_EQ(c.doubleText, Narrow(NumberConverter::ConvertDouble64ToWString(c.value)));
            // The longest double text has 22 characters, and the terminator takes the last byte.
            char buffer[23];
            // The returned length leaves out the terminator.
            EXPECT_EQ(std::strlen(c.doubleText), NumberConverter::ConvertDouble64ToCharArray(c.value, buffer));
            EXPECT_STREQ(c.doubleText, buffer);
            // Compares addresses: the overload that takes a buffer returns that same buffer. The
            // contents are checked on the next line.
            EXPECT_EQ(buffer, NumberConverter::ConvertToString<double>(c.value, 0, buffer));
            EXPECT_STREQ(c.doubleText, buffer);
            if (c.floatText == nullptr)
            {
                continue;
            }
            // Narrowing can leave the float range, which the table expects: -1e300 is written as
            // -INFINITY and 1e-300 as 0.
            const float f = static_cast<float>(c.value);
            EXPECT_EQ(c.floatText, NumberConverter::ConvertToString<float>(f)) << c.value;
            EXPECT_EQ(c.floatText, NumberConverter::ConvertDouble32ToString(f));
            EXPECT_EQ(c.floatText, Narrow(NumberConverter::ConvertDouble32ToWString(f)));
            EXPECT_EQ(std::strlen(c.floatText), NumberConverter::ConvertDouble32ToCharArray(f, buffer));
            EXPECT_STREQ(c.floatText, buffer);
            EXPECT_EQ(buffer, NumberConverter::ConvertToString<float>(f, 0, buffer));
            EXPECT_STREQ(c.floatText, buffer);
        }
    }

    TEST(FloatingPointTextTest, LongestTextFitsTwentyThreeBytes)
    {
        char buffer[32];
        // The filler shows where writing stops: byte 22 must hold the terminator and byte 23 must
        // still be 'x'.
        std::memset(buffer, 'x', sizeof(buffer));
        // A sign, one digit, the point, 14 more digits, then 'e', a sign and three exponent digits
        // make 22 characters.
        const unsigned long length = DoubleToCharArrayHelper<double>(-1.23456789012345e-100, 15, buffer);
        EXPECT_EQ(22u, length);
        EXPECT_EQ('\0', buffer[22]);
        EXPECT_EQ('x', buffer[23]);
    }

    // "=value" for a result, "!" for the strict failure.
    struct ParseCase
    {
        const char* text;
        // Strict wants the whole text to be a number, so "1.5 " raises. Lenient keeps the part
        // that reads as one: "1.5 " gives 1.5, "1e+" gives 1 and "abc" gives 0.
        bool strict;
        // Not looked at when raises is true; those rows hold 0 as a filler.
        double expected;
        bool raises;
    };

    // Used for failure messages alone. std::to_string prints six decimals, so very small values
    // show as 0.000000.
    std::string Describe(double in_value)
    {
        return std::isnan(in_value) ? "nan" : std::to_string(in_value);
    }

    TEST(FloatingPointTextTest, Parsing)
    {
        // The words follow narrower rules than digits. Infinity may be cut anywhere from "inf" to
        // the full word, in either case, and may have a minus but no plus; "nan" takes no minus.
        // Blanks may stand before digits but not before a word: " 1.5" parses and " inf" raises.
        // In lenient mode "infinityx" gives 0 and not infinity. Values out of range are no error:
        // 1e400 becomes infinity and 1e-400 zero.
        const ParseCase cases[] = {
            {"inf", true, kInf, false},
            {"INF", true, kInf, false},
            {"Infinity", true, kInf, false},
            {"infinit", true, kInf, false},
            {"INFINITY", true, kInf, false},
            {"-inf", true, -kInf, false},
            {"-INFINITY", true, -kInf, false},
            {"-Infin", true, -kInf, false},
            {"nan", true, kNaN, false},
            {"NAN", true, kNaN, false},
            {"+inf", true, 0, true},
            {" inf", true, 0, true},
            {"infinityx", true, 0, true},
            {"-nan", true, 0, true},
            {"in", true, 0, true},
            {"+inf", false, 0, false},
            {" inf", false, 0, false},
            {"infinityx", false, 0, false},
            {"1.5", true, 1.5, false},
            {" 1.5", true, 1.5, false},
            {"\t1.5", true, 1.5, false},
            {"1.5 ", true, 0, true},
            {"1.5 ", false, 1.5, false},
            {"1.", true, 1.0, false},
            {".5", true, 0.5, false},
            {"-.5", true, -0.5, false},
            {"+2.5", true, 2.5, false},
            {".", true, 0, true},
            {"", true, 0, true},
            {"", false, 0, false},
            {"1e5", true, 100000.0, false},
            {"1E+5", true, 100000.0, false},
            {"25e-1", true, 2.5, false},
            {"1e", true, 0, true},
            {"1e+", true, 0, true},
            {"1e", false, 1.0, false},
            {"1e+", false, 1.0, false},
            {"1e400", true, kInf, false},
            {"-1e400", true, -kInf, false},
            {"1e-400", true, 0.0, false},
            {"abc", true, 0, true},
            {"abc", false, 0, false},
            // An exponent without a mantissa digit is no number.
            {"e5", true, 0, true},
            {"E5", true, 0, true},
            {".e5", true, 0, true},
            {"-e5", true, 0, true},
            {"e5", false, 0, false},
            // Long exponents are read whole.
            {"1e4000", true, kInf, false},
            {"1e-4000", true, 0.0, false},
        };
        for (const ParseCase& c : cases)
        {
            double value = 0;
            bool raised = false;
            try
            {
                value = NumberConverter::ConvertStringToFloatingPoint<double>(c.text, std::strlen(c.text), c.strict);
            }
            catch (const NumberConversionInvalidDataException& e)
            {
                raised = true;
                EXPECT_EQ("StrToNumConvFailed", Narrow(e.GetMessageKeyOrText()));
                // Fatal on a mismatch, because the next line reads the first parameter, which must
                // be the complete input text.
                ASSERT_EQ(1u, e.GetMessageParams().size());
                EXPECT_EQ(c.text, Narrow(e.GetMessageParams()[0]));
            }
            EXPECT_EQ(c.raises, raised) << '"' << c.text << "\" strict " << c.strict;
            // The values are compared only if a result was both expected and delivered; a wrong
            // outcome has been reported just above.
            if (!c.raises && !raised)
            {
                // NaN does not compare equal even to itself, so EXPECT_EQ would fail on a correct
                // result.
                if (std::isnan(c.expected))
                {
                    EXPECT_TRUE(std::isnan(value)) << c.text;
                }
                else
                {
                    EXPECT_EQ(c.expected, value) << '"' << c.text << "\" gave " << Describe(value);
                }
            }
        }
    }

    TEST(FloatingPointTextTest, ParsingEntriesAndFloat)
    {
        EXPECT_EQ(2.5, NumberConverter::ConvertStringToType<double>("2.5", true));
        // With length 3 the parser sees "2.5"; the letters after it are outside the text and do
        // not trouble strict mode.
        EXPECT_EQ(2.5, NumberConverter::ConvertStringToType<double>("2.5xyz", 3, true));
        EXPECT_EQ(2.5, NumberConverter::ConvertStringToType<double>(std::string("2.5"), true));
        EXPECT_EQ(2.5, NumberConverter::ConvertWStringToType<double>(kolvo_wstring("2.5"), true));
        EXPECT_EQ(2.5, NumberConverter::ConvertWStringToDouble(kolvo_wstring("2.5"), true));
        EXPECT_EQ(2.5f, NumberConverter::ConvertWStringToSingle(kolvo_wstring("2.5"), true));
        // Empty text follows the two modes: zero when lenient, an exception when strict.
        EXPECT_EQ(0.0, NumberConverter::ConvertWStringToDouble(kolvo_wstring(), false));
        EXPECT_THROW(NumberConverter::ConvertWStringToDouble(kolvo_wstring(), true), NumberConversionInvalidDataException);
        EXPECT_EQ(0.1f, NumberConverter::ConvertStringToType<float>("0.1", true));
        EXPECT_EQ(0.1f, NumberConverter::ConvertStringToType<float>("0.1", 3, true));
        EXPECT_EQ(0.1f, NumberConverter::ConvertStringToType<float>(std::string("0.1"), true));

        // Beyond the float range: infinity or zero without complaint.
        EXPECT_EQ(std::numeric_limits<float>::infinity(), NumberConverter::ConvertStringToFloatingPoint<float>("1e39", 4, true));
        EXPECT_EQ(0.0f, NumberConverter::ConvertStringToFloatingPoint<float>("1e-50", 5, true));
        EXPECT_TRUE(std::isnan(NumberConverter::ConvertStringToFloatingPoint<float>("NaN", 3, true)));

        // Only 639 characters are examined.
        const std::string digits(640, '1');
        // 640 digits are one more than are read, so strict mode finds text left over. Lenient mode
        // keeps the first 639, a value near 1.1e638, which is beyond the double range and becomes
        // infinity.
        EXPECT_THROW(NumberConverter::ConvertStringToType<double>(digits, true), NumberConversionInvalidDataException);
        EXPECT_TRUE(std::isinf(NumberConverter::ConvertStringToType<double>(digits, false)));
        // 607 characters, within the limit. The 1 stands at decimal place 601, so the value is
        // 1e-601 times 1e605, which is 1e4. Dropping the long run of zeros or clamping the
        // exponent too early would give another result.
        const std::string zeros = "0." + std::string(600, '0') + "1e605";
        EXPECT_NEAR(1e4, NumberConverter::ConvertStringToType<double>(zeros, true), 1e-10);
    }

    TEST(FloatingPointTextTest, WrittenTextReadsBack)
    {
        // Multiplied by e on each of 700 rounds, the value climbs from about 1.2e-300 to about
        // 4.6e3, passing through exponent and fixed form.
        double v = 1.2345678901234567e-300;
        for (int i = 0; i < 700; ++i)
        {
            for (const double value : {v, -v})
            {
                const std::string text = NumberConverter::ConvertToString<double>(value);
                const double back = NumberConverter::ConvertStringToType<double>(text, true);
                // Fixed form keeps 15 places after the point, whatever the
                // leading zeros; exponent form 15 significant digits.
                EXPECT_NEAR(value, back, std::max(std::fabs(value) * 1e-14, 5.1e-16)) << text;
                const float f = static_cast<float>(value);
                // Small doubles turn into zero when narrowed, and those are left out because no
                // float digits remain to compare.
                if (std::isfinite(f) && f != 0.0f)
                {
                    const std::string ftext = NumberConverter::ConvertToString<float>(f);
                    const float fback = NumberConverter::ConvertStringToType<float>(ftext, true);
                    // The absolute part, 6e-8, is just over half a unit in the seventh decimal
                    // place; the relative part covers larger values and exponent form.
                    EXPECT_NEAR(f, fback, std::max(std::fabs(f) * 1e-6, 6e-8)) << ftext;
                }
            }
            v *= 2.7182818284590452;
        }
    }

    TEST(FloatingPointTextTest, IsNan)
    {
        EXPECT_TRUE(NumberConverter::IsNan(kNaN));
        // The sign bit and the quiet or signalling kind must make no difference.
        EXPECT_TRUE(NumberConverter::IsNan(-kNaN));
        EXPECT_TRUE(NumberConverter::IsNan(std::numeric_limits<double>::signaling_NaN()));
        // An infinity has the same all-ones exponent bits as a NaN and differs in its zero
        // fraction, so a test of the exponent alone would fail here.
        EXPECT_FALSE(NumberConverter::IsNan(kInf));
        EXPECT_FALSE(NumberConverter::IsNan(-kInf));
        EXPECT_FALSE(NumberConverter::IsNan(std::numeric_limits<double>::max()));
        EXPECT_FALSE(NumberConverter::IsNan(0.0));
        EXPECT_TRUE(NumberConverter::IsNan(std::numeric_limits<float>::quiet_NaN()));
        EXPECT_FALSE(NumberConverter::IsNan(std::numeric_limits<float>::infinity()));
        EXPECT_FALSE(NumberConverter::IsNan(std::numeric_limits<float>::denorm_min()));
    }

    // Number text is the same whatever LC_NUMERIC the host application set.
    class NumberTextLocaleTest : public ::testing::Test
    {
    protected:
        // A copy and not the pointer, because a later setlocale call may overwrite the string that
        // setlocale returned.
        std::string m_saved;

        void SetUp() override
        {
            // A null locale name asks for the current setting and changes nothing.
            m_saved = std::setlocale(LC_NUMERIC, nullptr);
        }

        void TearDown() override
        {
            // The locale belongs to the whole process. TearDown also runs after a fatal assertion,
            // so later tests get the earlier setting back.
            std::setlocale(LC_NUMERIC, m_saved.c_str());
        }

        // Collects results under whatever locale is in force at the time of the call, so two calls
        // can be compared as whole lists.
        static std::vector<std::string> Texts()
        {
            std::vector<std::string> texts;
            for (const double v : {1.5, -2.25e20, 1.5e-10, 3e-20, 1234567.891, 2147483648.0, 1e300})
            {
                texts.push_back(NumberConverter::ConvertToString<double>(v));
                texts.push_back(NumberConverter::ConvertToString<float>(static_cast<float>(v)));
                // Reads the float text just added back as a double and writes it again, so a
                // locale that affected either direction would show in the list.
                texts.push_back(NumberConverter::ConvertToString<double>(NumberConverter::ConvertStringToType<double>(texts.back(), true)));
            }
            // Read back through the parsers, compared by their bits.
            const double parsed = NumberConverter::ConvertStringToType<double>("1.25", true);
            const float parsedFloat = NumberConverter::ConvertStringToType<float>("-0.5e-3", true);
            // The length is passed because the bytes of 1.25 include zeros, at which a plain C
            // string would end.
            texts.push_back(std::string(reinterpret_cast<const char*>(&parsed), sizeof(parsed)));
            texts.push_back(std::string(reinterpret_cast<const char*>(&parsedFloat), sizeof(parsedFloat)));
            texts.push_back(NumberConverter::ConvertToString<int>(-1234567));
            return texts;
        }
    };

    TEST_F(NumberTextLocaleTest, DecimalCommaLocaleChangesNothing)
    {
        // Has to be taken before the locale is switched below, as it is the reference for the
        // comparison.
        const std::vector<std::string> inC = Texts();
        const char* const commaLocales[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "de_DE", "fr_FR"};
        const char* chosen = nullptr;
        for (const char* name : commaLocales)
        {
            // Locale names and their spelling differ between systems, so several are tried.
            // setlocale returns null for one it cannot set and leaves the current locale in place.
            if (std::setlocale(LC_NUMERIC, name) != nullptr)
            {
                chosen = name;
                break;
            }
        }
        ASSERT_NE(nullptr, chosen) << "no locale with a decimal comma is installed (scripts/install-deps.sh makes de_DE.UTF-8)";
        char probe[16];
        // Shows that the C library now really writes a comma. Without that proof the final
        // comparison could pass with no change of locale behind it.
        std::snprintf(probe, sizeof(probe), "%.1f", 1.5);
        ASSERT_STREQ("1,5", probe) << chosen;
        EXPECT_EQ(inC, Texts());
    }
}
