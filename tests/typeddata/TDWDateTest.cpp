// The date value: text, validity, comparison and arithmetic at the edges of
// the calendar. The whole range is walked against std::chrono in
// calendar/TDWDateCalendarTest.cpp.
#include "ValueTestSupport.h"

#include "support/kolvo_wstring.h"
#include "typeddata/TDWDate.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

using Kolvo::Support::kolvo_wstring;
using Kolvo::Support::TDWDate;

namespace KolvoValueTest
{
namespace
{
    // Both errors carry the state 22007 and differ in the key. A wrong length or separator gives
    // the format key; text of the right shape with a non-digit among its digits gives the value
    // key.
    const Raised DATE_FORMAT = Error("InvalidDateFormat", "22007");
    const Raised DATE_VALUE = Error("InvalidDateValue", "22007");

    // Takes the error by value, so the shared constants keep their own parameters.
    Raised With(Raised in_raised, const std::string& in_param)
    {
        in_raised.params = { in_param };
        return in_raised;
    }

    struct DateText
    {
        const char* text;
        // What Set with throwOnError raises ("" for nothing).
        Raised setRaises;
        // The fields after Set without throwOnError.
        int year;
        unsigned int month;
        unsigned int day;
        bool valid;
    };

    TEST(TDWDateTest, SetReadsTheFormOnly)
    {
        // 32767 and 65535 are the largest short and unsigned short; they mark a date that could
        // not be read. In "--024-01-05" the first minus is the year's sign and the second falls
        // among the digits, hence the value error instead of the format error.
        const DateText cases[] = {
            { "2024-02-29", Nothing(), 2024, 2, 29, true },
            { "2023-02-29", Nothing(), 2023, 2, 29, false },
            { "0000-06-15", Nothing(), 0, 6, 15, false },
            { "2021-13-45", Nothing(), 2021, 13, 45, false },
            { "-0044-03-15", Nothing(), -44, 3, 15, true },
            { "0001-01-01", Nothing(), 1, 1, 1, true },
            { "9999-12-31", Nothing(), 9999, 12, 31, true },
            { "2024-1-05", With(DATE_FORMAT, "2024-1-05"), 32767, 65535, 65535, false },
            { "2024/01/05", With(DATE_FORMAT, "2024/01/05"), 32767, 65535, 65535, false },
            { " 2024-01-05", With(DATE_FORMAT, " 2024-01-05"), 32767, 65535, 65535, false },
            { "2024-01-05 ", With(DATE_FORMAT, "2024-01-05 "), 32767, 65535, 65535, false },
            { "+2024-01-05", With(DATE_FORMAT, "+2024-01-05"), 32767, 65535, 65535, false },
            { "--024-01-05", With(DATE_VALUE, "--024-01-05"), 32767, 65535, 65535, false },
            { "", With(DATE_FORMAT, ""), 32767, 65535, 65535, false },
            { "2024-0a-05", With(DATE_VALUE, "2024-0a-05"), 32767, 65535, 65535, false },
            { "2024-01-+5", With(DATE_VALUE, "2024-01-+5"), 32767, 65535, 65535, false },
            { "-2024-01-0x", With(DATE_VALUE, "-2024-01-0x"), 32767, 65535, 65535, false },
        };
        for (const DateText& c : cases)
        {
            SCOPED_TRACE(c.text);
            TDWDate quiet;
            // A new date is 1900-01-01, so finding the marks here shows that a failed Set
            // overwrites the fields instead of leaving the old date.
            quiet.Set(c.text, false);
            EXPECT_EQ(c.year, quiet.year);
            EXPECT_EQ(c.month, quiet.month);
            EXPECT_EQ(c.day, quiet.day);
            EXPECT_EQ(c.valid, quiet.IsValid());

            TDWDate loud;
            // The text goes in as const char* above, std::string here and kolvo_wstring below; the
            // three forms have to agree.
            EXPECT_EQ(c.setRaises, RaisedBy([&] { loud.Set(std::string(c.text), true); }));

            // The constructor also rejects a date out of range.
            const Raised constructorRaises = (c.setRaises == Nothing() && !c.valid) ? With(DATE_VALUE, c.text) : c.setRaises;
            EXPECT_EQ(constructorRaises, RaisedBy([&] { TDWDate date(kolvo_wstring(c.text), true); }));
        }
    }

