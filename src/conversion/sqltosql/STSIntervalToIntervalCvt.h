// An interval value of type S into the interval type K of its ladder (see
// SqlToSqlDetail::MoveInterval): the thirteen families named after the
// source, STSIntervalDayToIntervalCvt to STSIntervalYearMonthToIntervalCvt.
#ifndef KOLVO_CONVERSION_SQLTOSQL_STSINTERVALTOINTERVALCVT_H
#define KOLVO_CONVERSION_SQLTOSQL_STSINTERVALTOINTERVALCVT_H

#include "conversion/ISqlToSqlConverter.h"
#include "conversion/sqltosql/SqlToSqlCvtSupport.h"
#include "conversion/sqltosql/IntervalCvtSupport.h"
#include "typeddata/TDWType.h"

namespace Kolvo
{
namespace Support
{
    // S and K do not appear in the body; they only give every pair a type of its own. MoveInterval
    // is handed nothing but the two holders, so what it needs to know of the types has to come
    // from them. CellOf pairs S and K only within the day-time or within the year-month intervals.
    template <TDWType S, TDWType K>
    class STSIntervalToIntervalCvt : public ISqlToSqlConverter
    {
    public:
        AutoPtr<ConversionResult> Convert(SqlData& in_source, SqlData& io_target) override
        {
            if (SqlToSqlDetail::TakeNull(in_source, io_target))
            {
                return AutoPtr<ConversionResult>();
            }
            return SqlToSqlDetail::MoveInterval(in_source, io_target);
        }
    };

// Makes an alias that fixes the source and leaves K open. The closing semicolon is part of the
// macro, so the uses below have none.
#define KOLVO_INTERVAL_SOURCE(name, type) \
    template <TDWType K> \
    using name = STSIntervalToIntervalCvt<type, K>;
    // This line makes STSIntervalDayToIntervalCvt<TDW_SQL_INTERVAL_HOUR> the same type as
    // STSIntervalToIntervalCvt<TDW_SQL_INTERVAL_DAY, TDW_SQL_INTERVAL_HOUR>. The macro is
    // undefined after the list so that it does not reach the files that include this one.
    KOLVO_INTERVAL_SOURCE(STSIntervalDayToIntervalCvt, TDW_SQL_INTERVAL_DAY)
    KOLVO_INTERVAL_SOURCE(STSIntervalDayHourToIntervalCvt, TDW_SQL_INTERVAL_DAY_TO_HOUR)
    KOLVO_INTERVAL_SOURCE(STSIntervalDayMinuteToIntervalCvt, TDW_SQL_INTERVAL_DAY_TO_MINUTE)
    KOLVO_INTERVAL_SOURCE(STSIntervalDaySecondToIntervalCvt, TDW_SQL_INTERVAL_DAY_TO_SECOND)
    KOLVO_INTERVAL_SOURCE(STSIntervalHourToIntervalCvt, TDW_SQL_INTERVAL_HOUR)
    KOLVO_INTERVAL_SOURCE(STSIntervalHourMinuteToIntervalCvt, TDW_SQL_INTERVAL_HOUR_TO_MINUTE)
    KOLVO_INTERVAL_SOURCE(STSIntervalHourSecondToIntervalCvt, TDW_SQL_INTERVAL_HOUR_TO_SECOND)
    KOLVO_INTERVAL_SOURCE(STSIntervalMinuteToIntervalCvt, TDW_SQL_INTERVAL_MINUTE)
    KOLVO_INTERVAL_SOURCE(STSIntervalMinuteSecondToIntervalCvt, TDW_SQL_INTERVAL_MINUTE_TO_SECOND)
    KOLVO_INTERVAL_SOURCE(STSIntervalMonthToIntervalCvt, TDW_SQL_INTERVAL_MONTH)
    KOLVO_INTERVAL_SOURCE(STSIntervalSecondToIntervalCvt, TDW_SQL_INTERVAL_SECOND)
    KOLVO_INTERVAL_SOURCE(STSIntervalYearToIntervalCvt, TDW_SQL_INTERVAL_YEAR)
    KOLVO_INTERVAL_SOURCE(STSIntervalYearMonthToIntervalCvt, TDW_SQL_INTERVAL_YEAR_TO_MONTH)
#undef KOLVO_INTERVAL_SOURCE
}
}

#endif
