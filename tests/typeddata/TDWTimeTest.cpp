// The time and timestamp values: text in and out, validity, order, the
// difference of two times and the date arithmetic of timestamps.
#include "ValueTestSupport.h"

#include "support/kolvo_wstring.h"
#include "typeddata/TDWHourSecondInterval.h"
#include "typeddata/TDWTime.h"
#include "typeddata/TDWTimestamp.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

using Kolvo::Support::kolvo_wstring;
using Kolvo::Support::TDWHourSecondInterval;
using Kolvo::Support::TDWTime;
using Kolvo::Support::TDWTimestamp;

namespace KolvoValueTest
{
namespace
{
    // Checks how TDWTime and TDWTimestamp read text, print it, validate, compare and calculate,
    // mostly through tables of cases. A case runs one operation and compares its outcome either
    // with the raw fields, flattened to text by Fields, or with the key, SQLSTATE and parameters
    // that RaisedBy collects from the exception. Reading is tested in two strengths: Set objects
    // only to text it cannot read, while the constructors also refuse fields that are out of
    // range. Tests that depend on today's date hold a NoonTimeZone, which changes the time zone of
    // the whole process until its scope ends.
    Raised Err(const char* in_key, const std::string& in_param)
    {
        // SQLSTATE 22007 is the standard's invalid datetime format. The single parameter is the
        // piece of text the error complains about, which for timestamps can be less than the whole
        // input.
        return Error(in_key, "22007", { in_param });
    }

    // Prints the stored numbers without padding or checks, so values that are out of range, such
    // as hour 24, can be compared too. The fraction is in nanoseconds: ".000001" shows as 1000.
    std::string Fields(const TDWTime& in_time)
    {
        return std::to_string(in_time.hour) + ' ' + std::to_string(in_time.minute) + ' '
               + std::to_string(in_time.second) + ' ' + std::to_string(in_time.fraction);
    }

    // The year is signed, so year 44 before the era prints as -44.
    std::string Fields(const TDWTimestamp& in_value)
    {
        return std::to_string(in_value.year) + ' ' + std::to_string(in_value.month) + ' '
               + std::to_string(in_value.day) + ' ' + std::to_string(in_value.hour) + ' '
               + std::to_string(in_value.minute) + ' ' + std::to_string(in_value.second) + ' '
               + std::to_string(in_value.fraction);
    }

    // The fields left behind when a quiet Set cannot read its text: the largest value of each
    // unsigned field. They lie outside the valid ranges, so IsValid is false afterwards.
    const char* const TIME_MARKER = "65535 65535 65535 4294967295";
    // The year is a signed field, hence 32767 where the other short fields hold 65535.
    const char* const TIMESTAMP_MARKER = "32767 65535 65535 65535 65535 65535 4294967295";

