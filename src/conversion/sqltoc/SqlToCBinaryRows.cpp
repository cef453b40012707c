// The rows of the binary sources.
#include "conversion/sqltoc/BinaryToCFunctor.h"
#include "conversion/sqltoc/SqlToCRowFiller.h"

namespace Kolvo
{
namespace Support
{
    // Explicit instantiation emits the row's code here; the cell list marks just columns 0, 2 and
    // 3 for it.
    template void FillSqlToCRow<TDW_SQL_BINARY>(SqlToCConverterTable&);
    template void FillSqlToCRow<TDW_SQL_VARBINARY>(SqlToCConverterTable&);
    template void FillSqlToCRow<TDW_SQL_LONGVARBINARY>(SqlToCConverterTable&);
}
}
