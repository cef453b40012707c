// The rows of the wide character sources.
#include "conversion/sqltoc/WCharToCFunctor.h"
#include "conversion/sqltoc/SqlToCRowFiller.h"

namespace Kolvo
{
namespace Support
{
    // SqlToCRows.h only declares the template, so a row without an explicit instantiation like
    // these would leave its callers unlinked.
    template void FillSqlToCRow<TDW_SQL_WCHAR>(SqlToCConverterTable&);
    template void FillSqlToCRow<TDW_SQL_WVARCHAR>(SqlToCConverterTable&);
    template void FillSqlToCRow<TDW_SQL_WLONGVARCHAR>(SqlToCConverterTable&);
}
}
