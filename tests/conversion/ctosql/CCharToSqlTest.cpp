// C CHAR and C WCHAR text into bits, binary data, numbers, dates, times,
// GUIDs and intervals, and C NUMERIC into text.
#include "CToSqlTestSupport.h"

#include <sqlext.h>

#include <ctime>

using namespace KolvoTest;

namespace
{
    // Empty fixture that gives the suite its own name; the tests below work through the
    // ConvertText and Convert helpers inherited from CToSqlTest.
    class CCharToSqlTest : public CToSqlTest
    {
    };

    // One row of a text table. `Expect` converts `text` and compares the value, the length and the
    // posted result, so a new case needs only a new row.
    struct TextCase
    {
        const char* name;
        // Raw bytes of the C value. In SQL_C_WCHAR rows these are UTF-16LE units from `Utf16`, so
        // zero bytes can stand inside the string and its size, not a terminator, marks the end.
        std::string text;
        short sqlType;
        // Alters the type descriptions for this row, such as SqlLength(2) for a short binary
        // column; rows that need no change pass the empty `none`.
        Adjust adjust;
        // The converted value rendered as text. Binary data shows as hexadecimal, so two
        // characters here stand for one byte of `length`.
        std::string expected;
        // Expected length in bytes, compared for refused values too. In the interval rows it is 4
        // bytes plus 4 for each field, with a seconds fraction counted as a field: DAY gives 8,
        // DAY TO SECOND gives 4 + 5 * 4 = 24.
        long long length;
        // Empty when nothing is posted, otherwise the SQLSTATE, in some rows with a digit in
        // parentheses. With 22003, 0 goes with a value above the range, 1 with one below it, and 2
        // with the other refusals, such as NaN, a malformed GUID or 135 digits.
        std::string result;
    };

    // A refused value whose holder keeps what it held.
    const std::string ANY = "<any>";

    // Runs one row through the fixture it is given, so the narrow, wide and interval tables share
    // the same checks. The checks are EXPECT macros, which record a failure and go on, so one bad
    // row does not hide the rows after it.
    void Expect(CToSqlTest& in_test, short in_cType, const TextCase& in_case)
    {
        // Adds the row's name to any failure below; without it the rows of a table could not be
        // told apart, as they fail on the same lines.
        SCOPED_TRACE(in_case.name);
        const CToSqlOutcome outcome = in_test.ConvertText(in_cType, in_case.text, in_case.sqlType, in_case.adjust);
        // ANY switches off the value check alone. A refused row still has to report the right
        // length and SQLSTATE.
        if (in_case.expected != ANY)
        {
            EXPECT_EQ(in_case.expected, outcome.value);
        }
        EXPECT_EQ(in_case.length, outcome.length);
        EXPECT_EQ(in_case.result, outcome.result);
    }

    // Builds the expected timestamp for a time without a date, which takes the current local date.
    // On 5 March 2024, "10:20:30.000000000" becomes "2024-03-05 10:20:30.000000000".
    std::string Today(const char* in_time)
    {
        const std::time_t now = std::time(nullptr);
        std::tm local = {};
        // Local time, not UTC: the two can differ by a day, and the expected date must be the
        // local one.
        localtime_r(&now, &local);
        char text[64];
        // tm_year counts from 1900 and tm_mon from 0, hence the two additions; month and day are
        // padded to two digits to match the rendered value.
        std::snprintf(text, sizeof(text), "%d-%02d-%02d %s", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                      in_time);
        return text;
    }

    // UTF-16LE code units of the given values.
    std::string Utf16(std::initializer_list<unsigned int> in_units)
    {
        std::string bytes;
        for (unsigned int unit : in_units)
        {
            // Low byte first: 0x20AC is stored as AC 20. Units must fit 16 bits, because higher
            // bits are cut off and no surrogate pair is made.
            bytes += static_cast<char>(unit & 0xFF);
            bytes += static_cast<char>(unit >> 8);
        }
        return bytes;
    }

