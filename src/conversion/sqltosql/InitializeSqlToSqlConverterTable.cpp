#include "conversion/ConverterTables.h"

namespace Kolvo
{
namespace Support
{
    // No SQL-to-SQL conversion exists yet: every cell stays empty, so each
    // lookup is answered "DataConvAlgorithmNotSupported".
    void InitializeSqlToSqlConverterTable(SqlToSqlConverterTable& io_table)
    {
        (void)io_table;
    }
}
}
