// The bulk row of the DATE source.
#include "conversion/sqltoc/DateToCFunctor.h"
#include "dsi/bulk/SqlToCBulkRowFiller.h"

namespace Kolvo
{
namespace DSI
{
namespace Impl
{
    template void DefaultSqlToCBulkBuilderFuncGenerator::FillRow<Support::TDW_SQL_TYPE_DATE>(SqlToCBulkBuilderTable&);
}
}
}
