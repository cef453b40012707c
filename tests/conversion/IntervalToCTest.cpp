// The interval sources into text, bytes, numbers and C intervals, and
// interval text into C intervals: (value, capacity) to (bytes written,
// length, result), with and without a buffer.
#include "SqlToCTestSupport.h"

#include "typeddata/ConversionUtilities.h"

using namespace Kolvo::Support;
using namespace KolvoTest;

namespace
{
    // A value of an SQL interval type: its fields from the leading one
    // down, the fraction for the types with seconds, at the leading and
    // seconds precisions of its description.
    Source Interval(short in_sqlType,
        std::vector<unsigned int> in_fields,
        bool in_isNegative = false,
        long long in_leadingPrecision = 2,
        short in_secondsPrecision = 6)
    {
        // The record is laid out by hand: the fields in the caller's order, then a sign byte, then
        // three zero bytes. Nothing compares the number of fields with in_sqlType, so a caller
        // must pass exactly those the type has. SQL_INTERVAL_SECOND takes two, the seconds and the
        // fraction, while SQL_INTERVAL_DAY_TO_SECOND takes five.
        std::string bytes;
        for (unsigned int field : in_fields)
        {
            bytes += Raw(field);
        }
        // The sign applies to the whole value, so the fields stay unsigned and a negative zero can
        // be expressed. The three zero bytes fill the sign up to four bytes: a DAY value is 4 + 4
        // = 8 bytes and a DAY TO SECOND value 5 * 4 + 4 = 24, the sizes the SQL_C_BINARY rows rely
        // on.
        bytes += std::string(1, in_isNegative ? '\1' : '\0') + std::string(3, '\0');
        Source source{in_sqlType, false, bytes};
        // The two precisions travel beside the bytes, not in them. The fraction field counts in
        // units of the seconds precision: a field of 5 means .005 at precision 3 but .000005 at
        // precision 6.
        source.leadingPrecision = in_leadingPrecision;
        source.precision = in_secondsPrecision;
        return source;
    }

    // A whole SQL_INTERVAL_STRUCT.
    std::string DayTime(SQLINTERVAL in_type,
        bool in_isNegative,
        unsigned int in_day,
        unsigned int in_hour = 0,
        unsigned int in_minute = 0,
        unsigned int in_second = 0,
        unsigned int in_fraction = 0)
    {
        SQL_INTERVAL_STRUCT value;
        // The whole structure is compared byte for byte, so padding and the fields an interval
        // type does not use must be zero as well. Without this they would hold indeterminate
        // values and equal intervals could compare as different.
        std::memset(&value, 0, sizeof(value));
        value.interval_type = in_type;
        value.interval_sign = in_isNegative ? SQL_TRUE : SQL_FALSE;
        // The day_second member is filled for single-field types too, so an SQL_IS_HOUR value of
        // 76 is written as day 0, hour 76. The fields are not normalized or checked here; a test
        // states them just as it expects them in the buffer.
        value.intval.day_second.day = in_day;
        value.intval.day_second.hour = in_hour;
        value.intval.day_second.minute = in_minute;
        value.intval.day_second.second = in_second;
        value.intval.day_second.fraction = in_fraction;
        return Bytes(value);
    }

    // The year-month counterpart of DayTime. It is separate because year_month and day_second are
    // members of one union and share storage, so an expected value may fill just one of them. A
    // pure month count passes year 0: YearMonth(SQL_IS_MONTH, false, 0, 18) is 18 months.
    std::string YearMonth(SQLINTERVAL in_type, bool in_isNegative, unsigned int in_year, unsigned int in_month = 0)
    {
        SQL_INTERVAL_STRUCT value;
        // Clears the part of the union that year_month does not cover, which the byte comparison
        // also sees.
        std::memset(&value, 0, sizeof(value));
        value.interval_type = in_type;
        value.interval_sign = in_isNegative ? SQL_TRUE : SQL_FALSE;
        value.intval.year_month.year = in_year;
        value.intval.year_month.month = in_month;
        return Bytes(value);
    }

