/*
 * Fills the converter table's rows for REAL, FLOAT and DOUBLE.
 */
#include "conversion/sqltosql/SqlToSqlRowFiller.h"

namespace Kolvo
{
namespace Support
{
    void FillSqlToSqlApproximateRows(SqlToSqlConverterTable& io_table)
    {
        FillSqlToSqlRows<TDW_SQL_REAL, TDW_SQL_FLOAT, TDW_SQL_DOUBLE>(io_table);
    }
}
}
