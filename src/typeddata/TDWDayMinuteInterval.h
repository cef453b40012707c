// The value of INTERVAL DAY TO MINUTE: text days, a blank, hours:minutes, as '1 02:03'.
#ifndef KOLVO_TYPEDDATA_TDWDAYMINUTEINTERVAL_H
#define KOLVO_TYPEDDATA_TDWDAYMINUTEINTERVAL_H

#include "typeddata/IntervalMembers.h"

namespace Kolvo
{
namespace Support
{
    class TDWDayMinuteInterval
    {
    public:
        KOLVO_INTERVAL_WITHOUT_SECONDS_MEMBERS(TDWDayMinuteInterval)

        // Throws "InvalidDayMinuteIntervalValue" when the value is not valid; a zero has no sign.
        TDWDayMinuteInterval(unsigned int in_day, unsigned int in_hour, unsigned int in_minute, bool in_isNegative);
        static bool Validate(unsigned int in_day, unsigned int in_hour, unsigned int in_minute);

        unsigned int Day = 0;
        unsigned int Hour = 0;
        unsigned int Minute = 0;
        bool IsNegative = false;
    };

    static_assert(sizeof(TDWDayMinuteInterval) == 16, "TDWDayMinuteInterval record");
}
}

#endif
