// The row of the BIT source.
#include "conversion/sqltoc/BitToCFunctor.h"
#include "conversion/sqltoc/SqlToCRowFiller.h"

namespace Kolvo
{
namespace Support
{
    template void FillSqlToCRow<TDW_SQL_BIT>(SqlToCConverterTable&);
}
}
