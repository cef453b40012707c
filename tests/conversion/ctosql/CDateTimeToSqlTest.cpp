// C dates, times and timestamps into text and into the SQL date and time
// types: validity, the fraction switches and the SQL precision.
#include "CToSqlTestSupport.h"

#include "support/NumberConversionInvalidDataException.h"
#include "conversion/shared/DateTimeTypesConversion.h"
#include "typeddata/ConversionUtilities.h"
#include "typeddata/SingleRowConversionListener.h"

#include <sqlext.h>

#include <cstring>
#include <ctime>

using namespace KolvoTest;

namespace
{
    // Holds the clean-up that keeps the tests of this suite independent of each other's fraction
    // switches.
    class CDateTimeToSqlTest : public CToSqlTest
    {
    protected:
        // GoogleTest runs this after each test, even one with failed checks, so no test has to
        // restore the switches itself.
        void TearDown() override
        {
            // The switches are static and outlive the fixture. Left on, this one would turn the
            // expected "08:30:00" of the row with precision 3 in EveryCell into "08:30:00.000".
            ConversionUtilities::s_keepZeroTimeFraction = false;
            ConversionUtilities::s_keepZeroTimestampFraction = false;
        }
    };

    // A refused value whose holder keeps the room it was given, unwritten.
    const std::string NOT_WRITTEN = "<not written>";

    // One row for the three C types. `value` is large enough for each of them, and `cType` decides
    // how many of its bytes are handed to the converter.
    struct DateTimeCase
    {
        const char* name;
        SQL_TIMESTAMP_STRUCT value; // a date or time uses its first fields
        short cType;
        short sqlType;
        Adjust adjust;
        // The rendered value, checked for many refused rows too: an invalid time for a TIME column
        // leaves 00:00:00, and a timestamp refused by DATE leaves 1900-01-01.
        std::string expected;
        // Bytes, so the ten characters of a date take 20 in UTF-16 and the eight of a time take 32
        // in UTF-32.
        long long length;
        std::string result;
    };

    // The time defaults to midnight, so a date row gives three numbers only. `f` counts billionths
    // of a second: 120000000 is .12 and 1 is .000000001.
    SQL_TIMESTAMP_STRUCT Ts(short y, unsigned short mo, unsigned short d, unsigned short h = 0, unsigned short mi = 0,
                            unsigned short s = 0, unsigned int f = 0)
    {
        return SQL_TIMESTAMP_STRUCT{y, mo, d, h, mi, s, f};
    }

    // A time's three fields in the first three places of the structure.
    SQL_TIMESTAMP_STRUCT Time(unsigned short h, unsigned short mi, unsigned short s)
    {
        SQL_TIMESTAMP_STRUCT value = {};
        SQL_TIME_STRUCT time = {h, mi, s};
        // Copies bytes instead of casting pointers. Three 16-bit fields take 6 bytes, so the hour
        // lands in the year, the minute in the month and the second in the day.
        std::memcpy(&value, &time, sizeof(time));
        return value;
    }

    // Size of the C structure: three 16-bit fields make 6 bytes for a date or a time; a timestamp
    // has six of them and a 4-byte fraction, 16 in all.
    long long SizeOf(short in_cType)
    {
        return in_cType == SQL_C_TYPE_DATE ? 6 : (in_cType == SQL_C_TYPE_TIME ? 6 : 16);
    }

    // Sets the precision on the C description and leaves the SQL one alone, unlike SqlPrecision.
    // The number is captured by value because the returned function is called after this one has
    // ended.
    Adjust TimePrecision(unsigned long long in_precision)
    {
        return [in_precision](SqlCTypeMetadata& c, SqlTypeMetadata&) { c.SetLengthOrIntervalPrecision(in_precision); };
    }

    // Expected value for a C time sent to a TIMESTAMP column, which is completed with the current
    // local date.
    std::string Today(const char* in_time)
    {
        const std::time_t now = std::time(nullptr);
        std::tm local = {};
        localtime_r(&now, &local);
        char text[64];
        std::snprintf(text, sizeof(text), "%d-%02d-%02d %s", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, in_time);
        return text;
    }