    // Text at the leading precision, two digits for each lower field and
    // exactly the seconds precision's fraction digits. Cut fraction digits
    // are 01S07; what is before the point must fit.
    TEST(IntervalToCTest, IntervalIntoText)
    {
        SqlToCRunner runner;
        // At seconds precision 3 the fraction field 5 must come out as ".005", with its leading
        // zeros, which makes the text "3 04:05:06.005" 14 characters long.
        const Source daySecond = Interval(SQL_INTERVAL_DAY_TO_SECOND, {3, 4, 5, 6, 5}, false, 2, 3);
        // "12.345678" is nine characters and needs a capacity of ten with the terminator. The rows
        // below shrink the capacity step by step from there; the sign of the next value costs one
        // more character.
        const Source second = Interval(SQL_INTERVAL_SECOND, {12, 345678});
        const Source negativeSecond = Interval(SQL_INTERVAL_SECOND, {12, 345678}, true);
        // Each row gives source, C type, capacity, bytes written, length and posted result, then
        // the length and result without a buffer. Capacity 6 leaves five characters for
        // "12.345678", so "12.34" is written and the length still reports 9. Capacity 4 would end
        // in the bare point, so "12" is written; capacity 2 cannot hold "12" and is refused. A cut
        // posts nothing without a buffer, but a 22015 does, and it leaves the length at the
        // capacity passed in. Wide capacities are bytes: 10 bytes hold "12.3" and a terminator at
        // two bytes a unit.
        CheckKernelCases(runner, {
            {Interval(SQL_INTERVAL_DAY, {5}), SQL_C_CHAR, 10, Text("5"), 1, "", SAME, SAME_POSTS},
            {Interval(SQL_INTERVAL_MONTH, {7}, true), SQL_C_CHAR, 10, Text("-7"), 2, "", SAME, SAME_POSTS},
            {daySecond, SQL_C_CHAR, 20, Text("3 04:05:06.005"), 14, "", SAME, SAME_POSTS},
            {Interval(SQL_INTERVAL_DAY_TO_SECOND, {3, 4, 5, 6, 0}, false, 2, 0), SQL_C_CHAR, 20, Text("3 04:05:06"), 10, "", SAME, SAME_POSTS},
            {Interval(SQL_INTERVAL_HOUR_TO_MINUTE, {4, 5}, true, 3), SQL_C_CHAR, 20, Text("-4:05"), 5, "", SAME, SAME_POSTS},
            {Interval(SQL_INTERVAL_YEAR_TO_MONTH, {3, 2}), SQL_C_CHAR, 20, Text("3-02"), 4, "", SAME, SAME_POSTS},
            {Interval(SQL_INTERVAL_DAY_TO_MINUTE, {1, 2, 3}), SQL_C_CHAR, 20, Text("1 02:03"), 7, "", SAME, SAME_POSTS},
            {Interval(SQL_INTERVAL_MINUTE_TO_SECOND, {59, 1, 7}, false, 2, 1), SQL_C_CHAR, 20, Text("59:01.7"), 7, "", SAME, SAME_POSTS},
            // Fraction digits cut, by the sign; the seconds must fit.
            {second, SQL_C_CHAR, 10, Text("12.345678"), 9, "", SAME, SAME_POSTS},
            {second, SQL_C_CHAR, 6, Text("12.34"), 9, "01S07(1)", 9, ""},
            {negativeSecond, SQL_C_CHAR, 6, Text("-12.3"), 10, "01S07(0)", 10, ""},
            {second, SQL_C_CHAR, 4, Text("12"), 9, "01S07(1)", 9, ""},
            {second, SQL_C_CHAR, 3, Text("12"), 9, "01S07(1)", 9, ""},
            {second, SQL_C_CHAR, 2, "", 9, "22003(2)", 9, ""},
            {Interval(SQL_INTERVAL_DAY_TO_HOUR, {3, 4}), SQL_C_CHAR, 4, "", 4, "22003(2)", 4, ""},
            // Values the text cannot show: also without a buffer.
            {Interval(SQL_INTERVAL_DAY, {100}), SQL_C_CHAR, 10, "", 10, "22015(0)", SAME, SAME_POSTS},
            {Interval(SQL_INTERVAL_DAY, {100}, true), SQL_C_CHAR, 10, "", 10, "22015(1)", SAME, SAME_POSTS},
            {Interval(SQL_INTERVAL_DAY, {0}, false, 0), SQL_C_CHAR, 10, "", 10, "22015(0)", SAME, SAME_POSTS},
            {Interval(SQL_INTERVAL_DAY_TO_HOUR, {1, 24}), SQL_C_CHAR, 10, "", 10, "22015(2)", SAME, SAME_POSTS},
            {Interval(SQL_INTERVAL_DAY_TO_HOUR, {1000000000, 1}, false, 9), SQL_C_CHAR, 20, "", 20, "22015(2)", SAME, SAME_POSTS},
            {Interval(SQL_INTERVAL_SECOND, {1, 1234}, false, 2, 3), SQL_C_CHAR, 10, "", 10, "22015(2)", SAME, SAME_POSTS},
            // Wide text in the driver manager's units.
            {Interval(SQL_INTERVAL_YEAR_TO_MONTH, {3, 2}), SQL_C_WCHAR, 10, Wide("3-02"), 8, "", SAME, SAME_POSTS},
            {second, SQL_C_WCHAR, 10, Wide("12.3"), 18, "01S07(1)", 18, ""},
            {second, SQL_C_WCHAR, 5, "", 18, "22003(2)", 18, ""},
        });
    }

