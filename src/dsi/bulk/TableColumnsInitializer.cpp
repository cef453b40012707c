/*
 * Fills the bulk builder table link by link, with row numbers worked out at compile time and
 * expanded into one FillRow call per row, so that running the first link runs the whole chain.
 */
#include "dsi/bulk/TableColumnsInitializer.h"

#include "dsi/bulk/DefaultSqlToCBulkBuilderFuncGenerator.h"
#include "dsi/bulk/SqlToCBulkCellList.h"

#include <utility>

namespace Kolvo
{
namespace DSI
{
namespace Impl
{
    static_assert(IsSqlToCBulkCellListWellFormed(), "every row of the bulk table listed once, 38 marks a row");

    namespace
    {
        template <typename Generator, int... Row>
        void FillRows(SqlToCBulkBuilderTable& io_table, std::integer_sequence<int, Row...>)
        {
            (Generator::template FillRow<static_cast<Support::TDWType>(Row)>(io_table), ...);
        }

        // Shifts a sequence that starts at 0 so that it starts at First: with First 39, the
        // offsets 0, 1, 2 become 39, 40, 41.
        template <int First, int... Offset>
        constexpr std::integer_sequence<int, (First + Offset)...> RowsFrom(std::integer_sequence<int, Offset...>)
        {
            return {};
        }
    }

    template <Support::TDWType First, int End, typename Generator>
    void TableColumnsInitializer<First, End, Generator>::Initialize(
        SqlToCBulkBuilderTable& io_table, IConnection& in_connection)
    {
        constexpr int next = NextSqlToCBulkLink(First, End);
        FillRows<Generator>(io_table, RowsFrom<First>(std::make_integer_sequence<int, next - First>()));
        // In the last link next equals End, and the discarded branch is not instantiated, which is
        // what stops the recursion.
        if constexpr (next < End)
        {
            TableColumnsInitializer<static_cast<Support::TDWType>(next), End, Generator>::Initialize(
                io_table, in_connection);
        }
        else
        {
            (void)in_connection;
        }
    }

    // The whole chain, from its first link.
    template struct TableColumnsInitializer<Support::TDW_SQL_CHAR, SQL_TO_C_BULK_TABLE_SIZE, DefaultSqlToCBulkBuilderFuncGenerator>;
}
}
}
