// The value of SQL TIME: hour, minute, second (up to 61 for leap seconds)
// and a fraction in nanoseconds.
#ifndef KOLVO_TYPEDDATA_TDWTIME_H
#define KOLVO_TYPEDDATA_TDWTIME_H

#include <cstddef>
#include <string>

namespace Kolvo
{
namespace Support
{
    class kolvo_wstring;
    class TDWHourSecondInterval;

    class TDWTime
    {
    public:
        // 00:00:00.0.
        TDWTime();

        // Throws "InvalidDatetimeValue" when the fields are out of range.
        TDWTime(unsigned short in_hour, unsigned short in_minute, unsigned short in_second, unsigned int in_fraction);

        // Parses the text; with in_throwOnError a malformed text or a time out
        // of range throws "InvalidTimeFormat" or "InvalidTimeValue".
        TDWTime(const char* in_text, bool in_throwOnError);
        TDWTime(const char* in_text, size_t in_length, bool in_throwOnError);
        TDWTime(const std::string& in_text, bool in_throwOnError);
        TDWTime(const kolvo_wstring& in_text, bool in_throwOnError);

        // hh:mm:ss[.fffffffff], the form only. A failure throws with
        // in_throwOnError, else leaves the unparsable marker (every field
        // with all bits set).
        void Set(const char* in_text, bool in_throwOnError);
        void Set(const char* in_text, size_t in_length, bool in_throwOnError);
        void Set(const std::string& in_text, bool in_throwOnError);
        void Set(const kolvo_wstring& in_text, bool in_throwOnError);

        bool IsValid() const;
        static bool Validate(
            unsigned short in_hour,
            unsigned short in_minute,
            unsigned short in_second,
            unsigned int in_fraction);

        // hh:mm:ss and the first in_precision (0 to 9) fraction digits, truncated;
        // a zero fraction is written only with in_keepZeroFraction.
        std::string ToString(short in_precision, bool in_keepZeroFraction) const;

        bool operator==(const TDWTime& in_other) const;
        bool operator!=(const TDWTime& in_other) const;
        bool operator<(const TDWTime& in_other) const;
        bool operator<=(const TDWTime& in_other) const;
        bool operator>(const TDWTime& in_other) const;
        bool operator>=(const TDWTime& in_other) const;

        // The distance from the other time to this one, in nanoseconds.
        TDWHourSecondInterval operator-(const TDWTime& in_other) const;

        unsigned short hour;
        unsigned short minute;
        unsigned short second;
        unsigned int fraction;
    };

    static_assert(sizeof(TDWTime) == 12 && offsetof(TDWTime, fraction) == 8, "TDWTime record");
}
}

#endif
