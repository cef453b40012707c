/*
 * Ties days, hours and minutes to the shared interval code: Shape lists the members with their
 * weights and separators, and construction and Validate go through the Interval templates for this
 * type.
 */
#include "typeddata/TDWDayMinuteInterval.h"

#include "support/Trace.h"
#include "typeddata/IntervalAlgorithms.h"

KOLVO_TRACE_FILE("typeddata/TDWDayMinuteInterval");

namespace Kolvo
{
namespace Support
{
    namespace Interval
    {
        // Stands ahead of the code that uses the templates, because C++ wants an explicit
        // specialization declared before a use that would instantiate it.
        template <>
        struct Shape<TDWDayMinuteInterval>
        {
            static constexpr size_t FIELDS = 3;
            static constexpr bool HAS_FRACTION = false;
            static constexpr unsigned int TDWDayMinuteInterval::*MEMBERS[] = { &TDWDayMinuteInterval::Day,
                                                                               &TDWDayMinuteInterval::Hour,
                                                                               &TDWDayMinuteInterval::Minute };
            // Weights in minutes: 1 day, 2 hours and 3 minutes make 1440 + 120 + 3 = 1563.
            static constexpr unsigned long long UNITS[] = { 1440, 60, 1 };
            static constexpr char SEPARATORS[] = " :";
            static constexpr SupportErrorType VALUE_ERROR = ZV_ERR_INVALID_DAYMINUTE_INTERVAL_VALUE;
            static constexpr const char* FILE = kolvo_trace_src;
            static constexpr bool SINGLE_FIELD = false;
            static constexpr bool CHECK_BEFORE_EXACT_PRODUCT = false;
        };
    }

    TDWDayMinuteInterval::TDWDayMinuteInterval(unsigned int in_day,
                                               unsigned int in_hour,
                                               unsigned int in_minute,
                                               bool in_isNegative) :
        Day(in_day), Hour(in_hour), Minute(in_minute), IsNegative(in_isNegative)
    {
        Interval::CheckFields(*this);
    }

    bool TDWDayMinuteInterval::Validate(unsigned int in_day, unsigned int in_hour, unsigned int in_minute)
    {
        // The values follow the order of MEMBERS; the sign is not passed, so it has no part in the
        // answer.
        return Interval::Validate<TDWDayMinuteInterval>({ in_day, in_hour, in_minute });
    }

    KOLVO_INTERVAL_WITHOUT_SECONDS_DEFINITIONS(TDWDayMinuteInterval)
    KOLVO_INTERVAL_TOTAL_PRODUCT_DEFINITIONS(TDWDayMinuteInterval)
}
}
