// The interval classes' text forms, field constructors, validity, order and
// sign, as one table per concern across the nine classes.
#include "IntervalTestSupport.h"
#include "ValueTestSupport.h"

#include "support/kolvo_wstring.h"
#include "typeddata/ConvertSlices.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace KolvoValueTest
{
namespace
{
    // "1 2 +": the fields and the sign.
    template <typename X>
    std::string Shown(const X& in_value)
    {
        // The fields appear as stored integers, so a fraction of .5 read at precision 3 shows as
        // 500.
        std::string text;
        for (unsigned int field : FieldsOf(in_value))
        {
            text += std::to_string(field) + ' ';
        }
        // The sign is shown for a zero too, which lets the table tell "0 0 -" from "0 0 +".
        return text + (in_value.IsNegative ? '-' : '+');
    }

    // A negative marker is needed because 0 is itself a leading precision under test: with it
    // "0-05" is accepted and "1-00" is refused.
    constexpr int PLAIN = -1;

    // One text with both of its outcomes: the error it raises with throwing on, and the fields it
    // leaves with throwing off. A class without seconds ignores the fractional precision.
    struct ParseRow
    {
        Kind kind;
        const char* text;
        int leading;    // PLAIN for the form without precisions
        int fractional; // the fractional precision of the classes with seconds
        Raised raises;  // with throwOnError
        const char* quiet; // fields and sign without throwOnError
        // Validity after the quiet parse. It does not cover the fraction's size: "0.1234567890" in
        // the plain form stores 1234567890 and still counts as valid.
        bool valid;
    };

    // The observed side of a ParseRow, independent of the class so that Dispatch can return one
    // type for each kind.
    struct ParseOutcome
    {
        Raised raises;
        std::string quiet;
        bool valid;
    };

    // Runs one row against class X through both ways in, Set and the constructor, which have to
    // agree on the error and on the fields left behind.
    template <typename X>
    struct ParseAs
    {
        // Chooses the overload from the row: no precisions for PLAIN, otherwise a leading one,
        // plus a fractional one for the classes with seconds. The if constexpr is needed because
        // neither family has to offer the other's overload.
        static void Set(X& io_value, const ParseRow& in_row, bool in_throw)
        {
            const size_t length = std::strlen(in_row.text);
            if (PLAIN == in_row.leading)
            {
                io_value.Set(in_row.text, length, in_throw);
            }
            else if constexpr (IntervalSpec<X>::HAS_FRACTION)
            {
                io_value.Set(in_row.text, length, in_row.leading, in_row.fractional, in_throw);
            }
            else
            {
                io_value.Set(in_row.text, length, in_row.leading, in_throw);
            }
        }

        // The constructors give what Set gives.
        static X Construct(const ParseRow& in_row, bool in_throw)
        {
            // The constructors are given a kolvo_wstring, whereas Set above reads a char pointer
            // with a length, so the two text types are compared as well.
            const kolvo_wstring wide(in_row.text);
            if (PLAIN == in_row.leading)
            {
                return X(wide, in_throw);
            }
            if constexpr (IntervalSpec<X>::HAS_FRACTION)
            {
                return X(wide, in_row.leading, in_row.fractional, in_throw);
            }
            else
            {
                return X(wide, in_row.leading, in_throw);
            }
        }

        static ParseOutcome Run(const ParseRow& in_row)
        {
            ParseOutcome outcome;
            // The value lives inside the lambda and is discarded, so nothing is claimed about the
            // fields after a throwing parse.
            outcome.raises = RaisedBy([&] {
                X value;
                Set(value, in_row, true);
            });
            EXPECT_EQ(outcome.raises, RaisedBy([&] { Construct(in_row, true); }));
            // A fresh value for the quiet parse. It runs outside RaisedBy, so an exception here
            // fails the test even if the row expects an error with throwing on.
            X value;
            Set(value, in_row, false);
            outcome.quiet = Shown(value);
            outcome.valid = value.IsValid();
            // Comparing the shown text covers the fields and the sign together, also for values
            // that are invalid.
            EXPECT_EQ(outcome.quiet, Shown(Construct(in_row, false)));
            return outcome;
        }
    };

    // The parameter is the rejected text. In the rows that fail on syntax the leading minus has
    // been removed from it: "-1--2" is reported as "1--2" and "-" as an empty text. A value that
    // was read but is out of range keeps it, as in "-1000000000".
    Raised ValueError(const char* in_key, const char* in_param)
    {
        return Error(in_key, "22007", { in_param });
    }

    // Here the parameter is the limit that was applied, not the text. Asking for 12 fraction
    // digits with a text that has 10 reports "9", so a larger request is cut to nine before the
    // comparison.
    Raised Precision(const char* in_key, const char* in_param)
    {
        return Error(in_key, "22015", { in_param });
    }

    // Each class reports a bad value under its own key. The hour-to-second key is spelled out in
    // the row that uses it.
    const char* const YM_ERROR = "InvalidYearMonthIntervalValue";
    const char* const SINGLE_ERROR = "InvalidSingleFieldIntervalValue";
    const char* const DH_ERROR = "InvalidDayHourIntervalValue";
    const char* const DM_ERROR = "InvalidDayMinuteIntervalValue";
    const char* const HM_ERROR = "InvalidHourMinuteIntervalValue";
    const char* const DS_ERROR = "InvalidDaySecondIntervalValue";
    const char* const MS_ERROR = "InvalidMinuteSecondIntervalValue";
    const char* const S_ERROR = "InvalidSecondIntervalValue";
    // The precision errors share one key across the classes, one for too many leading digits and
    // one for too many fraction digits.
    const char* const LEADING = "LeadingPrecisionExceeded";
    const char* const FRACTIONAL = "FractionalPrecisionExceeded";

    // The invalid marker of five, four and three fields.
    const char* const DS_MARKER = "4294967295 4294967295 4294967295 4294967295 4294967295 +";
    // The marker fills the fields with the largest 32-bit number and leaves the sign alone, so a
    // minus that was read before the failure remains.
    const char* const DS_MARKER_NEGATIVE = "4294967295 4294967295 4294967295 4294967295 4294967295 -";
    // For hour to second, with its three integer fields and the fraction.
    const char* const HS_MARKER = "4294967295 4294967295 4294967295 4294967295 +";
    // Serves day to minute, which has three integer fields, and minute to second, which has two
    // and a fraction.
    const char* const THREE_MARKER = "4294967295 4294967295 4294967295 +";

    // A failed quiet parse leaves one of two states. Text that cannot be read, or that breaks a
    // precision, leaves the marker in all fields; text that reads as numbers but is out of range
    // leaves those numbers, as "3 24" leaves 3 and 24. Both have to be invalid.
    TEST(IntervalTextTest, ParseTable)
    {
        // The plain forms do not treat a tenth leading digit alike. Year to month and single field
        // report a leading precision of 9 and leave the marker, while day to second and second
        // report an invalid value and keep 1000000000. With a precision of 12 year to month does
        // the latter too. A minus on a zero is dropped, but "-0 00:00:00.1" keeps it, since the
        // fraction is not zero.
        const ParseRow rows[] = {
            // Year to month.
            { Kind::YM, "1-02", PLAIN, 0, Nothing(), "1 2 +", true },
            { Kind::YM, "-1-02", PLAIN, 0, Nothing(), "1 2 -", true },
            { Kind::YM, "+1-02", PLAIN, 0, Nothing(), "1 2 +", true },
            { Kind::YM, "-0-00", PLAIN, 0, Nothing(), "0 0 +", true },
            { Kind::YM, "1-2", PLAIN, 0, Nothing(), "1 2 +", true },
            { Kind::YM, "1-+2", PLAIN, 0, Nothing(), "1 2 +", true },
            { Kind::YM, "1-012", PLAIN, 0, ValueError(YM_ERROR, "1-012"), "1 12 +", false },
            { Kind::YM, "1-2 ", PLAIN, 0, ValueError(YM_ERROR, "1-2 "), "4294967295 4294967295 +", false },
            { Kind::YM, "1 - 2", PLAIN, 0, ValueError(YM_ERROR, "1 - 2"), "4294967295 4294967295 +", false },
            { Kind::YM, "-1--2", PLAIN, 0, ValueError(YM_ERROR, "1--2"), "4294967295 4294967295 -", false },
            { Kind::YM, "1-", PLAIN, 0, ValueError(YM_ERROR, "1-"), "4294967295 4294967295 +", false },
            { Kind::YM, "-", PLAIN, 0, ValueError(YM_ERROR, ""), "4294967295 4294967295 -", false },
            { Kind::YM, "", PLAIN, 0, ValueError(YM_ERROR, ""), "4294967295 4294967295 +", false },
            { Kind::YM, "12", PLAIN, 0, ValueError(YM_ERROR, "12"), "4294967295 4294967295 +", false },
            { Kind::YM, "1-4294967296", PLAIN, 0, ValueError(YM_ERROR, "1-4294967296"), "4294967295 4294967295 +", false },
            { Kind::YM, "100-00", 2, 0, Precision(LEADING, "2"), "4294967295 4294967295 +", false },
            { Kind::YM, "99-11", 2, 0, Nothing(), "99 11 +", true },
            { Kind::YM, "0-05", 0, 0, Nothing(), "0 5 +", true },
            { Kind::YM, "1-00", 0, 0, Precision(LEADING, "0"), "4294967295 4294967295 +", false },
            { Kind::YM, "999999999-11", 12, 0, Nothing(), "999999999 11 +", true },
            { Kind::YM, "1000000000-00", 12, 0, ValueError(YM_ERROR, "1000000000-00"), "1000000000 0 +", false },
            { Kind::YM, "1000000000-00", 25, 0, ValueError(YM_ERROR, "1000000000-00"), "1000000000 0 +", false },
            { Kind::YM, "1000000000-00", PLAIN, 0, Precision(LEADING, "9"), "4294967295 4294967295 +", false },
            // Single field.
            { Kind::SINGLE, "-42", PLAIN, 0, Nothing(), "42 -", true },
            { Kind::SINGLE, "+42", PLAIN, 0, Nothing(), "42 +", true },
            { Kind::SINGLE, "-0", PLAIN, 0, Nothing(), "0 +", true },
            { Kind::SINGLE, "999999999", PLAIN, 0, Nothing(), "999999999 +", true },
            { Kind::SINGLE, "1000000000", PLAIN, 0, Precision(LEADING, "9"), "4294967295 +", false },
            { Kind::SINGLE, "-1000000000", 10, 0, ValueError(SINGLE_ERROR, "-1000000000"), "1000000000 -", false },
            { Kind::SINGLE, "4294967296", 10, 0, ValueError(SINGLE_ERROR, "4294967296"), "4294967295 +", false },
            { Kind::SINGLE, "--5", PLAIN, 0, ValueError(SINGLE_ERROR, "-5"), "4294967295 -", false },
            { Kind::SINGLE, "-", PLAIN, 0, ValueError(SINGLE_ERROR, ""), "4294967295 -", false },
            { Kind::SINGLE, " 5", PLAIN, 0, ValueError(SINGLE_ERROR, " 5"), "4294967295 +", false },
            // Day to hour: one blank ends the scan.
            { Kind::DH, "3 04", PLAIN, 0, Nothing(), "3 4 +", true },
            { Kind::DH, "3 4", PLAIN, 0, Nothing(), "3 4 +", true },
            { Kind::DH, "3 24", PLAIN, 0, ValueError(DH_ERROR, "3 24"), "3 24 +", false },
            { Kind::DH, " 3 04", PLAIN, 0, ValueError(DH_ERROR, " 3 04"), "4294967295 4294967295 +", false },
            { Kind::DH, "3-04", PLAIN, 0, ValueError(DH_ERROR, "3-04"), "4294967295 4294967295 +", false },
            { Kind::DH, "3  04", PLAIN, 0, ValueError(DH_ERROR, "3  04"), "4294967295 4294967295 +", false },
            // Hour to minute: the leading hours are not limited to 23.
            { Kind::HM, "25:07", PLAIN, 0, Nothing(), "25 7 +", true },
            { Kind::HM, "1:60", PLAIN, 0, ValueError(HM_ERROR, "1:60"), "1 60 +", false },
            { Kind::HM, "100:00", 2, 0, Precision(LEADING, "2"), "4294967295 4294967295 +", false },
            { Kind::HM, "-0:00", PLAIN, 0, Nothing(), "0 0 +", true },
            // Day to minute: the blank is sought first, then the colon.
            { Kind::DM, "1 02:03", PLAIN, 0, Nothing(), "1 2 3 +", true },
            { Kind::DM, "1 2:3", PLAIN, 0, Nothing(), "1 2 3 +", true },
            { Kind::DM, "1:02 03", PLAIN, 0, ValueError(DM_ERROR, "1:02 03"), THREE_MARKER, false },
            { Kind::DM, "1 02", PLAIN, 0, ValueError(DM_ERROR, "1 02"), THREE_MARKER, false },
            { Kind::DM, "1 02:03:04", PLAIN, 0, ValueError(DM_ERROR, "1 02:03:04"), THREE_MARKER, false },
            { Kind::DM, "1 23:60", PLAIN, 0, ValueError(DM_ERROR, "1 23:60"), "1 23 60 +", false },
            // Day to second.
            { Kind::DS, "1 02:03:04", PLAIN, 0, Nothing(), "1 2 3 4 0 +", true },
            { Kind::DS, "1 02:03:04", 9, 6, Nothing(), "1 2 3 4 0 +", true },
            { Kind::DS, "1 2:3:4.5", PLAIN, 0, Nothing(), "1 2 3 4 5 +", true },
            { Kind::DS, "1 2:3:4.5", 9, 3, Nothing(), "1 2 3 4 500 +", true },
            { Kind::DS, "-0 00:00:00.0", PLAIN, 0, Nothing(), "0 0 0 0 0 +", true },
            { Kind::DS, "-0 00:00:00.1", PLAIN, 0, Nothing(), "0 0 0 0 1 -", true },
            { Kind::DS, " 1 02:03:04", PLAIN, 0, ValueError(DS_ERROR, " 1 02:03:04"), DS_MARKER, false },
            { Kind::DS, "1:02:03:04", PLAIN, 0, ValueError(DS_ERROR, "1:02:03:04"), DS_MARKER, false },
            { Kind::DS, "1 02:03:04.", PLAIN, 0, ValueError(DS_ERROR, "1 02:03:04."), DS_MARKER, false },
            { Kind::DS, "1 02:03:04.5.6", PLAIN, 0, ValueError(DS_ERROR, "1 02:03:04.5.6"), DS_MARKER, false },
            { Kind::DS, "-", PLAIN, 0, ValueError(DS_ERROR, ""), DS_MARKER_NEGATIVE, false },
            { Kind::DS, "1 24:00:00", PLAIN, 0, ValueError(DS_ERROR, "1 24:00:00"), "1 24 0 0 0 +", false },
            { Kind::DS, "100 00:00:00", 2, 6, Precision(LEADING, "2"), DS_MARKER, false },
            { Kind::DS, "1000000000 00:00:00", PLAIN, 6, ValueError(DS_ERROR, "1000000000 00:00:00"), "1000000000 0 0 0 0 +", false },
            // Hour to second and minute to second.
            { Kind::HS, "25:00:09", PLAIN, 0, Nothing(), "25 0 9 0 +", true },
            { Kind::HS, "-1:02:03.25", 9, 9, Nothing(), "1 2 3 250000000 -", true },
            { Kind::HS, "1:02", PLAIN, 0, ValueError("InvalidHourSecondIntervalValue", "1:02"), HS_MARKER, false },
            { Kind::MS, "3:07.25", PLAIN, 0, Nothing(), "3 7 25 +", true },
            { Kind::MS, "4294967296:00", PLAIN, 0, ValueError(MS_ERROR, "4294967296:00"), THREE_MARKER, false },
            { Kind::MS, "3:60", 9, 0, ValueError(MS_ERROR, "3:60"), "3 60 0 +", false },
            // Second: the fraction's digits as an integer, or scaled.
            { Kind::S, "+5.25", PLAIN, 0, Nothing(), "5 25 +", true },
            { Kind::S, "5.25", 9, 6, Nothing(), "5 250000 +", true },
            { Kind::S, "5.000005", 9, 6, Nothing(), "5 5 +", true },
            { Kind::S, "5.25", 9, 1, Precision(FRACTIONAL, "1"), "4294967295 4294967295 +", false },
            { Kind::S, "5.25", 9, 0, Precision(FRACTIONAL, "0"), "4294967295 4294967295 +", false },
            { Kind::S, "5.1234567891", 9, 12, Precision(FRACTIONAL, "9"), "4294967295 4294967295 +", false },
            { Kind::S, "5.123456789", 9, 12, Nothing(), "5 123456789 +", true },
            { Kind::S, "5", 9, 6, Nothing(), "5 0 +", true },
            { Kind::S, "0.1234567890", PLAIN, 0, Nothing(), "0 1234567890 +", true },
            { Kind::S, "1000000000", PLAIN, 0, ValueError(S_ERROR, "1000000000"), "1000000000 0 +", false },
            { Kind::S, "1000000000", 9, 0, Precision(LEADING, "9"), "4294967295 4294967295 +", false },
            { Kind::S, "", PLAIN, 0, ValueError(S_ERROR, ""), "4294967295 4294967295 +", false },
        };
        for (const ParseRow& row : rows)
        {
            SCOPED_TRACE(testing::Message() << "kind " << static_cast<int>(row.kind) << " '" << row.text << "' "
                                            << row.leading << '/' << row.fractional);
            // Runs the throwing and the quiet parse of the row in one call; the comparison with
            // the constructors happens inside.
            const ParseOutcome outcome = Dispatch<ParseAs>(row.kind, row);
            EXPECT_EQ(row.raises, outcome.raises);
            EXPECT_EQ(row.quiet, outcome.quiet);
            EXPECT_EQ(row.valid, outcome.valid);
        }
    }

    TEST(IntervalTextTest, ConvertSlicesCutsAtTheSeparators)
    {
        // Starting from 7 makes it visible that fields without a piece of text are set to 0 rather
        // than left alone.
        unsigned int a = 7;
        unsigned int b = 7;
        unsigned int c = 7;
        unsigned int* const fields[3] = { &a, &b, &c };
        // Positions of the separators, not of the pieces. In "1 23:45" the blank is at 1 and the
        // colon at 4, which gives "1", "23" and "45".
        const size_t two[] = { 1, 4 };
        Kolvo::Support::ConvertSlices("1 23:45", 7, two, 2, fields);
        EXPECT_EQ(1u, a);
        EXPECT_EQ(23u, b);
        EXPECT_EQ(45u, c);
        // With a count of 0 the position array plays no part: the whole text becomes the first
        // field and the other two are cleared.
        Kolvo::Support::ConvertSlices("12345", 5, two, 0, fields);
        EXPECT_EQ(12345u, a);
        EXPECT_EQ(0u, b);
        EXPECT_EQ(0u, c);
        const size_t one[] = { 2 };
        // A piece may start with a plus. Only two pieces exist here, so the third field goes back
        // to 0.
        Kolvo::Support::ConvertSlices("12:+3", 5, one, 1, fields);
        EXPECT_EQ(12u, a);
        EXPECT_EQ(3u, b);
        EXPECT_EQ(0u, c);
        // A bad piece throws; the pieces before it are kept.
        const size_t at1[] = { 1 };
        // A minus inside a piece is refused although a plus is accepted; the sign of an interval
        // belongs in front of the whole text.
        EXPECT_FALSE(RaisedBy([&] { Kolvo::Support::ConvertSlices("9:-1", 4, at1, 1, fields); }).key.empty());
        EXPECT_EQ(9u, a);
        // An empty piece after the last separator is an error, not a zero.
        EXPECT_FALSE(RaisedBy([&] { Kolvo::Support::ConvertSlices("8:", 2, at1, 1, fields); }).key.empty());
        EXPECT_EQ(8u, a);
        // With no separator positions the colon is part of the only piece, which is then not a
        // number.
        EXPECT_FALSE(RaisedBy([&] { Kolvo::Support::ConvertSlices(":5", 2, one, 0, fields); }).key.empty());
    }

    TEST(IntervalTextTest, TextForms)
    {
        // The fraction is a bare integer, 5000, whose meaning depends on the precision given when
        // it is printed.
        const TDWDaySecondInterval daySecond(1, 2, 3, 4, 5000, true);
        // At precision 6 the fraction is padded on the left to six digits, so 5000 reads as
        // .005000.
        EXPECT_EQ("-1 02:03:04.005000", daySecond.ToString(6));
        // Without a precision the digits are printed as stored, which looks like .5000; the two
        // texts name different times for the same object.
        EXPECT_EQ("-1 02:03:04.5000", daySecond.ToString());
        // More digits than the precision: the leading ones.
        EXPECT_EQ("-1 02:03:04.50", daySecond.ToString(2));
        // The point depends on the fraction, not on the precision: a nonzero fraction keeps it
        // even when no digit follows.
        EXPECT_EQ("-1 02:03:04.", daySecond.ToString(0));
        // A zero fraction prints neither point nor digits, even at precision 6.
        EXPECT_EQ("25:00:09", TDWHourSecondInterval(25, 0, 9, 0, false).ToString(6));
        // A negative precision prints like 0: the point stays and no digits follow.
        EXPECT_EQ("25:00:09.", TDWHourSecondInterval(25, 0, 9, 5, false).ToString(-1));
        EXPECT_EQ("3:07.25", TDWMinuteSecondInterval(3, 7, 25, false).ToString(2));
        // Cut to the leading three of its six digits, with no rounding. The 75 also shows that a
        // leading seconds field is not held below 60.
        EXPECT_EQ("75.123", TDWSecondInterval(75, 123456, false).ToString(3));
        EXPECT_EQ("75.000123456", TDWSecondInterval(75, 123456, false).ToString(9));

        // The inner field is padded to two digits and the leading one is not, as the 5 and the 03
        // show.
        EXPECT_EQ("5-03", TDWYearMonthInterval(5, 3, false).ToString());
        EXPECT_EQ("-12-11", TDWYearMonthInterval(12, 11, true).ToString());
        EXPECT_EQ("-3 04", TDWDayHourInterval(3, 4, true).ToString());
        EXPECT_EQ("1 02:03", TDWDayMinuteInterval(1, 2, 3, false).ToString());
        EXPECT_EQ("25:07", TDWHourMinuteInterval(25, 7, false).ToString());
        EXPECT_EQ("-42", TDWSingleFieldInterval(42, true).ToString());

        TDWYearMonthInterval marker;
        marker.SetToInvalidValue();
        // The marker has no text of its own; its fields are printed as ordinary numbers.
        EXPECT_EQ("4294967295-4294967295", marker.ToString());
        TDWDayMinuteInterval dayMinute;
        dayMinute.SetToInvalidValue();
        EXPECT_EQ("4294967295 4294967295:4294967295", dayMinute.ToString());
        EXPECT_FALSE(dayMinute.IsValid());
    }

    TEST(IntervalTextTest, FieldConstructorsAndValidate)
    {
        // The field constructors have no flag to stay quiet: an impossible field raises, and the
        // error carries the text the value would have had.
        EXPECT_EQ(ValueError(YM_ERROR, "5-12"), RaisedBy([] { TDWYearMonthInterval(5, 12, false); }));
        EXPECT_EQ(ValueError(YM_ERROR, "-1000000000-00"), RaisedBy([] { TDWYearMonthInterval(1000000000, 0, true); }));
        // A minus on an all-zero value is dropped here, just as in parsing.
        EXPECT_FALSE(TDWYearMonthInterval(0u, 0, true).IsNegative);
        EXPECT_EQ(ValueError(DS_ERROR, "0 24:00:00"), RaisedBy([] { TDWDaySecondInterval(0u, 24, 0, 0, 0, false); }));
        EXPECT_EQ(ValueError(SINGLE_ERROR, "1000000000"), RaisedBy([] { TDWSingleFieldInterval(1000000000, false); }));
        EXPECT_EQ(ValueError(MS_ERROR, "0:60"), RaisedBy([] { TDWMinuteSecondInterval(0u, 60, 0, false); }));

        // The fraction is not tested by the constructor, only by Validate.
        const TDWSecondInterval wide(0u, 1500000000, true);
        EXPECT_TRUE(wide.IsValid());
        // 1500000000 is above the 999999999 that nine fraction digits can hold.
        EXPECT_FALSE(TDWSecondInterval::Validate(0, 1500000000));
        EXPECT_TRUE(TDWSecondInterval::Validate(999999999, 999999999));
        EXPECT_FALSE(TDWSecondInterval(0u, 0, true).IsNegative);
        // The fraction alone makes the value nonzero, so the minus is kept, in contrast to the
        // all-zero case before it.
        EXPECT_TRUE(TDWSecondInterval(0u, 1, true).IsNegative);

        // Each pair of calls sits on the edge of a range: 24 and 60 are the first values refused,
        // 23 and 59 the last accepted, and a leading field may go up to 999999999.
        EXPECT_FALSE(TDWDayMinuteInterval::Validate(0, 24, 0));
        EXPECT_FALSE(TDWDayMinuteInterval::Validate(0, 0, 60));
        EXPECT_TRUE(TDWDayMinuteInterval::Validate(999999999, 23, 59));
        EXPECT_FALSE(TDWDayMinuteInterval::Validate(1000000000, 0, 0));
        EXPECT_TRUE(TDWHourMinuteInterval::Validate(999999999, 59));
        EXPECT_FALSE(TDWDayHourInterval::Validate(0, 24));
        EXPECT_TRUE(TDWSingleFieldInterval::Validate(999999999));
        EXPECT_FALSE(TDWYearMonthInterval::Validate(0, 12));
        EXPECT_TRUE(TDWDaySecondInterval::Validate(999999999, 23, 59, 59, 999999999));
        EXPECT_FALSE(TDWDaySecondInterval::Validate(0, 0, 0, 60, 0));
        EXPECT_FALSE(TDWHourSecondInterval::Validate(0, 60, 0, 0));
        // One above the largest fraction, which is 999999999.
        EXPECT_FALSE(TDWMinuteSecondInterval::Validate(0, 0, 1000000000));
    }

    TEST(IntervalTextTest, OrderPutsNegativesFirstAndReversesThem)
    {
        // A zero from a constructor or from text has its minus removed, so the negative zero is
        // made by applying unary minus to a default value, which flips it in place.
        TDWYearMonthInterval negativeZero;
        -negativeZero;
        // Listed from smallest to largest. Among negatives the larger magnitude comes first, so
        // -2-00 precedes -1-11, and the negative zero stands between -1-00 and 0-00 as a value of
        // its own.
        ExpectOrdered<TDWYearMonthInterval>({ TDWYearMonthInterval("-2-00", true), TDWYearMonthInterval("-1-11", true),
                                              TDWYearMonthInterval("-1-00", true), negativeZero,
                                              TDWYearMonthInterval("0-00", true), TDWYearMonthInterval("0-01", true),
                                              TDWYearMonthInterval("1-00", true) });

        TDWSecondInterval negativeZeroSecond;
        -negativeZeroSecond;
        // The fraction takes part in the reversal: with equal seconds, a negative value with
        // fraction 5 comes before one with fraction 4.
        ExpectOrdered<TDWSecondInterval>({ TDWSecondInterval(1, 5, true), TDWSecondInterval(1, 4, true),
                                           TDWSecondInterval(0u, 9, true), negativeZeroSecond, TDWSecondInterval(),
                                           TDWSecondInterval(0u, 1, false), TDWSecondInterval(1, 0, false) });
        // The sign is weighed before the fields: the same 23:59:59 with fraction 999 stands on
        // either side of zero depending on it.
        ExpectOrdered<TDWDaySecondInterval>({ TDWDaySecondInterval(1, 0, 0, 0, 0, true),
                                              TDWDaySecondInterval(0u, 23, 59, 59, 999, true),
                                              TDWDaySecondInterval(0u, 23, 59, 59, 999, false),
                                              TDWDaySecondInterval(1, 0, 0, 0, 0, false) });
    }

    TEST(IntervalTextTest, UnaryMinusFlipsInPlaceEvenAZero)
    {
        TDWSingleFieldInterval zero;
        // Binding to a non-const reference compiles only if the operator returns the object
        // itself; the address check then confirms that it is not another one.
        TDWSingleFieldInterval& same = -zero;
        EXPECT_EQ(&zero, &same);
        EXPECT_TRUE(zero.IsNegative);
        EXPECT_EQ("-0", zero.ToString());
        // The two zeros are unequal, so code that compares with a default value does not recognise
        // a negated zero.
        EXPECT_NE(TDWSingleFieldInterval(), zero);

        TDWYearMonthInterval yearMonth;
        // The operator changes yearMonth itself, so the next line negates it a second time and
        // gets the plain zero back. The two checks depend on their order.
        EXPECT_EQ("-0-00", (-yearMonth).ToString());
        EXPECT_EQ("0-00", (-yearMonth).ToString());

        TDWDaySecondInterval daySecond;
        -daySecond;
        EXPECT_NE(TDWDaySecondInterval(), daySecond);
        // Inequality and order agree: the negative zero is less than the plain one, not just
        // different from it.
        EXPECT_LT(daySecond, TDWDaySecondInterval());
        EXPECT_EQ("-0 00:00:00", daySecond.ToString());
    }
}
}
