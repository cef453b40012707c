/*
 * Adapts the day-to-second interval, the one with a fraction among its fields, to the shared
 * interval algorithms. Shape gives the layout, and the constructor, Validate and ToString pass
 * their work to the Interval templates, so a change to the fields has to be made in Shape and in
 * the argument lists alike.
 */
#include "typeddata/TDWDaySecondInterval.h"

#include "support/Trace.h"
#include "typeddata/IntervalAlgorithms.h"

KOLVO_TRACE_FILE("typeddata/TDWDaySecondInterval");

namespace Kolvo
{
namespace Support
{
    namespace Interval
    {
        template <>
        struct Shape<TDWDaySecondInterval>
        {
            static constexpr size_t FIELDS = 4;
            // The fraction is not counted in FIELDS: MEMBERS has a fifth entry for it, while UNITS
            // keeps to the four whole fields.
            static constexpr bool HAS_FRACTION = true;
            static constexpr unsigned int TDWDaySecondInterval::*MEMBERS[] = { &TDWDaySecondInterval::Day,
                                                                               &TDWDaySecondInterval::Hour,
                                                                               &TDWDaySecondInterval::Minute,
                                                                               &TDWDaySecondInterval::Second,
                                                                               &TDWDaySecondInterval::Fraction };
            // Weights in seconds: 1 day, 2 hours, 3 minutes and 4 seconds make 86400 + 7200 + 180
            // + 4 = 93784.
            static constexpr unsigned long long UNITS[] = { 86400, 3600, 60, 1 };
            // One character for each gap between neighbours in MEMBERS; the point at the end
            // belongs before the fraction.
            static constexpr char SEPARATORS[] = " ::.";
            static constexpr SupportErrorType VALUE_ERROR = ZV_ERR_INVALID_DAYSECOND_INTERVAL_VALUE;
            static constexpr const char* FILE = kolvo_trace_src;
            static constexpr bool SINGLE_FIELD = false;
            static constexpr bool CHECK_BEFORE_EXACT_PRODUCT = false;
        };
    }

    TDWDaySecondInterval::TDWDaySecondInterval(unsigned int in_day,
                                               unsigned int in_hour,
                                               unsigned int in_minute,
                                               unsigned int in_second,
                                               unsigned int in_fraction,
                                               bool in_isNegative) :
        Day(in_day),
        Hour(in_hour),
        Minute(in_minute),
        Second(in_second),
        Fraction(in_fraction),
        IsNegative(in_isNegative)
    {
        Interval::CheckFields(*this);
    }

    bool TDWDaySecondInterval::Validate(unsigned int in_day,
                                        unsigned int in_hour,
                                        unsigned int in_minute,
                                        unsigned int in_second,
                                        unsigned int in_fraction)
    {
        // The fraction goes last, matching its place in MEMBERS; swapped values would still
        // compile, since all five have the same type.
        return Interval::Validate<TDWDaySecondInterval>({ in_day, in_hour, in_minute, in_second, in_fraction });
    }

    std::string TDWDaySecondInterval::ToString(unsigned short in_fractionPrecision) const
    {
        // The precision is handed on as given, without a range test here.
        return Interval::ToString(*this, in_fractionPrecision);
    }

    KOLVO_INTERVAL_WITH_SECONDS_DEFINITIONS(TDWDaySecondInterval)
}
}
