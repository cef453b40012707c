// The value of INTERVAL HOUR TO MINUTE: text hours:minutes, as '25:07' (the leading hours are not limited to 23).
#ifndef KOLVO_TYPEDDATA_TDWHOURMINUTEINTERVAL_H
#define KOLVO_TYPEDDATA_TDWHOURMINUTEINTERVAL_H

#include "typeddata/IntervalMembers.h"

namespace Kolvo
{
namespace Support
{
    class TDWHourMinuteInterval
    {
    public:
        KOLVO_INTERVAL_WITHOUT_SECONDS_MEMBERS(TDWHourMinuteInterval)

        // Throws "InvalidHourMinuteIntervalValue" when the value is not valid; a zero has no sign.
        TDWHourMinuteInterval(unsigned int in_hour, unsigned int in_minute, bool in_isNegative);
        static bool Validate(unsigned int in_hour, unsigned int in_minute);

        unsigned int Hour = 0;
        unsigned int Minute = 0;
        bool IsNegative = false;
    };

    static_assert(sizeof(TDWHourMinuteInterval) == 12, "TDWHourMinuteInterval record");
}
}

#endif
