// The text parsers shared by the conversions out of and into character data:
// integers of every width, bits, exact and approximate numbers, dates, times
// and timestamps, each with what it posts.
#include "ConversionTestSupport.h"

#include "conversion/shared/StringTypesConversion.h"
#include "typeddata/TDWExactNumericType.h"
#include "typeddata/TDWTimestamp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <ctime>
#include <limits>
#include <string>

using namespace Kolvo::Support;
using namespace KolvoTest;

namespace
{
    // One integer parse flattened to text, so that results of any width can stand in one table and
    // be compared as strings.
    struct Parsed
    {
        // Decimal text of the result, or "?" when the number was out of range and the parser left
        // something other than 77 behind.
        std::string value;
        std::string posts;
        bool done;
    };

    // The parse of the text into a T that held 77 before.
    template <typename T>
    Parsed Integer(const std::string& in_text, bool in_fractionIsError = false)
    {
        RecordingConversionListener listener;
        // 77 fits even a signed char and no row expects it as a parsed number, so finding it
        // afterwards means the parser did not write.
        T result = 77;
        // The text goes in as pointer and length, which lets the 135 and 201 character rows and
        // the empty row take the same path.
        const bool done = StringTypesConversion::StringToInteger<T>(
            in_text.data(), in_text.size(), in_fractionIsError, result, listener);
        // The unary plus promotes the narrow types to int, so a signed char of 127 becomes "127";
        // the wider types keep their own type and full range.
        std::string value = std::to_string(+result);
        // Only the two posts with a direction count here: (0) for above the range and (1) for
        // below it. After 22003(2), as for "nan", the value is reported as it stands and must
        // still be 77.
        const bool overflow = listener.m_posts == "22003(0)" || listener.m_posts == "22003(1)";
        // Leftovers of an out-of-range parse are masked, so no row depends on them. "1e30" gives
        // "?" because the result changed, while "inf" posts the same 22003(0) but must show "77",
        // which proves that it stops before writing.
        return {(overflow && 77 != result) ? "?" : value, listener.m_posts, done};
    }

    // One row of the main table. The text is a bare pointer, so whatever it points to has to
    // outlive the table.
    struct IntegerCase
    {
        const char* text;
        // Both instantiations share this signature, so signed and unsigned rows can mix. A
        // function pointer carries no default arguments, hence the flag is passed in each call.
        Parsed (*parse)(const std::string&, bool);
        // Decides what a lost fraction means: "12.5" leaves 12 either way, but posts 01S07(1) and
        // succeeds when false, and posts 22001 and fails when true.
        bool fractionIsError;
        const char* value; // "77": untouched; "?": not meaningful
        const char* posts;
    };

    // The rows take 9223372036854775807 as the largest signed value and 18446744073709551615 as
    // the largest unsigned one, so both tables of limits need a long of 64 bits.
    const auto SIGNED = &Integer<long>;
    const auto UNSIGNED = &Integer<unsigned long>;