    // Validity is checked where a value changes its form, not where it is copied: 29 February 2023
    // as text posts 22008, yet month 13 passes from date to date and from timestamp to timestamp.
    // Year 0 is refused but -44 is not, and seconds run up to 61. A century is a leap year only if
    // 400 divides it, so 2000 is one and 1900 is not.
    TEST_F(CDateTimeToSqlTest, EveryCell)
    {
        // Timestamp text is 19 characters, or 29 with the point and nine digits, and a minus sign
        // adds one. The SQL precision limits the digits that may be non-zero: .123000000 passes
        // TIME(3), .123456789 does not.
        const Adjust none;
        // clang-format off
        const DateTimeCase cases[] = {
            // Date text, with 22008 for an invalid date written all the same.
            {"leap day", Ts(2024, 2, 29), SQL_C_TYPE_DATE, SQL_CHAR, none, "2024-02-29", 10, ""},
            {"no leap day", Ts(2023, 2, 29), SQL_C_TYPE_DATE, SQL_VARCHAR, none, "2023-02-29", 10, "22008"},
            {"1900 is no leap year", Ts(1900, 2, 29), SQL_C_TYPE_DATE, SQL_VARCHAR, none, "1900-02-29", 10, "22008"},
            {"2000 is a leap year", Ts(2000, 2, 29), SQL_C_TYPE_DATE, SQL_VARCHAR, none, "2000-02-29", 10, ""},
            {"negative year", Ts(-44, 3, 15), SQL_C_TYPE_DATE, SQL_LONGVARCHAR, none, "-0044-03-15", 11, ""},
            {"year 1", Ts(1, 1, 1), SQL_C_TYPE_DATE, SQL_CHAR, SqlLength(2), "0001-01-01", 10, ""},
            {"year 0", Ts(0, 1, 1), SQL_C_TYPE_DATE, SQL_CHAR, none, "0000-01-01", 10, "22008"},
            {"wide date", Ts(2024, 5, 1), SQL_C_TYPE_DATE, SQL_WCHAR, SqlEncoding(ENC_UTF16_LE), "2024-05-01", 20, ""},
            {"date copied", Ts(2023, 13, 40), SQL_C_TYPE_DATE, SQL_TYPE_DATE, none, "2023-13-40", 6, ""},
            {"date at midnight", Ts(2024, 5, 1), SQL_C_TYPE_DATE, SQL_TYPE_TIMESTAMP, none, "2024-05-01 00:00:00.000000000", 16, ""},
            // Time text with the C description's precision.
            {"time", Time(8, 30, 0), SQL_C_TYPE_TIME, SQL_CHAR, none, "08:30:00", 8, ""},
            {"leap seconds", Time(23, 59, 61), SQL_C_TYPE_TIME, SQL_CHAR, none, "23:59:61", 8, ""},
            {"hour 24", Time(24, 0, 0), SQL_C_TYPE_TIME, SQL_CHAR, none, "24:00:00", 8, "22008"},
            {"precision 3, zero fraction", Time(8, 30, 0), SQL_C_TYPE_TIME, SQL_CHAR, TimePrecision(3), "08:30:00", 8, ""},
            {"wide time", Time(8, 30, 0), SQL_C_TYPE_TIME, SQL_WVARCHAR, SqlEncoding(ENC_UTF32_LE), "08:30:00", 32, ""},
            {"precision 10", Time(8, 30, 0), SQL_C_TYPE_TIME, SQL_CHAR, TimePrecision(10), "", 0, "HY104"},
            {"huge precision", Time(8, 30, 0), SQL_C_TYPE_TIME, SQL_WCHAR, TimePrecision(1ULL << 40), "", 0, "HY104"},
            {"time to TIME", Time(8, 30, 5), SQL_C_TYPE_TIME, SQL_TYPE_TIME, none, "08:30:05.000000000", 6, ""},
            {"bad time to TIME", Time(8, 60, 5), SQL_C_TYPE_TIME, SQL_TYPE_TIME, none, "00:00:00.000000000", 12, "22008"},
            {"time to TIMESTAMP", Time(8, 30, 5), SQL_C_TYPE_TIME, SQL_TYPE_TIMESTAMP, none, Today("08:30:05.000000000"), 16, ""},
            {"bad time to TIMESTAMP", Time(25, 0, 0), SQL_C_TYPE_TIME, SQL_TYPE_TIMESTAMP, none, "1900-01-01 00:00:00.000000000", 16, "22008"},
            // Timestamp text: nine fraction digits when the fraction is not 0.
            {"timestamp", Ts(2024, 2, 29, 13, 5, 9, 120000000), SQL_C_TYPE_TIMESTAMP, SQL_CHAR, none, "2024-02-29 13:05:09.120000000", 29, ""},
            {"zero fraction", Ts(2024, 2, 29, 13, 5, 9), SQL_C_TYPE_TIMESTAMP, SQL_VARCHAR, none, "2024-02-29 13:05:09", 19, ""},
            {"negative year", Ts(-1, 1, 2, 3, 4, 5, 6), SQL_C_TYPE_TIMESTAMP, SQL_VARCHAR, none, "-0001-01-02 03:04:05.000000006", 30, ""},
            {"hour 24", Ts(2024, 2, 29, 24), SQL_C_TYPE_TIMESTAMP, SQL_CHAR, none, NOT_WRITTEN, 30, "22008"},
            {"wide 19", Ts(2024, 2, 29, 13, 5, 9), SQL_C_TYPE_TIMESTAMP, SQL_WCHAR, SqlEncoding(ENC_UTF16_LE), "2024-02-29 13:05:09", 38, ""},
            {"wide 29", Ts(2024, 2, 29, 13, 5, 9, 1), SQL_C_TYPE_TIMESTAMP, SQL_WCHAR, SqlEncoding(ENC_UTF16_LE), "2024-02-29 13:05:09.000000001", 58, ""},
            {"to DATE", Ts(2024, 5, 1), SQL_C_TYPE_TIMESTAMP, SQL_TYPE_DATE, none, "2024-05-01", 6, ""},
            {"to DATE with a time", Ts(2024, 5, 1, 0, 0, 1), SQL_C_TYPE_TIMESTAMP, SQL_TYPE_DATE, none, "1900-01-01", 6, "22008"},
            {"to TIME(3)", Ts(2024, 2, 29, 13, 5, 9, 123000000), SQL_C_TYPE_TIMESTAMP, SQL_TYPE_TIME, SqlPrecision(3), "13:05:09.123000000", 12, ""},
            {"to TIME(3) too fine", Ts(2024, 2, 29, 13, 5, 9, 123456789), SQL_C_TYPE_TIMESTAMP, SQL_TYPE_TIME, SqlPrecision(3), "00:00:00.000000000", 12, "22008"},
            {"to TIMESTAMP(0)", Ts(2024, 2, 29, 13, 5, 9, 1), SQL_C_TYPE_TIMESTAMP, SQL_TYPE_TIMESTAMP, SqlPrecision(0), "2024-02-29 13:05:09.000000001", 16, "22008"},
            {"to TIMESTAMP(9)", Ts(2024, 2, 29, 13, 5, 9, 1), SQL_C_TYPE_TIMESTAMP, SQL_TYPE_TIMESTAMP, SqlPrecision(9), "2024-02-29 13:05:09.000000001", 16, ""},
            {"month 13 copied", Ts(2024, 13, 1), SQL_C_TYPE_TIMESTAMP, SQL_TYPE_TIMESTAMP, SqlPrecision(9), "2024-13-01 00:00:00.000000000", 16, ""},
        };
        // clang-format on
        for (const DateTimeCase& c : cases)
        {
            SCOPED_TRACE(c.name);
            // The structure is passed by address with the size of the row's own C type, so a date
            // or time row exposes only its first 6 bytes.
            const CToSqlOutcome outcome = ConvertBytes(c.cType, &c.value, SizeOf(c.cType), c.sqlType, c.adjust);
            // Unwritten room has no defined content to compare, so such a row is judged by length
            // and result alone.
            if (c.expected != NOT_WRITTEN)
            {
                EXPECT_EQ(c.expected, outcome.value);
            }
            EXPECT_EQ(c.length, outcome.length);
            EXPECT_EQ(c.result, outcome.result);
        }
    }

