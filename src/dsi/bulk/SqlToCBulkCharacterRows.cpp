// The bulk rows of the narrow character sources.
#include "conversion/sqltoc/CharToCFunctor.h"
#include "dsi/bulk/SqlToCBulkRowFiller.h"

namespace Kolvo
{
namespace DSI
{
namespace Impl
{
    // TDW_SQL_WCHAR shares a cell list with these three, but its row is instantiated with the wide
    // sources, where the WCharToCFunctor.h header is included.
    template void DefaultSqlToCBulkBuilderFuncGenerator::FillRow<Support::TDW_SQL_CHAR>(SqlToCBulkBuilderTable&);
    template void DefaultSqlToCBulkBuilderFuncGenerator::FillRow<Support::TDW_SQL_VARCHAR>(SqlToCBulkBuilderTable&);
    template void DefaultSqlToCBulkBuilderFuncGenerator::FillRow<Support::TDW_SQL_LONGVARCHAR>(SqlToCBulkBuilderTable&);
}
}
}