    // Mixes upper and lower case digits, while GUID_VALUE below is upper case throughout: either
    // case is accepted on input and the rendered value has only one form.
    const std::string GUID_TEXT = "12345678-9abc-DEF0-0123-456789ABCDEF";
    const std::string GUID_VALUE = "12345678-9ABC-DEF0-0123-456789ABCDEF";

    // Separates a lost fraction from a value out of range. "12.5" into SMALLINT still delivers 12
    // and posts 22001, "12.0" loses nothing and posts nothing, and "40000" is refused because it
    // exceeds 32767. Exact numbers keep their written scale: "123.4500" stays so although the
    // column has scale 1. "1e-39" is below the smallest normal float and is expected as 0 without
    // a post.
    TEST_F(CCharToSqlTest, TextIntoOtherTypes)
    {
        // Columns with a length or precision matter in the later rows: "ABCDEF" is three bytes, so
        // a length of 2 keeps ABCD and posts 01004, while the unpaired C of "ABC" is dropped
        // without a post. A time of 10:20:30.123456 at precision 3 keeps .123 and posts 22008, but
        // .123000 loses only zeros and posts nothing.
        const Adjust none;
        // clang-format off
        const TextCase cases[] = {
            // Integers: blanks around, a fraction is an error.
            {"blanks", "  42  ", SQL_INTEGER, none, "42", 4, ""},
            {"inner blank", "4 2", SQL_INTEGER, none, ANY, 4, "22018"},
            {"plus", "+7", SQL_INTEGER, none, "7", 4, ""},
            {"exponent", "1e2", SQL_INTEGER, none, "100", 4, ""},
            {"fraction", "12.5", SQL_SMALLINT, none, "12", 2, "22001"},
            {"zero fraction", "12.0", SQL_SMALLINT, none, "12", 2, ""},
            {"too large", "40000", SQL_SMALLINT, none, ANY, 2, "22003(0)"},
            {"too small", "-40000", SQL_SMALLINT, none, ANY, 2, "22003(1)"},
            {"inf", " inf ", SQL_INTEGER, none, ANY, 4, "22003(0)"},
            {"-infinity", "-INFINITY", SQL_TINYINT, none, ANY, 1, "22003(1)"},
            {"NaN", "nan", SQL_BIGINT, none, ANY, 8, "22003(2)"},
            {"blank", "   ", SQL_INTEGER, none, ANY, 4, "22018"},
            {"max unsigned", "18446744073709551615", Unsigned(SQL_BIGINT), none, "18446744073709551615", 8, ""},
            {"-1 unsigned", "-1", Unsigned(SQL_INTEGER), none, ANY, 4, "22003(1)"},
            {"-0.5 unsigned", "-0.5", Unsigned(SQL_TINYINT), none, "0", 1, "22001"},
            // BIT.
            {"bit 1", " 1 ", SQL_BIT, none, "1", 1, ""},
            {"bit 0.5", "0.5", SQL_BIT, none, "0", 1, "01S07(0)"},
            {"bit 1.5", "1.5", SQL_BIT, none, "1", 1, "01S07(1)"},
            {"bit 2", "2", SQL_BIT, none, ANY, 1, "22003(0)"},
            {"bit -1", "-1", SQL_BIT, none, ANY, 1, "22003(1)"},
            {"bit blank", "", SQL_BIT, none, ANY, 1, "22003(2)"},
            // Floating point: the words are values.
            {"inf double", "inf", SQL_DOUBLE, none, "inf", 8, ""},
            {"-inf real", "-infinity", SQL_REAL, none, "-inf", 4, ""},
            {"tiny real", "1e-39", SQL_REAL, none, "0", 4, ""},
            {"huge real", "1e39", SQL_REAL, none, ANY, 4, "22003(0)"},
            {"-huge real", "-1e39", SQL_REAL, none, ANY, 4, "22003(1)"},
            {"double", " 0.25", SQL_FLOAT, none, "0.25", 8, ""},
            {"not a number", "0.2.5", SQL_DOUBLE, none, ANY, 8, "22018"},
            // Exact numbers as written.
            {"exact", "123.4500", SQL_NUMERIC, SqlPrecision(5, 1), "123.4500", 68, ""},
            {"exact word", "-Inf", SQL_DECIMAL, none, ANY, 68, "22003(1)"},
            {"exact NaN", "NaN", SQL_DECIMAL, none, ANY, 68, "22003(2)"},
            {"exact garbage", "12a", SQL_DECIMAL, none, ANY, 68, "22018"},
            {"exact 135 digits", std::string(135, '9'), SQL_DECIMAL, none, ANY, 68, "22003(2)"},
            // Binary from hexadecimal text.
            {"hex", "0x0A1b", SQL_VARBINARY, SqlLength(10), "0A1B", 2, ""},
            {"odd digit", "ABC", SQL_VARBINARY, SqlLength(10), "AB", 1, ""},
            {"cut", "ABCDEF", SQL_VARBINARY, SqlLength(2), "ABCD", 2, "01004"},
            {"not hex", "AZ", SQL_BINARY, SqlLength(10), ANY, 0, "22018"},
            {"leading blank", " AB", SQL_BINARY, SqlLength(10), ANY, 0, "22018"},
            {"inner blank", "AB CD", SQL_LONGVARBINARY, SqlLength(10), ANY, 0, "22018"},
            {"empty", "", SQL_VARBINARY, SqlLength(10), "", 0, ""},
            {"blank", "   ", SQL_VARBINARY, SqlLength(10), "", 0, ""},
            {"0x alone", "0x", SQL_VARBINARY, SqlLength(10), ANY, 0, "22018"},
            // Dates, times, timestamps.
            {"date escape", "{d '2024-02-29'}", SQL_TYPE_DATE, none, "2024-02-29", 6, ""},
            {"date blanks", "  2024-02-29 ", SQL_TYPE_DATE, none, "2024-02-29", 6, ""},
            {"date with time", "2024-02-29 10:00:00", SQL_TYPE_DATE, none, "2024-02-29", 6, "22008"},
            {"time for a date", "10:00:00", SQL_TYPE_DATE, none, ANY, 6, "22018"},
            {"blank date", "", SQL_TYPE_DATE, none, ANY, 6, "22018"},
            {"time cut", "10:20:30.123456", SQL_TYPE_TIME, SqlPrecision(3), "10:20:30.123000000", 12, "22008"},
            {"time zeros", "10:20:30.123000", SQL_TYPE_TIME, SqlPrecision(3), "10:20:30.123000000", 12, ""},
            {"time escape", "{t '01:02:03'}", SQL_TYPE_TIME, SqlPrecision(0), "01:02:03.000000000", 12, ""},
            {"time of a date", "2024-02-29", SQL_TYPE_TIME, none, ANY, 12, "22018"},
            {"time today", "10:20:30", SQL_TYPE_TIMESTAMP, SqlPrecision(6), Today("10:20:30.000000000"), 16, ""},
            {"timestamp", "{ts '2024-02-29 10:20:30.5'}", SQL_TYPE_TIMESTAMP, SqlPrecision(6), "2024-02-29 10:20:30.500000000", 16, ""},
            {"timestamp cut", "2024-02-29 10:20:30.5", SQL_TYPE_TIMESTAMP, SqlPrecision(0), "2024-02-29 10:20:30.000000000", 16, "22008"},
            // GUIDs.
            {"guid", GUID_TEXT, SQL_GUID, none, GUID_VALUE, 20, ""},
            {"guid braces", " {" + GUID_TEXT + "} ", SQL_GUID, none, GUID_VALUE, 20, ""},
            {"guid escape", "{guid '" + GUID_TEXT + "'}", SQL_GUID, none, GUID_VALUE, 20, ""},
            {"guid escape misspelt", "{gwid '" + GUID_TEXT + "'}", SQL_GUID, none, ANY, 20, "22003(2)"},
            {"guid 35", GUID_TEXT.substr(1), SQL_GUID, none, ANY, 20, "22003(2)"},
            {"guid blank", "  ", SQL_GUID, none, ANY, 20, "22003(2)"},
        };
        // clang-format on
        for (const TextCase& c : cases)
        {
            Expect(*this, SQL_C_CHAR, c);
        }
    }