    // With the switch on, the leading field is padded with zeros to the
    // leading precision, after the sign.
    TEST(IntervalToCTest, PaddedLeadingField)
    {
        // UTF-32 makes a wide unit four bytes, so this test also shows that the padding zeros are
        // counted in the driver manager's units.
        SqlToCRunner runner(ENC_UTF32_LE);
        // The switch is static and so shared by the other tests in the process. Both conversions
        // have to run before it is put back, and it has to be put back because IntervalIntoText
        // expects unpadded text such as "5" for a day at leading precision 2.
        ConversionUtilities::s_padIntervalLeadingField = true;
        const Converted narrow = runner.Run(Interval(SQL_INTERVAL_HOUR_TO_MINUTE, {4, 5}, true, 3), SQL_C_CHAR, 20);
        const Converted wide = runner.Run(Interval(SQL_INTERVAL_DAY, {7}, false, 3), SQL_C_WCHAR, 20);
        ConversionUtilities::s_padIntervalLeadingField = false;
        // Leading precision 3 turns the hour 4 into "004" after the minus sign; the minutes keep
        // their fixed two digits. That is seven characters.
        EXPECT_EQ(Text("-004:05"), narrow.written);
        EXPECT_EQ(7, narrow.length);
        EXPECT_EQ(Wide("007", 4), wide.written);
        // Three characters at four bytes each; the length leaves out the terminator.
        EXPECT_EQ(12, wide.length);
    }

    // The record's bytes; single-field values into numbers, with their sign.
    TEST(IntervalToCTest, IntervalIntoBytesAndNumbers)
    {
        SqlToCRunner runner;
        const Source daySecond = Interval(SQL_INTERVAL_DAY_TO_SECOND, {3, 4, 5, 6, 5});
        // 25 at seconds precision 2 stands for .25, so the value is 5.25 seconds. Into a whole
        // number it must lose the .25, and its negative twin shows that the posted direction
        // follows the sign: 01S07(1) for 5.25 cut to 5, 01S07(0) for -5.25 cut to -5.
        const Source quarter = Interval(SQL_INTERVAL_SECOND, {5, 25}, false, 2, 2);
        const Source negativeQuarter = Interval(SQL_INTERVAL_SECOND, {5, 25}, true, 2, 2);
        // The binary rows demand room for the whole record: 24 bytes pass and 23 are refused with
        // nothing written. The integer rows leave the column's leading precision out of account:
        // HOUR 65535 is declared at precision 2 and still converts, because only the target's
        // range counts. A negative sign alone is enough for an unsigned type to refuse, even on
        // zero months. A fraction of 250 at seconds precision 2 has a digit too many and is
        // 22015(2), not a cut.
        CheckKernelCases(runner, {
            {Interval(SQL_INTERVAL_DAY, {5}, true), SQL_C_BINARY, 8, Render(reinterpret_cast<const unsigned char*>(Interval(SQL_INTERVAL_DAY, {5}, true).bytes.data()), 8), 8, "", SAME, SAME_POSTS},
            {daySecond, SQL_C_BINARY, 24, Render(reinterpret_cast<const unsigned char*>(daySecond.bytes.data()), 24), 24, "", SAME, SAME_POSTS},
            {daySecond, SQL_C_BINARY, 23, "", 23, "22003(2)", SAME, SAME_POSTS},
            {Interval(SQL_INTERVAL_DAY, {50}), SQL_C_NUMERIC, 0, NumericBytes(38, 0, true, 50), 19, "", SAME, SAME_POSTS},
            {Interval(SQL_INTERVAL_YEAR, {50}, true), SQL_C_NUMERIC, 0, NumericBytes(38, 0, false, 50), 19, "", SAME, SAME_POSTS},
            {quarter, SQL_C_NUMERIC, 0, NumericBytes(38, 0, true, 5), 19, "01S07(1)", SAME, SAME_POSTS},
            {negativeQuarter, SQL_C_NUMERIC, 0, NumericBytes(38, 0, false, 5), 19, "01S07(0)", SAME, SAME_POSTS},
            {Interval(SQL_INTERVAL_SECOND, {5, 250}, false, 2, 2), SQL_C_NUMERIC, 0, "", 19, "22015(2)", SAME, SAME_POSTS},
            // Integers: signed types down to their minimum, unsigned types
            // refuse any negative value; the seconds lose their fraction.
            {Interval(SQL_INTERVAL_YEAR, {128}, true), SQL_C_STINYINT, 0, "\\x80", 1, "", SAME, SAME_POSTS},
            {Interval(SQL_INTERVAL_YEAR, {129}, true), SQL_C_STINYINT, 0, "", 1, "22003(1)", SAME, SAME_POSTS},
            {Interval(SQL_INTERVAL_YEAR, {128}), SQL_C_STINYINT, 0, "", 1, "22003(0)", SAME, SAME_POSTS},
            {Interval(SQL_INTERVAL_MONTH, {0}, true), SQL_C_UTINYINT, 0, "", 1, "22003(1)", SAME, SAME_POSTS},
            {Interval(SQL_INTERVAL_HOUR, {65535}), SQL_C_USHORT, 0, Bytes(static_cast<unsigned short>(65535)), 2, "", SAME, SAME_POSTS},
            {Interval(SQL_INTERVAL_MINUTE, {999999999}, true), SQL_C_SLONG, 0, Bytes(-999999999), 4, "", SAME, SAME_POSTS},
            {Interval(SQL_INTERVAL_DAY, {4294967295u}, true), SQL_C_SBIGINT, 0, Bytes(-4294967295LL), 8, "", SAME, SAME_POSTS},
            {quarter, SQL_C_SLONG, 0, Bytes(5), 4, "01S07(1)", SAME, SAME_POSTS},
            {negativeQuarter, SQL_C_SLONG, 0, Bytes(-5), 4, "01S07(0)", SAME, SAME_POSTS},
            {negativeQuarter, SQL_C_ULONG, 0, "", 4, "22003(1)", SAME, SAME_POSTS},
            {Interval(SQL_INTERVAL_SECOND, {5, 0}), SQL_C_UBIGINT, 0, Bytes(5ULL), 8, "", SAME, SAME_POSTS},
        });
    }

