// Filling rows of the C-to-SQL table from the declarative cell list. Each
// family of source types fills its own rows in a translation unit of its
// own, which includes its kernels and this header: the builders and
// converters of a row are instantiated there and nowhere else.
#ifndef KOLVO_CONVERSION_CTOSQL_CTOSQLTABLEFILL_H
#define KOLVO_CONVERSION_CTOSQL_CTOSQLTABLEFILL_H

#include "conversion/ConverterTables.h"
#include "conversion/ctosql/CToSqlConverterCells.h"
#include "conversion/ctosql/CToSqlFunctor.h"
#include "conversion/ctosql/CToSqlIdentCharCvtBuilder.h"
#include "conversion/ctosql/DorvCToSqlConverter.h"

#include <cstddef>
#include <utility>
#include <cstdint>

namespace Kolvo
{
namespace Support
{
namespace
{
    // The builder of the default cell (C, S): the converter over the cell's
    // own kernel, whose constructor copies the cell's settings.
    template <TDWType C, TDWType S>
    struct DorvCToSqlDefaultBuilder
    {
        static AutoPtr<ICToSqlConverter> Builder(const SqlCTypeMetadata& in_cMetadata, const SqlTypeMetadata& in_sqlMetadata)
        {
            return AutoPtr<ICToSqlConverter>(new DorvCToSqlConverter<CToSqlFunctor<C, S>>(in_cMetadata, in_sqlMetadata));
        }
    };

    template <TDWType C, TDWType S>
    constexpr CToSqlConverterBuilder BuilderOfCell()
    {
        if constexpr (CToSqlCells::IsCharacterCell(C, S))
        {
            return &CToSqlIdentCharCvtBuilder;
        }
        else
        {
            return &DorvCToSqlDefaultBuilder<C, S>::Builder;
        }
    }

    constexpr size_t CountBits(uint64_t in_bits)
    {
        size_t count = 0;
        for (; in_bits != 0; in_bits &= in_bits - 1)
        {
            ++count;
        }
        return count;
    }

    // The SQL type of the k-th set bit.
    constexpr TDWType NthSqlType(uint64_t in_bits, size_t in_k)
    {
        for (int bit = 0; bit < 64; ++bit)
        {
            if ((in_bits >> bit) & 1)
            {
                if (in_k == 0)
                {
                    return static_cast<TDWType>(TDW_SQL_CHAR + bit);
                }
                --in_k;
            }
        }
        return TDW_SQL_NOTYPE;
    }

    template <TDWType C, uint64_t Columns, size_t... K>
    void FillCToSqlRow(CToSqlConverterTable& io_table, std::index_sequence<K...>)
    {
        const ConverterCell<CToSqlConverterBuilder> cells[] = {
            {C, NthSqlType(Columns, K), BuilderOfCell<C, NthSqlType(Columns, K)>()}...};
        FillConverterCells(io_table, cells);
    }

    // Fills the rows of the C types given, each with the cells of its row in
    // the cell list, restricted to the SQL types of in Columns.
    template <uint64_t Columns, TDWType... C>
    void FillCToSqlRows(CToSqlConverterTable& io_table)
    {
        (FillCToSqlRow<C, CToSqlCells::RowOf(C) & Columns>(
             io_table, std::make_index_sequence<CountBits(CToSqlCells::RowOf(C) & Columns)>()),
         ...);
    }
}
}
}

#endif