    // The two switches work separately, and the order of the steps shows it: with only the
    // timestamp switch on, a time at precision 3 still drops its zero fraction, until the time
    // switch is set as well.
    TEST_F(CDateTimeToSqlTest, ZeroFractionSwitches)
    {
        const SQL_TIMESTAMP_STRUCT midday = Ts(2024, 2, 29, 12, 0, 0, 0);
        ConversionUtilities::s_keepZeroTimestampFraction = true;
        EXPECT_EQ("2024-02-29 12:00:00.000000000", Convert(SQL_C_TYPE_TIMESTAMP, midday, SQL_CHAR).value);

        const SQL_TIME_STRUCT time = {8, 30, 0};
        EXPECT_EQ("08:30:00", Convert(SQL_C_TYPE_TIME, time, SQL_CHAR, TimePrecision(3)).value);
        ConversionUtilities::s_keepZeroTimeFraction = true;
        const CToSqlOutcome kept = Convert(SQL_C_TYPE_TIME, time, SQL_CHAR, TimePrecision(3));
        // The kept zeros follow the precision: 8 characters, the point and three digits make the
        // length of 12 checked next.
        EXPECT_EQ("08:30:00.000", kept.value);
        EXPECT_EQ(12, kept.length);
    }

    // A year of five digits does not fit the four places of date text. This case ends in an
    // exception, not in a posted result like the refusals in EveryCell.
    TEST_F(CDateTimeToSqlTest, AFieldBeyondItsPlacesIsRaised)
    {
        const SQL_DATE_STRUCT date = {10000, 1, 1};
        EXPECT_THROW(Convert(SQL_C_TYPE_DATE, date, SQL_CHAR), NumberConversionInvalidDataException);
    }

