// The bulk rows of the wide character sources.
#include "conversion/sqltoc/WCharToCFunctor.h"
#include "dsi/bulk/SqlToCBulkRowFiller.h"

namespace Kolvo
{
namespace DSI
{
namespace Impl
{
    // Columns 0 and 2 of these rows take the character choice, so the kernels from
    // WCharToCFunctor.h serve the 'X' columns only.
    template void DefaultSqlToCBulkBuilderFuncGenerator::FillRow<Support::TDW_SQL_WCHAR>(SqlToCBulkBuilderTable&);
    template void DefaultSqlToCBulkBuilderFuncGenerator::FillRow<Support::TDW_SQL_WVARCHAR>(SqlToCBulkBuilderTable&);
    template void DefaultSqlToCBulkBuilderFuncGenerator::FillRow<Support::TDW_SQL_WLONGVARCHAR>(SqlToCBulkBuilderTable&);
}
}
}