    // Three outcomes are kept apart. A wrong length or separator gives InvalidTimeFormat, as for
    // "12:34" or ten fraction digits; a character that is not a digit in an otherwise fitting form
    // gives InvalidTimeValue; numbers out of range, as in "25:61:99", are stored without an error
    // and only IsValid reports them.
    TEST(TDWTimeTest, SetReadsTheFormOnly)
    {
        struct Case
        {
            const char* text;
            // Also the constructor's expected error, except in rows where Set succeeds but valid
            // is false.
            Raised setRaises;
            const char* fields; // after Set without throwOnError
            bool valid;
        };
        const Case cases[] = {
            { "12:34:56", Nothing(), "12 34 56 0", true },
            { "23:59:61", Nothing(), "23 59 61 0", true },
            { "24:00:00", Nothing(), "24 0 0 0", false },
            { "25:61:99", Nothing(), "25 61 99 0", false },
            { "12:34:56.5", Nothing(), "12 34 56 500000000", true },
            { "12:34:56.000001", Nothing(), "12 34 56 1000", true },
            { "12:34:56.123456789", Nothing(), "12 34 56 123456789", true },
            { "12:34:56.1234567890", Err("InvalidTimeFormat", "12:34:56.1234567890"), TIME_MARKER, false },
            { "12:34:56.", Err("InvalidTimeValue", "12:34:56."), TIME_MARKER, false },
            { "12:34:56,5", Err("InvalidTimeValue", "12:34:56,5"), TIME_MARKER, false },
            { "12:34:56.5x", Err("InvalidTimeValue", "12:34:56.5x"), TIME_MARKER, false },
            { "1a:34:56", Err("InvalidTimeValue", "1a:34:56"), TIME_MARKER, false },
            { "+1:34:56", Err("InvalidTimeValue", "+1:34:56"), TIME_MARKER, false },
            { "12:34", Err("InvalidTimeFormat", "12:34"), TIME_MARKER, false },
            { "12.34.56", Err("InvalidTimeFormat", "12.34.56"), TIME_MARKER, false },
            { " 2:34:56", Err("InvalidTimeValue", " 2:34:56"), TIME_MARKER, false },
            { "2:34:56", Err("InvalidTimeFormat", "2:34:56"), TIME_MARKER, false },
            { "", Err("InvalidTimeFormat", ""), TIME_MARKER, false },
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.text);
            // A new value for each row, so that no fields of the row before can pass for a result.
            TDWTime quiet;
            quiet.Set(c.text, false);
            EXPECT_EQ(c.fields, Fields(quiet));
            EXPECT_EQ(c.valid, quiet.IsValid());

            // The three ways of passing text take turns here: a plain pointer above, a wide string
            // in this line and a std::string in the constructor below.
            EXPECT_EQ(c.setRaises, RaisedBy([&] { TDWTime().Set(kolvo_wstring(c.text), true); }));
            // For "24:00:00" Set raises nothing and valid is false, so the constructor must raise
            // InvalidTimeValue with that text. For "12:34" both raise the same InvalidTimeFormat.
            const Raised constructorRaises =
                (c.setRaises == Nothing() && !c.valid) ? Err("InvalidTimeValue", c.text) : c.setRaises;
            EXPECT_EQ(constructorRaises, RaisedBy([&] { TDWTime time(std::string(c.text), true); }));
        }
        // A null pointer must end in an ordinary format error. "<null>" is also what Utf8 returns
        // for a null wide string.
        EXPECT_EQ(Error("InvalidTimeFormat", "22007", { "<null>" }),
                  RaisedBy([] { TDWTime time(static_cast<const char*>(nullptr), true); }));
    }

    TEST(TDWTimeTest, FieldsAreValidatedOnConstruction)
    {
        // Seconds run to 61, which leaves room for leap seconds, and the fraction must stay below
        // one full second of 1000000000 nanoseconds.
        EXPECT_TRUE(TDWTime::Validate(23, 59, 61, 999999999));
        EXPECT_FALSE(TDWTime::Validate(23, 59, 62, 0));
        EXPECT_FALSE(TDWTime::Validate(23, 59, 59, 1000000000));
        // Construction from numbers has no text to quote, so this error carries another key and no
        // parameters.
        EXPECT_EQ(Error("InvalidDatetimeValue", "22007"), RaisedBy([] { TDWTime(24, 0, 0, 0); }));
        EXPECT_EQ("00:00:00", TDWTime().ToString(0, false));
    }

