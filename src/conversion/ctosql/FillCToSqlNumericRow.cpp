// The row of C NUMERIC, and what its kernels share.
#include "conversion/ctosql/CNumericToSqlKernel.h"
#include "conversion/ctosql/CToSqlRowFillers.h"
#include "conversion/ctosql/CToSqlTableFill.h"

namespace Kolvo
{
namespace Support
{
    void FillCToSqlNumericRow(CToSqlConverterTable& io_table)
    {
        FillCToSqlRows<CToSqlCells::EVERY_SQL_TYPE, TDW_SQL_C_NUMERIC>(io_table);
    }
}
}