    // Wide text has to become narrow before it is parsed, so a character that does not fit makes
    // the value unreadable. The euro sign and the e acute both end in 22018, for numbers, binary
    // data and intervals alike, while plain digits give the same values as narrow text.
    TEST_F(CCharToSqlTest, WideTextIsNarrowedFirst)
    {
        const Adjust none;
        // clang-format off
        const TextCase cases[] = {
            {"42", Utf16({'4', '2'}), SQL_INTEGER, none, "42", 4, ""},
            {"euro", Utf16({'4', 0x20AC}), SQL_INTEGER, none, ANY, 4, "22018"},
            {"e acute", Utf16({'4', 0xE9}), SQL_INTEGER, none, ANY, 4, "22018"},
            {"bit", Utf16({'1'}), SQL_BIT, none, "1", 1, ""},
            {"binary", Utf16({'0', 'A'}), SQL_VARBINARY, SqlLength(4), "0A", 1, ""},
            {"binary euro", Utf16({0x20AC, 'A'}), SQL_VARBINARY, SqlLength(4), ANY, 0, "22018"},
            {"date", Utf16({'2', '0', '2', '4', '-', '0', '1', '-', '0', '2'}), SQL_TYPE_DATE, none, "2024-01-02", 6, ""},
            {"guid", Utf16({'{', '}'}), SQL_GUID, none, ANY, 20, "22003(2)"},
            {"interval", Utf16({'1', '-', '6'}), SQL_INTERVAL_MONTH, none, "18", 8, ""},
            {"interval euro", Utf16({'1', 0x20AC}), SQL_INTERVAL_MONTH, none, ANY, 8, "22018"},
        };
        // clang-format on
        for (const TextCase& c : cases)
        {
            // The same check as for narrow text; only the C type differs, and it tells the
            // converter to read the bytes as UTF-16LE units.
            Expect(*this, SQL_C_WCHAR, c);
        }
    }

