/*
 * Describes the minute-to-second interval, with its fraction, to the algorithms in Interval. The
 * constructor, Validate and ToString hold no logic of their own: they hand over the fields or the
 * object, and Shape supplies the layout those algorithms work from.
 */
#include "typeddata/TDWMinuteSecondInterval.h"

#include "support/Trace.h"
#include "typeddata/IntervalAlgorithms.h"

KOLVO_TRACE_FILE("typeddata/TDWMinuteSecondInterval");

namespace Kolvo
{
namespace Support
{
    namespace Interval
    {
        template <>
        struct Shape<TDWMinuteSecondInterval>
        {
            // Minute and second; the fraction follows them in MEMBERS but is not counted here.
            static constexpr size_t FIELDS = 2;
            static constexpr bool HAS_FRACTION = true;
            static constexpr unsigned int TDWMinuteSecondInterval::*MEMBERS[] = { &TDWMinuteSecondInterval::Minute,
                                                                                  &TDWMinuteSecondInterval::Second,
                                                                                  &TDWMinuteSecondInterval::Fraction };
            // In seconds, matching the first two entries of MEMBERS: 3:07 is 3 * 60 + 7 = 187.
            static constexpr unsigned long long UNITS[] = { 60, 1 };
            static constexpr char SEPARATORS[] = ":.";
            static constexpr SupportErrorType VALUE_ERROR = ZV_ERR_INVALID_MINUTESECOND_INTERVAL_VALUE;
            static constexpr const char* FILE = kolvo_trace_src;
            static constexpr bool SINGLE_FIELD = false;
            // True for this type, while the hour-to-minute, hour-to-second, second and
            // single-field shapes have false. Keep the difference in mind when copying one shape
            // from another.
            static constexpr bool CHECK_BEFORE_EXACT_PRODUCT = true;
        };
    }

    TDWMinuteSecondInterval::TDWMinuteSecondInterval(unsigned int in_minute,
                                                     unsigned int in_second,
                                                     unsigned int in_fraction,
                                                     bool in_isNegative) :
        Minute(in_minute), Second(in_second), Fraction(in_fraction), IsNegative(in_isNegative)
    {
        Interval::CheckFields(*this);
    }

    bool TDWMinuteSecondInterval::Validate(unsigned int in_minute, unsigned int in_second, unsigned int in_fraction)
    {
        // The braced values must follow the order of MEMBERS, with the fraction last.
        return Interval::Validate<TDWMinuteSecondInterval>({ in_minute, in_second, in_fraction });
    }

    std::string TDWMinuteSecondInterval::ToString(unsigned short in_fractionPrecision) const
    {
        return Interval::ToString(*this, in_fractionPrecision);
    }

    KOLVO_INTERVAL_WITH_SECONDS_DEFINITIONS(TDWMinuteSecondInterval)
}
}
