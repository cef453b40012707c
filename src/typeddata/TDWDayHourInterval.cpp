/*
 * Implements the day-to-hour interval on top of the shared interval algorithms: a Shape
 * specialization describes the fields, their weights and the text form, and the constructor and
 * Validate hand their values to the templates of the Interval namespace.
 */
#include "typeddata/TDWDayHourInterval.h"

#include "support/Trace.h"
#include "typeddata/IntervalAlgorithms.h"

KOLVO_TRACE_FILE("typeddata/TDWDayHourInterval");

namespace Kolvo
{
namespace Support
{
    namespace Interval
    {
        template <>
        struct Shape<TDWDayHourInterval>
        {
            static constexpr size_t FIELDS = 2;
            static constexpr bool HAS_FRACTION = false;
            static constexpr unsigned int TDWDayHourInterval::*MEMBERS[] = { &TDWDayHourInterval::Day,
                                                                             &TDWDayHourInterval::Hour };
            // The weight of each field in hours, in the order of MEMBERS: 3 days and 4 hours make
            // 3 * 24 + 4 = 76.
            static constexpr unsigned long long UNITS[] = { 24, 1 };
            static constexpr char SEPARATORS[] = " ";
            static constexpr SupportErrorType VALUE_ERROR = ZV_ERR_INVALID_DAYHOUR_INTERVAL_VALUE;
            static constexpr const char* FILE = kolvo_trace_src;
            static constexpr bool SINGLE_FIELD = false;
            static constexpr bool CHECK_BEFORE_EXACT_PRODUCT = false;
        };
    }

    TDWDayHourInterval::TDWDayHourInterval(unsigned int in_day, unsigned int in_hour, bool in_isNegative) :
        Day(in_day), Hour(in_hour), IsNegative(in_isNegative)
    {
        // Works on the stored members, so it runs after the initializer list; when it throws, no
        // object comes into being.
        Interval::CheckFields(*this);
    }

    bool TDWDayHourInterval::Validate(unsigned int in_day, unsigned int in_hour)
    {
        return Interval::Validate<TDWDayHourInterval>({ in_day, in_hour });
    }

    KOLVO_INTERVAL_WITHOUT_SECONDS_DEFINITIONS(TDWDayHourInterval)
    KOLVO_INTERVAL_TOTAL_PRODUCT_DEFINITIONS(TDWDayHourInterval)
}
}
