// The row of the DATE source.
#include "conversion/sqltoc/DateToCFunctor.h"
#include "conversion/sqltoc/SqlToCRowFiller.h"

namespace Kolvo
{
namespace Support
{
    template void FillSqlToCRow<TDW_SQL_TYPE_DATE>(SqlToCConverterTable&);
}
}
