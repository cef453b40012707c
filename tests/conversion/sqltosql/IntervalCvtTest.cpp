// Numbers and text into intervals, intervals into text and numbers, and
// intervals into other interval types.
#include "SqlToSqlTestSupport.h"

#include "support/ErrorException.h"
#include "typeddata/ConversionUtilities.h"

#include <cstdint>
#include <limits>

using namespace KolvoTest;

namespace
{
    // Checks intervals as targets of numbers and text, as sources for text and numbers, and
    // between interval types. Helpers build the source records, and each table pairs a source and
    // a target description with the expected fields, length in bytes and result. The declared
    // precisions decide much of the outcome: the leading precision limits the first field, and the
    // seconds precision gives the fraction its unit. A digit after the state tells the side of an
    // overflow, 0 above and 1 below, or the way a cut moved the value, 1 down and 0 up.
    class IntervalCvtTest : public SqlToSqlTest
    {
    };

    // Built from text so that the value is exact and trailing zeros can be written. They matter:
    // 1.20 into seconds of precision 1 reports a cut, although the dropped digit is zero, while
    // 5.0 at precision 0 does not.
    TDWExactNumericType Exact(const char* in_text)
    {
        return TDWExactNumericType(in_text, true);
    }

    // The number is a magnitude and the sign is a separate flag, so -42 is 42 with the flag set.
    // This makes a negative zero possible, which the tables expect as "-0".
    TDWSingleFieldInterval Single(unsigned int in_value, bool in_isNegative = false)
    {
        TDWSingleFieldInterval value;
        value.Value = in_value;
        value.IsNegative = in_isNegative;
        return value;
    }

    // The fraction is a count of units of the seconds precision, not of nanoseconds. A fraction of
    // 5 therefore means .5 at precision 1 but .005 at precision 3, and the precision given beside
    // the value must match.
    TDWSecondInterval Second(unsigned int in_second, unsigned int in_fraction, bool in_isNegative = false)
    {
        TDWSecondInterval value;
        value.Second = in_second;
        value.Fraction = in_fraction;
        value.IsNegative = in_isNegative;
        return value;
    }

