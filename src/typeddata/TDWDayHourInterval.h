// The value of INTERVAL DAY TO HOUR: text days, a blank and hours, as '3 04'.
#ifndef KOLVO_TYPEDDATA_TDWDAYHOURINTERVAL_H
#define KOLVO_TYPEDDATA_TDWDAYHOURINTERVAL_H

#include "typeddata/IntervalMembers.h"

namespace Kolvo
{
namespace Support
{
    class TDWDayHourInterval
    {
    public:
        KOLVO_INTERVAL_WITHOUT_SECONDS_MEMBERS(TDWDayHourInterval)

        // Throws "InvalidDayHourIntervalValue" when the value is not valid; a zero has no sign.
        TDWDayHourInterval(unsigned int in_day, unsigned int in_hour, bool in_isNegative);
        static bool Validate(unsigned int in_day, unsigned int in_hour);

        unsigned int Day = 0;
        unsigned int Hour = 0;
        bool IsNegative = false;
    };

    static_assert(sizeof(TDWDayHourInterval) == 12, "TDWDayHourInterval record");
}
}

#endif
