// The row of the TIMESTAMP source.
#include "conversion/sqltoc/SqlToCRowFiller.h"
#include "conversion/sqltoc/TimestampToCFunctor.h"

namespace Kolvo
{
namespace Support
{
    template void FillSqlToCRow<TDW_SQL_TYPE_TIMESTAMP>(SqlToCConverterTable&);
}
}
