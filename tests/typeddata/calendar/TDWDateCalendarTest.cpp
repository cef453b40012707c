// Every date from -9999-01-01 to 9999-12-31 against std::chrono's proleptic
// Gregorian calendar. The date value has no year 0 and applies the leap rule
// to the signed year, which is chrono's calendar without its year 0: a chrono
// date of a negative year lies 366 days (chrono's leap year 0) further from
// the dates of positive years than the same date of the value.
#include "typeddata/TDWDate.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <string>

using Kolvo::Support::TDWDate;
namespace chrono = std::chrono;

namespace KolvoValueTest
{
namespace
{
    chrono::year_month_day Civil(const TDWDate& in_date)
    {
        return chrono::year(in_date.year) / chrono::month(in_date.month) / chrono::day(in_date.day);
    }

    TDWDate FromCivil(const chrono::year_month_day& in_date)
    {
        return TDWDate(static_cast<short>(static_cast<int>(in_date.year())),
                       static_cast<unsigned short>(static_cast<unsigned int>(in_date.month())),
                       static_cast<unsigned short>(static_cast<unsigned int>(in_date.day())));
    }

    // Days from 1899-12-30 in the value's calendar.
    long long SerialOf(const chrono::year_month_day& in_date)
    {
        constexpr chrono::sys_days epoch = chrono::year(1899) / chrono::December / 30;
        const long long days = (chrono::sys_days(in_date) - epoch).count();
        return (in_date.year() < chrono::year(0)) ? days + 366 : days;
    }

    chrono::year_month_day Next(const chrono::year_month_day& in_date)
    {
        const chrono::year_month_day next(chrono::sys_days(in_date) + chrono::days(1));
        return (next.year() == chrono::year(0)) ? chrono::year(1) / chrono::January / 1 : next;
    }

    // The first disagreement, if any; gtest's assertions cost too much per day.
    std::string Check(bool in_holds, const TDWDate& in_date, const char* in_what)
    {
        return in_holds ? std::string() : in_date.ToString() + ": " + in_what;
    }

    TEST(TDWDateCalendarTest, EveryDayOfTheRange)
    {
        const TDWDate epoch(1899, 12, 30);
        const chrono::year_month_day last = chrono::year(9999) / chrono::December / 31;
        chrono::year_month_day day = chrono::year(-9999) / chrono::January / 1;
        long long expectedSerial = SerialOf(day);
        TDWDate date(-9999, 1, 1);
        long long count = 0;
        std::string failure;
        while (failure.empty())
        {
            failure = Check(date.IsValid() && Civil(date) == day, date, "not chrono's day");
            if (failure.empty())
            {
                failure = Check(static_cast<double>(expectedSerial) == date - epoch, date, "serial");
            }
            // The text of the month ends, which the fixed widths meet first.
            if (failure.empty() && (1 == date.day || date.day >= 28))
            {
                char text[40];
                std::snprintf(text, sizeof(text), "%s%04d-%02u-%02u", date.year < 0 ? "-" : "", std::abs(date.year),
                              static_cast<unsigned int>(date.month), static_cast<unsigned int>(date.day));
                failure = Check(text == date.ToString() && date == TDWDate(text, true), date, "text");
            }
            ++count;
            if (day == last)
            {
                break;
            }
            const TDWDate next = date + 1;
            day = Next(day);
            ++expectedSerial;
            if (failure.empty())
            {
                failure = Check(SerialOf(day) == expectedSerial, date, "next day");
            }
            date = next;
        }
        EXPECT_EQ("", failure);
        // 9999 positive and 9999 negative years.
        EXPECT_EQ(2 * ((chrono::sys_days(last) - chrono::sys_days(chrono::year(1) / 1 / 1)).count() + 1), count);
    }

    TEST(TDWDateCalendarTest, LongJumpsAgreeWithChrono)
    {
        std::mt19937_64 random(20240229);
        const long long first = SerialOf(chrono::year(-9999) / chrono::January / 1);
        const long long last = SerialOf(chrono::year(9999) / chrono::December / 31);
        std::uniform_int_distribution<long long> serials(first, last);
        constexpr chrono::sys_days epoch = chrono::year(1899) / chrono::December / 30;
        auto civilOf = [&](long long serial) {
            chrono::year_month_day civil(epoch + chrono::days(serial));
            if (civil.year() <= chrono::year(0))
            {
                civil = chrono::year_month_day(epoch + chrono::days(serial - 366));
            }
            return civil;
        };
        for (int i = 0; i < 20000; ++i)
        {
            const long long from = serials(random);
            const long long to = serials(random);
            const TDWDate start = FromCivil(civilOf(from));
            const TDWDate end = FromCivil(civilOf(to));
            ASSERT_EQ(end, start + (to - from)) << start.ToString() << " + " << (to - from);
            ASSERT_EQ(start, end - (to - from));
            ASSERT_EQ(static_cast<double>(to - from), end - start);
            ASSERT_EQ(from < to, start < end);
        }
    }
}
}
