// C intervals into text, numbers and SQL intervals: the text layout, the
// validity and precision checks, and the moves between the interval types.
#include "CToSqlTestSupport.h"

#include "typeddata/ConversionUtilities.h"

#include <sqlext.h>

using namespace KolvoTest;

namespace
{
    // Drives C interval structures through Convert and compares the value written, its length and
    // the reported result. DS and YM build the inputs, a table of cases pairs each with a C type,
    // an SQL type and precision adjustments, and Expect runs one row at a time. The C type passed
    // to Convert decides which members are read, so one day-time structure serves DAY, HOUR TO
    // MINUTE or SECOND alike. The tests share one piece of global state, the padding switch, which
    // has to be back at false before another test looks at interval text.
    class CIntervalToSqlTest : public CToSqlTest
    {
    protected:
        // The switch is static and outlives the fixture object. Resetting it here also covers a
        // test whose expectations failed, so padded text cannot leak into the next test.
        void TearDown() override { ConversionUtilities::s_padIntervalLeadingField = false; }
    };

    // Day-time members: day, hour, minute, second, fraction.
    SQL_INTERVAL_STRUCT DS(int in_sign, unsigned int d, unsigned int h = 0, unsigned int mi = 0, unsigned int s = 0,
                           unsigned int f = 0)
    {
        SQL_INTERVAL_STRUCT value = {};
        // The tag stays DAY TO SECOND even for rows converted as HOUR or MINUTE. That works
        // because the C type is handed to Convert separately.
        value.interval_type = SQL_IS_DAY_TO_SECOND;
        // Any int is accepted, so a row can pass 2, which is neither SQL_TRUE nor SQL_FALSE; that
        // row expects "0 00" without a minus sign.
        value.interval_sign = static_cast<SQLSMALLINT>(in_sign);
        // No range check here: hour 24 or minute 60 must reach the converter. The fraction counts
        // units of the C seconds precision, so 25 at precision 2 is .25 and 7 at precision 6 is
        // .000007.
        value.intval.day_second = {d, h, mi, s, f};
        return value;
    }

    // Year-month counterpart of DS. Its members share a union with the day-time ones, so use it
    // only with the YEAR, MONTH and YEAR TO MONTH C types. Month 12 and above pass through
    // unchecked, as some rows need them.
    SQL_INTERVAL_STRUCT YM(int in_sign, unsigned int y, unsigned int mo)
    {
        SQL_INTERVAL_STRUCT value = {};
        value.interval_type = SQL_IS_YEAR_TO_MONTH;
        value.interval_sign = static_cast<SQLSMALLINT>(in_sign);
        value.intval.year_month = {y, mo};
        return value;
    }

    // A refused value whose holder keeps the room it was given, unwritten.
    const std::string NOT_WRITTEN = "<not written>";

    // Values of interval_sign: SQL_TRUE marks a negative interval, even when all its members are
    // zero.
    const int POS = SQL_FALSE;
    const int NEG = SQL_TRUE;

    struct IntervalCase
    {
        const char* name;
        short cType;
        SQL_INTERVAL_STRUCT value;
        short sqlType;
        Adjust adjust;
        // Interval targets are compared as their members separated by spaces, the sign in front:
        // "1 1 1 1 250" is 1 day, 1 hour, 1 minute, 1 second and fraction 250.
        std::string expected;
        // Counted in bytes, not characters: "-1 02" has five characters and gives 10 in UTF-16 and
        // 20 in UTF-32.
        long long length;
        // Empty when nothing is reported. Otherwise the SQLSTATE, mostly with a digit that is part
        // of the comparison: -129 into TINYINT gives 22003(1), 128 gives 22003(0).
        std::string result;
    };

