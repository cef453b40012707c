// The fill of one row of the SQL-to-C table: every cell of the row in the
// cell list gets its builder. Each row's instantiation lives in a source
// file of its family, so that the kernels of one family compile together.
#ifndef KOLVO_CONVERSION_SQLTOC_SQLTOCROWS_H
#define KOLVO_CONVERSION_SQLTOC_SQLTOCROWS_H

#include "conversion/ConverterTables.h"

namespace Kolvo
{
namespace Support
{
    template <TDWType S>
    void FillSqlToCRow(SqlToCConverterTable& io_table);
}
}

#endif
