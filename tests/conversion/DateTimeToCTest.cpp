// DATE and TIME into text, bytes and the date, time and timestamp
// structures.
#include "SqlToCTestSupport.h"

#include "typeddata/TDWDate.h"
#include "typeddata/TDWTime.h"

#include <ctime>

using namespace Kolvo::Support;
using namespace KolvoTest;

namespace
{
    // Builds DATE and TIME values and checks what they become in each C type. DateValue and
    // TimeValue wrap a value as a Source, which goes either through the tables of CheckKernelCases
    // or, where the result depends on the clock, through a direct call of the runner. Expected
    // bytes are written as rendered text, with Zeros and Zeroed supplying cleared buffers and
    // structures.
    Source DateValue(short in_year, unsigned short in_month, unsigned short in_day)
    {
        TDWDate value;
        value.year = in_year;
        value.month = in_month;
        value.day = in_day;
        return {SQL_TYPE_DATE, false, Raw(value)};
    }

    // At the SQL precision (fraction digits shown).
    Source TimeValue(unsigned short in_hour, unsigned short in_minute, unsigned short in_second, unsigned int in_fraction,
        short in_precision = 0)
    {
        TDWTime value;
        value.hour = in_hour;
        value.minute = in_minute;
        value.second = in_second;
        value.fraction = in_fraction;
        // The braces leave the precision at its default, so it is set separately below. It decides
        // how many fraction digits the text shows: 500000000 at precision 0 is expected as plain
        // "12:34:56".
        Source source{SQL_TYPE_TIME, false, Raw(value)};
        source.precision = in_precision;
        return source;
    }

    // Cleared bytes in the notation of the tables, four characters for each byte: Zeros(2) is the
    // text \x00\x00.
    std::string Zeros(size_t in_count)
    {
        std::string text;
        for (size_t i = 0; i < in_count; ++i)
        {
            text += "\\x00";
        }
        return text;
    }

    template <typename T>
    T Zeroed()
    {
        T value;
        // Clears padding as well as members, so T has to be a plain structure without constructors
        // or virtual methods.
        std::memset(&value, 0, sizeof(value));
        return value;
    }

    TEST(DateTimeToCTest, DateIntoEveryCType)
    {
        SqlToCRunner runner;
        const Source value = DateValue(2020, 2, 29);
        SQL_DATE_STRUCT date = {2020, 2, 29};
        // Only the date is filled in below; the time fields stay 0, which is what a DATE must give
        // as a timestamp.
        SQL_TIMESTAMP_STRUCT midnight = Zeroed<SQL_TIMESTAMP_STRUCT>();
        midnight.year = 2020;
        midnight.month = 2;
        midnight.day = 29;
        // The last two columns are the length and posts expected without a buffer; SAME and
        // SAME_POSTS repeat those of the run with one. Text needs room for its terminator: the 10
        // characters of 2020-02-29 fit in 11 bytes, not in 10, and take 22 bytes as wide text. A
        // negative year adds a sign, so -0044-03-15 has 11 characters and needs 12 bytes.
        CheckKernelCases(runner, {
            // Text whole or not at all.
            {value, SQL_C_CHAR, 11, Text("2020-02-29"), 10, "", SAME, SAME_POSTS},
            {value, SQL_C_CHAR, 10, "", 10, "22003(2)", 10, ""},
            {DateValue(-44, 3, 15), SQL_C_CHAR, 12, Text("-0044-03-15"), 11, "", SAME, SAME_POSTS},
            {DateValue(-44, 3, 15), SQL_C_CHAR, 11, "", 11, "22003(2)", 11, ""},
            // An invalid date is refused, also without a buffer.
            {DateValue(2019, 2, 29), SQL_C_CHAR, 40, "", 10, "22008", SAME, SAME_POSTS},
            {DateValue(2020, 13, 1), SQL_C_WCHAR, 40, "", 20, "22008", SAME, SAME_POSTS},
            {value, SQL_C_WCHAR, 22, Wide("2020-02-29"), 20, "", SAME, SAME_POSTS},
            // A wide buffer too small is zeroed.
            {value, SQL_C_WCHAR, 21, Zeros(21), 20, "22003(2)", 20, ""},
            {value, SQL_C_BINARY, 6, Bytes(date), 6, "", SAME, SAME_POSTS},
            {value, SQL_C_BINARY, 5, "", 5, "22003(2)", SAME, SAME_POSTS},
            // The structures take the fields unchecked.
            {value, SQL_C_TYPE_DATE, 0, Bytes(date), 6, "", SAME, SAME_POSTS},
            {DateValue(2019, 2, 29), SQL_C_DATE, 0, Bytes(SQL_DATE_STRUCT{2019, 2, 29}), 6, "", SAME, SAME_POSTS},
            {value, SQL_C_TYPE_TIMESTAMP, 0, Bytes(midnight), 16, "", SAME, SAME_POSTS},
        });
    }

