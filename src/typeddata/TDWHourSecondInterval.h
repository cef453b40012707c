// The value of INTERVAL HOUR TO SECOND: text hours:minutes:seconds and an optional fraction, as '25:00:09.5'.
#ifndef KOLVO_TYPEDDATA_TDWHOURSECONDINTERVAL_H
#define KOLVO_TYPEDDATA_TDWHOURSECONDINTERVAL_H

#include "typeddata/IntervalMembers.h"

namespace Kolvo
{
namespace Support
{
    class TDWHourSecondInterval
    {
    public:
        KOLVO_INTERVAL_WITH_SECONDS_MEMBERS(TDWHourSecondInterval)

        // Throws "InvalidHourSecondIntervalValue" when a field is out of range (the fraction
        // is not tested); a zero has no sign.
        TDWHourSecondInterval(unsigned int in_hour,
                              unsigned int in_minute,
                              unsigned int in_second,
                              unsigned int in_fraction,
                              bool in_isNegative);
        // The fields are within range and the fraction below 1,000,000,000.
        static bool Validate(unsigned int in_hour,
                             unsigned int in_minute,
                             unsigned int in_second,
                             unsigned int in_fraction);

        // The fraction as '.' and exactly in_fractionPrecision characters of its
        // digits, zero-filled on the left to at least that many (ToString()
        // writes all its digits); no point for a zero fraction.
        std::string ToString(short in_fractionPrecision) const;

        unsigned int Hour = 0;
        unsigned int Minute = 0;
        unsigned int Second = 0;
        unsigned int Fraction = 0;
        bool IsNegative = false;
    };

    static_assert(sizeof(TDWHourSecondInterval) == 20, "TDWHourSecondInterval record");
}
}

#endif
