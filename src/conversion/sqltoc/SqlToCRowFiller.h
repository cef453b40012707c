// The definition of FillSqlToCRow, for the source files that instantiate a
// row; the kernels of the row's family must be declared before.
#ifndef KOLVO_CONVERSION_SQLTOC_SQLTOCROWFILLER_H
#define KOLVO_CONVERSION_SQLTOC_SQLTOCROWFILLER_H

#include "conversion/sqltoc/DorvSqlToCDefaultBuilder.h"
#include "conversion/sqltoc/SqlToCCellList.h"
#include "conversion/sqltoc/SqlToCIdentCharCvtBuilder.h"
#include "conversion/sqltoc/SqlToCRows.h"

#include <utility>

namespace Kolvo
{
namespace Support
{
    inline void StoreSqlToCBuilder(SqlToCConverterBuilder& io_cell, SqlToCConverterBuilder in_builder)
    {
        if (nullptr != io_cell)
        {
            KOLVO_ABORT("Bad converter cell.");
        }
        io_cell = in_builder;
    }

    // Every cell of the list gets its builder.
    template <TDWType S, TDWType C>
    void FillSqlToCCell(SqlToCConverterTable& io_table)
    {
        if constexpr (IsSqlToCCharacterCell(S, C))
        {
            StoreSqlToCBuilder(io_table[S][C], &SqlToCIdentCharCvtBuilder::Builder);
        }
        else if constexpr (IsSqlToCCell(S, C))
        {
            StoreSqlToCBuilder(io_table[S][C], &DorvSqlToCDefaultBuilder<S, C>::Builder);
        }
    }

    template <TDWType S, int... C>
    void FillSqlToCCells(SqlToCConverterTable& io_table, std::integer_sequence<int, C...>)
    {
        (FillSqlToCCell<S, static_cast<TDWType>(C)>(io_table), ...);
    }

    template <TDWType S>
    void FillSqlToCRow(SqlToCConverterTable& io_table)
    {
        FillSqlToCCells<S>(io_table, std::make_integer_sequence<int, SQL_TO_C_COLUMNS>());
    }
}
}

#endif
