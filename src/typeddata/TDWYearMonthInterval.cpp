/*
 * Describes the year-to-month interval to the shared interval algorithms through a Shape
 * specialisation, then lets macros define the remaining members on top of them. The constructor
 * and Validate use the same algorithms, so the field table decides how both treat a value.
 */
#include "typeddata/TDWYearMonthInterval.h"

#include "support/Trace.h"
#include "typeddata/IntervalAlgorithms.h"

KOLVO_TRACE_FILE("typeddata/TDWYearMonthInterval");

namespace Kolvo
{
namespace Support
{
    namespace Interval
    {
        // Has to stand before the first use of the algorithms with this type, since a
        // specialisation must be declared before it would be instantiated.
        template <>
        struct Shape<TDWYearMonthInterval>
        {
            static constexpr size_t FIELDS = 2;
            static constexpr bool HAS_FRACTION = false;
            // MEMBERS and UNITS run in parallel, largest field first.
            static constexpr unsigned int TDWYearMonthInterval::*MEMBERS[] = { &TDWYearMonthInterval::Year,
                                                                               &TDWYearMonthInterval::Month };
            // Units are months: '1-02' totals 1 * 12 + 2 = 14.
            static constexpr unsigned long long UNITS[] = { 12, 1 };
            static constexpr char SEPARATORS[] = "-";
            static constexpr SupportErrorType VALUE_ERROR = ZV_ERR_INVALID_YEARMONTH_INTERVAL_VALUE;
            static constexpr const char* FILE = kolvo_trace_src;
            static constexpr bool SINGLE_FIELD = false;
            static constexpr bool CHECK_BEFORE_EXACT_PRODUCT = false;
        };
    }

    TDWYearMonthInterval::TDWYearMonthInterval(unsigned int in_year, unsigned int in_month, bool in_isNegative) :
        Year(in_year), Month(in_month), IsNegative(in_isNegative)
    {
        Interval::CheckFields(*this);
    }

    bool TDWYearMonthInterval::Validate(unsigned int in_year, unsigned int in_month)
    {
        return Interval::Validate<TDWYearMonthInterval>({ in_year, in_month });
    }

    KOLVO_INTERVAL_WITHOUT_SECONDS_DEFINITIONS(TDWYearMonthInterval)
    KOLVO_INTERVAL_TOTAL_PRODUCT_DEFINITIONS(TDWYearMonthInterval)
}
}