    // At the C description's precision and scale.
    TEST(IntervalToCTest, NumericAtTheBuffersPrecisionAndScale)
    {
        SqlToCRunner runner;
        // The first row needs two digits where the buffer allows one. 5.25 seconds becomes 525 at
        // scale 2 and 52500 at scale 4, so a larger scale appends zeros and loses nothing. The
        // last row is -10.00, which at scale 2 is the four-digit number 1000 and exceeds precision
        // 3; its refusal carries the negative direction, 22003(1).
        const struct
        {
            Source source;
            short precision;
            short scale;
            std::string written;
            const char* posts;
        } cases[] = {
            {Interval(SQL_INTERVAL_DAY, {50}), 1, 0, "", "22003(0)"},
            {Interval(SQL_INTERVAL_SECOND, {5, 25}, false, 2, 2), 10, 2, NumericBytes(10, 2, true, 525), ""},
            {Interval(SQL_INTERVAL_SECOND, {5, 25}, false, 2, 2), 10, 4, NumericBytes(10, 4, true, 52500), ""},
            {Interval(SQL_INTERVAL_SECOND, {10, 0}, true, 2, 2), 3, 2, "", "22003(1)"},
        };
        for (const auto& c : cases)
        {
            // The callback sets the buffer's description for this run. The rows of
            // CheckKernelCases have no place for it, which is why these cases run in a loop of
            // their own; without it the result would be at precision 38 and scale 0, as in the
            // test above.
            const Converted converted = runner.Run(c.source, SQL_C_NUMERIC, 0, true, [&](SqlCTypeMetadata& io_metadata) {
                io_metadata.SetPrecision(c.precision);
                io_metadata.SetScale(c.scale);
            });
            EXPECT_EQ(c.written, converted.written) << c.precision << "," << c.scale;
            // The length is the 19 bytes of the numeric structure for the refused rows too.
            EXPECT_EQ(19, converted.length);
            EXPECT_EQ(c.posts, converted.posts) << c.precision << "," << c.scale;
        }
    }

