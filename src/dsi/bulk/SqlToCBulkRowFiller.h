// The definition of the generator's row fill, for the source files that
// instantiate rows; the kernels of the rows' family are included before.
#ifndef KOLVO_DSI_BULK_SQLTOCBULKROWFILLER_H
#define KOLVO_DSI_BULK_SQLTOCBULKROWFILLER_H

#include "conversion/sqltoc/CharToCharIdentEncCvtFunctor.h"
#include "conversion/sqltoc/CharToFromWCharCvtFunctor.h"
#include "dsi/bulk/DSISqlToCBulkConverterFunctorMap.h"
#include "dsi/bulk/DSISqlToCBulkConverterWrapperMap.h"
#include "dsi/bulk/DefaultSqlToCBulkBuilderFuncGenerator.h"
#include "dsi/bulk/SqlToCBulkBuilderFuncGenerator.h"

#include <utility>

namespace Kolvo
{
namespace DSI
{
namespace Impl
{
    // The generator is named only in the branch for listed cells. For an empty cell that branch is
    // discarded, so the generator's static_assert is not reached and no kernel is needed for the
    // pair.
    template <Support::TDWType S, Support::TDWType C>
    constexpr SqlToCBulkBuilder SqlToCBulkBuilderOf()
    {
        if constexpr (IsSqlToCBulkCell(S, C))
        {
            return &SqlToCBulkBuilderFuncGenerator<true,
                S,
                C,
                DSISqlToCBulkConverterFunctorMap,
                DSISqlToCBulkConverterWrapperMap,
                Support::CharToCharIdentEncCvtFunctor,
                Support::CharToFromWCharCvtFunctor>::Builder;
        }
        else
        {
            return nullptr;
        }
    }

    // The fold writes one cell per number in C, nulls included, so the row's earlier contents in
    // those columns do not matter.
    template <Support::TDWType S, int... C>
    void FillSqlToCBulkCells(SqlToCBulkBuilderTable& io_table, std::integer_sequence<int, C...>)
    {
        ((io_table[S][C] = SqlToCBulkBuilderOf<S, static_cast<Support::TDWType>(C)>()), ...);
    }

    // Instantiating this for a row also instantiates the builders whose addresses it stores, which
    // is why the family's kernels must be visible in that source file.
    template <Support::TDWType S>
    void DefaultSqlToCBulkBuilderFuncGenerator::FillRow(SqlToCBulkBuilderTable& io_table)
    {
        FillSqlToCBulkCells<S>(io_table, std::make_integer_sequence<int, SQL_TO_C_BULK_COLUMNS>());
    }
}
}
}

#endif
