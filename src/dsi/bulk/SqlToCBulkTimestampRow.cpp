// The bulk row of the TIMESTAMP source.
#include "conversion/sqltoc/TimestampToCFunctor.h"
#include "dsi/bulk/SqlToCBulkRowFiller.h"

namespace Kolvo
{
namespace DSI
{
namespace Impl
{
    template void DefaultSqlToCBulkBuilderFuncGenerator::FillRow<Support::TDW_SQL_TYPE_TIMESTAMP>(SqlToCBulkBuilderTable&);
}
}
}
