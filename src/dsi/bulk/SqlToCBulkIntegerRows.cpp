// The bulk rows of the INTEGER and BIGINT sources.
#include "conversion/sqltoc/IntegerToCFunctor.h"
#include "dsi/bulk/SqlToCBulkRowFiller.h"

namespace Kolvo
{
namespace DSI
{
namespace Impl
{
    // The kernels come from the same header as those of the small integer rows. In each of the
    // four rows, columns 18 to 20 and 34 to 37 become null.
    template void DefaultSqlToCBulkBuilderFuncGenerator::FillRow<Support::TDW_SQL_SINTEGER>(SqlToCBulkBuilderTable&);
    template void DefaultSqlToCBulkBuilderFuncGenerator::FillRow<Support::TDW_SQL_UINTEGER>(SqlToCBulkBuilderTable&);
    template void DefaultSqlToCBulkBuilderFuncGenerator::FillRow<Support::TDW_SQL_SBIGINT>(SqlToCBulkBuilderTable&);
    template void DefaultSqlToCBulkBuilderFuncGenerator::FillRow<Support::TDW_SQL_UBIGINT>(SqlToCBulkBuilderTable&);
}
}
}
