// The rows of the 32- and 64-bit C integers.
#include "conversion/ctosql/CIntegerToSqlKernel.h"
#include "conversion/ctosql/CToSqlRowFillers.h"
#include "conversion/ctosql/CToSqlTableFill.h"

namespace Kolvo
{
namespace Support
{
    void FillCToSqlLargeIntegerRows(CToSqlConverterTable& io_table)
    {
        // The plain TDW_SQL_C_LONG is listed beside its signed and unsigned forms, because a C
        // type left out of this list gets no row here.
        FillCToSqlRows<CToSqlCells::EVERY_SQL_TYPE, TDW_SQL_C_SLONG, TDW_SQL_C_ULONG, TDW_SQL_C_LONG,
                       TDW_SQL_C_SBIGINT, TDW_SQL_C_UBIGINT>(io_table);
    }
}
}