    // Takes the fixture by its base class because a free function has no access to the running
    // test's Convert other than through the object handed in.
    void Expect(CToSqlTest& in_test, const IntervalCase& in_case)
    {
        SCOPED_TRACE(in_case.name);
        const CToSqlOutcome outcome = in_test.Convert(in_case.cType, in_case.value, in_case.sqlType, in_case.adjust);
        // Text refused by the converter leaves the buffer as it was, so its content says nothing.
        // Length and result are still compared below.
        if (in_case.expected != NOT_WRITTEN)
        {
            EXPECT_EQ(in_case.expected, outcome.value);
        }
        // Refused text can still have a length, and it follows the leading precision rather than
        // the value: a refused DAY gives 4 at precision 2 and 11 at precision 9. Rows refused with
        // HY104 expect 0.
        EXPECT_EQ(in_case.length, outcome.length);
        EXPECT_EQ(in_case.result, outcome.result);
    }

    // Fields after the leading one take two digits and must be in range, so hour 24, minute 60 and
    // month 12 are refused, while the leading field is held only to its precision. The fraction is
    // cut, not rounded: 1234567 at six digits becomes .123456 with nothing reported. A leading
    // precision of 0 or 10 gives HY104, as does a seconds precision of -1 or 10, but the latter
    // only for C types that have seconds.
    TEST_F(CIntervalToSqlTest, Text)
    {
        // With no adjustment the rows run at two leading digits and six fraction digits: 99 days
        // pass, 100 are refused, and fraction 7 prints as 5.000007.
        const Adjust none;
        // Day 1, hour 2 under a deliberately wrong YEAR tag. Read by the tag it would print as a
        // year; read by the C type it prints "1 02".
        SQL_INTERVAL_STRUCT yearTagged = DS(POS, 1, 2);
        yearTagged.interval_type = SQL_IS_YEAR;
        // clang-format off
        const IntervalCase cases[] = {
            {"day to second", SQL_C_INTERVAL_DAY_TO_SECOND, DS(POS, 3, 4, 5, 6, 500000), SQL_CHAR, none, "3 04:05:06.500000", 17, ""},
            {"negative", SQL_C_INTERVAL_DAY_TO_SECOND, DS(NEG, 3, 4, 5, 6, 500000), SQL_VARCHAR, none, "-3 04:05:06.500000", 18, ""},
            {"zero", SQL_C_INTERVAL_DAY_TO_HOUR, DS(POS, 0), SQL_CHAR, none, "0 00", 4, ""},
            {"negative zero", SQL_C_INTERVAL_DAY_TO_HOUR, DS(NEG, 0), SQL_CHAR, none, "-0 00", 5, ""},
            {"sign 2", SQL_C_INTERVAL_DAY_TO_HOUR, DS(2, 0), SQL_CHAR, none, "0 00", 4, ""},
            {"type member ignored", SQL_C_INTERVAL_DAY_TO_HOUR, yearTagged, SQL_CHAR, none, "1 02", 4, ""},
            {"minute 60", SQL_C_INTERVAL_HOUR_TO_MINUTE, DS(POS, 0, 5, 60), SQL_CHAR, none, NOT_WRITTEN, 7, "22015(2)"},
            {"hour 24", SQL_C_INTERVAL_DAY_TO_HOUR, DS(POS, 1, 24), SQL_CHAR, none, NOT_WRITTEN, 7, "22015(2)"},
            {"month 12", SQL_C_INTERVAL_YEAR_TO_MONTH, YM(POS, 5, 12), SQL_CHAR, none, NOT_WRITTEN, 7, "22015(2)"},
            {"5-11", SQL_C_INTERVAL_YEAR_TO_MONTH, YM(POS, 5, 11), SQL_CHAR, none, "5-11", 4, ""},
            {"5-03", SQL_C_INTERVAL_YEAR_TO_MONTH, YM(POS, 5, 3), SQL_CHAR, none, "5-03", 4, ""},
            {"day 100", SQL_C_INTERVAL_DAY, DS(POS, 100), SQL_CHAR, none, NOT_WRITTEN, 4, "22015 leading"},
            {"day 99", SQL_C_INTERVAL_DAY, DS(POS, 99), SQL_CHAR, none, "99", 2, ""},
            {"day 10^9", SQL_C_INTERVAL_DAY, DS(POS, 1000000000), SQL_CHAR, CLeadingPrecision(9), NOT_WRITTEN, 11, "22015(2)"},
            {"nine digits", SQL_C_INTERVAL_DAY, DS(POS, 999999999), SQL_CHAR, CLeadingPrecision(9), "999999999", 9, ""},
            {"leading precision 0", SQL_C_INTERVAL_DAY, DS(POS, 0), SQL_CHAR, CLeadingPrecision(0), NOT_WRITTEN, 0, "HY104"},
            {"leading precision 10", SQL_C_INTERVAL_HOUR, DS(POS, 0, 1), SQL_WCHAR, CLeadingPrecision(10), NOT_WRITTEN, 0, "HY104"},
            {"seconds precision 10", SQL_C_INTERVAL_SECOND, DS(POS, 0, 0, 0, 1), SQL_CHAR, CLeadingPrecision(2, 10), NOT_WRITTEN, 0, "HY104"},
            {"seconds precision -1", SQL_C_INTERVAL_MINUTE_TO_SECOND, DS(POS, 0, 0, 1, 1), SQL_CHAR, CLeadingPrecision(2, -1), NOT_WRITTEN, 0, "HY104"},
            {"unused seconds precision", SQL_C_INTERVAL_DAY, DS(POS, 7), SQL_CHAR, CLeadingPrecision(2, -1), "7", 1, ""},
            {"negative day, no padding", SQL_C_INTERVAL_DAY, DS(NEG, 7), SQL_CHAR, CLeadingPrecision(4), "-7", 2, ""},
            {"fraction 7", SQL_C_INTERVAL_SECOND, DS(POS, 0, 0, 0, 5, 7), SQL_CHAR, none, "5.000007", 8, ""},
            {"fraction cut", SQL_C_INTERVAL_SECOND, DS(POS, 0, 0, 0, 5, 1234567), SQL_CHAR, none, "5.123456", 8, ""},
            {"precision 2", SQL_C_INTERVAL_SECOND, DS(POS, 0, 0, 0, 5, 25), SQL_CHAR, CLeadingPrecision(2, 2), "5.25", 4, ""},
            {"precision 0", SQL_C_INTERVAL_SECOND, DS(POS, 0, 0, 0, 5, 25), SQL_CHAR, CLeadingPrecision(2, 0), "5", 1, ""},
            {"minute to second, 0", SQL_C_INTERVAL_MINUTE_TO_SECOND, DS(POS, 0, 0, 7, 8), SQL_CHAR, CLeadingPrecision(2, 0), "7:08", 4, ""},
            {"column length ignored", SQL_C_INTERVAL_DAY_TO_MINUTE, DS(NEG, 12, 3, 4), SQL_CHAR, SqlLength(2), "-12 03:04", 9, ""},
            {"UTF-16LE", SQL_C_INTERVAL_DAY_TO_HOUR, DS(NEG, 1, 2), SQL_WCHAR, SqlEncoding(ENC_UTF16_LE), "-1 02", 10, ""},
            {"UTF-32BE", SQL_C_INTERVAL_DAY_TO_HOUR, DS(NEG, 1, 2), SQL_WVARCHAR, SqlEncoding(ENC_UTF32_BE), "-1 02", 20, ""},
            {"hour to second", SQL_C_INTERVAL_HOUR_TO_SECOND, DS(POS, 0, 12, 3, 4, 5), SQL_LONGVARCHAR, CLeadingPrecision(2, 1), "12:03:04.5", 10, ""},
            {"year", SQL_C_INTERVAL_YEAR, YM(NEG, 42, 0), SQL_WLONGVARCHAR, SqlEncoding(ENC_UTF8), "-42", 3, ""},
        };
        // clang-format on
        for (const IntervalCase& c : cases)
        {
            // Expect uses non-fatal checks, so one failing row does not hide the rows after it.
            Expect(*this, c);
        }
        const SQL_INTERVAL_STRUCT value = DS(NEG, 1, 2);
        // The table compares text and length, which would not pin down the raw bytes. Here "-1 02"
        // must be 2D00 3100 2000 3000 3200, the low byte of each unit first.
        EXPECT_EQ("2D003100200030003200",
                  Hex(Convert(SQL_C_INTERVAL_DAY_TO_HOUR, value, SQL_WCHAR, SqlEncoding(ENC_UTF16_LE)).bytes.data(), 10));
    }

