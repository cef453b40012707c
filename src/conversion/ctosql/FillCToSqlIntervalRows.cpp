// The rows of the C interval types into text and numbers.
#include "conversion/ctosql/CIntervalToSqlKernel.h"
#include "conversion/ctosql/CToSqlRowFillers.h"
#include "conversion/ctosql/CToSqlTableFill.h"

namespace Kolvo
{
namespace Support
{
    void FillCToSqlIntervalRows(CToSqlConverterTable& io_table)
    {
        // The mask is intersected with each type's row in the cell list, so it can narrow a row
        // but never add a cell to it. Interval targets are left to
        // FillCToSqlIntervalToIntervalRows; adding their bits here would instantiate those kernels
        // in this translation unit too.
        FillCToSqlRows<CToSqlCells::CHARACTER | CToSqlCells::EXACT | CToSqlCells::INTEGER, TDW_SQL_C_INTERVAL_DAY,
                       TDW_SQL_C_INTERVAL_DAY_TO_HOUR, TDW_SQL_C_INTERVAL_DAY_TO_MINUTE, TDW_SQL_C_INTERVAL_DAY_TO_SECOND,
                       TDW_SQL_C_INTERVAL_HOUR, TDW_SQL_C_INTERVAL_HOUR_TO_MINUTE, TDW_SQL_C_INTERVAL_HOUR_TO_SECOND,
                       TDW_SQL_C_INTERVAL_MINUTE, TDW_SQL_C_INTERVAL_MINUTE_TO_SECOND, TDW_SQL_C_INTERVAL_MONTH,
                       TDW_SQL_C_INTERVAL_SECOND, TDW_SQL_C_INTERVAL_YEAR, TDW_SQL_C_INTERVAL_YEAR_TO_MONTH>(io_table);
    }
}
}
