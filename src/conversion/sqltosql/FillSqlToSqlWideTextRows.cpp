/*
 * Fills the converter table's rows for the three wide character types.
 */
#include "conversion/sqltosql/SqlToSqlRowFiller.h"

namespace Kolvo
{
namespace Support
{
    void FillSqlToSqlWideTextRows(SqlToSqlConverterTable& io_table)
    {
        FillSqlToSqlRows<TDW_SQL_WCHAR, TDW_SQL_WVARCHAR, TDW_SQL_WLONGVARCHAR>(io_table);
    }
}
}
