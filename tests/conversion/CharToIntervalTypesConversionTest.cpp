// Day-time interval text into its fields: which field comes first, the
// separators, the digit limits and the fraction's scaling.
#include "conversion/shared/CharToIntervalTypesConversion.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace Kolvo::Support;

namespace
{
    // Runs one table of texts through CharToDaySecondInterval and checks what comes back. The
    // status is compared for every row, the parsed fields only where the row expects PARSE_OK. For
    // those rows the struct is flattened into one string, so that a single comparison covers day
    // to fraction, the number of fields found and the sign.
    typedef CharToIntervalTypesConversion C;

    // Two numbers around a colon are hour and minute ("12:30"), but a fraction makes the last
    // number the second, so "12:30.5" gives minute 12 and second 30. The fraction is scaled up to
    // the precision and not cut down to it: ".5" is 500000 at 6 and 500 at 3, while ".1234" at 2
    // stays 1234.
    TEST(CharToIntervalTypesConversionTest, DaySecondText)
    {
        const struct
        {
            const char* text;
            short precision;
            C::ParseStatus status;
            const char* fields; // day hour minute second fraction / count / sign, when parsed
        } cases[] = {
            {"5", 6, C::PARSE_OK, "5 0 0 0 0/1/+"},
            {" -5 ", 6, C::PARSE_OK, "5 0 0 0 0/1/-"},
            {"+5", 6, C::PARSE_OK, "5 0 0 0 0/1/+"},
            {"5 12", 6, C::PARSE_OK, "5 12 0 0 0/2/+"},
            {"5 12:30", 6, C::PARSE_OK, "5 12 30 0 0/3/+"},
            {"5 12:30:45", 6, C::PARSE_OK, "5 12 30 45 0/4/+"},
            {"5 12:30:45.5", 6, C::PARSE_OK, "5 12 30 45 500000/5/+"},
            {"12:30", 6, C::PARSE_OK, "0 12 30 0 0/2/+"},
            {"12:30:45.25", 2, C::PARSE_OK, "0 12 30 45 25/4/+"},
            {"12:30.5", 3, C::PARSE_OK, "0 0 12 30 500/3/+"},
            {"45.123", 6, C::PARSE_OK, "0 0 0 45 123000/2/+"},
            {"45.1234", 2, C::PARSE_OK, "0 0 0 45 1234/2/+"},
            {"-999999999 23:59:59.999999999", 9, C::PARSE_OK, "999999999 23 59 59 999999999/5/-"},
            {"1234567890", 6, C::PARSE_LEADING_TOO_LONG_POSITIVE, ""},
            {"-1234567890", 6, C::PARSE_LEADING_TOO_LONG_NEGATIVE, ""},
            {"1.1234567890", 6, C::PARSE_FRACTION_TOO_LONG, ""},
            {"5 123", 6, C::PARSE_SYNTAX_ERROR, ""},
            {"5  12", 6, C::PARSE_SYNTAX_ERROR, ""},
            {"5 12:", 6, C::PARSE_SYNTAX_ERROR, ""},
            {"12:30:45.5x", 6, C::PARSE_SYNTAX_ERROR, ""},
            {"12-30", 6, C::PARSE_SYNTAX_ERROR, ""},
            {".5", 6, C::PARSE_SYNTAX_ERROR, ""},
            {"--5", 6, C::PARSE_SYNTAX_ERROR, ""},
            {"", 6, C::PARSE_SYNTAX_ERROR, ""},
            {"   ", 6, C::PARSE_SYNTAX_ERROR, ""},
        };
        for (const auto& c : cases)
        {
            // Zeroed for every row, so nothing carries over from the row before.
            DaySecondValueStruct value{};
            EXPECT_EQ(c.status, C::CharToDaySecondInterval(c.text, std::strlen(c.text), value, c.precision))
                << '"' << c.text << '"';
            // A refused text has no expected fields; what the struct then holds is left unchecked.
            if (C::PARSE_OK == c.status)
            {
                const std::string fields = std::to_string(value.day) + " " + std::to_string(value.hour) + " " +
                                           std::to_string(value.minute) + " " + std::to_string(value.second) + " " +
                                           std::to_string(value.fraction) + "/" + std::to_string(value.numFields) +
                                           "/" + (value.isNegative ? "-" : "+");
                EXPECT_EQ(c.fields, fields) << '"' << c.text << '"';
            }
        }
    }
}
