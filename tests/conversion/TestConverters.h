// Converters that only remember the types their builder was given, tables
// with a few cells, and SQL value holders for the factory tests.
#ifndef KOLVO_TESTS_CONVERSION_TESTCONVERTERS_H
#define KOLVO_TESTS_CONVERSION_TESTCONVERTERS_H

#include "conversion/SqlConverterFactory.h"
#include "typeddata/SqlData.h"

namespace KolvoTest
{
    using namespace Kolvo::Support;

    // What a builder was given.
    struct BuiltFrom
    {
        // The type codes are copied out of the metadata while the converter is constructed, so a
        // test can compare them without the metadata objects.
        int source;
        int target;
    };

    // BuiltFrom is a second public base, so a test holding only the converter interface can reach
    // the two codes with a dynamic_cast.
    class FakeSqlToC : public ISqlToCConverter, public BuiltFrom
    {
    public:
        FakeSqlToC(const SqlTypeMetadata& in_source, const SqlCTypeMetadata& in_target) :
            BuiltFrom{in_source.GetTDWType(), in_target.GetTDWType()}
        {
        }
        // Ignores both values and returns an empty pointer, so a result must not be dereferenced.
        // The fakes for the other two directions do the same.
        AutoPtr<ConversionResult> Convert(SqlData&, SqlCData&) override { return AutoPtr<ConversionResult>(); }
    };

    // The source is the C type here and the target the SQL type, the reverse of the fake above.
    class FakeCToSql : public ICToSqlConverter, public BuiltFrom
    {
    public:
        FakeCToSql(const SqlCTypeMetadata& in_source, const SqlTypeMetadata& in_target) :
            BuiltFrom{in_source.GetTDWType(), in_target.GetTDWType()}
        {
        }
        AutoPtr<ConversionResult> Convert(SqlCData&, SqlData&) override { return AutoPtr<ConversionResult>(); }
    };

    class FakeSqlToSql : public ISqlToSqlConverter, public BuiltFrom
    {
    public:
        FakeSqlToSql(const SqlTypeMetadata& in_source, const SqlTypeMetadata& in_target) :
            BuiltFrom{in_source.GetTDWType(), in_target.GetTDWType()}
        {
        }
        AutoPtr<ConversionResult> Convert(SqlData&, SqlData&) override { return AutoPtr<ConversionResult>(); }
    };

    // A second class, to tell two cells apart.
    class OtherSqlToC : public FakeSqlToC
    {
    public:
        using FakeSqlToC::FakeSqlToC;
    };

    // TDW_SQL_SINTEGER has two cells with different classes, so a lookup that confuses the targets
    // yields the wrong class. The signed tiny integer has a cell for the unsigned C type only,
    // while the unsigned one has cells for both C types.
    inline void FillTestSqlToC(SqlToCConverterTable& io_table)
    {
        const ConverterCell<SqlToCConverterBuilder> cells[] = {
            {TDW_SQL_SINTEGER, TDW_SQL_C_SLONG, &BuildSqlToCConverter<FakeSqlToC>},
            {TDW_SQL_SINTEGER, TDW_SQL_C_CHAR, &BuildSqlToCConverter<OtherSqlToC>},
            {TDW_SQL_STINYINT, TDW_SQL_C_UTINYINT, &BuildSqlToCConverter<FakeSqlToC>},
            {TDW_SQL_UTINYINT, TDW_SQL_C_UTINYINT, &BuildSqlToCConverter<FakeSqlToC>},
            {TDW_SQL_UTINYINT, TDW_SQL_C_STINYINT, &BuildSqlToCConverter<FakeSqlToC>},
            {TDW_SQL_VARCHAR, TDW_SQL_C_CHAR, &BuildSqlToCConverter<FakeSqlToC>},
        };
        FillConverterCells(io_table, cells);
    }

    // A single cell, so any other pair of SQL types gets no converter from this function.
    inline void FillTestSqlToSql(SqlToSqlConverterTable& io_table)
    {
        const ConverterCell<SqlToSqlConverterBuilder> cells[] = {
            {TDW_SQL_SINTEGER, TDW_SQL_SBIGINT, &BuildSqlToSqlConverter<FakeSqlToSql>},
        };
        FillConverterCells(io_table, cells);
    }

    // The C type comes first in these cells, as the source, and the SQL type second.
    inline void FillTestCToSql(CToSqlConverterTable& io_table)
    {
        const ConverterCell<CToSqlConverterBuilder> cells[] = {
            {TDW_SQL_C_SLONG, TDW_SQL_SINTEGER, &BuildCToSqlConverter<FakeCToSql>},
            {TDW_SQL_C_CHAR, TDW_SQL_VARCHAR, &BuildCToSqlConverter<FakeCToSql>},
            {TDW_SQL_C_UTINYINT, TDW_SQL_UTINYINT, &BuildCToSqlConverter<FakeCToSql>},
        };
        FillConverterCells(io_table, cells);
    }

    class TestConverterFactory : public SqlConverterFactory
    {
    public:
        // Passes the fill functions themselves, not filled tables, in the order SQL to C, SQL to
        // SQL, C to SQL.
        TestConverterFactory() : SqlConverterFactory(&FillTestSqlToC, &FillTestSqlToSql, &FillTestCToSql) {}
    };

    // An SQL value holder of any type, for lookups only.
    class PlainData : public SqlData
    {
    public:
        explicit PlainData(SqlTypeMetadata* in_metadata) : SqlData(in_metadata) {}
        // The buffer has the same size whatever type the metadata names, so no more than eight
        // bytes may be written through this pointer.
        void* GetBuffer() override { return m_bytes; }

    private:
        // Zeroed at construction, so reading it before any write is well defined.
        unsigned char m_bytes[8] = {};
    };
}

#endif
