// The rows of the narrow character sources.
#include "conversion/sqltoc/CharToCFunctor.h"
#include "conversion/sqltoc/SqlToCRowFiller.h"

namespace Kolvo
{
namespace Support
{
    template void FillSqlToCRow<TDW_SQL_CHAR>(SqlToCConverterTable&);
    // Unlike CHAR and LONGVARCHAR, this row has no mark in column 15 (C_LONG) of the cell list.
    template void FillSqlToCRow<TDW_SQL_VARCHAR>(SqlToCConverterTable&);
    template void FillSqlToCRow<TDW_SQL_LONGVARCHAR>(SqlToCConverterTable&);
}
}