    TEST(StringTypesConversionTest, TextToInteger)
    {
        // Named strings rather than temporaries, because the rows below keep their c_str()
        // pointers until the loop ends. These 135 digits are refused as malformed with 22018.
        const std::string manyDigits(135, '7');
        // At 201 characters this is longer than the row of sevens, yet it gets as far as the range
        // check and posts 22003(0). It has a single nonzero digit, so length alone is not what
        // gets a text refused.
        const std::string largeRound = "1" + std::string(200, '0');
        // Easily broken cases: blanks are trimmed but a tab is not; a lone sign reads as 0 while a
        // lone point is an error; "-inf" is known but "+INF" is not. The fraction goes before the
        // range is checked, so "-0.5" is a valid unsigned 0 while "-1" falls below the range.
        const IntegerCase cases[] = {
            {"", SIGNED, false, "77", "22018"},
            {"    ", SIGNED, false, "77", "22018"},
            {"  42  ", SIGNED, false, "42", ""},
            {"\t42", SIGNED, false, "77", "22018"},
            {"+7", SIGNED, false, "7", ""},
            {"-0", SIGNED, false, "0", ""},
            {"+", SIGNED, false, "0", ""},
            {"-", SIGNED, false, "0", ""},
            {".", SIGNED, false, "77", "22018"},
            {"-.", SIGNED, false, "77", "22018"},
            {"007", SIGNED, false, "7", ""},
            {"1200", SIGNED, false, "1200", ""},
            {"1e3", SIGNED, false, "1000", ""},
            {"1.5e1", SIGNED, false, "15", ""},
            {"10e-1", SIGNED, false, "1", ""},
            {"12.000", SIGNED, false, "12", ""},
            {"12.5", SIGNED, false, "12", "01S07(1)"},
            {"12.5", SIGNED, true, "12", "22001"},
            {"-12.5", SIGNED, false, "-12", "01S07(0)"},
            {"9223372036854775807", SIGNED, false, "9223372036854775807", ""},
            {"-9223372036854775808", SIGNED, false, "-9223372036854775808", ""},
            {"9223372036854775808", SIGNED, false, "?", "22003(0)"},
            {"-9223372036854775809", SIGNED, false, "?", "22003(1)"},
            {"18446744073709551615", UNSIGNED, false, "18446744073709551615", ""},
            {"18446744073709551616", UNSIGNED, false, "?", "22003(0)"},
            {"-1", UNSIGNED, false, "?", "22003(1)"},
            {"-0.5", UNSIGNED, false, "0", "01S07(0)"},
            {"inf", SIGNED, false, "77", "22003(0)"},
            {"INFINITY", SIGNED, false, "77", "22003(0)"},
            {"  Infinity  ", UNSIGNED, false, "77", "22003(0)"},
            {"-inf", SIGNED, false, "77", "22003(1)"},
            {"nan", SIGNED, false, "77", "22003(2)"},
            {"in", SIGNED, false, "77", "22018"},
            {"-in", SIGNED, false, "77", "22018"},
            {"+INF", SIGNED, false, "77", "22018"},
            {"INFINITYX", SIGNED, false, "77", "22018"},
            {"NaNa", SIGNED, false, "77", "22018"},
            {"1e", SIGNED, false, "77", "22018"},
            {"1e+", SIGNED, false, "77", "22018"},
            {"1e40000", SIGNED, false, "77", "22018"},
            {"1e30", SIGNED, false, "?", "22003(0)"},
            {"1,000", SIGNED, false, "77", "22018"},
            {"1 000", SIGNED, false, "77", "22018"},
            {"0x10", SIGNED, false, "77", "22018"},
            {"12abc", SIGNED, false, "77", "22018"},
            {manyDigits.c_str(), SIGNED, false, "77", "22018"},
            {largeRound.c_str(), SIGNED, false, "?", "22003(0)"},
        };
        for (const IntegerCase& c : cases)
        {
            const Parsed parsed = c.parse(c.text, c.fractionIsError);
            EXPECT_EQ(c.value, parsed.value) << '"' << c.text << '"';
            EXPECT_EQ(c.posts, parsed.posts) << '"' << c.text << '"';
            // Copied into a string for the prefix test below: rfind with position 0 can match only
            // at the start.
            const std::string posts = c.posts;
            // Success means no post at all or just the truncation warning 01S07. The 22001 row
            // fails although its 12 was written, so a false return does not imply an untouched
            // result.
            EXPECT_EQ(posts.empty() || posts.rfind("01S07", 0) == 0, parsed.done) << '"' << c.text << '"';
        }
    }

    // Checks values at and just past the limits of the other widths. "-32768.9" fits a short
    // because it is cut to -32768 before the comparison, and "1.8446744073709551615e19" must come
    // out exact, which a detour through double would not allow.
    TEST(StringTypesConversionTest, TextToNarrowerIntegersKeepsEachRange)
    {
        const struct
        {
            // Holds the finished result instead of a function pointer: each initializer calls the
            // parser for its own type while the array is being built.
            Parsed parsed;
            const char* value;
            const char* posts;
        } cases[] = {
            {Integer<signed char>("127"), "127", ""},
            {Integer<signed char>("-128"), "-128", ""},
            {Integer<signed char>("128"), "?", "22003(0)"},
            {Integer<signed char>("-129"), "?", "22003(1)"},
            {Integer<unsigned char>("255"), "255", ""},
            {Integer<unsigned char>("256"), "?", "22003(0)"},
            {Integer<short>("-32768.9"), "-32768", "01S07(0)"},
            {Integer<short>("32768"), "?", "22003(0)"},
            {Integer<unsigned short>("65535"), "65535", ""},
            {Integer<unsigned short>("-3"), "?", "22003(1)"},
            {Integer<int>("2147483647"), "2147483647", ""},
            {Integer<int>("-2147483649"), "?", "22003(1)"},
            {Integer<unsigned int>("4294967295"), "4294967295", ""},
            {Integer<unsigned int>("4294967296"), "?", "22003(0)"},
            {Integer<unsigned int>("-0.5", true), "0", "22001"},
            {Integer<long long>("-9223372036854775808"), "-9223372036854775808", ""},
            {Integer<unsigned long long>("1.8446744073709551615e19"), "18446744073709551615", ""},
        };
        for (const auto& c : cases)
        {
            EXPECT_EQ(c.value, c.parsed.value);
            // The row does not keep its input text, so the expected value labels a failure
            // instead.
            EXPECT_EQ(c.posts, c.parsed.posts) << c.value;
        }
    }

