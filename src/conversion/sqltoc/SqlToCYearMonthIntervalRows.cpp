// The rows of the year-month interval sources.
#include "conversion/sqltoc/IntervalToCFunctor.h"
#include "conversion/sqltoc/SqlToCRowFiller.h"

namespace Kolvo
{
namespace Support
{
    // Each line emits the filler of one source; dropping one leaves references made through
    // SqlToCRows.h unresolved at link time.
    template void FillSqlToCRow<TDW_SQL_INTERVAL_MONTH>(SqlToCConverterTable&);
    template void FillSqlToCRow<TDW_SQL_INTERVAL_YEAR>(SqlToCConverterTable&);
    template void FillSqlToCRow<TDW_SQL_INTERVAL_YEAR_TO_MONTH>(SqlToCConverterTable&);
}
}
