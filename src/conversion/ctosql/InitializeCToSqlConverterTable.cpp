#include "conversion/ConverterTables.h"

namespace Kolvo
{
namespace Support
{
    // No C-to-SQL conversion exists yet: every cell stays empty, so each
    // lookup is answered "DataConvAlgorithmNotSupported".
    void InitializeCToSqlConverterTable(CToSqlConverterTable& io_table)
    {
        (void)io_table;
    }
}
}