    // Bits follow other rules than integers: an empty text, an infinity or a NaN all post 22003(2)
    // here. The range also comes before truncation for negatives, so "-0.5" is refused with
    // 22003(1), whereas "0.5" becomes 0 and "1.999" becomes 1, each with a warning.
    TEST(StringTypesConversionTest, TextToBit)
    {
        const struct
        {
            const char* text;
            int value; // -1: untouched
            const char* posts;
        } cases[] = {
            {"0", 0, ""},
            {"1", 1, ""},
            {"  1  ", 1, ""},
            {"-0", 0, ""},
            {"1.0", 1, ""},
            {"1e0", 1, ""},
            {"0.5", 0, "01S07(0)"},
            {"1.999", 1, "01S07(1)"},
            {"-0.5", -1, "22003(1)"},
            {"2", -1, "22003(0)"},
            {"", -1, "22003(2)"},
            {"   ", -1, "22003(2)"},
            {"inf", -1, "22003(2)"},
            {"-Infinity", -1, "22003(2)"},
            {"NaN", -1, "22003(2)"},
            {"yes", -1, "22018"},
            {"\t1", -1, "22018"},
        };
        for (const auto& c : cases)
        {
            RecordingConversionListener listener;
            // A filler that is neither 0 nor 1, so a bit that was not written can be told from
            // both valid results.
            unsigned char bit = 0xEE;
            const bool done = StringTypesConversion::ConvertCharToBit(
                c.text, static_cast<int64_t>(std::strlen(c.text)), bit, listener);
            // The filler is mapped to -1 to match the table; a stray value such as 2 would pass
            // through and fail the comparison.
            EXPECT_EQ(c.value, (0xEE == bit) ? -1 : bit) << '"' << c.text << '"';
            EXPECT_EQ(c.posts, listener.m_posts) << '"' << c.text << '"';
            // The call succeeds exactly when a bit is expected, which includes the two truncating
            // rows.
            EXPECT_EQ(c.value >= 0, done) << '"' << c.text << '"';
        }
        // A negative length reads as an empty text.
        RecordingConversionListener listener;
        unsigned char bit = 0xEE;
        // The buffer holds a valid "1", so only the length can cause the failure; the post is the
        // same as for the "" row.
        EXPECT_FALSE(StringTypesConversion::ConvertCharToBit("1", -5, bit, listener));
        EXPECT_EQ("22003(2)", listener.m_posts);
    }

    TEST(StringTypesConversionTest, TextToExactNumber)
    {
        // The same 135 sevens that the integer parser calls malformed are a range error here,
        // 22003(2).
        const std::string manyDigits(135, '7');
        // The explicit length 9 keeps the two NULs and the blank after them: six characters of
        // "12.50 ", two NULs, one blank. Built from the literal alone, the string would end at the
        // first NUL and the row would test nothing new.
        const std::string nulTail("12.50 \0\0 ", 9);
        const struct
        {
            // A string rather than a pointer, so the row keeps its length and the embedded NULs
            // survive.
            std::string text;
            const char* value; // "": not converted
            // Counts the digits as written, not those of the value: "0012" gives 4 with its
            // leading zeros, "+.5" gives 1, and "-1.5e3" gives 2 although the value is -1500. It
            // stays at -1 when the conversion fails.
            short digits;
            const char* posts;
        } cases[] = {
            {"  12.50  ", "12.50", 4, ""},
            {nulTail, "12.50", 4, ""},
            {"-1.5e3", "-1500", 2, ""},
            {"+.5", "0.5", 1, ""},
            {"0012", "12", 4, ""},
            {"", "", -1, "22018"},
            {"    ", "", -1, "22018"},
            {"inf", "", -1, "22003(0)"},
            {"-infinity", "", -1, "22003(1)"},
            {"nan", "", -1, "22003(2)"},
            {"1.2.3", "", -1, "22018"},
            {"1 2", "", -1, "22018"},
            {"abc", "", -1, "22018"},
            {manyDigits, "", -1, "22003(2)"},
        };
        for (const auto& c : cases)
        {
            RecordingConversionListener listener;
            TDWExactNumericType value;
            short digits = -1;
            const bool done =
                StringTypesConversion::ConvertCharToSqlExactNumeric(c.text.data(), c.text.size(), value, digits, listener);
            EXPECT_EQ(c.posts, listener.m_posts) << '"' << c.text << '"';
            EXPECT_EQ(c.digits, digits) << '"' << c.text << '"';
            EXPECT_EQ(*c.value != '\0', done) << '"' << c.text << '"';
            // The number is compared only after a success; the failing rows have no expected text
            // for it.
            if (done)
            {
                EXPECT_EQ(c.value, value.ToString(true));
            }
        }
    }

