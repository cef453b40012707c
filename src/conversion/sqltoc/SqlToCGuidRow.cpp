// The row of the GUID source.
#include "conversion/sqltoc/GuidToCFunctor.h"
#include "conversion/sqltoc/SqlToCRowFiller.h"

namespace Kolvo
{
namespace Support
{
    template void FillSqlToCRow<TDW_SQL_GUID>(SqlToCConverterTable&);
}
}
