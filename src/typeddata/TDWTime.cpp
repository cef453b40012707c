/*
 * Holds a time of day with a fraction in nanoseconds: builds it from fields or text, checks it,
 * writes it, compares it and subtracts it. Validity is not stored but worked out from the fields
 * by Validate, so a failed Set that does not throw marks the value by filling it with out-of-range
 * numbers. The comparisons all come down to Key, and the difference of two times is returned as an
 * hour-to-second interval.
 */
#include "typeddata/TDWTime.h"

#include "support/Trace.h"
#include "support/kolvo_wstring.h"
#include "typeddata/DatetimeText.h"
#include "typeddata/TDWHourSecondInterval.h"
#include "typeddata/TextForms.h"
#include "typeddata/ValueErrors.h"

#include <cstring>
#include <tuple>

KOLVO_TRACE_FILE("typeddata/TDWTime");

namespace Kolvo
{
namespace Support
{
    namespace
    {
        constexpr long long NANOS_PER_SECOND = 1000000000LL;

        // The fields in the order that compares.
        auto Key(const TDWTime& in_time)
        {
            // Holds references, not copies, so a key must not outlive its time; the operators use
            // it within one expression.
            return std::tie(in_time.hour, in_time.minute, in_time.second, in_time.fraction);
        }
    }

    TDWTime::TDWTime() : hour(0), minute(0), second(0), fraction(0)
    {
    }

    TDWTime::TDWTime(
        unsigned short in_hour, unsigned short in_minute, unsigned short in_second, unsigned int in_fraction) :
        hour(in_hour), minute(in_minute), second(in_second), fraction(in_fraction)
    {
        if (!IsValid())
        {
            KOLVO_THROW_VALUE_ERROR(ZV_ERR_INVALID_DATETIME_VALUE);
        }
    }

    TDWTime::TDWTime(const char* in_text, size_t in_length, bool in_throwOnError) : TDWTime()
    {
        Set(in_text, in_length, in_throwOnError);
        // Set accepts what the parser reports as OK without a range test of its own, so the
        // constructor adds one when it may throw.
        if (in_throwOnError && !IsValid())
        {
            KOLVO_THROW_VALUE_ERROR(ZV_ERR_INVALID_TIME_VALUE, TextParameter(in_text, in_length));
        }
    }

    KOLVO_TEXT_FORMS(TDWTime)

    void TDWTime::Set(const char* in_text, size_t in_length, bool in_throwOnError)
    {
        const DatetimeTextOutcome outcome = ParseTimeText(in_text, in_length, hour, minute, second, fraction);
        if (DatetimeTextOutcome::OK == outcome)
        {
            return;
        }
        if (in_throwOnError)
        {
            KOLVO_THROW_VALUE_ERROR(
                (DatetimeTextOutcome::BAD_FORMAT == outcome) ? ZV_ERR_INVALID_TIME_FORMAT : ZV_ERR_INVALID_TIME_VALUE,
                TextParameter(in_text, in_length));
        }
        // Each of these is beyond what Validate allows, so IsValid turns false. Such values equal
        // one another and sort after all valid times. The throwing path leaves before this point.
        hour = 0xFFFF;
        minute = 0xFFFF;
        second = 0xFFFF;
        fraction = 0xFFFFFFFFU;
    }

    bool TDWTime::IsValid() const
    {
        return Validate(hour, minute, second, fraction);
    }

    bool TDWTime::Validate(
        unsigned short in_hour,
        unsigned short in_minute,
        unsigned short in_second,
        unsigned int in_fraction)
    {
        // Seconds of 60 and 61 are accepted, so 23:59:61 is valid. The fraction must stay below
        // one full second.
        return in_hour <= 23 && in_minute <= 59 && in_second <= 61 && in_fraction < NANOS_PER_SECOND;
    }

    std::string TDWTime::ToString(short in_precision, bool in_keepZeroFraction) const
    {
        char text[MAX_TIME_TEXT];
        // WriteTimeText fills the buffer while the arguments are evaluated, before the string
        // constructor copies from it.
        return std::string(
            text, WriteTimeText(hour, minute, second, fraction, in_precision, in_keepZeroFraction, text));
    }

    bool TDWTime::operator==(const TDWTime& in_other) const
    {
        return Key(*this) == Key(in_other);
    }

    bool TDWTime::operator!=(const TDWTime& in_other) const
    {
        return !(*this == in_other);
    }

    bool TDWTime::operator<(const TDWTime& in_other) const
    {
        return Key(*this) < Key(in_other);
    }

    bool TDWTime::operator<=(const TDWTime& in_other) const
    {
        // Key covers all four fields, so "not greater" is the same as "less or equal".
        return !(in_other < *this);
    }

    bool TDWTime::operator>(const TDWTime& in_other) const
    {
        return in_other < *this;
    }

    bool TDWTime::operator>=(const TDWTime& in_other) const
    {
        return !(*this < in_other);
    }

    TDWHourSecondInterval TDWTime::operator-(const TDWTime& in_other) const
    {
        auto nanos = [](const TDWTime& in_time) {
            // The LL constants carry the sum out in 64 bits; a day in nanoseconds, about 8.6e13,
            // would not fit in 32.
            return ((in_time.hour * 60LL + in_time.minute) * 60LL + in_time.second) * NANOS_PER_SECOND
                   + in_time.fraction;
        };
        const long long difference = nanos(*this) - nanos(in_other);
        // The sign is taken off before dividing, so that all fields come from a positive number.
        // For 01:00:00 - 02:30:00.5 the magnitude is 5,400.5 seconds: hour 1, minute 1800 / 60 =
        // 30, second 0, fraction 500,000,000, negative.
        const unsigned long long magnitude = static_cast<unsigned long long>(difference < 0 ? -difference : difference);
        const unsigned long long seconds = magnitude / NANOS_PER_SECOND;

        TDWHourSecondInterval result;
        result.Hour = static_cast<unsigned int>(seconds / 3600);
        result.Minute = static_cast<unsigned int>(seconds % 3600 / 60);
        result.Second = static_cast<unsigned int>(seconds % 60);
        result.Fraction = static_cast<unsigned int>(magnitude % NANOS_PER_SECOND);
        // Equal times give false, so a zero difference has no sign.
        result.IsNegative = difference < 0;
        return result;
    }
}
}