    // Digits beyond the precision are cut, never rounded: 999999999 at precision 1 gives ".9".
    // Precision is held between 0 and 9, so 12 prints like 9 and -2 like 0.
    TEST(TDWTimeTest, TextOutputTruncatesTheFraction)
    {
        struct Case
        {
            unsigned int fraction;
            short precision;
            // Matters only for a fraction of exactly 0. A fraction of 5 at precision 3 prints
            // ".000" even with false, because the stored fraction decides and not the digits
            // shown.
            bool keepZero;
            const char* text;
        };
        const Case cases[] = {
            { 0, 0, true, "13:05:09" },
            { 0, 3, false, "13:05:09" },
            { 0, 3, true, "13:05:09.000" },
            { 123456789, 3, false, "13:05:09.123" },
            { 123456789, 9, false, "13:05:09.123456789" },
            { 5000, 6, false, "13:05:09.000005" },
            { 5, 3, false, "13:05:09.000" },
            { 999999999, 1, false, "13:05:09.9" },
            { 123456789, 0, false, "13:05:09" },
            { 123456789, 12, false, "13:05:09.123456789" },
            { 123456789, -2, false, "13:05:09" },
        };
        for (const Case& c : cases)
        {
            EXPECT_EQ(c.text, TDWTime(13, 5, 9, c.fraction).ToString(c.precision, c.keepZero));
        }
    }

    TEST(TDWTimeTest, OrderIsHourMinuteSecondFraction)
    {
        // Each step sets a more significant field and clears the lower ones, so a comparison that
        // weighed the fields in the wrong order would fail.
        ExpectOrdered<TDWTime>({ TDWTime(0, 0, 0, 0), TDWTime(0, 0, 0, 1), TDWTime(0, 0, 1, 0),
                                    TDWTime(0, 1, 0, 0), TDWTime(1, 0, 0, 0), TDWTime(23, 59, 61, 999999999) });
    }

    // The sign belongs to the whole interval: one nanosecond minus one second is
    // "-0:00:00.999999999", where the hour 0 could not carry it. The last row counts 23:59:61 as
    // 86401 seconds, hence 24:00:01.
    TEST(TDWTimeTest, DifferenceIsAnHourToSecondIntervalInNanoseconds)
    {
        struct Case
        {
            TDWTime left;
            TDWTime right;
            const char* text; // at precision 9
        };
        const Case cases[] = {
            { TDWTime(23, 0, 0, 0), TDWTime(1, 30, 0, 0), "21:30:00" },
            { TDWTime(1, 30, 0, 0), TDWTime(23, 0, 0, 0), "-21:30:00" },
            { TDWTime(0, 0, 1, 0), TDWTime(0, 0, 0, 1), "0:00:00.999999999" },
            { TDWTime(0, 0, 0, 1), TDWTime(0, 0, 1, 0), "-0:00:00.999999999" },
            { TDWTime(12, 0, 0, 5), TDWTime(12, 0, 0, 5), "0:00:00" },
            { TDWTime(23, 59, 61, 999999999), TDWTime(), "24:00:01.999999999" },
        };
        for (const Case& c : cases)
        {
            const TDWHourSecondInterval difference = c.left - c.right;
            EXPECT_EQ(c.text, difference.ToString(9));
        }
        const TDWHourSecondInterval zero = TDWTime(1, 2, 3, 4) - TDWTime(1, 2, 3, 4);
        // Equal times must not yield a negative zero, so the flag itself is checked besides the
        // text.
        EXPECT_FALSE(zero.IsNegative);
    }

    // Pins the local time zone so that it is about noon now: a test that reads
    // today's date cannot see the date change while it runs.
    class NoonTimeZone
    {
    public:
        NoonTimeZone()
        {
            const char* previous = std::getenv("TZ");
            m_hadZone = (nullptr != previous);
            // Copied before setenv runs, since that call may invalidate the pointer from getenv.
            // The separate flag tells an unset variable from an empty one.
            m_previous = m_hadZone ? previous : "";
            const std::time_t now = std::time(nullptr);
            std::tm utc{};
            gmtime_r(&now, &utc);
            // POSIX offsets count west: "ZZZ-5" is five hours ahead of UTC.
            const int ahead = 12 - utc.tm_hour;
            // At 15 hours UTC, ahead is -3 and the zone "ZZZ3" makes it 12 local; at 0 hours ahead
            // is 12 and the zone is "ZZZ-12". Minutes are unchanged, so local midnight is at least
            // eleven hours away.
            const std::string zone = "ZZZ" + std::to_string(-ahead);
            setenv("TZ", zone.c_str(), 1);
            // localtime_r is not required to look at TZ again by itself, so the change must be
            // announced.
            tzset();
        }