    TEST(TDWDateTest, NullTextIsAFormatError)
    {
        // The cast picks the const char* form. Without throwing, null text leaves the same marks
        // as unreadable text.
        TDWDate quiet(static_cast<const char*>(nullptr), false);
        EXPECT_EQ(32767, quiet.year);
        EXPECT_FALSE(quiet.IsValid());
        const Raised raised = RaisedBy([] { TDWDate date(static_cast<const char*>(nullptr), true); });
        EXPECT_EQ(Error("InvalidDateFormat", "22007", { "<null>" }), raised);
        EXPECT_TRUE(raised.isSupportException);
    }

    // The leap rule works on the year number as written, sign included: -4 and -400 are leap
    // years, -100 and -1 are not.
    TEST(TDWDateTest, ValidityFollowsTheSignedLeapRule)
    {
        struct Case
        {
            short year;
            unsigned short month;
            unsigned short day;
            bool valid;
        };
        const Case cases[] = {
            { 2000, 2, 29, true }, { 1900, 2, 29, false }, { 1996, 2, 29, true },  { -4, 2, 29, true },
            { -400, 2, 29, true }, { -100, 2, 29, false }, { -1, 2, 29, false },   { 0, 1, 1, false },
            { 10000, 1, 1, false }, { -10000, 1, 1, false }, { -9999, 1, 1, true }, { 2024, 0, 1, false },
            { 2024, 13, 1, false }, { 2024, 4, 31, false }, { 2024, 4, 30, true },  { 2024, 1, 0, false },
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(testing::Message() << c.year << '-' << c.month << '-' << c.day);
            // Validate answers with a bool, while the constructor from three numbers raises, under
            // a key that differs from the one for text.
            EXPECT_EQ(c.valid, TDWDate::Validate(c.year, c.month, c.day));
            const Raised raised = RaisedBy([&] { TDWDate date(c.year, c.month, c.day); });
            EXPECT_EQ(c.valid ? Nothing() : Error("InvalidDatetimeValue", "22007"), raised);
        }
        EXPECT_EQ(29, TDWDate::GetNumberDays(-4, 2));
        // A month outside the calendar has zero days, so no day can be valid in it.
        EXPECT_EQ(0, TDWDate::GetNumberDays(2024, 13));
    }

    TEST(TDWDateTest, DefaultIs1900AndTextIsFixedWidth)
    {
        EXPECT_EQ("1900-01-01", TDWDate().ToString());
        EXPECT_EQ("2024-02-29", TDWDate(2024, 2, 29).ToString());
        // The year is padded to four digits and a minus sign comes on top of that width.
        EXPECT_EQ("0099-01-05", TDWDate(99, 1, 5).ToString());
        EXPECT_EQ("-0044-03-15", TDWDate(-44, 3, 15).ToString());
        EXPECT_EQ("-0001-12-31", TDWDate(-1, 12, 31).ToString());
        // The marks of an unread date are printed as they are, wider than the fixed form.
        EXPECT_EQ("32767-65535-65535", TDWDate("bad", false).ToString());
    }

    TEST(TDWDateTest, OrderIsYearMonthDay)
    {
        // Neighbours differ in a later field each time it matters: 0001-01-02 comes before
        // 0001-02-01 because the month outranks the day, and -9999 comes before -1 because the
        // year is compared with its sign.
        ExpectOrdered<TDWDate>({ TDWDate(-9999, 1, 1), TDWDate(-1, 12, 31), TDWDate(1, 1, 1),
                                    TDWDate(1, 1, 2),     TDWDate(1, 2, 1),    TDWDate(2024, 2, 29) });
    }

