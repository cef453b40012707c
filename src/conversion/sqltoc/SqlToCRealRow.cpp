// The row of the REAL source.
#include "conversion/sqltoc/ApproxNumToCFunctor.h"
#include "conversion/sqltoc/SqlToCRowFiller.h"

namespace Kolvo
{
namespace Support
{
    template void FillSqlToCRow<TDW_SQL_REAL>(SqlToCConverterTable&);
}
}
