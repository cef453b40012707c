/*
 * Fills the converter table's rows for NUMERIC and DECIMAL.
 */
#include "conversion/sqltosql/SqlToSqlRowFiller.h"

namespace Kolvo
{
namespace Support
{
    void FillSqlToSqlExactRows(SqlToSqlConverterTable& io_table)
    {
        FillSqlToSqlRows<TDW_SQL_NUMERIC, TDW_SQL_DECIMAL>(io_table);
    }
}
}
