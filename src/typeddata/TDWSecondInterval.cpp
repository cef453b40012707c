/*
 * Describes the interval of seconds with a fraction to the algorithms in Interval, which do the
 * checking and the text output for the thin methods here.
 */
#include "typeddata/TDWSecondInterval.h"

#include "support/Trace.h"
#include "typeddata/IntervalAlgorithms.h"

KOLVO_TRACE_FILE("typeddata/TDWSecondInterval");

namespace Kolvo
{
namespace Support
{
    namespace Interval
    {
        template <>
        struct Shape<TDWSecondInterval>
        {
            // Only the second counts as a field; the fraction is the additional entry in MEMBERS.
            static constexpr size_t FIELDS = 1;
            static constexpr bool HAS_FRACTION = true;
            static constexpr unsigned int TDWSecondInterval::*MEMBERS[] = { &TDWSecondInterval::Second,
                                                                            &TDWSecondInterval::Fraction };
            static constexpr unsigned long long UNITS[] = { 1 };
            static constexpr char SEPARATORS[] = ".";
            static constexpr SupportErrorType VALUE_ERROR = ZV_ERR_INVALID_SECOND_INTERVAL_VALUE;
            static constexpr const char* FILE = kolvo_trace_src;
            // False although FIELDS is 1: this type still has a fraction and the point before it.
            // TDWSingleFieldInterval is the one that sets this flag.
            static constexpr bool SINGLE_FIELD = false;
            static constexpr bool CHECK_BEFORE_EXACT_PRODUCT = false;
        };
    }

    TDWSecondInterval::TDWSecondInterval(unsigned int in_second, unsigned int in_fraction, bool in_isNegative) :
        Second(in_second), Fraction(in_fraction), IsNegative(in_isNegative)
    {
        // Runs after the initializers because it is given the whole object, not the separate
        // arguments.
        Interval::CheckFields(*this);
    }

    bool TDWSecondInterval::Validate(unsigned int in_second, unsigned int in_fraction)
    {
        return Interval::Validate<TDWSecondInterval>({ in_second, in_fraction });
    }

    std::string TDWSecondInterval::ToString(unsigned short in_fractionPrecision) const
    {
        return Interval::ToString(*this, in_fractionPrecision);
    }

    KOLVO_INTERVAL_WITH_SECONDS_DEFINITIONS(TDWSecondInterval)
}
}
