// The fillers of the C-to-SQL table's rows, one per family of source types,
// each in a translation unit of its own.
#ifndef KOLVO_CONVERSION_CTOSQL_CTOSQLROWFILLERS_H
#define KOLVO_CONVERSION_CTOSQL_CTOSQLROWFILLERS_H

#include "conversion/ConverterTables.h"

namespace Kolvo
{
namespace Support
{
    void FillCToSqlCharacterRows(CToSqlConverterTable& io_table);
    void FillCToSqlBinaryRow(CToSqlConverterTable& io_table);
    void FillCToSqlBitRow(CToSqlConverterTable& io_table);
    void FillCToSqlNumericRow(CToSqlConverterTable& io_table);
    void FillCToSqlSmallIntegerRows(CToSqlConverterTable& io_table);
    void FillCToSqlLargeIntegerRows(CToSqlConverterTable& io_table);
    void FillCToSqlApproximateRows(CToSqlConverterTable& io_table);
    void FillCToSqlDateTimeRows(CToSqlConverterTable& io_table);
    void FillCToSqlIntervalRows(CToSqlConverterTable& io_table);
    void FillCToSqlIntervalToIntervalRows(CToSqlConverterTable& io_table);
    void FillCToSqlGuidRow(CToSqlConverterTable& io_table);
}
}

#endif
