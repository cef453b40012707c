/*
 * Fills the converter table's rows for the four unsigned integer types.
 */
#include "conversion/sqltosql/SqlToSqlRowFiller.h"

namespace Kolvo
{
namespace Support
{
    void FillSqlToSqlUnsignedIntegerRows(SqlToSqlConverterTable& io_table)
    {
        FillSqlToSqlRows<TDW_SQL_UTINYINT, TDW_SQL_USMALLINT, TDW_SQL_UINTEGER, TDW_SQL_UBIGINT>(io_table);
    }
}
}