    // Parts of the text are carried into the fields of the target. "1 30" into DAY TO HOUR is 1
    // day and 30 hours, so 2 days 6 hours; "10:75" is 11 hours 15 minutes; "1-6" in months is 12 +
    // 6 = 18. A remainder the target has no field for is refused: "1 12:00:00" does not fit DAY.
    TEST_F(CCharToSqlTest, TextIntoIntervals)
    {
        // Two numbers around a colon are read by the target: "10:30" into MINUTE is hours and
        // minutes, 10 * 60 + 30 = 630, but "1:30" into SECOND is minutes and seconds, 90. The
        // leading precision limits the digits of the first field, so 50000 days, or 4320000000
        // seconds, do not fit into nine.
        const Adjust none;
        // clang-format off
        const TextCase cases[] = {
            {"5 days", "5", SQL_INTERVAL_DAY, none, "5", 8, ""},
            {"5 hours", "5", SQL_INTERVAL_HOUR, none, "5", 8, ""},
            {"5 days 0 hours", "5", SQL_INTERVAL_DAY_TO_HOUR, none, "5 0", 12, ""},
            {"5 hours 0 minutes", "5", SQL_INTERVAL_HOUR_TO_MINUTE, none, "5 0", 12, ""},
            {"48:00 days", "48:00", SQL_INTERVAL_DAY, none, "2", 8, ""},
            {"half a day", "1 12:00:00", SQL_INTERVAL_DAY, none, ANY, 8, "22015(0)"},
            {"23:60 is not a day", "0 23:60", SQL_INTERVAL_DAY, none, ANY, 8, "22015(0)"},
            {"1 30", "1 30", SQL_INTERVAL_DAY_TO_HOUR, none, "2 6", 12, ""},
            {"10:75", "10:75", SQL_INTERVAL_HOUR_TO_MINUTE, none, "11 15", 12, ""},
            {"minutes lost", "10:30", SQL_INTERVAL_DAY_TO_HOUR, none, ANY, 12, "22015(0)"},
            {"10:30 minute to second", "10:30", SQL_INTERVAL_MINUTE_TO_SECOND, none, "10 30 0", 16, ""},
            {"10:30 minutes", "10:30", SQL_INTERVAL_MINUTE, LeadingPrecision(3), "630", 8, ""},
            {"1:30 seconds", "1:30", SQL_INTERVAL_SECOND, none, "90 0", 12, ""},
            {"negative", " -3 4", SQL_INTERVAL_DAY_TO_HOUR, none, "-3 4", 12, ""},
            {"sign apart", "- 5", SQL_INTERVAL_DAY, none, ANY, 8, "22018"},
            {"123 days", "123", SQL_INTERVAL_DAY, LeadingPrecision(2), ANY, 8, "22015(0)"},
            {"-123 days", "-123", SQL_INTERVAL_DAY, LeadingPrecision(2), ANY, 8, "22015(1)"},
            {"ten digits", "1234567890", SQL_INTERVAL_DAY, LeadingPrecision(9), ANY, 8, "22015(0)"},
            {"fraction cut", "5.123456", SQL_INTERVAL_SECOND, LeadingPrecision(2, 3), "5 123", 12, "22015(0)"},
            {"zeros cut", "0.05", SQL_INTERVAL_SECOND, LeadingPrecision(2, 1), "0 0", 12, "22015(0)"},
            {"fraction scaled", "0.5", SQL_INTERVAL_SECOND, LeadingPrecision(2, 3), "0 500", 12, ""},
            {"ten fraction digits", "1.0000000000", SQL_INTERVAL_SECOND, none, ANY, 12, "22015(2)"},
            {"day to second", "1 02:03:04.123", SQL_INTERVAL_DAY_TO_SECOND, LeadingPrecision(2, 6), "1 2 3 4 123000", 24, ""},
            {"fraction without seconds", "1.5", SQL_INTERVAL_MINUTE, none, ANY, 8, "22015(0)"},
            {"three-digit hour", "1 123", SQL_INTERVAL_DAY_TO_HOUR, none, ANY, 12, "22018"},
            {"50000 days of seconds", "50000 0:0:0", SQL_INTERVAL_SECOND, LeadingPrecision(9), ANY, 12, "22015(0)"},
            {"hour to second, one number", "5", SQL_INTERVAL_HOUR_TO_SECOND, LeadingPrecision(2, 3), "5 0 0 0", 20, ""},
            {"1-6 months", "1-6", SQL_INTERVAL_MONTH, none, "18", 8, ""},
            {"14 months", "14", SQL_INTERVAL_MONTH, none, "14", 8, ""},
            {"month 12", "1-12", SQL_INTERVAL_MONTH, none, ANY, 8, "22018"},
            {"year with a month", "5-0", SQL_INTERVAL_YEAR, none, ANY, 8, "22015(0)"},
            {"negative year with a month", "-5-0", SQL_INTERVAL_YEAR, none, ANY, 8, "22015(1)"},
            {"5-11", "5-11", SQL_INTERVAL_YEAR_TO_MONTH, none, "5 11", 12, ""},
            {"year alone", "3", SQL_INTERVAL_YEAR_TO_MONTH, none, "3 0", 12, ""},
            {"5-", "5-", SQL_INTERVAL_YEAR_TO_MONTH, none, ANY, 12, "22018"},
            {"1 - 6", "1 - 6", SQL_INTERVAL_YEAR_TO_MONTH, none, ANY, 12, "22018"},
            {"ten year digits", "-1234567890", SQL_INTERVAL_YEAR, LeadingPrecision(9), ANY, 8, "22015(1)"},
            {"blank", "  ", SQL_INTERVAL_YEAR, none, ANY, 8, "22018"},
        };
        // clang-format on
        for (const TextCase& c : cases)
        {
            // A cut fraction still delivers a value: "5.123456" with three fraction digits gives 5
            // and 123 together with 22015(0), so these rows name the value instead of ANY.
            Expect(*this, SQL_C_CHAR, c);
        }
    }

