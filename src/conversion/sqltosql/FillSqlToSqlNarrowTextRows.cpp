/*
 * Fills the converter table's rows for the three narrow character types.
 */
#include "conversion/sqltosql/SqlToSqlRowFiller.h"

namespace Kolvo
{
namespace Support
{
    void FillSqlToSqlNarrowTextRows(SqlToSqlConverterTable& io_table)
    {
        FillSqlToSqlRows<TDW_SQL_CHAR, TDW_SQL_VARCHAR, TDW_SQL_LONGVARCHAR>(io_table);
    }
}
}