    // A number too large for the leading precision gives a zero field but keeps its sign: -123 at
    // precision 2 becomes "-0" with 22015(1). At precision 0 even zero is refused. Cuts go towards
    // zero, so 12.75 becomes 12, moved down, and -12.75 becomes -12, moved up. The smallest bigint
    // matters because its magnitude does not fit a signed 64-bit integer. For doubles the bound
    // applies to the value with its fraction, so 999999999.5 is refused at precision 9. Targets of
    // several fields refuse even the number 1.
    TEST_F(IntervalCvtTest, NumbersIntoIntervals)
    {
        // An infinity overflows on the side of its sign, 0 for the positive and 1 for the negative
        // one. NaN belongs to neither side and is expected as 22015(2).
        const double inf = std::numeric_limits<double>::infinity();
        // clang-format off
        const SqlToSqlCase cases[] = {
            // NumToSingleFieldIntervalCvt and NumToSecondIntervalCvt over integers and BIT.
            {"int 42", Value(SQL_INTEGER, int32_t(42)), {SQL_INTERVAL_HOUR, Leading(2)}, "42", 8, ""},
            {"int -42", Value(SQL_INTEGER, int32_t(-42)), {SQL_INTERVAL_HOUR, Leading(2)}, "-42", 8, ""},
            {"int 123", Value(SQL_INTEGER, int32_t(123)), {SQL_INTERVAL_DAY, Leading(2)}, "0", 8, "22015(0)"},
            {"int -123", Value(SQL_INTEGER, int32_t(-123)), {SQL_INTERVAL_DAY, Leading(2)}, "-0", 8, "22015(1)"},
            {"zero needs a digit", Value(SQL_INTEGER, int32_t(0)), {SQL_INTERVAL_DAY, Leading(0)}, "0", 8, "22015(0)"},
            {"bigint 999999999", Value(SQL_BIGINT, int64_t(999999999)), {SQL_INTERVAL_YEAR, Leading(9)}, "999999999", 8, ""},
            {"bigint 10^9", Value(SQL_BIGINT, int64_t(1000000000)), {SQL_INTERVAL_YEAR, Leading(9)}, "0", 8, "22015(0)"},
            {"bigint min", Value(SQL_BIGINT, INT64_MIN), {SQL_INTERVAL_MONTH, Leading(9)}, "-0", 8, "22015(1)"},
            {"smallint 7 seconds", Value(SQL_SMALLINT, int16_t(7)), {SQL_INTERVAL_SECOND, Leading(2, 6)}, "7 0", 12, ""},
            {"bit seconds", Value(SQL_BIT, uint8_t(1)), {SQL_INTERVAL_SECOND, Leading(2, 6)}, "1 0", 12, ""},
            {"bit minute", Value(SQL_BIT, uint8_t(1)), {SQL_INTERVAL_MINUTE, Leading(2)}, "1", 8, ""},
            // Exact numbers.
            {"numeric 12.75", Value(SQL_NUMERIC, Exact("12.75")), {SQL_INTERVAL_MINUTE, Leading(2)}, "12", 8, "01S07(1)"},
            {"numeric -12.75", Value(SQL_NUMERIC, Exact("-12.75")), {SQL_INTERVAL_MINUTE, Leading(2)}, "-12", 8, "01S07(0)"},
            {"numeric 12.00", Value(SQL_NUMERIC, Exact("12.00")), {SQL_INTERVAL_MINUTE, Leading(2)}, "12", 8, ""},
            {"numeric -123 leading 2", Value(SQL_NUMERIC, Exact("-123")), {SQL_INTERVAL_DAY, Leading(2)}, "-0", 8, "22015(1)"},
            {"numeric -123 leading 3", Value(SQL_NUMERIC, Exact("-123")), {SQL_INTERVAL_DAY, Leading(3)}, "-123", 8, ""},
            {"numeric 3e9", Value(SQL_DECIMAL, Exact("3000000000")), {SQL_INTERVAL_DAY, Leading(9)}, "0", 8, "22015(0)"},
            {"numeric -3e9", Value(SQL_DECIMAL, Exact("-3000000000")), {SQL_INTERVAL_DAY, Leading(9)}, "-0", 8, "22015(1)"},
            {"numeric 1.234 second(2,2)", Value(SQL_NUMERIC, Exact("1.234")), {SQL_INTERVAL_SECOND, Leading(2, 2)}, "1 23", 12, "01S07(1)"},
            {"numeric 1.20 second(2,1)", Value(SQL_NUMERIC, Exact("1.20")), {SQL_INTERVAL_SECOND, Leading(2, 1)}, "1 2", 12, "01S07(1)"},
            {"numeric 1.2 second(2,3)", Value(SQL_NUMERIC, Exact("1.2")), {SQL_INTERVAL_SECOND, Leading(2, 3)}, "1 200", 12, ""},
            {"numeric 5.0 second(2,0)", Value(SQL_NUMERIC, Exact("5.0")), {SQL_INTERVAL_SECOND, Leading(2, 0)}, "5 0", 12, ""},
            {"numeric 5.5 second(2,0)", Value(SQL_NUMERIC, Exact("5.5")), {SQL_INTERVAL_SECOND, Leading(2, 0)}, "5 0", 12, "01S07(1)"},
            // ApproxNumToSingleFieldIntervalCvt.
            {"double 2.5", Value(SQL_DOUBLE, 2.5), {SQL_INTERVAL_DAY, Leading(2)}, "2", 8, "01S07(1)"},
            {"double -2.5", Value(SQL_DOUBLE, -2.5), {SQL_INTERVAL_DAY, Leading(2)}, "-2", 8, "01S07(0)"},
            {"double 1.25 seconds", Value(SQL_DOUBLE, 1.25), {SQL_INTERVAL_SECOND, Leading(2, 2)}, "1 25", 12, ""},
            {"double 1.999 seconds", Value(SQL_DOUBLE, 1.999), {SQL_INTERVAL_SECOND, Leading(2, 2)}, "1 99", 12, ""},
            {"double above the bound", Value(SQL_DOUBLE, 999999999.5), {SQL_INTERVAL_SECOND, Leading(9, 6)}, "0 0", 12, "22015(0)"},
            {"double infinity", Value(SQL_FLOAT, inf), {SQL_INTERVAL_DAY, Leading(2)}, "0", 8, "22015(0)"},
            {"double -infinity", Value(SQL_FLOAT, -inf), {SQL_INTERVAL_DAY, Leading(2)}, "-0", 8, "22015(1)"},
            {"double NaN", Value(SQL_DOUBLE, std::numeric_limits<double>::quiet_NaN()), {SQL_INTERVAL_DAY, Leading(2)}, "0", 8, "22015(2)"},
            {"real 3.5 hours", Value(SQL_REAL, 3.5f), {SQL_INTERVAL_HOUR, Leading(2)}, "3", 8, "01S07(1)"},
            // NumToIntervalCvt.
            {"number to several fields", Value(SQL_INTEGER, int32_t(1)), {SQL_INTERVAL_DAY_TO_HOUR, Leading(2)}, "0 0", 0, "22015(2)"},
            {"real to several fields", Value(SQL_REAL, 1.0f), {SQL_INTERVAL_YEAR_TO_MONTH, Leading(2)}, "0 0", 0, "22015(2)"},
        };
        // clang-format on
        RunTable(cases);
    }