    // Builds a C numeric worth in_magnitude / 10^in_scale, with in_sign 1 for positive and 0 for
    // negative. The magnitude is limited to 32 bits, enough for the small numbers used here.
    SQL_NUMERIC_STRUCT Num(unsigned char in_precision, signed char in_scale, unsigned char in_sign, unsigned int in_magnitude)
    {
        // Clears the whole structure, since the loop fills only the first four bytes of `val` and
        // the rest must count as zero.
        SQL_NUMERIC_STRUCT numeric = {};
        numeric.precision = in_precision;
        numeric.scale = in_scale;
        numeric.sign = in_sign;
        for (int i = 0; i < 4; ++i)
        {
            // `val` holds the magnitude with the lowest byte first: 12345 is 0x3039, so val[0] is
            // 0x39 and val[1] is 0x30.
            numeric.val[i] = static_cast<unsigned char>(in_magnitude >> (8 * i));
        }
        return numeric;
    }

    // The scale places the decimal point. 12345 at scale 2 is 123.45, at scale -2 it is 1234500,
    // and 5 at scale 1 is ".5", with no zero before the point. The SQL length of 2 in the first
    // row does not shorten the text.
    TEST_F(CCharToSqlTest, NumericIntoText)
    {
        // Like TextCase, but the input is a structure instead of text, so these rows cannot go
        // through `Expect`.
        struct Case
        {
            const char* name;
            SQL_NUMERIC_STRUCT value;
            short sqlType;
            Adjust adjust;
            std::string expected;
            // Bytes, not characters: "123.45" takes 6 in narrow text and 12 in UTF-16LE.
            long long length;
            std::string result;
        };
        const Adjust none;
        // clang-format off
        const Case cases[] = {
            {"123.45", Num(5, 2, 1, 12345), SQL_VARCHAR, SqlLength(2), "123.45", 6, ""},
            {"negative", Num(5, 2, 0, 12345), SQL_CHAR, none, "-123.45", 7, ""},
            {"negative scale", Num(5, -2, 1, 12345), SQL_LONGVARCHAR, none, "1234500", 7, ""},
            {"below 1", Num(1, 1, 1, 5), SQL_VARCHAR, none, ".5", 2, ""},
            {"zero at scale 2", Num(1, 2, 1, 0), SQL_VARCHAR, none, ".00", 3, ""},
            {"wide", Num(5, 2, 1, 12345), SQL_WVARCHAR, SqlEncoding(ENC_UTF16_LE), "123.45", 12, ""},
            {"more digits than the precision", Num(2, 0, 1, 300), SQL_VARCHAR, none, ANY, 136, "22003(0)"},
        };
        // clang-format on
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            const CToSqlOutcome outcome = Convert(SQL_C_NUMERIC, c.value, c.sqlType, c.adjust);
            // Skipped for 300 at precision 2, whose three digits exceed the declared two; that row
            // is judged by its length and by 22003(0).
            if (c.expected != ANY)
            {
                EXPECT_EQ(c.expected, outcome.value);
            }
            EXPECT_EQ(c.length, outcome.length);
            EXPECT_EQ(c.result, outcome.result);
        }
    }
}
