// The rows of the integer sources.
#include "conversion/sqltoc/IntegerToCFunctor.h"
#include "conversion/sqltoc/SqlToCRowFiller.h"

namespace Kolvo
{
namespace Support
{
    // Each line emits one source type's row here, where the integer kernels included above are
    // visible to the template. Filling the same row of a table twice aborts, because
    // StoreSqlToCBuilder accepts only cells that are still null.
    template void FillSqlToCRow<TDW_SQL_STINYINT>(SqlToCConverterTable&);
    template void FillSqlToCRow<TDW_SQL_UTINYINT>(SqlToCConverterTable&);
    template void FillSqlToCRow<TDW_SQL_SSMALLINT>(SqlToCConverterTable&);
    template void FillSqlToCRow<TDW_SQL_USMALLINT>(SqlToCConverterTable&);
    template void FillSqlToCRow<TDW_SQL_SINTEGER>(SqlToCConverterTable&);
    template void FillSqlToCRow<TDW_SQL_UINTEGER>(SqlToCConverterTable&);
    template void FillSqlToCRow<TDW_SQL_SBIGINT>(SqlToCConverterTable&);
    template void FillSqlToCRow<TDW_SQL_UBIGINT>(SqlToCConverterTable&);
}
}
