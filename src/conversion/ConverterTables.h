// The three tables of converter builders that every SqlConverterFactory owns,
// indexed [source TDW type][target TDW type] for 0 to 79 (SQL to C:
// [SQL][C]; C to SQL: [C][SQL]; SQL to SQL: [source][target]). A null cell
// means the conversion is not supported.
//
// The conversion subsystems fill the tables as data. Each filler below owns
// one table; it is expected to call one fill function per group of source
// types, each in a translation unit of its own, and each of those to hand
// FillConverterCells a constant array of cells whose builders are
// instantiations of the Build... templates:
//
//     const ConverterCell<SqlToCConverterBuilder> CHARACTER_CELLS[] = {
//         {TDW_SQL_CHAR, TDW_SQL_C_CHAR, &BuildSqlToCConverter<CharToCharConverter>},
//         ...
//     };
//     FillConverterCells(io_table, CHARACTER_CELLS);
//
// Builders copy what their converter needs from the two descriptions when
// the converter is built; the listener of the lookup is not passed on.
#ifndef KOLVO_CONVERSION_CONVERTERTABLES_H
#define KOLVO_CONVERSION_CONVERTERTABLES_H

#include "conversion/ICToSqlConverter.h"
#include "conversion/ISqlToCConverter.h"
#include "conversion/ISqlToSqlConverter.h"
#include "support/AutoPtr.h"
#include "support/Trace.h"
#include "typeddata/SqlCTypeMetadata.h"
#include "typeddata/SqlTypeMetadata.h"
#include "typeddata/TDWType.h"

#include <cstddef>

namespace Kolvo
{
namespace Support
{
    typedef AutoPtr<ISqlToCConverter> (*SqlToCConverterBuilder)(
        const SqlTypeMetadata& in_source, const SqlCTypeMetadata& in_target);
    typedef AutoPtr<ISqlToSqlConverter> (*SqlToSqlConverterBuilder)(
        const SqlTypeMetadata& in_source, const SqlTypeMetadata& in_target);
    typedef AutoPtr<ICToSqlConverter> (*CToSqlConverterBuilder)(
        const SqlCTypeMetadata& in_source, const SqlTypeMetadata& in_target);

    template <typename Builder>
    using ConverterTable = Builder[TDW_CONVERSION_TABLE_SIZE][TDW_CONVERSION_TABLE_SIZE];

    typedef ConverterTable<SqlToCConverterBuilder> SqlToCConverterTable;
    typedef ConverterTable<SqlToSqlConverterBuilder> SqlToSqlConverterTable;
    typedef ConverterTable<CToSqlConverterBuilder> CToSqlConverterTable;

    // The fillers of the three tables; each factory's constructor calls them
    // once, in this order, on tables whose cells are all null.
    void InitializeSqlToCConverterTable(SqlToCConverterTable& io_table);
    void InitializeSqlToSqlConverterTable(SqlToSqlConverterTable& io_table);
    void InitializeCToSqlConverterTable(CToSqlConverterTable& io_table);

    template <typename Builder>
    struct ConverterCell
    {
        TDWType m_source;
        TDWType m_target;
        Builder m_builder;
    };

    // Stores the cells' builders. A cell outside the table, without a
    // builder, or given twice is a fault of the table's description.
    template <typename Builder, size_t N>
    void FillConverterCells(ConverterTable<Builder>& io_table, const ConverterCell<Builder> (&in_cells)[N])
    {
        for (const ConverterCell<Builder>& cell : in_cells)
        {
            if (cell.m_source < 0 || cell.m_source >= TDW_CONVERSION_TABLE_SIZE || cell.m_target < 0 ||
                cell.m_target >= TDW_CONVERSION_TABLE_SIZE || cell.m_builder == nullptr ||
                io_table[cell.m_source][cell.m_target] != nullptr)
            {
                KOLVO_ABORT("Bad converter cell.");
            }
            io_table[cell.m_source][cell.m_target] = cell.m_builder;
        }
    }

    // The cells that hold a builder.
    template <typename Builder>
    size_t CountConverterCells(const ConverterTable<Builder>& in_table)
    {
        size_t count = 0;
        for (const auto& row : in_table)
        {
            for (Builder cell : row)
            {
                count += (cell != nullptr) ? 1 : 0;
            }
        }
        return count;
    }

    // One builder per converter class, constructed from the two descriptions.
    template <typename Converter>
    AutoPtr<ISqlToCConverter> BuildSqlToCConverter(const SqlTypeMetadata& in_source, const SqlCTypeMetadata& in_target)
    {
        return AutoPtr<ISqlToCConverter>(new Converter(in_source, in_target));
    }

    template <typename Converter>
    AutoPtr<ISqlToSqlConverter> BuildSqlToSqlConverter(const SqlTypeMetadata& in_source, const SqlTypeMetadata& in_target)
    {
        return AutoPtr<ISqlToSqlConverter>(new Converter(in_source, in_target));
    }

    template <typename Converter>
    AutoPtr<ICToSqlConverter> BuildCToSqlConverter(const SqlCTypeMetadata& in_source, const SqlTypeMetadata& in_target)
    {
        return AutoPtr<ICToSqlConverter>(new Converter(in_source, in_target));
    }
}
}

#endif
