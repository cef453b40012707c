#include "conversion/ConverterTables.h"
#include "conversion/ctosql/CToSqlRowFillers.h"

namespace Kolvo
{
namespace Support
{
    // The rows of each family of C types come from a translation unit of
    // their own (see CToSqlConverterCells.h for the cells).
    void InitializeCToSqlConverterTable(CToSqlConverterTable& io_table)
    {
        FillCToSqlCharacterRows(io_table);
        FillCToSqlBinaryRow(io_table);
        FillCToSqlBitRow(io_table);
        FillCToSqlNumericRow(io_table);
        FillCToSqlSmallIntegerRows(io_table);
        FillCToSqlLargeIntegerRows(io_table);
        FillCToSqlApproximateRows(io_table);
        FillCToSqlDateTimeRows(io_table);
        FillCToSqlIntervalRows(io_table);
        FillCToSqlIntervalToIntervalRows(io_table);
        FillCToSqlGuidRow(io_table);
    }
}
}
