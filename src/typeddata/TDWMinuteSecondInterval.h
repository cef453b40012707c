// The value of INTERVAL MINUTE TO SECOND: text minutes:seconds and an optional fraction, as '3:07.25'.
#ifndef KOLVO_TYPEDDATA_TDWMINUTESECONDINTERVAL_H
#define KOLVO_TYPEDDATA_TDWMINUTESECONDINTERVAL_H

#include "typeddata/IntervalMembers.h"

namespace Kolvo
{
namespace Support
{
    class TDWMinuteSecondInterval
    {
    public:
        KOLVO_INTERVAL_WITH_SECONDS_MEMBERS(TDWMinuteSecondInterval)

        // Throws "InvalidMinuteSecondIntervalValue" when a field is out of range (the fraction
        // is not tested); a zero has no sign.
        TDWMinuteSecondInterval(unsigned int in_minute,
                                unsigned int in_second,
                                unsigned int in_fraction,
                                bool in_isNegative);
        // The fields are within range and the fraction below 1,000,000,000.
        static bool Validate(unsigned int in_minute, unsigned int in_second, unsigned int in_fraction);

        // The fraction as '.' and exactly in_fractionPrecision characters of its
        // digits, zero-filled on the left to at least that many (ToString()
        // writes all its digits); no point for a zero fraction.
        std::string ToString(unsigned short in_fractionPrecision) const;

        unsigned int Minute = 0;
        unsigned int Second = 0;
        unsigned int Fraction = 0;
        bool IsNegative = false;
    };

    static_assert(sizeof(TDWMinuteSecondInterval) == 16, "TDWMinuteSecondInterval record");
}
}

#endif
