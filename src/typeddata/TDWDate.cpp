/*
 * Does calendar arithmetic on SQL dates by turning year, month and day into a day number counted
 * from 0001-01-01 (SerialOf) and back again (CivilFrom). Reading and checking are separate steps:
 * Set accepts digits in the right form, and Validate decides whether they make a date. Shift
 * carries the additions and subtractions of days; it tests the date first and the target day
 * number before the fields are written, so a failed shift leaves the date as it was. Differences
 * subtract two day numbers, while the comparisons work on the bare fields without a validity test.
 */
#include "typeddata/TDWDate.h"

#include "support/Trace.h"
#include "support/kolvo_wstring.h"
#include "typeddata/DatetimeText.h"
#include "typeddata/TextForms.h"
#include "typeddata/ValueErrors.h"

#include <cstring>
#include <tuple>

KOLVO_TRACE_FILE("typeddata/TDWDate");

namespace Kolvo
{
namespace Support
{
    const unsigned short TDWDate::MONTH_DAYS[13] = { 0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    const unsigned short TDWDate::MONTH_DAYS_LEAP[13] = { 0, 31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };

    namespace
    {
        // Days before the first of each month.
        constexpr unsigned short DAYS_BEFORE_MONTH[13] = {
            0, 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334
        };
        // Entry 0 is filler, so a month number indexes the table directly; from March on the
        // entries are one higher than in a common year.
        constexpr unsigned short DAYS_BEFORE_MONTH_LEAP[13] = {
            0, 0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335
        };

        constexpr short MIN_YEAR = -9999;
        constexpr short MAX_YEAR = 9999;

        // The unparsable marker.
        constexpr short BAD_YEAR = 32767;
        // Fails Validate, since a month of 65535 has 0 days; BAD_YEAR fails it too, lying above
        // MAX_YEAR.
        constexpr unsigned short BAD_FIELD = 65535;

        constexpr bool IsLeap(long long in_year)
        {
            // A remainder is 0 for a negative year exactly when it is 0 for the positive one, so
            // -4 and 4 agree. 1900 fails on the hundreds, 2000 passes on the 400.
            return (in_year % 4 == 0 && in_year % 100 != 0) || in_year % 400 == 0;
        }

        // Leap years among 1 .. n. The day arithmetic runs in T: 64 bits
        // for dates, 128 for the text of a sum far beyond the range.
        template <typename T>
        constexpr T LeapsThrough(T in_n)
        {
            // For 1999 this is 499 - 19 + 4 = 484.
            return in_n / 4 - in_n / 100 + in_n / 400;
        }

        // Days from 0001-01-01 to the first of January of the year; negative
        // years mirror the positive ones (the leap rule is symmetric), and
        // there is no year 0.
        template <typename T>
        constexpr T DaysBeforeYear(T in_year)
        {
            if (in_year > 0)
            {
                // Counts the full years before this one: 2000 gives 365 * 1999 + 484 = 730119.
                return 365 * (in_year - 1) + LeapsThrough(in_year - 1);
            }
            // A negative year counts itself as well, because its first of January lies that many
            // whole years before 0001-01-01: -1 gives -365, and -4 gives -(1460 + 1) = -1461.
            const T back = -in_year;
            return -(365 * back + LeapsThrough(back));
        }

        // Days from 0001-01-01 of a date with a month of 1 to 12.
        constexpr long long SerialOf(long long in_year, unsigned int in_month, unsigned int in_day)
        {
            const unsigned short* before = IsLeap(in_year) ? DAYS_BEFORE_MONTH_LEAP : DAYS_BEFORE_MONTH;
            // The month indexes the table untested, so Shift and the date difference call IsValid
            // first. 2000-03-01 gives 730119 + 60 + 1 - 1 = 730179.
            return DaysBeforeYear(in_year) + before[in_month] + in_day - 1;
        }

        // The date of a day number; the year may lie outside the range
        // (for the error text of an overflowing sum).
        template <typename T>
        void CivilFrom(T in_serial, long long& out_year, unsigned int& out_month, unsigned int& out_day)
        {
            // A first guess within a year or two, then the exact year.
            T year = in_serial * 400 / 146097;
            // 400 years have 146097 days. Day 0 belongs to year 1, hence the added one from day 0
            // on; a small negative day number is truncated to 0, which is no year and becomes -1
            // below.
            year += (in_serial >= 0) ? 1 : 0;
            if (0 == year)
            {
                year = (in_serial >= 0) ? 1 : -1;
            }
            auto next = [](T y) { return (y == -1) ? static_cast<T>(1) : y + 1; };
            auto previous = [](T y) { return (y == 1) ? static_cast<T>(-1) : y - 1; };
            // The guess may be late or early, so both directions are walked, stepping over year 0.
            // For day 730179 the guess 1999 + 1 = 2000 is already exact.
            while (DaysBeforeYear(year) > in_serial)
            {
                year = previous(year);
            }
            while (DaysBeforeYear(next(year)) <= in_serial)
            {
                year = next(year);
            }
            unsigned int dayOfYear = static_cast<unsigned int>(in_serial - DaysBeforeYear(year));
            // Leap years repeat every 400 years, so the remainder gives the same answer and fits
            // 64 bits even when T is wider.
            const unsigned short* days = IsLeap(static_cast<long long>(year % 400)) ? TDWDate::MONTH_DAYS_LEAP
                                                                                     : TDWDate::MONTH_DAYS;
            unsigned int month = 1;
            // The day of the year counts from 0 here: day 60 of 2000 loses 31 and 29, which leaves
            // 0 in month 3, the first of March.
            while (month < 12 && dayOfYear >= days[month])
            {
                dayOfYear -= days[month];
                ++month;
            }
            out_year = static_cast<long long>(year);
            out_month = month;
            out_day = dayOfYear + 1;
        }

        std::string DateText(long long in_year, unsigned int in_month, unsigned int in_day)
        {
            char text[MAX_DATE_TEXT];
            return std::string(text, WriteDateText(in_year, in_month, in_day, text));
        }

        kolvo_wstring DateParameter(long long in_year, unsigned int in_month, unsigned int in_day)
        {
            return kolvo_wstring(DateText(in_year, in_month, in_day));
        }

        // The two bounds come to -3652059 and 3652058, so the product with 400 in CivilFrom fits
        // 64 bits for a day number within them.
        constexpr long long FIRST_DAY = SerialOf(MIN_YEAR, 1, 1);
        constexpr long long LAST_DAY = SerialOf(MAX_YEAR, 12, 31);
        // 1899-12-30, day 0 of the serial that date differences use.
        constexpr long long SERIAL_EPOCH = SerialOf(1899, 12, 30);
        // 1900 is not a leap year, so the first of March lies 59 days after the first of January.
        static_assert(SerialOf(1900, 1, 1) - SERIAL_EPOCH == 2 && SerialOf(1900, 3, 1) - SERIAL_EPOCH == 61, "serial");
        static_assert(SerialOf(1, 1, 1) == 0 && SerialOf(-1, 12, 31) == -1, "no year 0");
    }

    TDWDate::TDWDate() : year(1900), month(1), day(1)
    {
    }

    TDWDate::TDWDate(short in_year, unsigned short in_month, unsigned short in_day) :
        year(in_year), month(in_month), day(in_day)
    {
        if (!IsValid())
        {
            KOLVO_THROW_VALUE_ERROR(ZV_ERR_INVALID_DATETIME_VALUE);
        }
    }

    TDWDate::TDWDate(const char* in_text, size_t in_length, bool in_throwOnError) : TDWDate()
    {
        Set(in_text, in_length, in_throwOnError);
        // Set tests the form alone, so a text such as 2023-02-30 gets through it and is caught
        // here.
        if (in_throwOnError && !IsValid())
        {
            KOLVO_THROW_VALUE_ERROR(ZV_ERR_INVALID_DATE_VALUE, TextParameter(in_text, in_length));
        }
    }

    KOLVO_TEXT_FORMS(TDWDate)

    void TDWDate::Set(const char* in_text, size_t in_length, bool in_throwOnError)
    {
        SupportErrorType error = ZV_ERR_INVALID_DATE_FORMAT;
        if (nullptr != in_text)
        {
            const size_t sign = (in_length > 0 && '-' == in_text[0]) ? 1 : 0;
            // The length is tested before the hyphens are read, which keeps the indexes inside the
            // text; a leading minus moves them by one.
            if (in_length == 10 + sign && '-' == in_text[sign + 4] && '-' == in_text[sign + 7])
            {
                // Read into locals first, so that a failure that throws leaves the old date in
                // place.
                unsigned int fields[3];
                if (ReadDigitField(in_text + sign, 4, fields[0]) && ReadDigitField(in_text + sign + 5, 2, fields[1])
                    && ReadDigitField(in_text + sign + 8, 2, fields[2]))
                {
                    year = static_cast<short>(sign ? -static_cast<int>(fields[0]) : static_cast<int>(fields[0]));
                    month = static_cast<unsigned short>(fields[1]);
                    day = static_cast<unsigned short>(fields[2]);
                    return;
                }
                // Length and hyphens fit but a field could not be read, so the error changes from
                // format to value.
                error = ZV_ERR_INVALID_DATE_VALUE;
            }
        }
        if (in_throwOnError)
        {
            KOLVO_THROW_VALUE_ERROR(error, TextParameter(in_text, in_length));
        }
        year = BAD_YEAR;
        month = BAD_FIELD;
        day = BAD_FIELD;
    }

    bool TDWDate::IsValid() const
    {
        return Validate(year, month, day);
    }

    bool TDWDate::Validate(short in_year, unsigned short in_month, unsigned short in_day)
    {
        // A month outside 1 to 12 needs no test of its own: GetNumberDays gives 0 for it, and no
        // day from 1 on is that small.
        return in_year != 0 && in_year >= MIN_YEAR && in_year <= MAX_YEAR && in_day >= 1
               && in_day <= GetNumberDays(in_year, in_month);
    }

    bool TDWDate::IsLeapYear(short in_year)
    {
        return IsLeap(in_year);
    }

    unsigned short TDWDate::GetNumberDays(short in_year, unsigned short in_month)
    {
        if (in_month < 1 || in_month > 12)
        {
            return 0;
        }
        return IsLeap(in_year) ? MONTH_DAYS_LEAP[in_month] : MONTH_DAYS[in_month];
    }

    std::string TDWDate::ToString() const
    {
        return DateText(year, month, day);
    }

    bool TDWDate::operator==(const TDWDate& in_other) const
    {
        return year == in_other.year && month == in_other.month && day == in_other.day;
    }

    bool TDWDate::operator!=(const TDWDate& in_other) const
    {
        return !(*this == in_other);
    }

    bool TDWDate::operator<(const TDWDate& in_other) const
    {
        // The year is signed, so -5 sorts before 3; the unparsable marker sorts after every valid
        // date.
        return std::tie(year, month, day) < std::tie(in_other.year, in_other.month, in_other.day);
    }

    bool TDWDate::operator<=(const TDWDate& in_other) const
    {
        return !(in_other < *this);
    }

    bool TDWDate::operator>(const TDWDate& in_other) const
    {
        return in_other < *this;
    }

    bool TDWDate::operator>=(const TDWDate& in_other) const
    {
        return !(*this < in_other);
    }

    void TDWDate::Shift(__int128 in_days)
    {
        if (!IsValid())
        {
            KOLVO_THROW_VALUE_ERROR(ZV_ERR_INVALID_DATE_VALUE, kolvo_wstring(ToString()));
        }
        // 128 bits hold the sum even when AddDays passes a count close to the 64-bit limit.
        const __int128 target = SerialOf(year, month, day) + in_days;
        long long resultYear = 0;
        unsigned int resultMonth = 0;
        unsigned int resultDay = 0;
        if (target < FIRST_DAY || target > LAST_DAY)
        {
            // Worked out for the error text alone: 9999-12-31 plus 1 day reports the first of
            // January of year 10000.
            CivilFrom(target, resultYear, resultMonth, resultDay);
            KOLVO_THROW_VALUE_ERROR(ZV_ERR_INVALID_DATE_VALUE, DateParameter(resultYear, resultMonth, resultDay));
        }
        CivilFrom(static_cast<long long>(target), resultYear, resultMonth, resultDay);
        year = static_cast<short>(resultYear);
        month = static_cast<unsigned short>(resultMonth);
        day = static_cast<unsigned short>(resultDay);
    }

    TDWDate TDWDate::operator+(long long in_days) const
    {
        TDWDate result(*this);
        result.Shift(in_days);
        return result;
    }

    TDWDate TDWDate::operator-(long long in_days) const
    {
        TDWDate result(*this);
        // Widened before the negation, because the smallest long long has no positive counterpart
        // in 64 bits.
        result.Shift(-static_cast<__int128>(in_days));
        return result;
    }

    TDWDate& TDWDate::AddDays(unsigned long long in_days)
    {
        Shift(in_days);
        return *this;
    }

    TDWDate& TDWDate::SubtractDays(unsigned long long in_days)
    {
        // Negating the unsigned count itself would wrap around and turn a small step back into a
        // huge step forward.
        Shift(-static_cast<__int128>(in_days));
        return *this;
    }

    double TDWDate::operator-(const TDWDate& in_other) const
    {
        for (const TDWDate* date : { this, &in_other })
        {
            if (!date->IsValid())
            {
                KOLVO_THROW_VALUE_ERROR(ZV_ERR_INVALID_DATE_VALUE, kolvo_wstring(date->ToString()));
            }
        }
        // The epoch cancels out in the result: 1900-03-01 minus 1900-01-01 is 61 - 2 = 59. A
        // double holds numbers of this size exactly.
        const long long first = SerialOf(year, month, day) - SERIAL_EPOCH;
        const long long second = SerialOf(in_other.year, in_other.month, in_other.day) - SERIAL_EPOCH;
        return static_cast<double>(first) - static_cast<double>(second);
    }

    TDWDate& TDWDate::operator-()
    {
        year = static_cast<short>(-year);
        // Range and leap rule are the same for both signs, so a valid date stays valid, 29
        // February included; the test catches a date that was already invalid.
        if (!IsValid())
        {
            KOLVO_THROW_VALUE_ERROR(ZV_ERR_INVALID_DATE_VALUE, kolvo_wstring(ToString()));
        }
        return *this;
    }
}
}
