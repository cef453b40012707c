// The chain that fills a bulk converter factory's table. Each link writes
// columns 0 to 37 of a run of rows (a builder or null in every cell) and,
// as its last step, runs the next link with the same table and connection;
// the link of row 39 starts the chain and the one of row 74 ends it at the
// last row of the table.
#ifndef KOLVO_DSI_BULK_TABLECOLUMNSINITIALIZER_H
#define KOLVO_DSI_BULK_TABLECOLUMNSINITIALIZER_H

#include "dsi/bulk/SqlToCBulkBuilderTable.h"

#include <cstddef>

namespace Kolvo
{
namespace DSI
{
namespace Impl
{
    // The first row of each link, in order.
    constexpr Support::TDWType SQL_TO_C_BULK_CHAIN[] = {
        Support::TDW_SQL_CHAR,
        Support::TDW_SQL_LONGVARCHAR,
        Support::TDW_SQL_WVARCHAR,
        Support::TDW_SQL_NUMERIC,
        Support::TDW_SQL_STINYINT,
        Support::TDW_SQL_SSMALLINT,
        Support::TDW_SQL_SINTEGER,
        Support::TDW_SQL_SBIGINT,
        Support::TDW_SQL_REAL,
        Support::TDW_SQL_TYPE_TIMESTAMP,
        Support::TDW_SQL_INTERVAL_DAY_TO_SECOND,
        Support::TDW_SQL_INTERVAL_MONTH,
    };

    // The first row after the link that begins at in_first: the next
    // link's, or in_end for the last link.
    constexpr int NextSqlToCBulkLink(int in_first, int in_end)
    {
        const size_t links = sizeof(SQL_TO_C_BULK_CHAIN) / sizeof(SQL_TO_C_BULK_CHAIN[0]);
        for (size_t i = 0; i + 1 < links; ++i)
        {
            if (SQL_TO_C_BULK_CHAIN[i] == in_first)
            {
                return SQL_TO_C_BULK_CHAIN[i + 1];
            }
        }
        return in_end;
    }

    template <Support::TDWType First, int End, typename Generator>
    struct TableColumnsInitializer
    {
        // Nothing is read of the connection; it is handed on.
        static void Initialize(SqlToCBulkBuilderTable& io_table, IConnection& in_connection);
    };
}
}
}

#endif