        // Puts back the earlier state, including an absent variable, so that later tests in the
        // process see the zone they started with.
        ~NoonTimeZone()
        {
            if (m_hadZone)
            {
                setenv("TZ", m_previous.c_str(), 1);
            }
            else
            {
                unsetenv("TZ");
            }
            tzset();
        }

        // Gives the noon date only while a NoonTimeZone object is alive; being static, it does not
        // enforce this.
        static std::tm Today()
        {
            const std::time_t now = std::time(nullptr);
            std::tm local{};
            localtime_r(&now, &local);
            return local;
        }

    private:
        bool m_hadZone;
        std::string m_previous;
    };

    // The parameter shows which part failed. A bad date part is reported with the whole text, a
    // bad time part with only what follows the date, less one separating space: "2024-02-29
    // 10:00:00" gives " 10:00:00".
    TEST(TDWTimestampTest, SetReadsTheFormOnly)
    {
        struct Case
        {
            const char* text;
            Raised setRaises;
            const char* fields; // after Set without throwOnError on a new value
            bool valid;
        };
        const Case cases[] = {
            { "2024-02-29 23:59:59.5", Nothing(), "2024 2 29 23 59 59 500000000", true },
            { "2024-02-29", Nothing(), "2024 2 29 0 0 0 0", true },
            { "2024-02-29 ", Nothing(), "2024 2 29 0 0 0 0", true },
            { "-0044-03-15 12:00:00", Nothing(), "-44 3 15 12 0 0 0", true },
            { "2023-02-29 10:00:00", Nothing(), "2023 2 29 10 0 0 0", false },
            { "2024-02-29 24:00:00", Nothing(), "2024 2 29 24 0 0 0", false },
            { "2024-02-29T10:00:00", Err("InvalidTimestampFormat", "T10:00:00"), TIMESTAMP_MARKER, false },
            { "2024-02-29  10:00:00", Err("InvalidTimestampFormat", " 10:00:00"), TIMESTAMP_MARKER, false },
            { "2024-02-29 10:00", Err("InvalidTimestampFormat", "10:00"), TIMESTAMP_MARKER, false },
            { "2024-02-29 10.00.00", Err("InvalidTimestampFormat", "10.00.00"), TIMESTAMP_MARKER, false },
            { "2024-02-29 10:00:00.", Err("InvalidTimestampValue", "10:00:00."), TIMESTAMP_MARKER, false },
            { "2024-02-29 1x:00:00", Err("InvalidTimestampValue", "1x:00:00"), TIMESTAMP_MARKER, false },
            { "2024-+2-29 10:00:00", Err("InvalidTimestampValue", "2024-+2-29 10:00:00"), TIMESTAMP_MARKER, false },
            { "2024-02-+9", Err("InvalidTimestampValue", "2024-02-+9"), TIMESTAMP_MARKER, false },
            { "2024-02/29", Err("InvalidTimestampFormat", "2024-02/29"), TIMESTAMP_MARKER, false },
            { "2024-02-2", Err("InvalidTimestampFormat", "2024-02-2"), TIMESTAMP_MARKER, false },
            { "2024-0", Err("InvalidTimestampFormat", "2024-0"), TIMESTAMP_MARKER, false },
            { "", Err("InvalidTimestampFormat", ""), TIMESTAMP_MARKER, false },
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.text);
            TDWTimestamp quiet;
            quiet.Set(c.text, false);
            EXPECT_EQ(c.fields, Fields(quiet));
            EXPECT_EQ(c.valid, quiet.IsValid());

            EXPECT_EQ(c.setRaises, RaisedBy([&] { TDWTimestamp().Set(std::string(c.text), true); }));
            // A range error of the constructor names the whole text, even when only the time is at
            // fault, as in "2024-02-29 24:00:00".
            const Raised constructorRaises =
                (c.setRaises == Nothing() && !c.valid) ? Err("InvalidTimestampValue", c.text) : c.setRaises;
            EXPECT_EQ(constructorRaises, RaisedBy([&] { TDWTimestamp value(kolvo_wstring(c.text), true); }));
        }
    }

    TEST(TDWTimestampTest, DateAloneKeepsTheTimeFields)
    {
        // The time fields start nonzero because a new value holds midnight, where keeping and
        // clearing them would look the same.
        TDWTimestamp value(2001, 2, 3, 4, 5, 6, 7);
        value.Set("2024-02-29", true);
        EXPECT_EQ("2024 2 29 4 5 6 7", Fields(value));
        // One trailing space is enough to count as an empty time part, which sets the time to zero
        // instead of keeping it.
        value.Set("2024-02-29 ", true);
        EXPECT_EQ("2024 2 29 0 0 0 0", Fields(value));
    }

    TEST(TDWTimestampTest, TimeAloneTakesTodaysLocalDate)
    {
        // Must come before both Today and the parsed value, so that the two read the date in the
        // same zone.
        NoonTimeZone zone;
        const std::tm today = NoonTimeZone::Today();
        const TDWTimestamp value("10:11:12.5", true);
        // std::tm counts years from 1900 and months from 0, while the timestamp holds calendar
        // numbers.
        EXPECT_EQ(today.tm_year + 1900, value.year);
        EXPECT_EQ(today.tm_mon + 1, value.month);
        EXPECT_EQ(today.tm_mday, value.day);
        EXPECT_EQ(TDWTime(10, 11, 12, 500000000), TDWTime(value.hour, value.minute, value.second, value.fraction));

        // A bad time part names the whole text.
        EXPECT_EQ(Err("InvalidTimestampFormat", "-10:11:12"), RaisedBy([] { TDWTimestamp("-10:11:12", true); }));
        EXPECT_EQ(Err("InvalidTimestampValue", "10:11:1x"), RaisedBy([] { TDWTimestamp("10:11:1x", true); }));
        EXPECT_EQ(Err("InvalidTimestampFormat", "10:11:12:13:14:15:16"),
                  RaisedBy([] { TDWTimestamp("10:11:12:13:14:15:16", true); }));
    }

    TEST(TDWTimestampTest, FieldsAreValidatedOnConstruction)
    {
        EXPECT_EQ(Error("InvalidDatetimeValue", "22007"), RaisedBy([] { TDWTimestamp(2024, 2, 30, 0, 0, 0, 0); }));
        EXPECT_EQ(Error("InvalidDatetimeValue", "22007"), RaisedBy([] { TDWTimestamp(2024, 2, 29, 0, 0, 62, 0); }));
        EXPECT_EQ("1900-01-01 00:00:00", TDWTimestamp().ToString(6, false));
        // The lowest year and second 61 are both within range.
        EXPECT_TRUE(TDWTimestamp::Validate(TDWTimestamp(-9999, 1, 1, 23, 59, 61, 999999999)));
    }

    TEST(TDWTimestampTest, TextOutput)
    {
        const TDWTimestamp value(2024, 2, 29, 13, 5, 9, 120000000);
        EXPECT_EQ("2024-02-29 13:05:09.120", value.ToString(3, false));
        EXPECT_EQ("2024-02-29 13:05:09.12", value.ToString(2, false));
        // Precision 0 prints no decimal point, even when zeros are to be kept.
        EXPECT_EQ("2024-02-29 13:05:09", value.ToString(0, true));
        EXPECT_EQ("-0044-03-15 00:00:00.000", TDWTimestamp(-44, 3, 15, 0, 0, 0, 0).ToString(3, true));

        // The buffer forms: precision + 23 bytes, 32 above precision 9.
        for (short precision : { 0, 3, 9, 12 })
        {
            // The caller owns the returned array, and unique_ptr<char[]> releases it with
            // delete[].
            std::unique_ptr<char[]> text(value.ToCharArray(precision, true));
            EXPECT_EQ(value.ToString(precision, true), std::string(text.get()));
        }
        char buffer[32];
        // The result is the length without the terminating zero: 19 characters up to the seconds,
        // the point and 3 digits.
        EXPECT_EQ(23u, value.ToCharArray(buffer, 3, false));
        EXPECT_STREQ("2024-02-29 13:05:09.120", buffer);

        // An unparsed value is written within the same room.
        std::unique_ptr<char[]> marker(TDWTimestamp("?", false).ToCharArray(0, false));
        // At precision 0 the room is 23 bytes, so 22 characters and the terminating zero fill it
        // exactly.
        EXPECT_EQ(22u, std::string(marker.get()).size());
    }

    TEST(TDWTimestampTest, UncheckedSetReadsFixedPositions)
    {
        TDWTimestamp value;
        // The second argument is the text's length. The two digits ".12" are scaled to 120000000
        // nanoseconds.
        value.UncheckedSet("2024-02-29 13:05:09.12", 22);
        EXPECT_EQ("2024 2 29 13 5 9 120000000", Fields(value));
        // The minus sign moves every position by one, so the shortest form is 20 characters here
        // instead of 19. The fraction of the previous call must be cleared.
        value.UncheckedSet("-0044-03-15 12:00:00", 20);
        EXPECT_EQ("-44 3 15 12 0 0 0", Fields(value));
        value.UncheckedSet("2024-02-29 13:05:09.123456789", 29);
        EXPECT_EQ(123456789u, value.fraction);
        // Too short to hold the fixed form: not read at all.
        value.UncheckedSet("2024-02-29", 10);
        EXPECT_EQ(TIMESTAMP_MARKER, Fields(value));
    }

    TEST(TDWTimestampTest, OrderAndDateArithmetic)
    {
        const TDWTimestamp early(2024, 2, 29, 23, 59, 59, 999999999);
        const TDWTimestamp late(2024, 3, 1, 0, 0, 0, 0);
        EXPECT_TRUE(early < late);
        EXPECT_TRUE(late >= early);
        EXPECT_TRUE(early != late);
        EXPECT_TRUE(TDWTimestamp(-1, 12, 31, 0, 0, 0, 0) < TDWTimestamp(1, 1, 1, 0, 0, 0, 0));

        // Adding a number moves whole days and leaves the time of day alone; 2024 is a leap year,
        // so February 29 lies between both results.
        EXPECT_EQ(TDWTimestamp(2024, 3, 1, 23, 59, 59, 999999999), early + 1);
        EXPECT_EQ(TDWTimestamp(2024, 2, 28, 23, 59, 59, 999999999), early - 1);
        // The difference counts calendar days and ignores the time: these two are one nanosecond
        // apart, yet the result is 1.
        EXPECT_EQ(1.0, late - early);
        // The error names only the date that was reached, without the time.
        EXPECT_EQ(Error("InvalidDateValue", "22007", { "10000-01-01" }),
                  RaisedBy([] { TDWTimestamp(9999, 12, 31, 1, 0, 0, 0) + 1; }));
        // The quiet constructor lets February 29 of 2023 through, and the addition is where it is
        // refused.
        EXPECT_EQ(Error("InvalidDatetimeValue", "22007"), RaisedBy([] { TDWTimestamp("2023-02-29", false) + 1; }));

        TDWTimestamp negated(2024, 2, 29, 1, 2, 3, 4);
        EXPECT_EQ(-2024, (-negated).year);
        TDWTimestamp bad(2023, 2, 28, 0, 0, 0, 0);
        // Writing a field directly bypasses validation. Negation checks its result, so the error
        // text already shows the year as -2023.
        bad.hour = 24;
        EXPECT_EQ(Err("InvalidTimestampValue", "-2023-02-28 24:00:00"), RaisedBy([&] { -bad; }));
    }
}
}
