// The bulk row of the GUID source, and the two rows after it, which are empty.
#include "conversion/sqltoc/GuidToCFunctor.h"
#include "dsi/bulk/SqlToCBulkRowFiller.h"

namespace Kolvo
{
namespace DSI
{
namespace Impl
{
    template void DefaultSqlToCBulkBuilderFuncGenerator::FillRow<Support::TDW_SQL_GUID>(SqlToCBulkBuilderTable&);
    template void DefaultSqlToCBulkBuilderFuncGenerator::FillRow<Support::TDW_SQL_NOTYPE>(SqlToCBulkBuilderTable&);
    template void DefaultSqlToCBulkBuilderFuncGenerator::FillRow<Support::TDW_SQL_CUSTOM>(SqlToCBulkBuilderTable&);
}
}
}
