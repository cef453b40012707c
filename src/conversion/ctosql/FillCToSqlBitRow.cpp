// The row of C BIT.
#include "conversion/ctosql/CBitToSqlKernel.h"
#include "conversion/ctosql/CToSqlRowFillers.h"
#include "conversion/ctosql/CToSqlTableFill.h"

namespace Kolvo
{
namespace Support
{
    void FillCToSqlBitRow(CToSqlConverterTable& io_table)
    {
        // One C type is given, so the pack expands to a single call of FillCToSqlRow.
        FillCToSqlRows<CToSqlCells::EVERY_SQL_TYPE, TDW_SQL_C_BIT>(io_table);
    }
}
}