    TEST(DateTimeToCTest, TimeIntoEveryCTypeButTimestamp)
    {
        SqlToCRunner runner;
        const Source value = TimeValue(12, 34, 56, 123456789, 3);
        // Same precision as the value above, but with a zero fraction the text drops the point and
        // the digits, giving length 8 instead of 12.
        const Source whole = TimeValue(12, 34, 56, 0, 3);
        // The expected binary form is put together by hand: three 2-byte fields, then the 4-byte
        // fraction at offset 6. A structure with these members would normally place the fraction
        // at offset 8 for alignment.
        unsigned char bytes[10];
        const unsigned short fields[] = {12, 34, 56};
        const unsigned int fraction = 123456789;
        std::memcpy(bytes, fields, 6);
        std::memcpy(bytes + 6, &fraction, 4);
        // Short room costs fraction digits first. With 11 bytes one digit remains; with 10 the
        // point would stand alone, so it goes too; with 8 the seconds no longer fit beside the
        // terminator and the value is refused. The length stays that of the full text, 12. A
        // dropped zero is no loss: .120 in 12 bytes becomes .12 without a post.
        CheckKernelCases(runner, {
            // The SQL precision (3) of fraction digits; 01004 when digits
            // that are not zero go unwritten, also beyond the precision.
            {value, SQL_C_CHAR, 20, Text("12:34:56.123"), 12, "01004", 12, ""},
            {TimeValue(12, 34, 56, 123000000, 3), SQL_C_CHAR, 13, Text("12:34:56.123"), 12, "", SAME, SAME_POSTS},
            {TimeValue(12, 34, 56, 120000000, 3), SQL_C_CHAR, 12, Text("12:34:56.12"), 12, "", SAME, SAME_POSTS},
            {value, SQL_C_CHAR, 11, Text("12:34:56.1"), 12, "01004", 12, ""},
            {value, SQL_C_CHAR, 10, Text("12:34:56"), 12, "01004", 12, ""},
            {value, SQL_C_CHAR, 9, Text("12:34:56"), 12, "01004", 12, ""},
            {value, SQL_C_CHAR, 8, "", 12, "22003(2)", 12, ""},
            {whole, SQL_C_CHAR, 9, Text("12:34:56"), 8, "", SAME, SAME_POSTS},
            {TimeValue(12, 34, 56, 500000000), SQL_C_CHAR, 9, Text("12:34:56"), 8, "", SAME, SAME_POSTS},
            {value, SQL_C_WCHAR, 26, Wide("12:34:56.123"), 24, "01004", 24, ""},
            {whole, SQL_C_WCHAR, 18, Wide("12:34:56"), 16, "", SAME, SAME_POSTS},
            {value, SQL_C_WCHAR, 20, Wide("12:34:56"), 24, "01004", 24, ""},
            {value, SQL_C_WCHAR, 17, "", 24, "22003(2)", 24, ""},
            // Hour, minute, second and fraction without a gap.
            {value, SQL_C_BINARY, 10, Render(bytes, 10), 10, "", SAME, SAME_POSTS},
            {value, SQL_C_BINARY, 9, "", 9, "22003(2)", SAME, SAME_POSTS},
            {value, SQL_C_TYPE_TIME, 0, Bytes(SQL_TIME_STRUCT{12, 34, 56}), 6, "01S07(1)", SAME, SAME_POSTS},
            {whole, SQL_C_TIME, 0, Bytes(SQL_TIME_STRUCT{12, 34, 56}), 6, "", SAME, SAME_POSTS},
            // An invalid time is refused and the length stays.
            {TimeValue(24, 0, 0, 0), SQL_C_TYPE_TIME, 0, "", 6, "22008", SAME, SAME_POSTS},
        });
    }

    // Today's date with the time, the fraction cut to the C precision.
    TEST(DateTimeToCTest, TimeIntoTimestampTakesTodaysDate)
    {
        SqlToCRunner runner;
        // The second attempt is only for a first one that was skipped; a completed comparison
        // leaves the loop.
        for (int attempt = 0; attempt < 2; ++attempt)
        {
            // Read before the conversion, and the expected date is built from this reading.
            const time_t before = std::time(nullptr);
            const Converted converted = runner.Run(TimeValue(12, 34, 56, 123456789), SQL_C_TYPE_TIMESTAMP, 0);
            struct tm local = {};
            localtime_r(&before, &local);
            if (std::time(nullptr) / 86400 != before / 86400)
            {
                continue; // midnight passed between the two reads
            }
            // tm_year counts from 1900 and tm_mon from 0, hence the offsets. Six fraction digits
            // survive: 123456789 becomes 123456000, and the lost 789 is posted as 01S07(1).
            SQL_TIMESTAMP_STRUCT expected = {static_cast<SQLSMALLINT>(local.tm_year + 1900),
                static_cast<SQLUSMALLINT>(local.tm_mon + 1),
                static_cast<SQLUSMALLINT>(local.tm_mday),
                12,
                34,
                56,
                123456000};
            EXPECT_EQ(Bytes(expected), converted.written);
            EXPECT_EQ(16, converted.length);
            EXPECT_EQ("01S07(1)", converted.posts);
            break;
        }
    }
}