    TEST(TDWDateTest, ArithmeticCrossesTheMissingYearZero)
    {
        // There is no year 0, so the day after -0001-12-31 is 0001-01-01.
        EXPECT_EQ(TDWDate(1, 1, 1), TDWDate(-1, 12, 31) + 1);
        EXPECT_EQ(TDWDate(-1, 12, 31), TDWDate(1, 1, 1) - 1);
        EXPECT_EQ(TDWDate(-1, 12, 31), TDWDate(1, 1, 1) + -1);
        EXPECT_EQ(TDWDate(2000, 3, 1), TDWDate(2000, 2, 28) + 2);
        EXPECT_EQ(TDWDate(1900, 3, 1), TDWDate(1900, 2, 28) + 1);

        TDWDate date(2023, 12, 31);
        // January takes 31 of the 61 days and February 2024 takes 29, which leaves one for March
        // 1. AddDays changes the date itself, which is why the next call gets back to the start.
        EXPECT_EQ(TDWDate(2024, 3, 1), date.AddDays(61));
        EXPECT_EQ(TDWDate(2023, 12, 31), date.SubtractDays(61));

        EXPECT_EQ(1.0, TDWDate(1900, 3, 1) - TDWDate(1900, 2, 28));
        EXPECT_EQ(2.0, TDWDate(2000, 3, 1) - TDWDate(2000, 2, 28));
        EXPECT_EQ(-2.0, TDWDate(2000, 2, 28) - TDWDate(2000, 3, 1));
        EXPECT_EQ(1.0, TDWDate(1, 1, 1) - TDWDate(-1, 12, 31));
    }

    TEST(TDWDateTest, ArithmeticRefusesDatesBeyondTheRange)
    {
        // The parameter names the date that would have been reached, not the one started from.
        EXPECT_EQ(With(DATE_VALUE, "10000-01-01"), RaisedBy([] { TDWDate(9999, 12, 31) + 1; }));
        EXPECT_EQ(With(DATE_VALUE, "-10000-12-31"), RaisedBy([] { TDWDate(-9999, 1, 1) - 1; }));
        EXPECT_EQ(DATE_VALUE.key, RaisedBy([] { TDWDate(2024, 1, 1) + LLONG_MAX; }).key);
        // LLONG_MIN has no positive counterpart in long long, so subtraction cannot simply negate
        // the count and add it.
        EXPECT_EQ(DATE_VALUE.key, RaisedBy([] { TDWDate(2024, 1, 1) - LLONG_MIN; }).key);
        EXPECT_EQ(DATE_VALUE.key, RaisedBy([] { TDWDate(2024, 1, 1) + LLONG_MIN; }).key);
        // Read as a signed number this count would be -1 and step back one day; it has to be
        // refused as a huge one.
        EXPECT_EQ(DATE_VALUE.key, RaisedBy([] { TDWDate(2024, 1, 1).AddDays(ULLONG_MAX); }).key);

        // An unparsed or out-of-range value is refused instead of walked.
        EXPECT_EQ(With(DATE_VALUE, "2023-02-29"), RaisedBy([] { TDWDate("2023-02-29", false) + 1; }));
        EXPECT_EQ(With(DATE_VALUE, "32767-65535-65535"), RaisedBy([] { TDWDate("x", false) - TDWDate(); }));
    }

    TEST(TDWDateTest, UnaryMinusNegatesTheYearInPlace)
    {
        TDWDate date(44, 3, 15);
        // The operator writes to its operand, so date itself holds -44 afterwards.
        EXPECT_EQ(TDWDate(-44, 3, 15), -date);
        EXPECT_EQ(-44, date.year);

        // -4 is a leap year, so is 4; 5 and -5 are not; the date changes anyway.
        TDWDate leap(-4, 2, 29);
        EXPECT_EQ(4, (-leap).year);
        TDWDate bad("0005-02-29", false);
        // The year is negated before the date is checked: the error names -0005-02-29, and the
        // year stays at -5 after the raise.
        EXPECT_EQ(With(DATE_VALUE, "-0005-02-29"), RaisedBy([&] { -bad; }));
        EXPECT_EQ(-5, bad.year);
    }
}
}
