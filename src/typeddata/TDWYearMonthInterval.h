// The value of INTERVAL YEAR TO MONTH: text years-months, as '1-02'.
#ifndef KOLVO_TYPEDDATA_TDWYEARMONTHINTERVAL_H
#define KOLVO_TYPEDDATA_TDWYEARMONTHINTERVAL_H

#include "typeddata/IntervalMembers.h"

namespace Kolvo
{
namespace Support
{
    class TDWYearMonthInterval
    {
    public:
        KOLVO_INTERVAL_WITHOUT_SECONDS_MEMBERS(TDWYearMonthInterval)

        // Throws "InvalidYearMonthIntervalValue" when the value is not valid; a zero has no sign.
        TDWYearMonthInterval(unsigned int in_year, unsigned int in_month, bool in_isNegative);
        static bool Validate(unsigned int in_year, unsigned int in_month);

        unsigned int Year = 0;
        unsigned int Month = 0;
        bool IsNegative = false;
    };

    static_assert(sizeof(TDWYearMonthInterval) == 12, "TDWYearMonthInterval record");
}
}

#endif
