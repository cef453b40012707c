// The value of SQL DATE: the proleptic Gregorian calendar from -9999 to 9999
// without a year 0 (year -1 directly precedes year 1); the leap rule applies
// to the signed year number (-4 and -400 are leap years, -1 and -100 not).
// The fields have the layout of SQL_DATE_STRUCT.
#ifndef KOLVO_TYPEDDATA_TDWDATE_H
#define KOLVO_TYPEDDATA_TDWDATE_H

#include <sqltypes.h>

#include <cstddef>
#include <string>

namespace Kolvo
{
namespace Support
{
    class kolvo_wstring;

    class TDWDate
    {
    public:
        // Days of each month, entry 0 holding 0.
        static const unsigned short MONTH_DAYS[13];
        static const unsigned short MONTH_DAYS_LEAP[13];

        // 1900-01-01.
        TDWDate();

        // Throws "InvalidDatetimeValue" when the fields do not make a date.
        TDWDate(short in_year, unsigned short in_month, unsigned short in_day);

        // Parses the text; with in_throwOnError a malformed text or a date out
        // of range throws, without it the value is left as parsed (or marked
        // unparsable) and IsValid tells. A null pointer counts as length 0.
        TDWDate(const char* in_text, bool in_throwOnError);
        TDWDate(const char* in_text, size_t in_length, bool in_throwOnError);
        TDWDate(const std::string& in_text, bool in_throwOnError);
        TDWDate(const kolvo_wstring& in_text, bool in_throwOnError);

        // [-]YYYY-MM-DD, the form only: the ranges are not tested. A failure
        // throws with in_throwOnError, else leaves the unparsable marker
        // (year 32767, month and day 65535).
        void Set(const char* in_text, bool in_throwOnError);
        void Set(const char* in_text, size_t in_length, bool in_throwOnError);
        void Set(const std::string& in_text, bool in_throwOnError);
        void Set(const kolvo_wstring& in_text, bool in_throwOnError);

        bool IsValid() const;
        static bool Validate(short in_year, unsigned short in_month, unsigned short in_day);
        static bool IsLeapYear(short in_year);
        // The days of the month in that year; 0 for a month outside 1 to 12.
        static unsigned short GetNumberDays(short in_year, unsigned short in_month);

        // [-]YYYY-MM-DD.
        std::string ToString() const;

        bool operator==(const TDWDate& in_other) const;
        bool operator!=(const TDWDate& in_other) const;
        bool operator<(const TDWDate& in_other) const;
        bool operator<=(const TDWDate& in_other) const;
        bool operator>(const TDWDate& in_other) const;
        bool operator>=(const TDWDate& in_other) const;

        // Calendar arithmetic. An invalid date, or a result beyond the year
        // range, throws "InvalidDateValue".
        TDWDate operator+(long long in_days) const;
        TDWDate operator-(long long in_days) const;
        TDWDate& AddDays(unsigned long long in_days);
        TDWDate& SubtractDays(unsigned long long in_days);
        // The days from the other date to this one.
        double operator-(const TDWDate& in_other) const;
        // Negates the year in place; throws "InvalidDateValue" when the result
        // is not a date (the date is changed anyway).
        TDWDate& operator-();

        short year;
        unsigned short month;
        unsigned short day;

    private:
        // Moves by a count of days that may exceed 64 bits in between.
        void Shift(__int128 in_days);
    };

    static_assert(sizeof(TDWDate) == 6 && sizeof(TDWDate) == sizeof(SQL_DATE_STRUCT), "TDWDate record");
    static_assert(offsetof(TDWDate, month) == offsetof(SQL_DATE_STRUCT, month), "TDWDate record");
    static_assert(offsetof(TDWDate, day) == offsetof(SQL_DATE_STRUCT, day), "TDWDate record");
}
}

#endif
