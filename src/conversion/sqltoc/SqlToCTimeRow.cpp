// The row of the TIME source.
#include "conversion/sqltoc/SqlToCRowFiller.h"
#include "conversion/sqltoc/TimeToCFunctor.h"

namespace Kolvo
{
namespace Support
{
    template void FillSqlToCRow<TDW_SQL_TYPE_TIME>(SqlToCConverterTable&);
}
}