    TEST(StringTypesConversionTest, TextToApproximateNumber)
    {
        const double inf = std::numeric_limits<double>::infinity();
        // A small whole number that float holds exactly, so the marker survives the trip through
        // float and back and still compares equal.
        const double untouched = 12345.0;
        // Overflow is an error and leaves the target alone, while underflow is silent and gives
        // zero. That covers values below the smallest normal number too: "1e-310" as double and
        // "1e-39" as float both become 0.0. 3.5e38 lies just above the largest float, about
        // 3.4028e38.
        const struct
        {
            const char* text;
            bool isDouble;
            double value; // untouched: not converted; NaN checked apart
            const char* posts;
        } cases[] = {
            {"1.5", true, 1.5, ""},
            {" -2.25e2 ", true, -225.0, ""},
            {"inf", true, inf, ""},
            {"-Infinity", false, -inf, ""},
            {"1e400", true, untouched, "22003(0)"},
            {"-1e400", true, untouched, "22003(1)"},
            {"1e-400", true, 0.0, ""},
            {"1e-310", true, 0.0, ""},
            {"3.5e38", false, untouched, "22003(0)"},
            {"-3.5e38", false, untouched, "22003(1)"},
            {"1e-39", false, 0.0, ""},
            {"0.1", false, static_cast<double>(0.1f), ""},
            {"", true, untouched, "22018"},
            {"abc", true, untouched, "22018"},
            {"1.5x", false, untouched, "22018"},
        };
        for (const auto& c : cases)
        {
            RecordingConversionListener listener;
            double asDouble = untouched;
            float asFloat = static_cast<float>(untouched);
            // An arbitrary length that the call must leave unchanged, on success and on failure.
            int64_t length = 99;
            // The target is passed as void*, so the last argument is what tells the parser its
            // width. It must match the pointer: true with a float behind it would mean eight bytes
            // written over four.
            const bool done = StringTypesConversion::ConvertCharToApproxNum(
                c.text,
                static_cast<int64_t>(std::strlen(c.text)),
                c.isDouble ? static_cast<void*>(&asDouble) : static_cast<void*>(&asFloat),
                length,
                listener,
                c.isDouble);
            // Exact comparison is intended. Infinities compare equal to themselves, and the "0.1"
            // row is rounded to float before it is widened, so both sides carry the same error.
            EXPECT_EQ(c.value, c.isDouble ? asDouble : static_cast<double>(asFloat)) << '"' << c.text << '"';
            EXPECT_EQ(c.posts, listener.m_posts) << '"' << c.text << '"';
            // This table has no warnings: any post goes with a false return.
            EXPECT_EQ(std::string(c.posts).empty(), done);
            EXPECT_EQ(99, length);
        }
        RecordingConversionListener listener;
        double value = 0.0;
        int64_t length = 8;
        // NaN is unequal to itself and would fail the comparison in the loop, so it gets its own
        // check with isnan.
        EXPECT_TRUE(StringTypesConversion::ConvertCharToApproxNum("NAN", 3, &value, length, listener, true));
        EXPECT_TRUE(std::isnan(value));
        // A null target is allowed: the text is still parsed and the call succeeds without storing
        // anything.
        EXPECT_TRUE(StringTypesConversion::ConvertCharToApproxNum("2.5", 3, nullptr, length, listener, true));
        EXPECT_EQ("", listener.m_posts);
    }

