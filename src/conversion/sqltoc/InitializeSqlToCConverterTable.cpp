/*
 * Fills the SQL-to-C converter table with one call per SQL source type. The type is a template
 * argument, so the calls are written out one by one, and all of them work on the caller's table.
 */
#include "conversion/ConverterTables.h"
#include "conversion/sqltoc/SqlToCRows.h"

namespace Kolvo
{
namespace Support
{
    // Every row of the cell list; a pair outside it stays empty, so a lookup
    // there is answered "DataConvAlgorithmNotSupported" and legality says no.
    void InitializeSqlToCConverterTable(SqlToCConverterTable& io_table)
    {
        // The narrow and then the wide character types. A character cell whose SQL and C encodings
        // differ re-encodes its text through CharToFromWCharCvtFunctor.
        FillSqlToCRow<TDW_SQL_CHAR>(io_table);
        FillSqlToCRow<TDW_SQL_VARCHAR>(io_table);
        FillSqlToCRow<TDW_SQL_LONGVARCHAR>(io_table);
        FillSqlToCRow<TDW_SQL_WCHAR>(io_table);
        FillSqlToCRow<TDW_SQL_WVARCHAR>(io_table);
        FillSqlToCRow<TDW_SQL_WLONGVARCHAR>(io_table);
        FillSqlToCRow<TDW_SQL_BIT>(io_table);
        FillSqlToCRow<TDW_SQL_BINARY>(io_table);
        FillSqlToCRow<TDW_SQL_VARBINARY>(io_table);
        FillSqlToCRow<TDW_SQL_LONGVARBINARY>(io_table);
        FillSqlToCRow<TDW_SQL_NUMERIC>(io_table);
        FillSqlToCRow<TDW_SQL_DECIMAL>(io_table);
        // Signed and unsigned types are rows of their own because their records are read as
        // different types: TDW_SQL_STINYINT as SQLSCHAR, TDW_SQL_UTINYINT as SQLCHAR.
        FillSqlToCRow<TDW_SQL_STINYINT>(io_table);
        FillSqlToCRow<TDW_SQL_UTINYINT>(io_table);
        FillSqlToCRow<TDW_SQL_SSMALLINT>(io_table);
        FillSqlToCRow<TDW_SQL_USMALLINT>(io_table);
        FillSqlToCRow<TDW_SQL_SINTEGER>(io_table);
        FillSqlToCRow<TDW_SQL_UINTEGER>(io_table);
        FillSqlToCRow<TDW_SQL_SBIGINT>(io_table);
        FillSqlToCRow<TDW_SQL_UBIGINT>(io_table);
        FillSqlToCRow<TDW_SQL_REAL>(io_table);
        FillSqlToCRow<TDW_SQL_FLOAT>(io_table);
        FillSqlToCRow<TDW_SQL_DOUBLE>(io_table);
        // DateToCFunctor has kernels for text, binary, date and timestamp targets only, so the
        // cell list must not pair this source with other kinds.
        FillSqlToCRow<TDW_SQL_TYPE_DATE>(io_table);
        FillSqlToCRow<TDW_SQL_TYPE_TIME>(io_table);
        FillSqlToCRow<TDW_SQL_TYPE_TIMESTAMP>(io_table);
        // The thirteen interval types share their kernels, yet each needs its row: the kernel
        // learns from its SQL type which fields the record holds.
        FillSqlToCRow<TDW_SQL_INTERVAL_DAY>(io_table);
        FillSqlToCRow<TDW_SQL_INTERVAL_DAY_TO_HOUR>(io_table);
        FillSqlToCRow<TDW_SQL_INTERVAL_DAY_TO_MINUTE>(io_table);
        FillSqlToCRow<TDW_SQL_INTERVAL_DAY_TO_SECOND>(io_table);
        FillSqlToCRow<TDW_SQL_INTERVAL_HOUR>(io_table);
        FillSqlToCRow<TDW_SQL_INTERVAL_HOUR_TO_MINUTE>(io_table);
        FillSqlToCRow<TDW_SQL_INTERVAL_HOUR_TO_SECOND>(io_table);
        FillSqlToCRow<TDW_SQL_INTERVAL_MINUTE>(io_table);
        FillSqlToCRow<TDW_SQL_INTERVAL_MINUTE_TO_SECOND>(io_table);
        FillSqlToCRow<TDW_SQL_INTERVAL_MONTH>(io_table);
        FillSqlToCRow<TDW_SQL_INTERVAL_SECOND>(io_table);
        FillSqlToCRow<TDW_SQL_INTERVAL_YEAR>(io_table);
        FillSqlToCRow<TDW_SQL_INTERVAL_YEAR_TO_MONTH>(io_table);
        // A new source type needs a call here besides its KOLVO_SQL_TO_C_ROW line; without the
        // call its cells are not filled by this function.
        FillSqlToCRow<TDW_SQL_GUID>(io_table);
    }
}
}
