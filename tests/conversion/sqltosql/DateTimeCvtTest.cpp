// Dates, times and timestamps between themselves, as text and from text.
#include "SqlToSqlTestSupport.h"

#include "support/ErrorException.h"
#include "typeddata/ConversionUtilities.h"

#include <cstdio>
#include <ctime>

using namespace KolvoTest;

namespace
{
    // Checks dates, times and timestamps converted into each other, written as text and read from
    // text. Small helpers build the records and today's date, and one table holds the expected
    // value, length in bytes and result of each conversion. A separate test covers what a table
    // row can't express: a process-wide formatting switch, and a field too wide for its text,
    // which raises an exception instead of returning a result.
    class DateTimeCvtTest : public SqlToSqlTest
    {
    };

    // Fills the fields directly. The fraction counts nanoseconds, so 123456789 written at
    // precision 6 becomes .123456.
    TDWTimestamp Stamp(short y, unsigned short mo, unsigned short d, unsigned short h, unsigned short mi,
                       unsigned short s, unsigned int f)
    {
        TDWTimestamp value;
        value.year = y;
        value.month = mo;
        value.day = d;
        value.hour = h;
        value.minute = mi;
        value.second = s;
        value.fraction = f;
        return value;
    }

    // A date record as it stands, valid or not.
    TDWDate RawDate(short y, unsigned short mo, unsigned short d)
    {
        TDWDate value;
        value.year = y;
        value.month = mo;
        value.day = d;
        return value;
    }

