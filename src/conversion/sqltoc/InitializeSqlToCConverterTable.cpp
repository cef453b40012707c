#include "conversion/ConverterTables.h"

namespace Kolvo
{
namespace Support
{
    // No SQL-to-C conversion exists yet: every cell stays empty, so each
    // lookup is answered "DataConvAlgorithmNotSupported".
    void InitializeSqlToCConverterTable(SqlToCConverterTable& io_table)
    {
        (void)io_table;
    }
}
}