    // The target decides how bare text is read: "12:30" is hours and minutes for HOUR TO MINUTE,
    // but 12 * 60 + 30 = 750 for SECOND. Fields after the first carry upwards, so "0 99:99:99"
    // becomes 4 days 4:40:39. Months do not carry, and "1-12" is refused. "48:00" fits DAY as
    // exactly 2, while "25:00" leaves an hour over and gives 22015(2). Bad syntax gives 22018.
    // "1.500" cut to one digit warns although only zeros go, yet "5.00" at precision 0 does not.
    TEST_F(IntervalCvtTest, TextIntoIntervals)
    {
        // clang-format off
        const SqlToSqlCase cases[] = {
            {"5 days", Text(SQL_CHAR, "5"), {SQL_INTERVAL_DAY, Leading(2)}, "5", 8, ""},
            {"blanks and sign", Text(SQL_CHAR, "  -5  "), {SQL_INTERVAL_DAY, Leading(2)}, "-5", 8, ""},
            {"blank after sign", Text(SQL_CHAR, "- 5"), {SQL_INTERVAL_DAY, Leading(2)}, "*", 8, "22018"},
            {"plus", Text(SQL_CHAR, "+5"), {SQL_INTERVAL_DAY, Leading(2)}, "5", 8, ""},
            {"leading precision", Text(SQL_CHAR, "123"), {SQL_INTERVAL_DAY, Leading(2)}, "*", 8, "22015(0)"},
            {"leading precision negative", Text(SQL_CHAR, "-123"), {SQL_INTERVAL_DAY, Leading(2)}, "*", 8, "22015(1)"},
            {"ten digits", Text(SQL_CHAR, "1234567890"), {SQL_INTERVAL_DAY, Leading(9)}, "*", 8, "22015(0)"},
            {"48 hours as days", Text(SQL_CHAR, "48:00"), {SQL_INTERVAL_DAY, Leading(2)}, "2", 8, ""},
            {"25 hours as days", Text(SQL_CHAR, "25:00"), {SQL_INTERVAL_DAY, Leading(2)}, "*", 8, "22015(2)"},
            {"day hour carry", Text(SQL_CHAR, "1 25"), {SQL_INTERVAL_DAY_TO_HOUR, Leading(2)}, "2 1", 12, ""},
            {"minutes into day hour", Text(SQL_CHAR, "1 2:30"), {SQL_INTERVAL_DAY_TO_HOUR, Leading(2)}, "*", 12, "22015(2)"},
            {"day to second", Text(SQL_CHAR, "1 2:3:4.5"), {SQL_INTERVAL_DAY_TO_SECOND, Leading(2, 6)}, "1 2 3 4 500000", 24, ""},
            {"carries", Text(SQL_CHAR, "0 99:99:99"), {SQL_INTERVAL_DAY_TO_SECOND, Leading(2, 0)}, "4 4 40 39 0", 24, ""},
            {"hour to minute", Text(SQL_CHAR, "12:30"), {SQL_INTERVAL_HOUR_TO_MINUTE, Leading(2)}, "12 30", 12, ""},
            {"m:s text", Text(SQL_CHAR, "12:30"), {SQL_INTERVAL_MINUTE_TO_SECOND, Leading(2, 0)}, "12 30 0", 16, ""},
            {"m:s as seconds", Text(SQL_CHAR, "12:30"), {SQL_INTERVAL_SECOND, Leading(4, 0)}, "750 0", 12, ""},
            {"minute second fraction", Text(SQL_CHAR, "12:30.5"), {SQL_INTERVAL_MINUTE_TO_SECOND, Leading(2, 1)}, "12 30 5", 16, ""},
            {"into hour to second", Text(SQL_CHAR, "12:30.5"), {SQL_INTERVAL_HOUR_TO_SECOND, Leading(2, 1)}, "0 12 30 5", 20, ""},
            {"one number hours", Text(SQL_CHAR, "5"), {SQL_INTERVAL_HOUR_TO_SECOND, Leading(2, 3)}, "5 0 0 0", 20, ""},
            {"fraction cut", Text(SQL_CHAR, "1.05"), {SQL_INTERVAL_SECOND, Leading(2, 1)}, "1 0", 12, "01S07(1)"},
            {"fraction scaled", Text(SQL_CHAR, "1.5"), {SQL_INTERVAL_SECOND, Leading(2, 3)}, "1 500", 12, ""},
            {"fraction zeros cut", Text(SQL_CHAR, "1.500"), {SQL_INTERVAL_SECOND, Leading(2, 1)}, "1 5", 12, "01S07(1)"},
            {"negative fraction cut", Text(SQL_CHAR, "-1.25"), {SQL_INTERVAL_SECOND, Leading(2, 1)}, "-1 2", 12, "01S07(0)"},
            {"all zero fraction cut", Text(SQL_CHAR, "5.00"), {SQL_INTERVAL_SECOND, Leading(2, 0)}, "5 0", 12, ""},
            {"ten fraction digits", Text(SQL_CHAR, "1.0000000000"), {SQL_INTERVAL_SECOND, Leading(2, 1)}, "*", 12, "22015(2)"},
            {"fraction first", Text(SQL_CHAR, ".5"), {SQL_INTERVAL_SECOND, Leading(2, 1)}, "*", 12, "22018"},
            {"zero seconds and fraction", Text(SQL_CHAR, "0.5"), {SQL_INTERVAL_SECOND, Leading(2, 1)}, "0 5", 12, ""},
            {"three-digit field", Text(SQL_CHAR, "5:1:100"), {SQL_INTERVAL_HOUR_TO_SECOND, Leading(2, 0)}, "*", 20, "22018"},
            {"year month as months", Text(SQL_CHAR, "1-6"), {SQL_INTERVAL_MONTH, Leading(2)}, "18", 8, ""},
            {"month 12", Text(SQL_CHAR, "1-12"), {SQL_INTERVAL_MONTH, Leading(2)}, "*", 8, "22018"},
            {"one number year to month", Text(SQL_CHAR, "3"), {SQL_INTERVAL_YEAR_TO_MONTH, Leading(2)}, "3 0", 12, ""},
            {"month into year", Text(SQL_CHAR, "3-0"), {SQL_INTERVAL_YEAR, Leading(2)}, "*", 8, "22015(2)"},
            {"blanks around dash", Text(SQL_CHAR, "1 - 6"), {SQL_INTERVAL_YEAR_TO_MONTH, Leading(2)}, "*", 12, "22018"},
            {"dash last", Text(SQL_CHAR, "1-"), {SQL_INTERVAL_YEAR_TO_MONTH, Leading(2)}, "*", 12, "22018"},
            {"literal words", Text(SQL_CHAR, "INTERVAL '5' DAY"), {SQL_INTERVAL_DAY, Leading(2)}, "*", 8, "22018"},
            {"too many seconds", Text(SQL_CHAR, "1000000 0:0:0"), {SQL_INTERVAL_SECOND, Leading(9, 0)}, "*", 12, "22015(0)"},
            {"wide text", WideText(SQL_WCHAR, u"-3 04"), {SQL_INTERVAL_DAY_TO_HOUR, Leading(2)}, "-3 4", 12, ""},
            {"wide above latin1", WideText(SQL_WCHAR, u"5\u0101"), {SQL_INTERVAL_DAY, Leading(2)}, "*", 8, "22018"},
        };
        // clang-format on
        RunTable(cases);
    }

