// The bulk row of the TIME source.
#include "conversion/sqltoc/TimeToCFunctor.h"
#include "dsi/bulk/SqlToCBulkRowFiller.h"

namespace Kolvo
{
namespace DSI
{
namespace Impl
{
    template void DefaultSqlToCBulkBuilderFuncGenerator::FillRow<Support::TDW_SQL_TYPE_TIME>(SqlToCBulkBuilderTable&);
}
}
}
