// The rows of C CHAR and C WCHAR.
#include "conversion/ctosql/CToSqlRowFillers.h"
#include "conversion/ctosql/CToSqlTableFill.h"

namespace Kolvo
{
namespace Support
{
    void FillCToSqlCharacterRows(CToSqlConverterTable& io_table)
    {
        FillCToSqlRows<CToSqlCells::CHARACTER, TDW_SQL_C_CHAR, TDW_SQL_C_WCHAR>(io_table);
    }
}
}