    // A lost time part never stops the date from being stored, only the outcome differs. Trailing
    // blanks after an escape are accepted, but a blank before "{d" makes the text malformed.
    TEST(StringTypesConversionTest, TextToDate)
    {
        const struct
        {
            const char* text;
            // Selects the set of posts. For "{d 2020-02-29}" false gives 22003(2) and true gives
            // 22018; a nonzero time part is the warning 01S07(1) for false and the error 22008 for
            // true.
            bool cToSql;
            const char* date; // "": not written
            const char* posts;
        } cases[] = {
            {"2020-02-29", false, "2020-2-29", ""},
            {"  2020-02-29  ", true, "2020-2-29", ""},
            {"-0044-03-15", false, "-44-3-15", ""},
            {"{d '2020-02-29'}  ", false, "2020-2-29", ""},
            {"{ts '2020-02-29 00:00:00'}", false, "2020-2-29", ""},
            {"{ts '2020-02-29 10:00:00'}", false, "2020-2-29", "01S07(1)"},
            {"2020-01-01 00:00:00.000000001", true, "2020-1-1", "22008"},
            {" {d '2020-02-29'}", false, "", "22018"},
            {"{d 2020-02-29}", false, "", "22003(2)"},
            {"{d 2020-02-29}", true, "", "22018"},
            {"{d '2020-02-29'", false, "", "22003(2)"},
            {"", false, "", "22003(2)"},
            {"   ", true, "", "22018"},
            {"2019-02-29", false, "", "22018"},
            {"2020-1-1", false, "", "22018"},
            {"12:00:00", false, "", "22018"},
        };
        for (const auto& c : cases)
        {
            RecordingConversionListener listener;
            short year = 0;
            unsigned short month = 0;
            unsigned short day = 0;
            const bool done = StringTypesConversion::StringToDate(
                c.text, std::strlen(c.text), c.cToSql, year, month, day, listener);
            // No valid date has month 0, so a month still at its start value means nothing was
            // written.
            const std::string date =
                (0 == month) ? "" : std::to_string(year) + "-" + std::to_string(month) + "-" + std::to_string(day);
            EXPECT_EQ(c.date, date) << '"' << c.text << '"';
            EXPECT_EQ(c.posts, listener.m_posts) << '"' << c.text << '"';
            // 22008 is the one outcome where the date has been written and the call still returns
            // false.
            EXPECT_EQ(*c.date != '\0' && std::string(c.posts) != "22008", done) << '"' << c.text << '"';
        }
    }

    // Unlike the date parser, this one accepts blanks before the escape and posts 22018 for an
    // empty text even when cToSql is false.
    TEST(StringTypesConversionTest, TextToTime)
    {
        const struct
        {
            const char* text;
            bool cToSql;
            // Fraction digits to keep. Only nonzero digits beyond it count as a loss: at 3,
            // ".1230" passes silently, while ".1234" is cut to .123 and posts.
            short precision;
            // The fraction is in billionths of a second, so ".5" is expected as 500000000.
            const char* time; // h:m:s.fraction; "": not written
            const char* posts;
        } cases[] = {
            {"12:30:45", false, 0, "12:30:45.0", ""},
            {"00:00:00", false, 0, "0:0:0.0", ""},
            {"  {t '12:30:45'}  ", false, 0, "12:30:45.0", ""},
            {"12:30:45.5", false, 3, "12:30:45.500000000", ""},
            {"12:30:45.1230", false, 3, "12:30:45.123000000", ""},
            {"12:30:45.1234", false, 3, "12:30:45.123000000", "01S07(1)"},
            {"12:30:45.1234", true, 3, "12:30:45.123000000", "22008"},
            {"{ts '2020-01-01 12:30:45.5'}", false, 0, "12:30:45.0", "01S07(1)"},
            {"2020-01-01 08:00:00", false, 0, "8:0:0.0", ""},
            {"2020-01-01", false, 0, "", "22018"},
            {"25:00:00", false, 0, "", "22018"},
            {"", false, 0, "", "22018"},
            {"{t 12:00:00}", false, 0, "", "22018"},
            {"{ts '12:00:00'}", false, 0, "", "22018"},
        };
        for (const auto& c : cases)
        {
            RecordingConversionListener listener;
            // Zeros would not do as a marker, because "00:00:00" is a valid time; 99 is out of
            // range for an hour.
            unsigned short hour = 99, minute = 99, second = 99;
            unsigned int fraction = 99;
            const bool done = StringTypesConversion::StringToTime(
                c.text, std::strlen(c.text), c.cToSql, c.precision, hour, minute, second, fraction, listener);
            const std::string time = (99 == hour) ? ""
                                                  : std::to_string(hour) + ":" + std::to_string(minute) + ":" +
                                                        std::to_string(second) + "." + std::to_string(fraction);
            EXPECT_EQ(c.time, time) << '"' << c.text << '"';
            EXPECT_EQ(c.posts, listener.m_posts) << '"' << c.text << '"';
            // As with dates, 22008 comes with the shortened time stored but a false return.
            EXPECT_EQ(*c.time != '\0' && std::string(c.posts) != "22008", done) << '"' << c.text << '"';
        }
    }