    // A time converted to a timestamp takes the current local date, so the expected text has to be
    // computed at run time.
    std::string Today()
    {
        const std::time_t now = std::time(nullptr);
        std::tm local = {};
        // Writes into the caller's structure, unlike localtime, which returns shared static
        // storage.
        localtime_r(&now, &local);
        char text[48];
        // The C library counts years from 1900 and months from 0, hence the two additions. The
        // buffer is ample: three ints of at most 11 characters, two dashes and a terminator need
        // 36 bytes.
        std::snprintf(text, sizeof(text), "%d-%02d-%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
        return text;
    }

    // Fractions are cut, not rounded: 23:59:59.999999999 at precision 3 stays at 23:59:59.999 and
    // does not roll into the next day. As text, the same kind of loss is 01004 for a time but
    // 01S07(2) for a timestamp, and at precision 0 the fraction is left out with no diagnostic. A
    // timestamp going to a date warns only if its time is not midnight.
    TEST_F(DateTimeCvtTest, EveryFamily)
    {
        // Text read as a date needs a four-digit year without a plus sign, and an escape must
        // begin at the first character. Refusals differ by target: blank text gives 22003(2) for a
        // date or a timestamp but 22018 for a time. A short fraction is scaled up, so ".9" becomes
        // 900000000 nanoseconds.
        const Describe none;
        // Computed once, then used by both the time record row and the time text row.
        const std::string today = Today();
        // clang-format off
        const SqlToSqlCase cases[] = {
            // DateCvt.
            {"date text", Value(SQL_TYPE_DATE, TDWDate(24, 3, 5)), {SQL_CHAR, none}, "0024-03-05", 10, ""},
            {"negative year", Value(SQL_TYPE_DATE, TDWDate(-44, 3, 15)), {SQL_VARCHAR, none}, "-0044-03-15", 11, ""},
            {"wide date text", Value(SQL_TYPE_DATE, TDWDate(2024, 2, 29)), {SQL_WCHAR, none}, "2024-02-29", 20, ""},
            {"invalid date", Value(SQL_TYPE_DATE, RawDate(2023, 2, 29)), {SQL_CHAR, none}, "", 0, "22008"},
            {"date to timestamp", Value(SQL_TYPE_DATE, TDWDate(2024, 2, 29)), {SQL_TYPE_TIMESTAMP, none}, "2024-02-29 00:00:00.000000000", 16, ""},
            // TimeCvt.
            {"time(3) text", Value(SQL_TYPE_TIME, TDWTime(12, 34, 56, 500000000), Precision(3)), {SQL_CHAR, none}, "12:34:56.500", 12, ""},
            {"time(0) text", Value(SQL_TYPE_TIME, TDWTime(12, 34, 56, 500000000), Precision(0)), {SQL_CHAR, none}, "12:34:56", 8, ""},
            {"time cut text", Value(SQL_TYPE_TIME, TDWTime(12, 34, 56, 123456789), Precision(3)), {SQL_WCHAR, none}, "12:34:56.123", 24, "01004"},
            {"time zero fraction", Value(SQL_TYPE_TIME, TDWTime(12, 34, 56, 0), Precision(3)), {SQL_CHAR, none}, "12:34:56", 8, ""},
            {"time to time(3)", Value(SQL_TYPE_TIME, TDWTime(1, 2, 3, 123456789)), {SQL_TYPE_TIME, Precision(3)}, "01:02:03.123000000", 12, "01S07(1)"},
            {"time to timestamp", Value(SQL_TYPE_TIME, TDWTime(1, 2, 3, 0)), {SQL_TYPE_TIMESTAMP, none}, today + " 01:02:03.000000000", 16, ""},
            // TimestampCvt.
            {"timestamp(6) text", Value(SQL_TYPE_TIMESTAMP, Stamp(2024, 1, 2, 3, 4, 5, 123456789), Precision(6)), {SQL_CHAR, none}, "2024-01-02 03:04:05.123456", 26, "01S07(2)"},
            {"timestamp(0) text", Value(SQL_TYPE_TIMESTAMP, Stamp(2024, 1, 2, 3, 4, 5, 123456789), Precision(0)), {SQL_WVARCHAR, none}, "2024-01-02 03:04:05", 38, ""},
            {"timestamp to date", Value(SQL_TYPE_TIMESTAMP, Stamp(2024, 6, 30, 23, 59, 59, 0)), {SQL_TYPE_DATE, none}, "2024-06-30", 6, "01S07(1)"},
            {"midnight to date", Value(SQL_TYPE_TIMESTAMP, Stamp(2024, 6, 30, 0, 0, 0, 0)), {SQL_TYPE_DATE, none}, "2024-06-30", 6, ""},
            {"timestamp to time(0)", Value(SQL_TYPE_TIMESTAMP, Stamp(2024, 6, 30, 1, 2, 3, 5)), {SQL_TYPE_TIME, Precision(0)}, "01:02:03.000000000", 12, "01S07(1)"},
            {"timestamp to timestamp(3)", Value(SQL_TYPE_TIMESTAMP, Stamp(2024, 6, 30, 23, 59, 59, 999999999)), {SQL_TYPE_TIMESTAMP, Precision(3)}, "2024-06-30 23:59:59.999000000", 16, "01S07(1)"},
            // CharToDateCvt.
            {"text date", Text(SQL_CHAR, "2024-02-29"), {SQL_TYPE_DATE, none}, "2024-02-29", 6, ""},
            {"text bad day", Text(SQL_CHAR, "2024-02-30"), {SQL_TYPE_DATE, none}, "*", 6, "22018"},
            {"text short year", Text(SQL_CHAR, "24-02-29"), {SQL_TYPE_DATE, none}, "*", 6, "22018"},
            {"text plus sign", Text(SQL_CHAR, "+2024-02-29"), {SQL_TYPE_DATE, none}, "*", 6, "22018"},
            {"date escape", Text(SQL_CHAR, "{d '2024-02-29'}"), {SQL_TYPE_DATE, none}, "2024-02-29", 6, ""},
            {"timestamp escape to date", Text(SQL_CHAR, "{ts '2024-02-29 00:00:00'}"), {SQL_TYPE_DATE, none}, "2024-02-29", 6, ""},
            {"blank before escape", Text(SQL_CHAR, " {d '2024-02-29'}"), {SQL_TYPE_DATE, none}, "*", 6, "22018"},
            {"open escape", Text(SQL_CHAR, "{d '2024-02-29'"), {SQL_TYPE_DATE, none}, "*", 6, "22003(2)"},
            {"timestamp text to date", Text(SQL_CHAR, "2024-02-29 10:00:00"), {SQL_TYPE_DATE, none}, "2024-02-29", 6, "01S07(1)"},
            {"blank to date", Text(SQL_CHAR, "   "), {SQL_TYPE_DATE, none}, "*", 6, "22003(2)"},
            {"wide date", WideText(SQL_WCHAR, u"2024-02-29"), {SQL_TYPE_DATE, none}, "2024-02-29", 6, ""},
            {"wide above latin1", WideText(SQL_WCHAR, u"2024\u2010"), {SQL_TYPE_DATE, none}, "*", 6, "22018"},
            // CharToTimeCvt.
            {"text time cut", Text(SQL_CHAR, "10:11:12.987654321"), {SQL_TYPE_TIME, Precision(3)}, "10:11:12.987000000", 12, "01S07(1)"},
            {"text time short fraction", Text(SQL_CHAR, "10:11:12.9"), {SQL_TYPE_TIME, Precision(3)}, "10:11:12.900000000", 12, ""},
            {"date text to time", Text(SQL_CHAR, "2024-02-29"), {SQL_TYPE_TIME, none}, "*", 12, "22018"},
            {"midnight to time", Text(SQL_CHAR, "00:00:00"), {SQL_TYPE_TIME, none}, "00:00:00.000000000", 12, ""},
            {"blank to time", Text(SQL_CHAR, "   "), {SQL_TYPE_TIME, none}, "*", 12, "22018"},
            // CharToTimestampCvt.
            {"time text to timestamp", Text(SQL_CHAR, "10:11:12"), {SQL_TYPE_TIMESTAMP, none}, today + " 10:11:12.000000000", 16, ""},
            {"timestamp text", Text(SQL_VARCHAR, "{ts '2024-02-29 10:11:12.5'}"), {SQL_TYPE_TIMESTAMP, Precision(6)}, "2024-02-29 10:11:12.500000000", 16, ""},
            {"blank to timestamp", Text(SQL_CHAR, "   "), {SQL_TYPE_TIMESTAMP, none}, "*", 16, "22003(2)"},
        };
        // clang-format on
        RunTable(cases);
    }

    TEST_F(DateTimeCvtTest, ZeroFractionSwitchesAndFieldsTooWideForTheirText)
    {
        // The switch is a static shared by the whole process, so its value is saved here and put
        // back for the tests that follow.
        const bool savedTime = ConversionUtilities::s_keepZeroTimeFraction;
        ConversionUtilities::s_keepZeroTimeFraction = true;
        // With the switch on, a zero fraction is written out to the precision. The table expects
        // "12:34:56" for the same value with the switch as it was.
        EXPECT_EQ("12:34:56.000", Run(Value(SQL_TYPE_TIME, TDWTime(12, 34, 56, 0), Precision(3)), {SQL_CHAR, Describe()}).value);
        ConversionUtilities::s_keepZeroTimeFraction = savedTime;

        TDWTime wide = TDWTime(1, 2, 3, 0);
        // Set after construction so that the record holds an hour of three digits, one more than
        // the two its text provides for.
        wide.hour = 100;
        try
        {
            // The conversion has to throw here; if it returns, the next line records the failure.
            // An exception of another type passes the handler below and also fails the test.
            Run(Value(SQL_TYPE_TIME, wide), {SQL_CHAR, Describe()});
            ADD_FAILURE() << "an hour of three digits was written";
        }
        catch (const ErrorException& e)
        {
            // Checks which message was raised, not only that something was thrown.
            EXPECT_EQ("NumToStrConvFailed", e.GetMessageKeyOrText().GetAsAnsiString(ENC_UTF8));
        }
    }
}
