// The generator of the bulk table: which builder, or none, each cell of a
// row gets. FillRow is instantiated per row in the source files of the
// rows' families (SqlToCBulk*Rows.cpp), which include the kernels.
#ifndef KOLVO_DSI_BULK_DEFAULTSQLTOCBULKBUILDERFUNCGENERATOR_H
#define KOLVO_DSI_BULK_DEFAULTSQLTOCBULKBUILDERFUNCGENERATOR_H

#include "dsi/bulk/SqlToCBulkBuilderTable.h"

namespace Kolvo
{
namespace DSI
{
namespace Impl
{
    struct DefaultSqlToCBulkBuilderFuncGenerator
    {
        // Writes columns 0 to 37 of the row: each listed cell its pair's
        // builder, every other one null.
        template <Support::TDWType S>
        static void FillRow(SqlToCBulkBuilderTable& io_table);
    };
}
}
}

#endif
