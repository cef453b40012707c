// The row of C GUID.
#include "conversion/ctosql/CGuidToSqlKernel.h"
#include "conversion/ctosql/CToSqlRowFillers.h"
#include "conversion/ctosql/CToSqlTableFill.h"

namespace Kolvo
{
namespace Support
{
    void FillCToSqlGuidRow(CToSqlConverterTable& io_table)
    {
        // The row's cells are intersected with the mask, and each bit left becomes one cell with
        // its builder.
        FillCToSqlRows<CToSqlCells::EVERY_SQL_TYPE, TDW_SQL_C_GUID>(io_table);
    }
}
}
