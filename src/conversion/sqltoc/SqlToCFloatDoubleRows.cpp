// The rows of the FLOAT and DOUBLE sources.
#include "conversion/sqltoc/ApproxNumToCFunctor.h"
#include "conversion/sqltoc/SqlToCRowFiller.h"

namespace Kolvo
{
namespace Support
{
    template void FillSqlToCRow<TDW_SQL_FLOAT>(SqlToCConverterTable&);
    template void FillSqlToCRow<TDW_SQL_DOUBLE>(SqlToCConverterTable&);
}
}
