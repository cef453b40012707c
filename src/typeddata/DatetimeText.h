// Text of dates and times shared by the date, time and timestamp values:
// fixed-width digit fields, the time part hh:mm:ss[.f...] and the writers.
#ifndef KOLVO_TYPEDDATA_DATETIMETEXT_H
#define KOLVO_TYPEDDATA_DATETIMETEXT_H

#include <cstddef>

namespace Kolvo
{
namespace Support
{
    enum class DatetimeTextOutcome
    {
        OK,
        BAD_FORMAT, // wrong length or a separator missing
        BAD_VALUE   // a digit expected and something else found
    };

    // Reads in_count decimal digits; false when one is not a digit.
    bool ReadDigitField(const char* in_text, size_t in_count, unsigned int& out_value);

    // hh:mm:ss with an optional '.' and 1 to 9 fraction digits, 8 to 18
    // characters; the fraction is scaled to nanoseconds. Ranges are not tested.
    // The fields are written only on success.
    DatetimeTextOutcome ParseTimeText(
        const char* in_text,
        size_t in_length,
        unsigned short& out_hour,
        unsigned short& out_minute,
        unsigned short& out_second,
        unsigned int& out_fraction);

    // Longest date text: a sign, 20 digits of a year out of range, two fields.
    constexpr size_t MAX_DATE_TEXT = 28;
    // Longest time text: hh:mm:ss, a point and nine digits (fields of 65535
    // take three more characters each).
    constexpr size_t MAX_TIME_TEXT = 24;

    // [-]YYYY-MM-DD with at least four year digits; returns the length. No NUL.
    size_t WriteDateText(long long in_year, unsigned int in_month, unsigned int in_day, char* out_text);

    // hh:mm:ss, then '.' and the first in_precision of the nine digits of the
    // fraction when it is not zero (or when in_keepZeroFraction is set).
    // The precision is clamped to 0..9. Returns the length. No NUL.
    size_t WriteTimeText(
        unsigned int in_hour,
        unsigned int in_minute,
        unsigned int in_second,
        unsigned int in_fraction,
        short in_precision,
        bool in_keepZeroFraction,
        char* out_text);
}
}

#endif
