/*
 * Describes the hour-to-second interval, with its fraction, to the algorithms in Interval, and
 * passes construction, validation and text output on to them. Shape carries what is particular to
 * the type; its tables run in parallel from the hour down, so their order has to agree.
 */
#include "typeddata/TDWHourSecondInterval.h"

#include "support/Trace.h"
#include "typeddata/IntervalAlgorithms.h"

KOLVO_TRACE_FILE("typeddata/TDWHourSecondInterval");

namespace Kolvo
{
namespace Support
{
    namespace Interval
    {
        template <>
        struct Shape<TDWHourSecondInterval>
        {
            // Counts hour, minute and second only. The fraction is the extra last entry of
            // MEMBERS, announced by HAS_FRACTION, and has no entry in UNITS.
            static constexpr size_t FIELDS = 3;
            static constexpr bool HAS_FRACTION = true;
            static constexpr unsigned int TDWHourSecondInterval::*MEMBERS[] = { &TDWHourSecondInterval::Hour,
                                                                                &TDWHourSecondInterval::Minute,
                                                                                &TDWHourSecondInterval::Second,
                                                                                &TDWHourSecondInterval::Fraction };
            // In seconds: 25:00:09 is 25 * 3600 + 0 * 60 + 9 = 90009.
            static constexpr unsigned long long UNITS[] = { 3600, 60, 1 };
            // One character between each two neighbours in MEMBERS, the point standing before the
            // fraction.
            static constexpr char SEPARATORS[] = "::.";
            static constexpr SupportErrorType VALUE_ERROR = ZV_ERR_INVALID_HOURSECOND_INTERVAL_VALUE;
            static constexpr const char* FILE = kolvo_trace_src;
            static constexpr bool SINGLE_FIELD = false;
            static constexpr bool CHECK_BEFORE_EXACT_PRODUCT = false;
        };
    }

    TDWHourSecondInterval::TDWHourSecondInterval(unsigned int in_hour,
                                                 unsigned int in_minute,
                                                 unsigned int in_second,
                                                 unsigned int in_fraction,
                                                 bool in_isNegative) :
        Hour(in_hour), Minute(in_minute), Second(in_second), Fraction(in_fraction), IsNegative(in_isNegative)
    {
        Interval::CheckFields(*this);
    }

    bool TDWHourSecondInterval::Validate(unsigned int in_hour,
                                         unsigned int in_minute,
                                         unsigned int in_second,
                                         unsigned int in_fraction)
    {
        return Interval::Validate<TDWHourSecondInterval>({ in_hour, in_minute, in_second, in_fraction });
    }

    std::string TDWHourSecondInterval::ToString(short in_fractionPrecision) const
    {
        // The parameter is signed here, so a negative precision such as -1 is raised to 0 first.
        // The explicit <short> is needed because the literal 0 is an int and the two argument
        // types would not match.
        return Interval::ToString(*this, std::max<short>(in_fractionPrecision, 0));
    }

    KOLVO_INTERVAL_WITH_SECONDS_DEFINITIONS(TDWHourSecondInterval)
}
}
