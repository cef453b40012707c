// The rows of the day-time interval sources.
#include "conversion/sqltoc/IntervalToCFunctor.h"
#include "conversion/sqltoc/SqlToCRowFiller.h"

namespace Kolvo
{
namespace Support
{
    template void FillSqlToCRow<TDW_SQL_INTERVAL_DAY>(SqlToCConverterTable&);
    // The sources with more than one field have no marks in columns 4 to 15 of the cell list,
    // unlike the DAY, HOUR, MINUTE and SECOND rows.
    template void FillSqlToCRow<TDW_SQL_INTERVAL_DAY_TO_HOUR>(SqlToCConverterTable&);
    template void FillSqlToCRow<TDW_SQL_INTERVAL_DAY_TO_MINUTE>(SqlToCConverterTable&);
    template void FillSqlToCRow<TDW_SQL_INTERVAL_DAY_TO_SECOND>(SqlToCConverterTable&);
    template void FillSqlToCRow<TDW_SQL_INTERVAL_HOUR>(SqlToCConverterTable&);
    template void FillSqlToCRow<TDW_SQL_INTERVAL_HOUR_TO_MINUTE>(SqlToCConverterTable&);
    template void FillSqlToCRow<TDW_SQL_INTERVAL_HOUR_TO_SECOND>(SqlToCConverterTable&);
    // The cell list leaves column 7 (C_TINYINT) empty here, though DAY, HOUR and SECOND have it.
    template void FillSqlToCRow<TDW_SQL_INTERVAL_MINUTE>(SqlToCConverterTable&);
    template void FillSqlToCRow<TDW_SQL_INTERVAL_MINUTE_TO_SECOND>(SqlToCConverterTable&);
    template void FillSqlToCRow<TDW_SQL_INTERVAL_SECOND>(SqlToCConverterTable&);
}
}
