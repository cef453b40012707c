// The bulk rows of the REAL, FLOAT and DOUBLE sources.
#include "conversion/sqltoc/ApproxNumToCFunctor.h"
#include "dsi/bulk/SqlToCBulkRowFiller.h"

namespace Kolvo
{
namespace DSI
{
namespace Impl
{
    template void DefaultSqlToCBulkBuilderFuncGenerator::FillRow<Support::TDW_SQL_REAL>(SqlToCBulkBuilderTable&);
    template void DefaultSqlToCBulkBuilderFuncGenerator::FillRow<Support::TDW_SQL_FLOAT>(SqlToCBulkBuilderTable&);
    template void DefaultSqlToCBulkBuilderFuncGenerator::FillRow<Support::TDW_SQL_DOUBLE>(SqlToCBulkBuilderTable&);
}
}
}