    // The leading field is written without padding and later fields with two digits, as in
    // "-4:05". Integer targets keep the low bits when the value is out of range: -129 becomes 127
    // in a tinyint, and -5 becomes 4294967291 in an unsigned integer. Unsigned targets refuse
    // negative zero too. A numeric(3,2) has one digit before the point, so 5 fits and 50 does not.
    // A fraction of 123 at precision 2 would exceed a whole second and is refused.
    TEST_F(IntervalCvtTest, IntervalsIntoTextAndNumbers)
    {
        // The fraction of 5 is rendered twice: at seconds precision 0 it is left out with no
        // diagnostic, and at precision 3 it is written as .005.
        TDWDaySecondInterval daySecond;
        daySecond.Day = 3;
        daySecond.Hour = 4;
        daySecond.Minute = 5;
        daySecond.Second = 6;
        daySecond.Fraction = 5;
        TDWHourMinuteInterval hourMinute;
        hourMinute.Hour = 4;
        hourMinute.Minute = 5;
        // One flag carries the sign of the whole interval, so the text has a single minus in
        // front.
        hourMinute.IsNegative = true;
        TDWYearMonthInterval yearMonth;
        yearMonth.Year = 3;
        // A month of one digit, to show the padding in "3-02". Those four characters take 8 bytes
        // in UTF-16 and 16 in UTF-32.
        yearMonth.Month = 2;
        TDWDayHourInterval bigDay;
        // Ten digits, one more than the largest leading precision used here. Written as text it is
        // refused with 22015(2). Into an integer the result is the same state as for the valid
        // year-month value into a numeric, so having several fields decides before the value does.
        bigDay.Day = 1000000000;
        // clang-format off
        const SqlToSqlCase cases[] = {
            // Text of every layout.
            {"day to second s=0", Value(SQL_INTERVAL_DAY_TO_SECOND, daySecond, Leading(2, 0)), {SQL_CHAR, Describe()}, "3 04:05:06", 10, ""},
            {"day to second s=3", Value(SQL_INTERVAL_DAY_TO_SECOND, daySecond, Leading(2, 3)), {SQL_VARCHAR, Describe()}, "3 04:05:06.005", 14, ""},
            {"hour to minute", Value(SQL_INTERVAL_HOUR_TO_MINUTE, hourMinute, Leading(3)), {SQL_CHAR, Describe()}, "-4:05", 5, ""},
            {"leading precision", Value(SQL_INTERVAL_DAY, Single(100), Leading(2)), {SQL_CHAR, Describe()}, "", 0, "22015 leading"},
            {"leading precision 3", Value(SQL_INTERVAL_DAY, Single(100), Leading(3)), {SQL_CHAR, Describe()}, "100", 3, ""},
            {"leading precision 0", Value(SQL_INTERVAL_YEAR, Single(0), Leading(0)), {SQL_CHAR, Describe()}, "", 0, "22015 leading"},
            {"invalid value", Value(SQL_INTERVAL_DAY_TO_HOUR, bigDay, Leading(9)), {SQL_CHAR, Describe()}, "", 0, "22015(2)"},
            {"year to month UTF-16", Value(SQL_INTERVAL_YEAR_TO_MONTH, yearMonth, Leading(2)), {SQL_WCHAR, Describe()}, "3-02", 8, ""},
            {"year to month UTF-32BE", Value(SQL_INTERVAL_YEAR_TO_MONTH, yearMonth, Leading(2)), {SQL_WCHAR, Encoding(ENC_UTF32_BE)}, "3-02", 16, ""},
            {"second text", Value(SQL_INTERVAL_SECOND, Second(7, 5), Leading(2, 3)), {SQL_CHAR, Describe()}, "7.005", 5, ""},
            // Several fields are no number.
            {"day to hour into integer", Value(SQL_INTERVAL_DAY_TO_HOUR, bigDay, Leading(2)), {SQL_INTEGER, Describe()}, "0", 4, "state 6"},
            {"year to month into numeric", Value(SQL_INTERVAL_YEAR_TO_MONTH, yearMonth, Leading(2)), {SQL_NUMERIC, Describe()}, "0", 68, "state 6"},
            // Single fields into integers.
            {"year -128 into tinyint", Value(SQL_INTERVAL_YEAR, Single(128, true)), {SQL_TINYINT, Describe()}, "-128", 1, ""},
            {"year -129 into tinyint", Value(SQL_INTERVAL_YEAR, Single(129, true)), {SQL_TINYINT, Describe()}, "127", 1, "22003(1)"},
            {"year 128 into tinyint", Value(SQL_INTERVAL_YEAR, Single(128)), {SQL_TINYINT, Describe()}, "-128", 1, "22003(0)"},
            {"month -0 into utinyint", Value(SQL_INTERVAL_MONTH, Single(0, true)), {Unsigned(SQL_TINYINT), Describe()}, "0", 1, "22003(1)"},
            {"day into ubigint", Value(SQL_INTERVAL_DAY, Single(999999999)), {Unsigned(SQL_BIGINT), Describe()}, "999999999", 8, ""},
            // Single fields into exact numbers.
            {"day 50 into numeric(3,2)", Value(SQL_INTERVAL_DAY, Single(50)), {SQL_NUMERIC, Precision(3, 2)}, "0", 68, "22003(0)"},
            {"day 5 into numeric(3,2)", Value(SQL_INTERVAL_DAY, Single(5)), {SQL_NUMERIC, Precision(3, 2)}, "5", 68, ""},
            {"negative hour into decimal", Value(SQL_INTERVAL_HOUR, Single(7, true)), {SQL_DECIMAL, Precision(5, 0)}, "-7", 68, ""},
            // SECOND into integers.
            {"second 5.25 into int", Value(SQL_INTERVAL_SECOND, Second(5, 25), Leading(2, 2)), {SQL_INTEGER, Describe()}, "5", 4, "01S07(1)"},
            {"second -5.25 into int", Value(SQL_INTERVAL_SECOND, Second(5, 25, true), Leading(2, 2)), {SQL_INTEGER, Describe()}, "-5", 4, "01S07(0)"},
            {"second -5.25 into uint", Value(SQL_INTERVAL_SECOND, Second(5, 25, true), Leading(2, 2)), {Unsigned(SQL_INTEGER), Describe()}, "4294967291", 4, "22003(1)"},
            {"second 5 into bigint", Value(SQL_INTERVAL_SECOND, Second(5, 0), Leading(2, 2)), {SQL_BIGINT, Describe()}, "5", 8, ""},
            // SECOND into exact numbers, exactly at the target's scale.
            {"second 5.25 scale 2", Value(SQL_INTERVAL_SECOND, Second(5, 25), Leading(2, 2)), {SQL_NUMERIC, Precision(10, 2)}, "5.25", 68, ""},
            {"second 5.25 scale 4", Value(SQL_INTERVAL_SECOND, Second(5, 25), Leading(2, 2)), {SQL_NUMERIC, Precision(10, 4)}, "5.2500", 68, ""},
            {"second 5.25 scale 0", Value(SQL_INTERVAL_SECOND, Second(5, 25), Leading(2, 2)), {SQL_NUMERIC, Precision(10, 0)}, "5", 68, "01S07(1)"},
            {"second -5.25 scale 1", Value(SQL_INTERVAL_SECOND, Second(5, 25, true), Leading(2, 2)), {SQL_DECIMAL, Precision(10, 1)}, "-5.2", 68, "01S07(0)"},
            {"second 1.000005 scale 2", Value(SQL_INTERVAL_SECOND, Second(1, 5), Leading(2, 6)), {SQL_NUMERIC, Precision(10, 2)}, "1.00", 68, "01S07(1)"},
            {"second 1.5 scale 2", Value(SQL_INTERVAL_SECOND, Second(1, 500000), Leading(2, 6)), {SQL_NUMERIC, Precision(10, 2)}, "1.50", 68, ""},
            {"second 10 into numeric(3,2)", Value(SQL_INTERVAL_SECOND, Second(10, 0), Leading(2, 2)), {SQL_NUMERIC, Precision(3, 2)}, "0", 68, "22003(0)"},
            {"fraction of a whole second", Value(SQL_INTERVAL_SECOND, Second(1, 123), Leading(2, 2)), {SQL_NUMERIC, Precision(10, 2)}, "0", 68, "22015(2)"},
        };
        // clang-format on
        RunTable(cases);
    }

