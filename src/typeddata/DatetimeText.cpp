/*
 * Converts between date or time fields and fixed-width text. ParseTimeText reads each field with
 * ReadDigitField into locals, so its outputs change only when the whole text is good. The writers
 * build on WriteNumber, whose returned count moves the next write position along; they take no
 * buffer size, so the caller must provide enough room.
 */
#include "typeddata/DatetimeText.h"

#include "support/DecimalDigits.h"
#include "support/PowersOfTen.h"

#include <algorithm>

namespace Kolvo
{
namespace Support
{
    namespace
    {
        bool IsDigit(char in_char)
        {
            return in_char >= '0' && in_char <= '9';
        }

        // At least in_width digits, zero-filled on the left.
        size_t WriteNumber(unsigned long long in_value, size_t in_width, char* out_text)
        {
            // Twenty digits hold the largest 64-bit value, 18446744073709551615; no NUL is kept.
            char digits[20];
            char* const end = digits + sizeof(digits);
            const char* first = WriteDigitsBackwards(in_value, end);
            const size_t count = static_cast<size_t>(end - first);
            const size_t fill = in_width > count ? in_width - count : 0;
            std::fill_n(out_text, fill, '0');
            std::copy(first, static_cast<const char*>(end), out_text + fill);
            return fill + count;
        }
    }

    bool ReadDigitField(const char* in_text, size_t in_count, unsigned int& out_value)
    {
        // Up to nine digits fit in 32 bits; a longer field could wrap unnoticed. A count of zero
        // succeeds with 0, so a caller that needs a digit must test for it.
        unsigned int value = 0;
        for (size_t i = 0; i < in_count; ++i)
        {
            if (!IsDigit(in_text[i]))
            {
                return false;
            }
            value = value * 10 + static_cast<unsigned int>(in_text[i] - '0');
        }
        out_value = value;
        return true;
    }

    DatetimeTextOutcome ParseTimeText(
        const char* in_text,
        size_t in_length,
        unsigned short& out_hour,
        unsigned short& out_minute,
        unsigned short& out_second,
        unsigned int& out_fraction)
    {
        // The length is tested first because the separator tests read positions 2 and 5. The limit
        // of 18 is 8 characters, the point and nine digits.
        if (nullptr == in_text || in_length < 8 || in_length > 18 || in_text[2] != ':' || in_text[5] != ':')
        {
            return DatetimeTextOutcome::BAD_FORMAT;
        }
        unsigned int hour = 0;
        unsigned int minute = 0;
        unsigned int second = 0;
        unsigned int fraction = 0;
        if (in_length > 8)
        {
            const size_t digits = in_length - 9;
            if (in_text[8] != '.' || 0 == digits || !ReadDigitField(in_text + 9, digits, fraction))
            {
                return DatetimeTextOutcome::BAD_VALUE;
            }
            // Scales by the missing places: "25" has 2 digits, so 25 * 10^7 gives 250000000. The
            // length limit keeps 9 - digits from going below zero.
            fraction *= static_cast<unsigned int>(kolvo_pow10(static_cast<unsigned int>(9 - digits)));
        }
        if (!ReadDigitField(in_text, 2, hour) || !ReadDigitField(in_text + 3, 2, minute)
            || !ReadDigitField(in_text + 6, 2, second))
        {
            return DatetimeTextOutcome::BAD_VALUE;
        }
        out_hour = static_cast<unsigned short>(hour);
        out_minute = static_cast<unsigned short>(minute);
        out_second = static_cast<unsigned short>(second);
        out_fraction = fraction;
        return DatetimeTextOutcome::OK;
    }

    size_t WriteDateText(long long in_year, unsigned int in_month, unsigned int in_day, char* out_text)
    {
        size_t length = 0;
        unsigned long long magnitude = static_cast<unsigned long long>(in_year);
        if (in_year < 0)
        {
            out_text[length++] = '-';
            // Negating in unsigned arithmetic also works for the smallest long long, whose
            // magnitude no long long can hold; -5 becomes 5 and is written as -0005.
            magnitude = 0ULL - magnitude;
        }
        length += WriteNumber(magnitude, 4, out_text + length);
        out_text[length++] = '-';
        length += WriteNumber(in_month, 2, out_text + length);
        out_text[length++] = '-';
        length += WriteNumber(in_day, 2, out_text + length);
        return length;
    }

    size_t WriteTimeText(
        unsigned int in_hour,
        unsigned int in_minute,
        unsigned int in_second,
        unsigned int in_fraction,
        short in_precision,
        bool in_keepZeroFraction,
        char* out_text)
    {
        size_t length = WriteNumber(in_hour, 2, out_text);
        out_text[length++] = ':';
        length += WriteNumber(in_minute, 2, out_text + length);
        out_text[length++] = ':';
        length += WriteNumber(in_second, 2, out_text + length);

        // Clamped while still signed, since a negative precision cast to size_t would become huge.
        const size_t precision = static_cast<size_t>(std::clamp<short>(in_precision, 0, 9));
        if (precision > 0 && (in_fraction != 0 || in_keepZeroFraction))
        {
            // The fraction as nine digits; the ones past the precision are dropped.
            char nine[20];
            // For 5000000 the digits are 005000000, so precision 3 writes .005, cut and not
            // rounded. The fraction must be below 1000000000, or a tenth digit would shift the
            // places.
            WriteNumber(in_fraction, 9, nine);
            out_text[length++] = '.';
            std::copy(nine, nine + precision, out_text + length);
            length += precision;
        }
        return length;
    }
}
}