    TEST_F(CIntervalToSqlTest, LeadingFieldPadding)
    {
        ConversionUtilities::s_padIntervalLeadingField = true;
        // The sign stands outside the padded width: precision 4 gives four digits after the minus,
        // five characters in all.
        EXPECT_EQ("-0007", Convert(SQL_C_INTERVAL_DAY, DS(NEG, 7), SQL_CHAR, CLeadingPrecision(4)).value);
        // Padding does not loosen the check: five digits against precision 4 are refused as they
        // are without it.
        EXPECT_EQ("22015 leading", Convert(SQL_C_INTERVAL_DAY, DS(NEG, 12345), SQL_CHAR, CLeadingPrecision(4)).result);
        // Only the leading field widens to its precision; the hour keeps its two digits.
        EXPECT_EQ("007 05", Convert(SQL_C_INTERVAL_DAY_TO_HOUR, DS(POS, 7, 5), SQL_CHAR, CLeadingPrecision(3)).value);
    }

    // Only single-field intervals convert to numbers. An integer out of range is reported yet
    // keeps its low bits: -129 in eight bits is 127, and -3 as an unsigned 64-bit value is 2^64 -
    // 3. A negative sign on an unsigned target is reported even for zero. Integers drop the
    // fraction silently, whereas NUMERIC and DECIMAL keep it at the column's scale and report lost
    // digits: 1.125 at scale 2 is cut to 1.12.
    TEST_F(CIntervalToSqlTest, Numbers)
    {
        // The rows without an adjustment also show that the leading precision is not applied to
        // numbers: 4294967295 days convert, although the same default refuses 100 days as text.
        const Adjust none;
        // clang-format off
        const IntervalCase cases[] = {
            {"-128", SQL_C_INTERVAL_YEAR, YM(NEG, 128, 0), SQL_TINYINT, none, "-128", 1, ""},
            {"-129", SQL_C_INTERVAL_YEAR, YM(NEG, 129, 0), SQL_TINYINT, none, "127", 1, "22003(1)"},
            {"128", SQL_C_INTERVAL_YEAR, YM(POS, 128, 0), SQL_TINYINT, none, "-128", 1, "22003(0)"},
            {"negative zero unsigned", SQL_C_INTERVAL_DAY, DS(NEG, 0), Unsigned(SQL_SMALLINT), none, "0", 2, "22003(1)"},
            {"negative unsigned", SQL_C_INTERVAL_HOUR, DS(NEG, 0, 3), Unsigned(SQL_BIGINT), none, "18446744073709551613", 8, "22003(1)"},
            {"max day UINTEGER", SQL_C_INTERVAL_DAY, DS(POS, 4294967295U), Unsigned(SQL_INTEGER), none, "4294967295", 4, ""},
            {"max day UBIGINT", SQL_C_INTERVAL_DAY, DS(POS, 4294967295U), Unsigned(SQL_BIGINT), none, "4294967295", 8, ""},
            {"negative SBIGINT", SQL_C_INTERVAL_DAY, DS(NEG, 4294967295U), SQL_BIGINT, none, "-4294967295", 8, ""},
            {"SINTEGER bound", SQL_C_INTERVAL_MINUTE, DS(NEG, 0, 0, 2147483648U), SQL_INTEGER, none, "-2147483648", 4, ""},
            {"second fraction dropped", SQL_C_INTERVAL_SECOND, DS(POS, 0, 0, 0, 5, 999999), SQL_INTEGER, none, "5", 4, ""},
            {"month 13", SQL_C_INTERVAL_MONTH, YM(POS, 0, 13), SQL_NUMERIC, none, "13", 68, ""},
            {"year 12345", SQL_C_INTERVAL_YEAR, YM(NEG, 12345, 0), SQL_NUMERIC, SqlPrecision(3, 0), "-12345", 68, ""},
            // SECOND to exact numbers: second + fraction, exactly, at the SQL scale.
            {"P 2", SQL_C_INTERVAL_SECOND, DS(POS, 0, 0, 0, 12, 5), SQL_NUMERIC, Both(CPrecision(2), SqlPrecision(10, 2)), "12.05", 68, ""},
            {"P 1", SQL_C_INTERVAL_SECOND, DS(POS, 0, 0, 0, 12, 5), SQL_NUMERIC, Both(CPrecision(1), SqlPrecision(10, 2)), "12.50", 68, ""},
            {"P 6, scale 2", SQL_C_INTERVAL_SECOND, DS(POS, 0, 0, 0, 5, 250000), SQL_DECIMAL, SqlPrecision(10, 2), "5.25", 68, ""},
            {"cut digits", SQL_C_INTERVAL_SECOND, DS(POS, 0, 0, 0, 5, 250001), SQL_DECIMAL, SqlPrecision(10, 2), "5.25", 68, "01S07(1)"},
            {"cut negative", SQL_C_INTERVAL_SECOND, DS(NEG, 0, 0, 0, 1, 125), SQL_NUMERIC, Both(CPrecision(3), SqlPrecision(10, 2)), "-1.12", 68, "01S07(0)"},
            {"nine digits", SQL_C_INTERVAL_SECOND, DS(POS, 0, 0, 0, 123456789), SQL_NUMERIC, SqlPrecision(10, 2), "0", 68, "22003(0)"},
            {"nine digits negative", SQL_C_INTERVAL_SECOND, DS(NEG, 0, 0, 0, 123456789), SQL_NUMERIC, SqlPrecision(10, 2), "0", 68, "22003(1)"},
            {"fraction of a second or more", SQL_C_INTERVAL_SECOND, DS(POS, 0, 0, 0, 1, 1000), SQL_NUMERIC, Both(CPrecision(3), SqlPrecision(10, 2)), "0", 68, "22015(2)"},
            {"seconds precision 10", SQL_C_INTERVAL_SECOND, DS(POS, 0, 0, 0, 1), SQL_NUMERIC, CPrecision(10), "0", 68, "HY104"},
        };
        // clang-format on
        for (const IntervalCase& c : cases)
        {
            // Here even refused rows have a value to compare: the NUMERIC ones expect "0", and the
            // integer ones the wrapped number.
            Expect(*this, c);
        }
    }

