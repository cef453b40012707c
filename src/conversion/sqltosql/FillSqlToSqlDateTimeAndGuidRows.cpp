/*
 * Fills the converter table's rows for DATE, TIME, TIMESTAMP and GUID.
 */
#include "conversion/sqltosql/SqlToSqlRowFiller.h"

namespace Kolvo
{
namespace Support
{
    void FillSqlToSqlDateTimeAndGuidRows(SqlToSqlConverterTable& io_table)
    {
        FillSqlToSqlRows<TDW_SQL_TYPE_DATE, TDW_SQL_TYPE_TIME, TDW_SQL_TYPE_TIMESTAMP, TDW_SQL_GUID>(io_table);
    }
}
}
