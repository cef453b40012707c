// Fills the cells of source rows of the SQL-to-SQL table from the list in
// SqlToSqlCells.h: every target type from CHAR to GUID that has a cell gets
// the builder of its converter class. Each group of rows is instantiated in
// a translation unit of its own (FillSqlToSql*Rows.cpp).
#ifndef KOLVO_CONVERSION_SQLTOSQL_SQLTOSQLROWFILLER_H
#define KOLVO_CONVERSION_SQLTOSQL_SQLTOSQLROWFILLER_H

#include "conversion/ConverterTables.h"
#include "conversion/sqltosql/SqlToSqlCells.h"
#include "conversion/sqltosql/SqlToSqlIdentCharCvtBuilder.h"

#include <utility>

namespace Kolvo
{
namespace Support
{
    // One builder per converter class: a new object of it, built without
    // looking at the descriptions (the converter reads them at every call).
    template <typename Converter>
    AutoPtr<ISqlToSqlConverter> SqlToSqlBuilder(const SqlTypeMetadata&, const SqlTypeMetadata&)
    {
        return AutoPtr<ISqlToSqlConverter>(new Converter());
    }

namespace SqlToSqlCells
{
    template <typename CellKind>
    struct BuilderOf
    {
        static constexpr SqlToSqlConverterBuilder VALUE = &SqlToSqlBuilder<typename CellKind::Converter>;
    };
    template <>
    struct BuilderOf<IdentCharCell>
    {
        static constexpr SqlToSqlConverterBuilder VALUE = &SqlToSqlIdentCharCvtBuilder;
    };

    template <TDWType S, TDWType T>
    void StoreCell(SqlToSqlConverterTable& io_table)
    {
        typedef CellType<S, T> Kind;
        if constexpr (!std::is_same<Kind, NoCell>::value)
        {
            if (nullptr != io_table[S][T])
            {
                KOLVO_ABORT("SQL-to-SQL cell given twice.");
            }
            io_table[S][T] = BuilderOf<Kind>::VALUE;
        }
    }

    template <TDWType S, int... Targets>
    void StoreRow(SqlToSqlConverterTable& io_table, std::integer_sequence<int, Targets...>)
    {
        (StoreCell<S, static_cast<TDWType>(TDW_SQL_CHAR + Targets)>(io_table), ...);
    }
}

    template <TDWType... Sources>
    void FillSqlToSqlRows(SqlToSqlConverterTable& io_table)
    {
        (SqlToSqlCells::StoreRow<Sources>(io_table, std::make_integer_sequence<int, TDW_SQL_GUID - TDW_SQL_CHAR + 1>()),
         ...);
    }

    // The row fillers, one translation unit each; InitializeSqlToSqlConverterTable
    // calls them all.
    void FillSqlToSqlNarrowTextRows(SqlToSqlConverterTable& io_table);
    void FillSqlToSqlWideTextRows(SqlToSqlConverterTable& io_table);
    void FillSqlToSqlBitAndBinaryRows(SqlToSqlConverterTable& io_table);
    void FillSqlToSqlExactRows(SqlToSqlConverterTable& io_table);
    void FillSqlToSqlSignedIntegerRows(SqlToSqlConverterTable& io_table);
    void FillSqlToSqlUnsignedIntegerRows(SqlToSqlConverterTable& io_table);
    void FillSqlToSqlApproximateRows(SqlToSqlConverterTable& io_table);
    void FillSqlToSqlDateTimeAndGuidRows(SqlToSqlConverterTable& io_table);
    void FillSqlToSqlDayTimeIntervalRows(SqlToSqlConverterTable& io_table);
    void FillSqlToSqlYearMonthIntervalRows(SqlToSqlConverterTable& io_table);
}
}

#endif
