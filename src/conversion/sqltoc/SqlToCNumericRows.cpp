// The rows of the NUMERIC and DECIMAL sources.
#include "conversion/sqltoc/NumericToCFunctor.h"
#include "conversion/sqltoc/SqlToCRowFiller.h"

namespace Kolvo
{
namespace Support
{
    template void FillSqlToCRow<TDW_SQL_NUMERIC>(SqlToCConverterTable&);
    template void FillSqlToCRow<TDW_SQL_DECIMAL>(SqlToCConverterTable&);
}
}