    // Values are regrouped into the target's fields: 90061 seconds are 1 day, 1 hour, 1 minute and
    // 1 second. A remainder the target cannot hold gives 22015(2), as with 49 hours into DAY, but
    // an overflowing leading field takes precedence: -2401 hours are -100 days and 1 hour,
    // reported as 22015(1). Overflowing values are still written, modulo 2^32: 50000 days are
    // 4320000000 seconds, stored as 25032704. Lengths are four bytes plus four for each member, so
    // DAY is 8 and DAY TO SECOND 24.
    TEST_F(CIntervalToSqlTest, Intervals)
    {
        // Shortens the SECOND rows. There the fraction is rescaled from the C precision to the SQL
        // one: 123456 at six digits becomes 123456000 at nine, and 123 with 22015(2) at three.
        const short SEC = SQL_C_INTERVAL_SECOND;
        // clang-format off
        const IntervalCase cases[] = {
            {"day 5", SQL_C_INTERVAL_DAY, DS(POS, 5), SQL_INTERVAL_DAY, LeadingPrecision(2), "5", 8, ""},
            {"day 100", SQL_C_INTERVAL_DAY, DS(POS, 100), SQL_INTERVAL_DAY, LeadingPrecision(2), "100", 8, "22015(0)"},
            {"day -100", SQL_C_INTERVAL_DAY, DS(NEG, 100), SQL_INTERVAL_DAY, LeadingPrecision(2), "-100", 8, "22015(1)"},
            {"days in seconds", SQL_C_INTERVAL_DAY, DS(POS, 2), SQL_INTERVAL_SECOND, LeadingPrecision(6), "172800 0", 12, ""},
            {"days in seconds, 5", SQL_C_INTERVAL_DAY, DS(POS, 2), SQL_INTERVAL_SECOND, LeadingPrecision(5), "172800 0", 12, "22015(0)"},
            {"negative days", SQL_C_INTERVAL_DAY, DS(NEG, 3), SQL_INTERVAL_DAY_TO_SECOND, LeadingPrecision(2), "-3 0 0 0 0", 24, ""},
            {"hour 48", SQL_C_INTERVAL_HOUR, DS(POS, 0, 48), SQL_INTERVAL_DAY, LeadingPrecision(2), "2", 8, ""},
            {"hour 49", SQL_C_INTERVAL_HOUR, DS(POS, 0, 49), SQL_INTERVAL_DAY, LeadingPrecision(2), "2", 8, "22015(2)"},
            {"both errors", SQL_C_INTERVAL_HOUR, DS(NEG, 0, 2401), SQL_INTERVAL_DAY, LeadingPrecision(2), "-100", 8, "22015(1)"},
            {"split", SQL_C_INTERVAL_HOUR, DS(POS, 0, 49), SQL_INTERVAL_DAY_TO_MINUTE, LeadingPrecision(2), "2 1 0", 16, ""},
            {"minute 1500", SQL_C_INTERVAL_MINUTE, DS(POS, 0, 0, 1500), SQL_INTERVAL_DAY_TO_HOUR, LeadingPrecision(2), "1 1", 12, ""},
            {"minute 1501", SQL_C_INTERVAL_MINUTE, DS(POS, 0, 0, 1501), SQL_INTERVAL_DAY_TO_HOUR, LeadingPrecision(2), "1 1", 12, "22015(2)"},
            {"second split", SEC, DS(POS, 0, 0, 0, 90061, 250), SQL_INTERVAL_DAY_TO_SECOND, Both(CLeadingPrecision(2, 3), LeadingPrecision(2, 3)), "1 1 1 1 250", 24, ""},
            {"second to minute", SEC, DS(POS, 0, 0, 0, 120, 5), SQL_INTERVAL_MINUTE, LeadingPrecision(2), "2", 8, "22015(2)"},
            {"to hour to minute", SQL_C_INTERVAL_DAY_TO_SECOND, DS(POS, 1, 2, 3, 4), SQL_INTERVAL_HOUR_TO_MINUTE, LeadingPrecision(2), "26 3", 12, "22015(2)"},
            {"nothing dropped", SQL_C_INTERVAL_DAY_TO_SECOND, DS(POS, 1, 2, 3, 0, 0), SQL_INTERVAL_HOUR_TO_MINUTE, LeadingPrecision(2), "26 3", 12, ""},
            {"to second", SQL_C_INTERVAL_DAY_TO_SECOND, DS(POS, 1, 2, 3, 4, 123456), SQL_INTERVAL_SECOND, LeadingPrecision(9, 6), "93784 123456", 12, ""},
            {"finer fraction", SQL_C_INTERVAL_DAY_TO_SECOND, DS(POS, 1, 2, 3, 4, 123456), SQL_INTERVAL_SECOND, LeadingPrecision(9, 9), "93784 123456000", 12, ""},
            {"coarser fraction", SQL_C_INTERVAL_DAY_TO_SECOND, DS(POS, 1, 2, 3, 4, 123456), SQL_INTERVAL_SECOND, LeadingPrecision(9, 3), "93784 123", 12, "22015(2)"},
            {"coarser, nothing lost", SQL_C_INTERVAL_HOUR_TO_SECOND, DS(POS, 0, 1, 2, 3, 500000), SQL_INTERVAL_HOUR_TO_SECOND, LeadingPrecision(2, 1), "1 2 3 5", 20, ""},
            {"no carry", SQL_C_INTERVAL_HOUR_TO_MINUTE, DS(POS, 0, 25, 70), SQL_INTERVAL_DAY_TO_MINUTE, LeadingPrecision(2), "1 1 70", 16, ""},
            {"hour 30 kept", SQL_C_INTERVAL_DAY_TO_HOUR, DS(POS, 0, 30), SQL_INTERVAL_DAY_TO_HOUR, LeadingPrecision(2), "0 30", 12, ""},
            {"2:05 into SECOND(2)", SQL_C_INTERVAL_MINUTE_TO_SECOND, DS(POS, 0, 0, 2, 5, 7), SQL_INTERVAL_SECOND, LeadingPrecision(2, 6), "125 7", 12, "22015(0)"},
            {"2:05 into SECOND(3)", SQL_C_INTERVAL_MINUTE_TO_SECOND, DS(POS, 0, 0, 2, 5, 7), SQL_INTERVAL_SECOND, LeadingPrecision(3, 6), "125 7", 12, ""},
            {"month 30", SQL_C_INTERVAL_MONTH, YM(POS, 0, 30), SQL_INTERVAL_YEAR_TO_MONTH, LeadingPrecision(2), "2 6", 12, ""},
            {"month 30 to year", SQL_C_INTERVAL_MONTH, YM(POS, 0, 30), SQL_INTERVAL_YEAR, LeadingPrecision(2), "2", 8, "22015(2)"},
            {"month 24 to year", SQL_C_INTERVAL_MONTH, YM(POS, 0, 24), SQL_INTERVAL_YEAR, LeadingPrecision(2), "2", 8, ""},
            {"year 3", SQL_C_INTERVAL_YEAR, YM(POS, 3, 0), SQL_INTERVAL_MONTH, LeadingPrecision(2), "36", 8, ""},
            {"2-5 to month", SQL_C_INTERVAL_YEAR_TO_MONTH, YM(POS, 2, 5), SQL_INTERVAL_MONTH, LeadingPrecision(2), "29", 8, ""},
            {"2-5 to year", SQL_C_INTERVAL_YEAR_TO_MONTH, YM(POS, 2, 5), SQL_INTERVAL_YEAR, LeadingPrecision(2), "2", 8, "22015(2)"},
            {"leading precision 0", SQL_C_INTERVAL_DAY, DS(POS, 0), SQL_INTERVAL_DAY, LeadingPrecision(0), "0", 8, "22015(0)"},
            {"negative zero", SQL_C_INTERVAL_DAY, DS(NEG, 0), SQL_INTERVAL_HOUR, LeadingPrecision(2), "-0", 8, ""},
            {"ten digits", SQL_C_INTERVAL_DAY, DS(POS, 50000), SQL_INTERVAL_SECOND, LeadingPrecision(9), "25032704 0", 12, "22015(0)"},
            {"C seconds precision 10", SEC, DS(POS, 0, 0, 0, 1, 5), SQL_INTERVAL_SECOND, CLeadingPrecision(2, 10), "0 0", 12, "HY104"},
        };
        // clang-format on
        for (const IntervalCase& c : cases)
        {
            // Trailing fields are not normalised on the way: hour 25, minute 70 into DAY TO MINUTE
            // expects "1 1 70", with the hour split and the minute copied.
            Expect(*this, c);
        }
    }

    // SQL_C_DEFAULT stands for the C interval of the SQL type, with the SQL
    // type's seconds precision.
    TEST_F(CIntervalToSqlTest, DefaultCType)
    {
        // Fraction 125 tells the two precisions apart: at three digits it is .125 and survives,
        // while at six it would be .000125 and leave 0 after rescaling.
        const SQL_INTERVAL_STRUCT value = DS(POS, 0, 0, 0, 5, 125);
        // Only the SQL side is adjusted, so a fraction that arrives intact must have been read
        // with the column's three digits.
        const CToSqlOutcome outcome = Convert(SQL_C_DEFAULT, value, SQL_INTERVAL_SECOND, LeadingPrecision(2, 3));
        EXPECT_EQ("5 125", outcome.value);
        EXPECT_EQ("", outcome.result);
    }
}