    // Into C intervals of the same ladder: the value carried or folded into
    // the buffer's fields, a part it cannot hold dropped (01S07), a leading
    // field beyond its leading precision refused (22015) with the fields
    // written; the fraction copied.
    TEST(IntervalToCTest, IntervalIntoIntervals)
    {
        SqlToCRunner runner;
        // 49 hours are 2 days and 1 hour: DAY TO HOUR holds both, DAY drops the hour with 01S07,
        // and 48 hours fit DAY with no loss. Going down the ladder, 3 days 4 hours are 76 hours or
        // 4560 minutes; the latter has four digits, so it posts 22015 at the default leading
        // precision 2 although the field is written. For 49711 days the 4,295,030,400 seconds pass
        // 2^32 = 4,294,967,296, and the field holds the remainder, 63104. A fraction alone counts
        // as a dropped part, and the sign survives on a zero value.
        CheckKernelCases(runner, {
            {Interval(SQL_INTERVAL_HOUR, {49}), SQL_C_INTERVAL_DAY_TO_HOUR, 0, DayTime(SQL_IS_DAY_TO_HOUR, false, 2, 1), 28, "", SAME, SAME_POSTS},
            {Interval(SQL_INTERVAL_HOUR, {49}), SQL_C_INTERVAL_DAY, 0, DayTime(SQL_IS_DAY, false, 2), 28, "01S07(1)", SAME, SAME_POSTS},
            {Interval(SQL_INTERVAL_HOUR, {49}, true), SQL_C_INTERVAL_DAY, 0, DayTime(SQL_IS_DAY, true, 2), 28, "01S07(0)", SAME, SAME_POSTS},
            {Interval(SQL_INTERVAL_HOUR, {48}), SQL_C_INTERVAL_DAY, 0, DayTime(SQL_IS_DAY, false, 2), 28, "", SAME, SAME_POSTS},
            {Interval(SQL_INTERVAL_DAY_TO_HOUR, {3, 4}), SQL_C_INTERVAL_HOUR, 0, DayTime(SQL_IS_HOUR, false, 0, 76), 28, "", SAME, SAME_POSTS},
            {Interval(SQL_INTERVAL_DAY_TO_HOUR, {3, 4}, true), SQL_C_INTERVAL_MINUTE, 0, DayTime(SQL_IS_MINUTE, true, 0, 0, 4560), 28, "22015(1)", SAME, SAME_POSTS},
            {Interval(SQL_INTERVAL_MINUTE_TO_SECOND, {1, 30, 0}), SQL_C_INTERVAL_HOUR_TO_MINUTE, 0, DayTime(SQL_IS_HOUR_TO_MINUTE, false, 0, 0, 1), 28, "01S07(1)", SAME, SAME_POSTS},
            {Interval(SQL_INTERVAL_SECOND, {90, 25}), SQL_C_INTERVAL_MINUTE_TO_SECOND, 0, DayTime(SQL_IS_MINUTE_TO_SECOND, false, 0, 0, 1, 30, 25), 28, "", SAME, SAME_POSTS},
            {Interval(SQL_INTERVAL_DAY_TO_SECOND, {0, 0, 0, 0, 5}), SQL_C_INTERVAL_DAY, 0, DayTime(SQL_IS_DAY, false, 0), 28, "01S07(1)", SAME, SAME_POSTS},
            {Interval(SQL_INTERVAL_DAY_TO_SECOND, {1, 2, 3, 4, 5}), SQL_C_INTERVAL_HOUR_TO_SECOND, 0, DayTime(SQL_IS_HOUR_TO_SECOND, false, 0, 26, 3, 4, 5), 28, "", SAME, SAME_POSTS},
            {Interval(SQL_INTERVAL_DAY, {0}, true), SQL_C_INTERVAL_DAY_TO_MINUTE, 0, DayTime(SQL_IS_DAY_TO_MINUTE, true, 0), 28, "", SAME, SAME_POSTS},
            // 4,295,030,400 seconds: beyond any leading field.
            {Interval(SQL_INTERVAL_DAY, {49711}, false, 9), SQL_C_INTERVAL_SECOND, 0, DayTime(SQL_IS_SECOND, false, 0, 0, 0, 63104), 28, "22015(0)", SAME, SAME_POSTS},
            {Interval(SQL_INTERVAL_MONTH, {30}), SQL_C_INTERVAL_YEAR_TO_MONTH, 0, YearMonth(SQL_IS_YEAR_TO_MONTH, false, 2, 6), 28, "", SAME, SAME_POSTS},
            {Interval(SQL_INTERVAL_MONTH, {30}), SQL_C_INTERVAL_YEAR, 0, YearMonth(SQL_IS_YEAR, false, 2), 28, "01S07(1)", SAME, SAME_POSTS},
            {Interval(SQL_INTERVAL_YEAR, {5}), SQL_C_INTERVAL_MONTH, 0, YearMonth(SQL_IS_MONTH, false, 0, 60), 28, "", SAME, SAME_POSTS},
            {Interval(SQL_INTERVAL_YEAR_TO_MONTH, {3, 11}, true), SQL_C_INTERVAL_YEAR_TO_MONTH, 0, YearMonth(SQL_IS_YEAR_TO_MONTH, true, 3, 11), 28, "", SAME, SAME_POSTS},
        });
    }