    // The first half shows the padding switch, the second a fraction that does not fit its
    // declared digits.
    TEST_F(IntervalCvtTest, PaddedLeadingFieldAndAFractionWiderThanItsPrecision)
    {
        TDWHourMinuteInterval hourMinute;
        hourMinute.Hour = 4;
        hourMinute.Minute = 5;
        hourMinute.IsNegative = true;
        // The switch is process-wide, so the previous value is saved and restored; other tests
        // expect the unpadded "-4:05".
        const bool saved = ConversionUtilities::s_padIntervalLeadingField;
        ConversionUtilities::s_padIntervalLeadingField = true;
        // The padding follows the leading precision: 4 at precision 3 becomes 004, with the sign
        // outside the padded digits.
        EXPECT_EQ("-004:05", Run(Value(SQL_INTERVAL_HOUR_TO_MINUTE, hourMinute, Leading(3)), {SQL_CHAR, Describe()}).value);
        ConversionUtilities::s_padIntervalLeadingField = saved;
        try
        {
            // The same value converted to a numeric returns 22015(2), whereas writing it as text
            // throws. Reaching the next line means that text was produced.
            Run(Value(SQL_INTERVAL_SECOND, Second(1, 123), Leading(2, 2)), {SQL_CHAR, Describe()});
            ADD_FAILURE() << "a fraction of three digits was written at precision 2";
        }
        catch (const ErrorException& e)
        {
            EXPECT_EQ("NumToStrConvFailed", e.GetMessageKeyOrText().GetAsAnsiString(ENC_UTF8));
        }
    }

