// The row of the VARCHAR source.
#include "conversion/sqltoc/CharToCFunctor.h"
#include "conversion/sqltoc/SqlToCRowFiller.h"

namespace Kolvo
{
namespace Support
{
    template void FillSqlToCRow<TDW_SQL_VARCHAR>(SqlToCConverterTable&);
}
}
