// The bulk rows of the day-time interval sources of one field.
#include "conversion/sqltoc/IntervalToCFunctor.h"
#include "dsi/bulk/SqlToCBulkRowFiller.h"

namespace Kolvo
{
namespace DSI
{
namespace Impl
{
    // These rows have the columns of the rows of several fields, plus 4 to 15.
    // TDW_SQL_INTERVAL_MINUTE is the exception with a null in column 7, giving it 24 builders
    // instead of 25.
    template void DefaultSqlToCBulkBuilderFuncGenerator::FillRow<Support::TDW_SQL_INTERVAL_DAY>(SqlToCBulkBuilderTable&);
    template void DefaultSqlToCBulkBuilderFuncGenerator::FillRow<Support::TDW_SQL_INTERVAL_HOUR>(SqlToCBulkBuilderTable&);
    template void DefaultSqlToCBulkBuilderFuncGenerator::FillRow<Support::TDW_SQL_INTERVAL_MINUTE>(SqlToCBulkBuilderTable&);
    template void DefaultSqlToCBulkBuilderFuncGenerator::FillRow<Support::TDW_SQL_INTERVAL_SECOND>(SqlToCBulkBuilderTable&);
}
}
}
