/*
 * Builds the whole converter table by calling the ten group fillers in turn. The groups name no
 * type twice, so each filler has its own types to cover; a new type has to join one of them.
 */
#include "conversion/sqltosql/SqlToSqlRowFiller.h"

namespace Kolvo
{
namespace Support
{
    void InitializeSqlToSqlConverterTable(SqlToSqlConverterTable& io_table)
    {
        FillSqlToSqlNarrowTextRows(io_table);
        FillSqlToSqlWideTextRows(io_table);
        FillSqlToSqlBitAndBinaryRows(io_table);
        FillSqlToSqlExactRows(io_table);
        FillSqlToSqlSignedIntegerRows(io_table);
        FillSqlToSqlUnsignedIntegerRows(io_table);
        FillSqlToSqlApproximateRows(io_table);
        FillSqlToSqlDateTimeAndGuidRows(io_table);
        FillSqlToSqlDayTimeIntervalRows(io_table);
        FillSqlToSqlYearMonthIntervalRows(io_table);
    }
}
}