    // The buffer's leading precision bounds the leading field; a buffer of
    // SQL_C_DEFAULT, which has none, takes the column's.
    TEST(IntervalToCTest, LeadingPrecisionOfTheBuffer)
    {
        SqlToCRunner runner;
        // Five digits at a column precision of 5: valid in the column, but too long for a C buffer
        // that keeps the default leading precision 2.
        const Source wide = Interval(SQL_INTERVAL_DAY, {12345}, false, 5);
        Converted converted = runner.Run(wide, SQL_C_INTERVAL_DAY, 0);
        // The field is written in full even though the run posts 22015, so a refusal here cannot
        // be told from the bytes; the posted result has to be checked as well.
        EXPECT_EQ(DayTime(SQL_IS_DAY, false, 12345), converted.written);
        EXPECT_EQ("22015(0)", converted.posts);
        // Raising the buffer's own precision to 5 is enough to clear the error; the source stays
        // the same.
        converted = runner.Run(wide, SQL_C_INTERVAL_DAY, 0, true, [](SqlCTypeMetadata& io_metadata) {
            io_metadata.SetLengthOrIntervalPrecision(5);
        });
        EXPECT_EQ(DayTime(SQL_IS_DAY, false, 12345), converted.written);
        EXPECT_EQ("", converted.posts);
        // With SQL_C_DEFAULT the column's type decides the interval type written, and its
        // precision 5 admits the five digits. The capacity is passed as the structure's 28 bytes,
        // where the runs that name an interval type pass 0.
        converted = runner.Run(wide, SQL_C_DEFAULT, 28);
        EXPECT_EQ(DayTime(SQL_IS_DAY, false, 12345), converted.written);
        EXPECT_EQ(28, converted.length);
        EXPECT_EQ("", converted.posts);
        converted = runner.Run(Interval(SQL_INTERVAL_YEAR_TO_MONTH, {123, 4}, true, 3), SQL_C_DEFAULT, 28);
        EXPECT_EQ(YearMonth(SQL_IS_YEAR_TO_MONTH, true, 123, 4), converted.written);
        EXPECT_EQ("", converted.posts);
        // At leading precision 0 no digit is allowed, so even a zero hour is refused. The same
        // holds for text output in IntervalIntoText.
        converted = runner.Run(Interval(SQL_INTERVAL_HOUR, {0}), SQL_C_INTERVAL_HOUR, 0, true, [](SqlCTypeMetadata& io_metadata) {
            io_metadata.SetLengthOrIntervalPrecision(0);
        });
        EXPECT_EQ("22015(0)", converted.posts);
    }

