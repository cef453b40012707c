// The fields of each interval type, C and SQL: the two ladders of levels
// (YEAR, MONTH and DAY, HOUR, MINUTE, SECOND), which of them a type holds,
// and the layout of its text.
#ifndef KOLVO_CONVERSION_SHARED_INTERVALSHAPE_H
#define KOLVO_CONVERSION_SHARED_INTERVALSHAPE_H

#include "conversion/shared/IntervalTextLayout.h"
#include "typeddata/TDWType.h"

namespace Kolvo
{
namespace Support
{
    // The levels of the two ladders, coarse to fine.
    enum IntervalLevel
    {
        LEVEL_YEAR,
        LEVEL_MONTH,
        LEVEL_DAY,
        LEVEL_HOUR,
        LEVEL_MINUTE,
        LEVEL_SECOND,
        LEVEL_COUNT
    };

    // The fields of an interval type: its leading and its last level.
    struct IntervalShape
    {
        IntervalLevel m_leading;
        IntervalLevel m_last;
        IntervalTextLayout::Kind m_textKind;

        constexpr bool Has(IntervalLevel in_level) const { return in_level >= m_leading && in_level <= m_last; }
        constexpr bool HasFraction() const { return m_last == LEVEL_SECOND; }
    };

    // For the C interval types (21 to 33) and the SQL interval types (65 to 77).
    constexpr IntervalShape IntervalShapeOf(TDWType in_type)
    {
        switch (in_type)
        {
            case TDW_SQL_C_INTERVAL_YEAR:
            case TDW_SQL_INTERVAL_YEAR:
                return {LEVEL_YEAR, LEVEL_YEAR, IntervalTextLayout::SINGLE_FIELD};
            case TDW_SQL_C_INTERVAL_MONTH:
            case TDW_SQL_INTERVAL_MONTH:
                return {LEVEL_MONTH, LEVEL_MONTH, IntervalTextLayout::SINGLE_FIELD};
            case TDW_SQL_C_INTERVAL_YEAR_TO_MONTH:
            case TDW_SQL_INTERVAL_YEAR_TO_MONTH:
                return {LEVEL_YEAR, LEVEL_MONTH, IntervalTextLayout::YEAR_TO_MONTH};
            case TDW_SQL_C_INTERVAL_DAY:
            case TDW_SQL_INTERVAL_DAY:
                return {LEVEL_DAY, LEVEL_DAY, IntervalTextLayout::SINGLE_FIELD};
            case TDW_SQL_C_INTERVAL_DAY_TO_HOUR:
            case TDW_SQL_INTERVAL_DAY_TO_HOUR:
                return {LEVEL_DAY, LEVEL_HOUR, IntervalTextLayout::DAY_TO_HOUR};
            case TDW_SQL_C_INTERVAL_DAY_TO_MINUTE:
            case TDW_SQL_INTERVAL_DAY_TO_MINUTE:
                return {LEVEL_DAY, LEVEL_MINUTE, IntervalTextLayout::DAY_TO_MINUTE};
            case TDW_SQL_C_INTERVAL_DAY_TO_SECOND:
            case TDW_SQL_INTERVAL_DAY_TO_SECOND:
                return {LEVEL_DAY, LEVEL_SECOND, IntervalTextLayout::DAY_TO_SECOND};
            case TDW_SQL_C_INTERVAL_HOUR:
            case TDW_SQL_INTERVAL_HOUR:
                return {LEVEL_HOUR, LEVEL_HOUR, IntervalTextLayout::SINGLE_FIELD};
            case TDW_SQL_C_INTERVAL_HOUR_TO_MINUTE:
            case TDW_SQL_INTERVAL_HOUR_TO_MINUTE:
                return {LEVEL_HOUR, LEVEL_MINUTE, IntervalTextLayout::HOUR_TO_MINUTE};
            case TDW_SQL_C_INTERVAL_HOUR_TO_SECOND:
            case TDW_SQL_INTERVAL_HOUR_TO_SECOND:
                return {LEVEL_HOUR, LEVEL_SECOND, IntervalTextLayout::HOUR_TO_SECOND};
            case TDW_SQL_C_INTERVAL_MINUTE:
            case TDW_SQL_INTERVAL_MINUTE:
                return {LEVEL_MINUTE, LEVEL_MINUTE, IntervalTextLayout::SINGLE_FIELD};
            case TDW_SQL_C_INTERVAL_MINUTE_TO_SECOND:
            case TDW_SQL_INTERVAL_MINUTE_TO_SECOND:
                return {LEVEL_MINUTE, LEVEL_SECOND, IntervalTextLayout::MINUTE_TO_SECOND};
            case TDW_SQL_C_INTERVAL_SECOND:
            case TDW_SQL_INTERVAL_SECOND:
            default:
                return {LEVEL_SECOND, LEVEL_SECOND, IntervalTextLayout::SECOND};
        }
    }

}
}

#endif
