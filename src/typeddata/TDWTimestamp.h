// The value of SQL TIMESTAMP: a date of TDWDate's calendar and a time with a
// fraction in nanoseconds, with the layout of SQL_TIMESTAMP_STRUCT.
#ifndef KOLVO_TYPEDDATA_TDWTIMESTAMP_H
#define KOLVO_TYPEDDATA_TDWTIMESTAMP_H

#include <sqltypes.h>

#include <cstddef>
#include <string>

namespace Kolvo
{
namespace Support
{
    class kolvo_wstring;

    class TDWTimestamp
    {
    public:
        // 1900-01-01 00:00:00.0.
        TDWTimestamp();

        // Throws "InvalidDatetimeValue" when the fields are out of range.
        TDWTimestamp(
            short in_year,
            unsigned short in_month,
            unsigned short in_day,
            unsigned short in_hour,
            unsigned short in_minute,
            unsigned short in_second,
            unsigned int in_fraction);

        // Parses the text; with in_throwOnError a malformed text or a value
        // out of range throws.
        TDWTimestamp(const char* in_text, bool in_throwOnError);
        TDWTimestamp(const char* in_text, size_t in_length, bool in_throwOnError);
        TDWTimestamp(const std::string& in_text, bool in_throwOnError);
        TDWTimestamp(const kolvo_wstring& in_text, bool in_throwOnError);

        // [-]YYYY-MM-DD[ hh:mm:ss[.f...]], or hh:mm:ss[.f...] alone on today's
        // local date; the form only. A failure throws with in_throwOnError,
        // else leaves the unparsable marker (year 32767, every other field
        // with all bits set). A date alone keeps the time fields.
        void Set(const char* in_text, bool in_throwOnError);
        void Set(const char* in_text, size_t in_length, bool in_throwOnError);
        void Set(const std::string& in_text, bool in_throwOnError);
        void Set(const kolvo_wstring& in_text, bool in_throwOnError);

        // Reads a text known to be [-]YYYY-MM-DD hh:mm:ss[.f...] from its fixed
        // positions without any test; a text shorter than that leaves the
        // unparsable marker.
        void UncheckedSet(const char* in_text, size_t in_length);

        bool IsValid() const;
        static bool Validate(const TDWTimestamp& in_value);

        // The date, a blank and the time as TDWTime writes it; the precision
        // is clamped to 0..9.
        std::string ToString(short in_precision, bool in_keepZeroFraction) const;
        // The same with a NUL into a buffer of in_precision + 23 bytes (32
        // when the precision exceeds 9); returns the length without the NUL.
        size_t ToCharArray(char* out_buffer, short in_precision, bool in_keepZeroFraction) const;
        // The same in a new array that the caller deletes with delete[].
        char* ToCharArray(short in_precision, bool in_keepZeroFraction) const;

        bool operator==(const TDWTimestamp& in_other) const;
        bool operator!=(const TDWTimestamp& in_other) const;
        bool operator<(const TDWTimestamp& in_other) const;
        bool operator<=(const TDWTimestamp& in_other) const;
        bool operator>(const TDWTimestamp& in_other) const;
        bool operator>=(const TDWTimestamp& in_other) const;

        // Moves the date part; the time part stays. An invalid date part
        // throws "InvalidDatetimeValue", a result beyond the years
        // "InvalidDateValue".
        TDWTimestamp operator+(long long in_days) const;
        TDWTimestamp operator-(long long in_days) const;
        // The days between the date parts; the times do not count.
        double operator-(const TDWTimestamp& in_other) const;
        // Negates the year in place; throws "InvalidTimestampValue" when the
        // result is not valid.
        TDWTimestamp& operator-();

        short year;
        unsigned short month;
        unsigned short day;
        unsigned short hour;
        unsigned short minute;
        unsigned short second;
        unsigned int fraction;

        // Today's date in the local time zone, read anew at each call; the
        // time fields stay.
        void SetToToday();

    private:
        void SetToUnparsable();
    };

    static_assert(sizeof(TDWTimestamp) == 16 && sizeof(TDWTimestamp) == sizeof(SQL_TIMESTAMP_STRUCT),
                  "TDWTimestamp record");
    static_assert(offsetof(TDWTimestamp, hour) == offsetof(SQL_TIMESTAMP_STRUCT, hour)
                      && offsetof(TDWTimestamp, second) == offsetof(SQL_TIMESTAMP_STRUCT, second)
                      && offsetof(TDWTimestamp, fraction) == offsetof(SQL_TIMESTAMP_STRUCT, fraction),
                  "TDWTimestamp record");
}
}

#endif