    // Interval text into C intervals: day-time or year-month text by the
    // buffer's type, carried into its fields; a part it cannot hold is
    // dropped (01S07), text that does not read is refused (22018).
    TEST(IntervalToCTest, TextIntoIntervals)
    {
        SqlToCRunner runner;
        // The explicit length is needed because the literal contains a zero byte, at which a plain
        // C string would end. Read as two-byte units, low byte first, it is the digit 4 followed
        // by 0x0101, a character with no narrow form. The leading digit must not be enough for the
        // text to read as 4 days.
        const Source notNarrow{SQL_WVARCHAR, false, std::string("4\0\x01\x01", 4)};
        // Lower fields may overflow and carry: "0 99:99:99" is 4 days 3 hours, plus 1 hour 39
        // minutes, plus 1 minute 39 seconds, together 4 04:40:39. "12:30" is hours and minutes or
        // minutes and seconds by the buffer's type, but a fraction settles it: "12:30.5" is
        // minutes and seconds even for HOUR TO SECOND. A seventh fraction digit is dropped,
        // silently when it is zero; ten digits are refused. Months do not carry, so "1-12" does
        // not read. Unlike interval sources, text with too large a leading field writes nothing.
        CheckKernelCases(runner, {
            {Varchar("5"), SQL_C_INTERVAL_DAY, 0, DayTime(SQL_IS_DAY, false, 5), 28, "", SAME, SAME_POSTS},
            {Varchar("  -5  "), SQL_C_INTERVAL_DAY, 0, DayTime(SQL_IS_DAY, true, 5), 28, "", SAME, SAME_POSTS},
            {Varchar("+5"), SQL_C_INTERVAL_HOUR, 0, DayTime(SQL_IS_HOUR, false, 0, 5), 28, "", SAME, SAME_POSTS},
            {Varchar("- 5"), SQL_C_INTERVAL_DAY, 0, "", 28, "22018", SAME, SAME_POSTS},
            {Varchar("123"), SQL_C_INTERVAL_DAY, 0, "", 28, "22015(0)", SAME, SAME_POSTS},
            {Varchar("-123"), SQL_C_INTERVAL_DAY, 0, "", 28, "22015(1)", SAME, SAME_POSTS},
            {Varchar("1234567890"), SQL_C_INTERVAL_DAY, 0, "", 28, "22015(0)", SAME, SAME_POSTS},
            {Varchar("48:00"), SQL_C_INTERVAL_DAY, 0, DayTime(SQL_IS_DAY, false, 2), 28, "", SAME, SAME_POSTS},
            {Varchar("25:00"), SQL_C_INTERVAL_DAY, 0, DayTime(SQL_IS_DAY, false, 1), 28, "01S07(1)", SAME, SAME_POSTS},
            {Varchar("-25:00"), SQL_C_INTERVAL_DAY, 0, DayTime(SQL_IS_DAY, true, 1), 28, "01S07(0)", SAME, SAME_POSTS},
            {Varchar("1 25"), SQL_C_INTERVAL_DAY_TO_HOUR, 0, DayTime(SQL_IS_DAY_TO_HOUR, false, 2, 1), 28, "", SAME, SAME_POSTS},
            {Varchar("1 2:30"), SQL_C_INTERVAL_DAY_TO_HOUR, 0, DayTime(SQL_IS_DAY_TO_HOUR, false, 1, 2), 28, "01S07(1)", SAME, SAME_POSTS},
            {Varchar("1 2:3:4.5"), SQL_C_INTERVAL_DAY_TO_SECOND, 0, DayTime(SQL_IS_DAY_TO_SECOND, false, 1, 2, 3, 4, 500000), 28, "", SAME, SAME_POSTS},
            {Varchar("0 99:99:99"), SQL_C_INTERVAL_DAY_TO_SECOND, 0, DayTime(SQL_IS_DAY_TO_SECOND, false, 4, 4, 40, 39), 28, "", SAME, SAME_POSTS},
            {Varchar("12:30"), SQL_C_INTERVAL_HOUR_TO_MINUTE, 0, DayTime(SQL_IS_HOUR_TO_MINUTE, false, 0, 12, 30), 28, "", SAME, SAME_POSTS},
            {Varchar("12:30"), SQL_C_INTERVAL_MINUTE_TO_SECOND, 0, DayTime(SQL_IS_MINUTE_TO_SECOND, false, 0, 0, 12, 30), 28, "", SAME, SAME_POSTS},
            {Varchar("12:30.5"), SQL_C_INTERVAL_MINUTE_TO_SECOND, 0, DayTime(SQL_IS_MINUTE_TO_SECOND, false, 0, 0, 12, 30, 500000), 28, "", SAME, SAME_POSTS},
            {Varchar("12:30.5"), SQL_C_INTERVAL_HOUR_TO_SECOND, 0, DayTime(SQL_IS_HOUR_TO_SECOND, false, 0, 0, 12, 30, 500000), 28, "", SAME, SAME_POSTS},
            {Varchar("5"), SQL_C_INTERVAL_HOUR_TO_SECOND, 0, DayTime(SQL_IS_HOUR_TO_SECOND, false, 0, 5), 28, "", SAME, SAME_POSTS},
            {Varchar("1.5"), SQL_C_INTERVAL_SECOND, 0, DayTime(SQL_IS_SECOND, false, 0, 0, 0, 1, 500000), 28, "", SAME, SAME_POSTS},
            {Varchar("1.1234567"), SQL_C_INTERVAL_SECOND, 0, DayTime(SQL_IS_SECOND, false, 0, 0, 0, 1, 123456), 28, "01S07(1)", SAME, SAME_POSTS},
            {Varchar("1.1234560"), SQL_C_INTERVAL_SECOND, 0, DayTime(SQL_IS_SECOND, false, 0, 0, 0, 1, 123456), 28, "", SAME, SAME_POSTS},
            {Varchar("1.5"), SQL_C_INTERVAL_MINUTE, 0, DayTime(SQL_IS_MINUTE, false, 0, 0, 0), 28, "01S07(1)", SAME, SAME_POSTS},
            {Varchar("1.0000000000"), SQL_C_INTERVAL_SECOND, 0, "", 28, "22015(2)", SAME, SAME_POSTS},
            {Varchar(".5"), SQL_C_INTERVAL_SECOND, 0, "", 28, "22018", SAME, SAME_POSTS},
            {Varchar("5:1:100"), SQL_C_INTERVAL_HOUR_TO_SECOND, 0, "", 28, "22018", SAME, SAME_POSTS},
            {Varchar("INTERVAL '5' DAY"), SQL_C_INTERVAL_DAY, 0, "", 28, "22018", SAME, SAME_POSTS},
            {Varchar(""), SQL_C_INTERVAL_DAY, 0, "", 28, "22018", SAME, SAME_POSTS},
            // Year-month text.
            {Varchar("1-6"), SQL_C_INTERVAL_MONTH, 0, YearMonth(SQL_IS_MONTH, false, 0, 18), 28, "", SAME, SAME_POSTS},
            {Varchar("18"), SQL_C_INTERVAL_MONTH, 0, YearMonth(SQL_IS_MONTH, false, 0, 18), 28, "", SAME, SAME_POSTS},
            {Varchar("1-12"), SQL_C_INTERVAL_YEAR_TO_MONTH, 0, "", 28, "22018", SAME, SAME_POSTS},
            {Varchar("1 - 6"), SQL_C_INTERVAL_YEAR_TO_MONTH, 0, "", 28, "22018", SAME, SAME_POSTS},
            {Varchar("3"), SQL_C_INTERVAL_YEAR_TO_MONTH, 0, YearMonth(SQL_IS_YEAR_TO_MONTH, false, 3), 28, "", SAME, SAME_POSTS},
            {Varchar("-3-6"), SQL_C_INTERVAL_YEAR_TO_MONTH, 0, YearMonth(SQL_IS_YEAR_TO_MONTH, true, 3, 6), 28, "", SAME, SAME_POSTS},
            {Varchar("3-6"), SQL_C_INTERVAL_YEAR, 0, YearMonth(SQL_IS_YEAR, false, 3), 28, "01S07(1)", SAME, SAME_POSTS},
            {Varchar("3-0"), SQL_C_INTERVAL_YEAR, 0, YearMonth(SQL_IS_YEAR, false, 3), 28, "", SAME, SAME_POSTS},
            {Varchar("9-0"), SQL_C_INTERVAL_MONTH, 0, "", 28, "22015(0)", SAME, SAME_POSTS},
            // The other character types read the same text.
            {Source{SQL_CHAR, false, "7 "}, SQL_C_INTERVAL_YEAR, 0, YearMonth(SQL_IS_YEAR, false, 7), 28, "", SAME, SAME_POSTS},
            {Source{SQL_LONGVARCHAR, false, "1:2"}, SQL_C_INTERVAL_HOUR_TO_MINUTE, 0, DayTime(SQL_IS_HOUR_TO_MINUTE, false, 0, 1, 2), 28, "", SAME, SAME_POSTS},
            {WideSource(SQL_WVARCHAR, "1 2"), SQL_C_INTERVAL_DAY_TO_HOUR, 0, DayTime(SQL_IS_DAY_TO_HOUR, false, 1, 2), 28, "", SAME, SAME_POSTS},
            {WideSource(SQL_WCHAR, "-2-1"), SQL_C_INTERVAL_YEAR_TO_MONTH, 0, YearMonth(SQL_IS_YEAR_TO_MONTH, true, 2, 1), 28, "", SAME, SAME_POSTS},
            {WideSource(SQL_WLONGVARCHAR, "30"), SQL_C_INTERVAL_MINUTE, 0, DayTime(SQL_IS_MINUTE, false, 0, 0, 30), 28, "", SAME, SAME_POSTS},
            {notNarrow, SQL_C_INTERVAL_DAY, 0, "", 28, "22018", SAME, SAME_POSTS},
        });
    }

