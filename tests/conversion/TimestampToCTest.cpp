// TIMESTAMP into text, bytes and the date, time and timestamp structures:
// fraction digits cut from text with 01004, the seconds kept or refused.
#include "SqlToCTestSupport.h"

#include "typeddata/ConversionUtilities.h"

using namespace Kolvo::Support;
using namespace KolvoTest;

namespace
{
    // Members are set one by one, and the caller's numbers are taken as they come, with no check
    // that they form a real date.
    SQL_DATE_STRUCT Date(short in_year, unsigned short in_month, unsigned short in_day)
    {
        SQL_DATE_STRUCT date;
        date.year = in_year;
        date.month = in_month;
        date.day = in_day;
        return date;
    }

    SQL_TIME_STRUCT Time(unsigned short in_hour, unsigned short in_minute, unsigned short in_second)
    {
        SQL_TIME_STRUCT time;
        time.hour = in_hour;
        time.minute = in_minute;
        time.second = in_second;
        return time;
    }

    // Reads the source's bytes back as the ODBC structure, copying them because a byte container
    // promises no alignment for a structure. The source must hold at least sizeof(value) bytes,
    // which is 16 for a timestamp.
    SQL_TIMESTAMP_STRUCT Stamp(const Source& in_source)
    {
        SQL_TIMESTAMP_STRUCT value;
        std::memcpy(&value, in_source.bytes.data(), sizeof(value));
        return value;
    }

    // Text lengths include the terminator, so the 26 characters need 27 bytes. With 24 bytes there
    // is room for 23 characters and the fraction keeps three digits. With 21 bytes the cut would
    // end in a bare point, so the point goes too. With 19 bytes even the seconds do not fit, and
    // the value is refused instead of cut.
    TEST(TimestampToCTest, TimestampIntoEveryCType)
    {
        SqlToCRunner runner;
        // The three sources differ in what a conversion can lose: this one has a time and a
        // fraction, the next has no fraction, and midnight has no time of day either, so a date
        // structure holds it without a warning.
        const Source value = Timestamp(2020, 1, 2, 3, 4, 5, 123456789);
        const Source whole = Timestamp(2020, 1, 2, 3, 4, 5, 0);
        const Source midnight = Timestamp(2020, 1, 2, 0, 0, 0, 0);
        SQL_TIMESTAMP_STRUCT cut = Stamp(value);
        // Six fraction digits are kept, so 123456789 becomes 123456000 and the lost 789 gives
        // 01S07(1). The later row that starts from 123456000 expects the same bytes with no post.
        cut.fraction = 123456000;
        // Wide lengths count bytes at two per character: 54 holds 26 characters and the
        // terminator, 42 holds 21 units and cuts like 21 narrow bytes, and 39 holds only 19 whole
        // units, one too few for the seconds.
        CheckKernelCases(runner, {
            // The SQL precision (6) of fraction digits.
            {value, SQL_C_CHAR, 40, Text("2020-01-02 03:04:05.123456"), 26, "", SAME, SAME_POSTS},
            {value, SQL_C_CHAR, 27, Text("2020-01-02 03:04:05.123456"), 26, "", SAME, SAME_POSTS},
            {value, SQL_C_CHAR, 24, Text("2020-01-02 03:04:05.123"), 26, "01004", 26, ""},
            {value, SQL_C_CHAR, 21, Text("2020-01-02 03:04:05"), 26, "01004", 26, ""},
            {value, SQL_C_CHAR, 20, Text("2020-01-02 03:04:05"), 26, "01004", 26, ""},
            {value, SQL_C_CHAR, 19, "", 26, "22003(2)", 26, ""},
            {whole, SQL_C_CHAR, 20, Text("2020-01-02 03:04:05"), 19, "", SAME, SAME_POSTS},
            {Timestamp(-44, 3, 15, 0, 0, 0, 0), SQL_C_CHAR, 21, Text("-0044-03-15 00:00:00"), 20, "", SAME, SAME_POSTS},
            {Timestamp(-44, 3, 15, 0, 0, 0, 0), SQL_C_CHAR, 20, "", 20, "22003(2)", 20, ""},
            {value, SQL_C_WCHAR, 54, Wide("2020-01-02 03:04:05.123456"), 52, "", SAME, SAME_POSTS},
            {value, SQL_C_WCHAR, 42, Wide("2020-01-02 03:04:05"), 52, "01004", 52, ""},
            {value, SQL_C_WCHAR, 39, "", 52, "22003(2)", 52, ""},
            {value, SQL_C_BINARY, 16, Bytes(Stamp(value)), 16, "", SAME, SAME_POSTS},
            {value, SQL_C_BINARY, 15, "", 15, "22003(2)", SAME, SAME_POSTS},
            {value, SQL_C_TYPE_DATE, 0, Bytes(Date(2020, 1, 2)), 6, "01S07(1)", SAME, SAME_POSTS},
            {midnight, SQL_C_TYPE_DATE, 0, Bytes(Date(2020, 1, 2)), 6, "", SAME, SAME_POSTS},
            {value, SQL_C_TYPE_TIME, 0, Bytes(Time(3, 4, 5)), 6, "01S07(1)", SAME, SAME_POSTS},
            {whole, SQL_C_TYPE_TIME, 0, Bytes(Time(3, 4, 5)), 6, "", SAME, SAME_POSTS},
            {value, SQL_C_TYPE_TIMESTAMP, 0, Bytes(cut), 16, "01S07(1)", SAME, SAME_POSTS},
            {Timestamp(2020, 1, 2, 3, 4, 5, 123456000), SQL_C_TYPE_TIMESTAMP, 0, Bytes(cut), 16, "", SAME, SAME_POSTS},
            // The ODBC 2 codes reach the same cells.
            {value, SQL_C_DATE, 0, Bytes(Date(2020, 1, 2)), 6, "01S07(1)", SAME, SAME_POSTS},
        });
    }

    // A zero fraction is written out only when the switch says so.
    TEST(TimestampToCTest, ZeroFractionFollowsTheSwitch)
    {
        SqlToCRunner runner;
        // The switch is a static shared by the process, so it is on for the one conversion only
        // and is turned off before the checks. Left on, it would lengthen the text of whole-second
        // timestamps in other tests from 19 to 26 characters.
        ConversionUtilities::s_keepZeroTimestampFraction = true;
        const Converted converted = runner.Run(Timestamp(2020, 1, 2, 3, 4, 5, 0), SQL_C_CHAR, 40);
        ConversionUtilities::s_keepZeroTimestampFraction = false;
        EXPECT_EQ(Text("2020-01-02 03:04:05.000000"), converted.written);
        EXPECT_EQ(26, converted.length);
    }
}
