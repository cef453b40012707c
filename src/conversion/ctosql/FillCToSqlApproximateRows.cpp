// The rows of C FLOAT and C DOUBLE.
#include "conversion/ctosql/CApproxToSqlKernel.h"
#include "conversion/ctosql/CToSqlRowFillers.h"
#include "conversion/ctosql/CToSqlTableFill.h"

namespace Kolvo
{
namespace Support
{
    void FillCToSqlApproximateRows(CToSqlConverterTable& io_table)
    {
        FillCToSqlRows<CToSqlCells::EVERY_SQL_TYPE, TDW_SQL_C_FLOAT, TDW_SQL_C_DOUBLE>(io_table);
    }
}
}