    // The buffer's leading and seconds precisions.
    TEST(IntervalToCTest, TextAtTheBuffersPrecisions)
    {
        SqlToCRunner runner;
        // "12:30" into seconds is 12 * 60 + 30 = 750, which fits leading precision 4 but not 2:
        // the limit applies to the carried value, not to the text. "1.05" at seconds precision 1
        // keeps the digit 0 and drops the 5, hence 01S07. "1.5" at precision 3 stores 500, where
        // the default precision 6 stores 500000. A million days are 86,400,000,000 seconds, past
        // even nine digits.
        const struct
        {
            const char* text;
            short cType;
            unsigned long long leadingPrecision;
            short secondsPrecision;
            std::string written;
            const char* posts;
        } cases[] = {
            {"12:30", SQL_C_INTERVAL_SECOND, 4, 0, DayTime(SQL_IS_SECOND, false, 0, 0, 0, 750), ""},
            {"12:30", SQL_C_INTERVAL_SECOND, 2, 0, "", "22015(0)"},
            {"1.05", SQL_C_INTERVAL_SECOND, 2, 1, DayTime(SQL_IS_SECOND, false, 0, 0, 0, 1, 0), "01S07(1)"},
            {"-1.05", SQL_C_INTERVAL_SECOND, 2, 1, DayTime(SQL_IS_SECOND, true, 0, 0, 0, 1, 0), "01S07(0)"},
            {"1.5", SQL_C_INTERVAL_MINUTE_TO_SECOND, 2, 3, DayTime(SQL_IS_MINUTE_TO_SECOND, false, 0, 0, 0, 1, 500), ""},
            {"1000000 0:0:0", SQL_C_INTERVAL_SECOND, 9, 0, "", "22015(0)"},
            {"999999999", SQL_C_INTERVAL_YEAR, 9, 0, YearMonth(SQL_IS_YEAR, false, 999999999), ""},
            {"0", SQL_C_INTERVAL_YEAR, 0, 0, "", "22015(0)"},
        };
        for (const auto& c : cases)
        {
            const Converted converted = runner.Run(Varchar(c.text), c.cType, 0, true, [&](SqlCTypeMetadata& io_metadata) {
                io_metadata.SetLengthOrIntervalPrecision(c.leadingPrecision);
                // The seconds precision is set for every row; for the year rows, which have no
                // seconds, it is just 0.
                io_metadata.SetPrecision(c.secondsPrecision);
            });
            // The refused rows expect an empty string here, so this also checks that nothing was
            // written for them.
            EXPECT_EQ(c.written, converted.written) << c.text;
            EXPECT_EQ(28, converted.length);
            EXPECT_EQ(c.posts, converted.posts) << c.text;
        }
    }
}
