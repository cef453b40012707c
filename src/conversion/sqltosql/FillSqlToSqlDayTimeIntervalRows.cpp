/*
 * Fills the converter table's rows for the ten interval types built from days, hours, minutes and
 * seconds; the year and month intervals have a filler of their own.
 */
#include "conversion/sqltosql/SqlToSqlRowFiller.h"

namespace Kolvo
{
namespace Support
{
    void FillSqlToSqlDayTimeIntervalRows(SqlToSqlConverterTable& io_table)
    {
        FillSqlToSqlRows<TDW_SQL_INTERVAL_DAY,
                         TDW_SQL_INTERVAL_DAY_TO_HOUR, TDW_SQL_INTERVAL_DAY_TO_MINUTE, TDW_SQL_INTERVAL_DAY_TO_SECOND,
                         TDW_SQL_INTERVAL_HOUR,
                         TDW_SQL_INTERVAL_HOUR_TO_MINUTE, TDW_SQL_INTERVAL_HOUR_TO_SECOND,
                         TDW_SQL_INTERVAL_MINUTE,
                         TDW_SQL_INTERVAL_MINUTE_TO_SECOND,
                         TDW_SQL_INTERVAL_SECOND>(io_table);
    }
}
}
