// The value of the single-field intervals YEAR, MONTH, DAY, HOUR and MINUTE:
// text [+|-]digits. The unit is the holder's SQL or C type, not stored here,
// and a MONTH value is not limited to 11.
#ifndef KOLVO_TYPEDDATA_TDWSINGLEFIELDINTERVAL_H
#define KOLVO_TYPEDDATA_TDWSINGLEFIELDINTERVAL_H

#include "typeddata/IntervalMembers.h"

namespace Kolvo
{
namespace Support
{
    class TDWSingleFieldInterval
    {
    public:
        KOLVO_INTERVAL_WITHOUT_SECONDS_MEMBERS(TDWSingleFieldInterval)

        // Throws "InvalidSingleFieldIntervalValue" above 999,999,999; a zero has no sign.
        TDWSingleFieldInterval(unsigned int in_value, bool in_isNegative);
        static bool Validate(unsigned int in_value);

        unsigned int Value = 0;
        bool IsNegative = false;
    };

    static_assert(sizeof(TDWSingleFieldInterval) == 8, "TDWSingleFieldInterval record");
}
}

#endif