    // The text routines cut fraction digits to the room they are given.
    TEST_F(CDateTimeToSqlTest, TextRoutinesCutFractionDigits)
    {
        struct Case
        {
            // Room for the text in characters; the routine receives it through the same variable
            // in which it returns the length.
            long long room;
            unsigned int fraction;
            // Empty for the row that is refused, which then has its returned length checked
            // instead.
            std::string text;
            std::string result;
        };
        // Only lost digits that are not zero are posted. With 11 places .123 becomes .12 and posts
        // 01004, while .000 becomes .00 silently. With 9 there is room for the point but no digit,
        // so the point goes too. Below 8 not even the whole seconds fit.
        const Case cases[] = {
            {12, 0, "08:30:00.000", ""},
            {11, 0, "08:30:00.00", ""},
            {11, 123000000, "08:30:00.12", "01004"},
            {10, 100000000, "08:30:00.1", ""},
            {9, 100000000, "08:30:00", "01004"},
            {8, 100000000, "08:30:00", "01004"},
            {7, 0, "", "22003(2)"},
        };
        // Needed by the rows with a zero fraction, which would otherwise come out as plain
        // "08:30:00".
        ConversionUtilities::s_keepZeroTimeFraction = true;
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.room);
            char text[16] = {};
            int64_t length = c.room;
            // A new listener for each row, so that a result posted by one row cannot be taken for
            // that of the next.
            SingleRowConversionListener listener;
            DateTimeTypesConversion::ConvertCTimeToChar(8, 30, 0, c.fraction, 3, text, length, listener);
            AutoPtr<ConversionResult> result = listener.TakeResult();
            EXPECT_EQ(c.result, DescribeResult(result.Get()));
            if (c.text.empty())
            {
                // The refused call reports the length the full text needs, 8 + 1 + 3, not the 7 it
                // was given.
                EXPECT_EQ(12, length);
            }
            else
            {
                // Built from the returned length, so the check covers both the text and the
                // length.
                EXPECT_EQ(c.text, std::string(text, static_cast<size_t>(length)));
            }
        }
        // A timestamp's dropped digits are silent.
        char text[32] = {};
        // 19 characters up to the seconds, the point and two digits: .987654321 is cut to .98, not
        // rounded to .99.
        int64_t length = 22;
        SingleRowConversionListener listener;
        DateTimeTypesConversion::ConvertCTimestampToChar(2024, 1, 2, 3, 4, 5, 987654321, 9, text, length, listener);
        EXPECT_EQ("2024-01-02 03:04:05.98", std::string(text, static_cast<size_t>(length)));
        // Non-zero digits were dropped here, yet nothing is posted, where the time routine above
        // posts 01004.
        EXPECT_FALSE(listener.HasResult());
    }
}
