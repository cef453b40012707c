/*
 * Fills the converter table's rows for the four signed integer types.
 */
#include "conversion/sqltosql/SqlToSqlRowFiller.h"

namespace Kolvo
{
namespace Support
{
    void FillSqlToSqlSignedIntegerRows(SqlToSqlConverterTable& io_table)
    {
        FillSqlToSqlRows<TDW_SQL_STINYINT, TDW_SQL_SSMALLINT, TDW_SQL_SINTEGER, TDW_SQL_SBIGINT>(io_table);
    }
}
}