    // A date alone is completed with midnight. At precision 6 the fraction .123456789 is cut to
    // .123456, not rounded to .123457, and is stored even when the loss is reported as the error
    // 22008.
    TEST(StringTypesConversionTest, TextToTimestamp)
    {
        const struct
        {
            const char* text;
            bool cToSql;
            short precision;
            // A zero fraction is expected to print nothing, so "2020-01-01 12:30:45.1" at
            // precision 0 ends in ":45".
            const char* timestamp; // as ToString(9), "": not written
            const char* posts;
        } cases[] = {
            {"2020-01-01 12:30:45.123456789", false, 9, "2020-01-01 12:30:45.123456789", ""},
            {"2020-01-01 12:30:45.123456789", false, 6, "2020-01-01 12:30:45.123456000", "01S07(1)"},
            {"2020-01-01 12:30:45.123456789", true, 6, "2020-01-01 12:30:45.123456000", "22008"},
            {"2020-01-01 12:30:45.1", false, 0, "2020-01-01 12:30:45", "01S07(1)"},
            {"  2020-01-01  ", false, 6, "2020-01-01 00:00:00", ""},
            {"{ts '2020-01-01 12:30:45'}", false, 6, "2020-01-01 12:30:45", ""},
            {"{ts '2020-01-01 12:30:45.5'", false, 6, "", "22003(2)"},
            {"{ts '2020-01-01 12:30:45.5'", true, 6, "", "22018"},
            // Shorter than an escape can be: read as a plain text.
            {"{ts '2020-01-01 12:30:45'", false, 6, "", "22018"},
            {"{d '2020-01-01'}", false, 6, "", "22018"},
            {"", false, 6, "", "22003(2)"},
            {"  ", true, 6, "", "22018"},
            {"2020-13-01 00:00:00", false, 6, "", "22018"},
        };
        for (const auto& c : cases)
        {
            RecordingConversionListener listener;
            // No row uses the year 1111, so it marks a value the parser has left alone.
            TDWTimestamp value(1111, 1, 1, 1, 1, 1, 1);
            const bool done =
                StringTypesConversion::StringToTimestamp(c.text, std::strlen(c.text), c.cToSql, c.precision, value, listener);
            const std::string text = (1111 == value.year) ? "" : value.ToString(9, false);
            EXPECT_EQ(c.timestamp, text) << '"' << c.text << '"';
            EXPECT_EQ(c.posts, listener.m_posts) << '"' << c.text << '"';
            EXPECT_EQ(*c.timestamp != '\0' && std::string(c.posts) != "22008", done) << '"' << c.text << '"';
        }
    }

    // Writes the date without zero padding, in the same form as the test below builds it from the
    // parsed value; the two have to change together.
    std::string LocalDate()
    {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        // Fills the caller's struct instead of a shared static one. Its years count from 1900 and
        // its months from 0, hence the two additions.
        localtime_r(&now, &local);
        return std::to_string(local.tm_year + 1900) + "-" + std::to_string(local.tm_mon + 1) + "-" +
               std::to_string(local.tm_mday);
    }

    TEST(StringTypesConversionTest, TimeTextAloneTakesTodaysDate)
    {
        RecordingConversionListener listener;
        TDWTimestamp value;
        // The date is taken on both sides of the call, because midnight may pass in between. The
        // parsed date then has to match one of the two.
        const std::string before = LocalDate();
        // Stops the test on failure, since the fields read below would mean nothing.
        ASSERT_TRUE(StringTypesConversion::StringToTimestamp("10:20:30", 8, false, 6, value, listener));
        const std::string after = LocalDate();
        const std::string date =
            std::to_string(value.year) + "-" + std::to_string(value.month) + "-" + std::to_string(value.day);
        EXPECT_TRUE(date == before || date == after) << date;
        EXPECT_EQ(10, value.hour);
        EXPECT_EQ(30, value.second);
    }
}
