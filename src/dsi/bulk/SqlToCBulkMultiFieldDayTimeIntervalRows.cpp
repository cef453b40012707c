// The bulk rows of the day-time interval sources of several fields.
#include "conversion/sqltoc/IntervalToCFunctor.h"
#include "dsi/bulk/SqlToCBulkRowFiller.h"

namespace Kolvo
{
namespace DSI
{
namespace Impl
{
    // Each of these six rows gets 13 builders: columns 0, 2, 3, 21 to 29 and 31. Columns 4 to 15
    // become null, although the day-time sources of one field have builders there, so the two
    // kinds of row cannot share one set of marks.
    template void DefaultSqlToCBulkBuilderFuncGenerator::FillRow<Support::TDW_SQL_INTERVAL_DAY_TO_HOUR>(SqlToCBulkBuilderTable&);
    template void DefaultSqlToCBulkBuilderFuncGenerator::FillRow<Support::TDW_SQL_INTERVAL_DAY_TO_MINUTE>(SqlToCBulkBuilderTable&);
    template void DefaultSqlToCBulkBuilderFuncGenerator::FillRow<Support::TDW_SQL_INTERVAL_DAY_TO_SECOND>(SqlToCBulkBuilderTable&);
    template void DefaultSqlToCBulkBuilderFuncGenerator::FillRow<Support::TDW_SQL_INTERVAL_HOUR_TO_MINUTE>(SqlToCBulkBuilderTable&);
    template void DefaultSqlToCBulkBuilderFuncGenerator::FillRow<Support::TDW_SQL_INTERVAL_HOUR_TO_SECOND>(SqlToCBulkBuilderTable&);
    template void DefaultSqlToCBulkBuilderFuncGenerator::FillRow<Support::TDW_SQL_INTERVAL_MINUTE_TO_SECOND>(SqlToCBulkBuilderTable&);
}
}
}
