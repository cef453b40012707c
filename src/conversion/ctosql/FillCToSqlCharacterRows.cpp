// The rows of C CHAR and C WCHAR, and what their kernels share.
#include "conversion/ctosql/CCharToSqlKernel.h"
#include "conversion/ctosql/CToSqlRowFillers.h"
#include "conversion/ctosql/CToSqlTableFill.h"

namespace Kolvo
{
namespace Support
{
    void FillCToSqlCharacterRows(CToSqlConverterTable& io_table)
    {
        FillCToSqlRows<CToSqlCells::EVERY_SQL_TYPE, TDW_SQL_C_CHAR, TDW_SQL_C_WCHAR>(io_table);
    }
}
}