    // Values pass through whole units: 3 days 4 hours become 3 * 24 + 4 = 76 hours. Unlike numbers
    // that overflow, a refused value may still be written: 76 at leading precision 1 stays in the
    // target beside 22015(0). Losing a nonzero field, such as the hour left when 49 hours go to
    // DAY, is the error 22015(2), while losing fraction digits is only a warning. A dropped zero
    // digit, 90.20 at precision 1, gives no diagnostic, which differs from reading text.
    TEST_F(IntervalCvtTest, IntervalsIntoIntervals)
    {
        TDWDayHourInterval threeFour;
        threeFour.Day = 3;
        threeFour.Hour = 4;
        // Hour 30 is beyond a day. A target of the same type receives the fields unchanged, "1
        // 30", and a target of hours receives 24 + 30 = 54, both without a diagnostic.
        TDWDayHourInterval invalid;
        invalid.Day = 1;
        invalid.Hour = 30;
        // Into HOUR TO MINUTE the 30 seconds have no field to go to, so "0 1" comes with 22015(2).
        TDWMinuteSecondInterval minuteSecond;
        minuteSecond.Minute = 1;
        minuteSecond.Second = 30;
        // Only the fraction is set, half a second at precision 1. Going to DAY it counts as a lost
        // field and gives an error, not a fraction warning.
        TDWDaySecondInterval halfSecond;
        halfSecond.Fraction = 5;
        // One day, one second and .25 at precision 2 make 86400 + 1 = 86401 seconds, with .2 kept
        // at precision 1. With leading precision 4 the overflow is reported in place of the cut;
        // with 5 the number fits and the cut appears as 01S07(1).
        TDWDaySecondInterval dayAndSecond;
        dayAndSecond.Day = 1;
        dayAndSecond.Second = 1;
        dayAndSecond.Fraction = 25;
        // The sign must survive although all fields are zero, giving "-0 0 0". The 49711 days in
        // the table make 4295030400 seconds, just beyond an unsigned 32-bit field, whose limit is
        // 4294967295.
        TDWSingleFieldInterval negativeZero = Single(0, true);
        // clang-format off
        const SqlToSqlCase cases[] = {
            {"hour 49 to day hour", Value(SQL_INTERVAL_HOUR, Single(49)), {SQL_INTERVAL_DAY_TO_HOUR, Leading(2)}, "2 1", 12, ""},
            {"hour 49 to day", Value(SQL_INTERVAL_HOUR, Single(49)), {SQL_INTERVAL_DAY, Leading(2)}, "2", 8, "22015(2)"},
            {"hour 48 to day", Value(SQL_INTERVAL_HOUR, Single(48)), {SQL_INTERVAL_DAY, Leading(2)}, "2", 8, ""},
            {"day hour to hour", Value(SQL_INTERVAL_DAY_TO_HOUR, threeFour), {SQL_INTERVAL_HOUR, Leading(2)}, "76", 8, ""},
            {"day hour to hour LP 1", Value(SQL_INTERVAL_DAY_TO_HOUR, threeFour), {SQL_INTERVAL_HOUR, Leading(1)}, "76", 8, "22015(0)"},
            {"minute second to hour minute", Value(SQL_INTERVAL_MINUTE_TO_SECOND, minuteSecond, Leading(2, 0)), {SQL_INTERVAL_HOUR_TO_MINUTE, Leading(2)}, "0 1", 12, "22015(2)"},
            {"second 90.25 to minute second", Value(SQL_INTERVAL_SECOND, Second(90, 25), Leading(2, 2)), {SQL_INTERVAL_MINUTE_TO_SECOND, Leading(2, 1)}, "1 30 2", 16, "01S07(1)"},
            {"second -90.25", Value(SQL_INTERVAL_SECOND, Second(90, 25, true), Leading(2, 2)), {SQL_INTERVAL_MINUTE_TO_SECOND, Leading(2, 1)}, "-1 30 2", 16, "01S07(0)"},
            {"second 90.20", Value(SQL_INTERVAL_SECOND, Second(90, 20), Leading(2, 2)), {SQL_INTERVAL_MINUTE_TO_SECOND, Leading(2, 1)}, "1 30 2", 16, ""},
            {"second 5.5 to precision 3", Value(SQL_INTERVAL_SECOND, Second(5, 5), Leading(2, 1)), {SQL_INTERVAL_SECOND, Leading(2, 3)}, "5 500", 12, ""},
            {"second 5.0 to precision 0", Value(SQL_INTERVAL_SECOND, Second(5, 0), Leading(2, 1)), {SQL_INTERVAL_SECOND, Leading(2, 0)}, "5 0", 12, ""},
            {"half second to day", Value(SQL_INTERVAL_DAY_TO_SECOND, halfSecond, Leading(2, 1)), {SQL_INTERVAL_DAY, Leading(2)}, "0", 8, "22015(2)"},
            {"day second to second LP 4", Value(SQL_INTERVAL_DAY_TO_SECOND, dayAndSecond, Leading(2, 2)), {SQL_INTERVAL_SECOND, Leading(4, 1)}, "86401 2", 12, "22015(0)"},
            {"day second to second LP 5", Value(SQL_INTERVAL_DAY_TO_SECOND, dayAndSecond, Leading(2, 2)), {SQL_INTERVAL_SECOND, Leading(5, 1)}, "86401 2", 12, "01S07(1)"},
            {"day to second ten digits", Value(SQL_INTERVAL_DAY, Single(49711)), {SQL_INTERVAL_SECOND, Leading(9, 0)}, "*", 12, "22015(0)"},
            {"month 30 to year month", Value(SQL_INTERVAL_MONTH, Single(30)), {SQL_INTERVAL_YEAR_TO_MONTH, Leading(2)}, "2 6", 12, ""},
            {"month 30 to year", Value(SQL_INTERVAL_MONTH, Single(30)), {SQL_INTERVAL_YEAR, Leading(2)}, "2", 8, "22015(2)"},
            {"year 5 to month", Value(SQL_INTERVAL_YEAR, Single(5)), {SQL_INTERVAL_MONTH, Leading(2)}, "60", 8, ""},
            {"invalid day hour copied", Value(SQL_INTERVAL_DAY_TO_HOUR, invalid), {SQL_INTERVAL_DAY_TO_HOUR, Leading(2)}, "1 30", 12, ""},
            {"invalid day hour to hour", Value(SQL_INTERVAL_DAY_TO_HOUR, invalid), {SQL_INTERVAL_HOUR, Leading(2)}, "54", 8, ""},
            {"negative zero", Value(SQL_INTERVAL_MINUTE, negativeZero), {SQL_INTERVAL_DAY_TO_MINUTE, Leading(2)}, "-0 0 0", 16, ""},
            {"leading precision 0", Value(SQL_INTERVAL_MINUTE, Single(0)), {SQL_INTERVAL_MINUTE, Leading(0)}, "0", 8, "22015(0)"},
        };
        // clang-format on
        RunTable(cases);
    }
}
