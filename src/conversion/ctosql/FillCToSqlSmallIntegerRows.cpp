// The rows of the 8- and 16-bit C integers.
#include "conversion/ctosql/CIntegerToSqlKernel.h"
#include "conversion/ctosql/CToSqlRowFillers.h"
#include "conversion/ctosql/CToSqlTableFill.h"

namespace Kolvo
{
namespace Support
{
    void FillCToSqlSmallIntegerRows(CToSqlConverterTable& io_table)
    {
        // TDW_SQL_C_TINYINT and TDW_SQL_C_SHORT stand beside their signed and unsigned forms,
        // because a C type left out of this list gets no row here.
        FillCToSqlRows<CToSqlCells::EVERY_SQL_TYPE, TDW_SQL_C_STINYINT, TDW_SQL_C_UTINYINT, TDW_SQL_C_TINYINT,
                       TDW_SQL_C_SSHORT, TDW_SQL_C_USHORT, TDW_SQL_C_SHORT>(io_table);
    }
}
}
