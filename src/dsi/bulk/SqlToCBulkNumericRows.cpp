// The bulk rows of the NUMERIC and DECIMAL sources.
#include "conversion/sqltoc/NumericToCFunctor.h"
#include "dsi/bulk/SqlToCBulkRowFiller.h"

namespace Kolvo
{
namespace DSI
{
namespace Impl
{
    template void DefaultSqlToCBulkBuilderFuncGenerator::FillRow<Support::TDW_SQL_NUMERIC>(SqlToCBulkBuilderTable&);
    template void DefaultSqlToCBulkBuilderFuncGenerator::FillRow<Support::TDW_SQL_DECIMAL>(SqlToCBulkBuilderTable&);
}
}
}
