// The bulk row of the BIT source.
#include "conversion/sqltoc/BitToCFunctor.h"
#include "dsi/bulk/SqlToCBulkRowFiller.h"

namespace Kolvo
{
namespace DSI
{
namespace Impl
{
    template void DefaultSqlToCBulkBuilderFuncGenerator::FillRow<Support::TDW_SQL_BIT>(SqlToCBulkBuilderTable&);
}
}
}
