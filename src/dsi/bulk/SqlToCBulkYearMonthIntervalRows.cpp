// The bulk rows of the year-month interval sources.
#include "conversion/sqltoc/IntervalToCFunctor.h"
#include "dsi/bulk/SqlToCBulkRowFiller.h"

namespace Kolvo
{
namespace DSI
{
namespace Impl
{
    // Columns 30, 32 and 33 get builders in all three rows; the day-time columns 21 to 29 and 31
    // become null.
    template void DefaultSqlToCBulkBuilderFuncGenerator::FillRow<Support::TDW_SQL_INTERVAL_MONTH>(SqlToCBulkBuilderTable&);
    template void DefaultSqlToCBulkBuilderFuncGenerator::FillRow<Support::TDW_SQL_INTERVAL_YEAR>(SqlToCBulkBuilderTable&);
    // Unlike the two rows above, this one has no builders in columns 4 to 15.
    template void DefaultSqlToCBulkBuilderFuncGenerator::FillRow<Support::TDW_SQL_INTERVAL_YEAR_TO_MONTH>(SqlToCBulkBuilderTable&);
}
}
}
