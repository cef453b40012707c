/*
 * Describes the hour-to-minute interval to the algorithms in Interval: which members hold its
 * fields, what each is worth and what separates them. The constructor and Validate only pass the
 * fields on to those algorithms, which are told about the type through Shape.
 */
#include "typeddata/TDWHourMinuteInterval.h"

#include "support/Trace.h"
#include "typeddata/IntervalAlgorithms.h"

KOLVO_TRACE_FILE("typeddata/TDWHourMinuteInterval");

namespace Kolvo
{
namespace Support
{
    namespace Interval
    {
        // This specialization has to stand before the first use of Shape for this type, so it
        // precedes the constructor and the macros.
        template <>
        struct Shape<TDWHourMinuteInterval>
        {
            static constexpr size_t FIELDS = 2;
            static constexpr bool HAS_FRACTION = false;
            static constexpr unsigned int TDWHourMinuteInterval::*MEMBERS[] = { &TDWHourMinuteInterval::Hour,
                                                                                &TDWHourMinuteInterval::Minute };
            // In minutes, in the order of MEMBERS: 25:07 is 25 * 60 + 7 = 1507.
            static constexpr unsigned long long UNITS[] = { 60, 1 };
            static constexpr char SEPARATORS[] = ":";
            static constexpr SupportErrorType VALUE_ERROR = ZV_ERR_INVALID_HOURMINUTE_INTERVAL_VALUE;
            static constexpr const char* FILE = kolvo_trace_src;
            static constexpr bool SINGLE_FIELD = false;
            static constexpr bool CHECK_BEFORE_EXACT_PRODUCT = false;
        };
    }

    TDWHourMinuteInterval::TDWHourMinuteInterval(unsigned int in_hour, unsigned int in_minute, bool in_isNegative) :
        Hour(in_hour), Minute(in_minute), IsNegative(in_isNegative)
    {
        Interval::CheckFields(*this);
    }

    bool TDWHourMinuteInterval::Validate(unsigned int in_hour, unsigned int in_minute)
    {
        return Interval::Validate<TDWHourMinuteInterval>({ in_hour, in_minute });
    }

    KOLVO_INTERVAL_WITHOUT_SECONDS_DEFINITIONS(TDWHourMinuteInterval)
    KOLVO_INTERVAL_TOTAL_PRODUCT_DEFINITIONS(TDWHourMinuteInterval)
}
}
