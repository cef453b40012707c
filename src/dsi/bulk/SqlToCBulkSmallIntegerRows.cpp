// The bulk rows of the TINYINT and SMALLINT sources.
#include "conversion/sqltoc/IntegerToCFunctor.h"
#include "dsi/bulk/SqlToCBulkRowFiller.h"

namespace Kolvo
{
namespace DSI
{
namespace Impl
{
    // The four rows have the same marks, 31 builders each: columns 0 to 17 and 21 to 33. A change
    // to one line of their list leaves the other three as they are.
    template void DefaultSqlToCBulkBuilderFuncGenerator::FillRow<Support::TDW_SQL_STINYINT>(SqlToCBulkBuilderTable&);
    template void DefaultSqlToCBulkBuilderFuncGenerator::FillRow<Support::TDW_SQL_UTINYINT>(SqlToCBulkBuilderTable&);
    template void DefaultSqlToCBulkBuilderFuncGenerator::FillRow<Support::TDW_SQL_SSMALLINT>(SqlToCBulkBuilderTable&);
    template void DefaultSqlToCBulkBuilderFuncGenerator::FillRow<Support::TDW_SQL_USMALLINT>(SqlToCBulkBuilderTable&);
}
}
}
