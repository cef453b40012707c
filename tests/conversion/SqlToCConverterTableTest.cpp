// The SQL-to-C table: the cell list, which of its cells the filler fills
// (the rows whose kernels exist), the builder of each cell, and the legality
// answers that follow from it.
#include "SqlToCTestSupport.h"

#include "conversion/TypeConversionInfo.h"
#include "conversion/sqltoc/SqlToCCellList.h"
#include "conversion/sqltoc/SqlToCIdentCharCvtBuilder.h"

#include <map>
#include <set>

using namespace Kolvo::Support;
using namespace KolvoTest;

namespace
{
    // The rows built so far; the others come with the interval and the
    // remaining source types.
    const std::set<int> BUILT_ROWS = {
        TDW_SQL_CHAR, TDW_SQL_VARCHAR, TDW_SQL_LONGVARCHAR, TDW_SQL_WCHAR, TDW_SQL_WVARCHAR,
        TDW_SQL_WLONGVARCHAR, TDW_SQL_BIT, TDW_SQL_BINARY, TDW_SQL_VARBINARY, TDW_SQL_LONGVARBINARY,
        TDW_SQL_NUMERIC, TDW_SQL_DECIMAL, TDW_SQL_STINYINT, TDW_SQL_UTINYINT, TDW_SQL_SSMALLINT,
        TDW_SQL_USMALLINT, TDW_SQL_SINTEGER, TDW_SQL_UINTEGER, TDW_SQL_SBIGINT, TDW_SQL_UBIGINT,
        TDW_SQL_REAL, TDW_SQL_FLOAT, TDW_SQL_DOUBLE, TDW_SQL_TYPE_DATE, TDW_SQL_TYPE_TIME,
        TDW_SQL_TYPE_TIMESTAMP, TDW_SQL_GUID,
    };

    bool IsCharacterRow(int in_sqlType)
    {
        return in_sqlType >= TDW_SQL_CHAR && in_sqlType <= TDW_SQL_WLONGVARCHAR;
    }

    // Text into intervals comes with the interval kernels.
    bool IsPending(int in_sqlType, int in_cType)
    {
        return IsCharacterRow(in_sqlType) && in_cType >= TDW_SQL_C_INTERVAL_DAY &&
               in_cType <= TDW_SQL_C_INTERVAL_YEAR_TO_MONTH;
    }

    TEST(SqlToCConverterTableTest, CellListHas887Cells)
    {
        const int perRow[] = {35, 34, 35, 34, 34, 34, 31, 3,  3,  3,  31, 31, 31, 31, 31, 31, 30, 31, 31, 31,
                              31, 31, 31, 5,  5,  6,  25, 13, 13, 13, 25, 13, 13, 24, 13, 18, 25, 18, 6,  4};
        int total = 0;
        for (int s = 0; s < TDW_CONVERSION_TABLE_SIZE; ++s)
        {
            int row = 0;
            for (int c = 0; c < TDW_CONVERSION_TABLE_SIZE; ++c)
            {
                row += IsSqlToCCell(s, c) ? 1 : 0;
                EXPECT_FALSE(IsSqlToCCharacterCell(s, c) && !IsSqlToCCell(s, c)) << s << "," << c;
            }
            EXPECT_EQ((s >= TDW_SQL_CHAR && s <= TDW_SQL_GUID) ? perRow[s - TDW_SQL_CHAR] : 0, row) << s;
            total += row;
        }
        EXPECT_EQ(887, total);

        EXPECT_TRUE(IsSqlToCCell(TDW_SQL_CHAR, TDW_SQL_C_LONG));
        EXPECT_FALSE(IsSqlToCCell(TDW_SQL_VARCHAR, TDW_SQL_C_LONG));
        EXPECT_TRUE(IsSqlToCCell(TDW_SQL_NUMERIC, TDW_SQL_C_LONG));
        EXPECT_TRUE(IsSqlToCCell(TDW_SQL_DECIMAL, TDW_SQL_C_LONG));
        EXPECT_FALSE(IsSqlToCCell(TDW_SQL_SINTEGER, TDW_SQL_C_INTERVAL_MINUTE_TO_SECOND));
        EXPECT_TRUE(IsSqlToCCell(TDW_SQL_UINTEGER, TDW_SQL_C_INTERVAL_MINUTE_TO_SECOND));
        EXPECT_FALSE(IsSqlToCCell(TDW_SQL_INTERVAL_MINUTE, TDW_SQL_C_TINYINT));
        EXPECT_FALSE(IsSqlToCCell(TDW_SQL_GUID, TDW_SQL_C_DEFAULT));
    }

    TEST(SqlToCConverterTableTest, FillerFillsTheCellsOfTheBuiltRows)
    {
        SqlConverterFactory factory;
        const SqlToCConverterTable& table = factory.GetSqlToCTable();
        size_t expected = 0;
        for (int s = 0; s < TDW_CONVERSION_TABLE_SIZE; ++s)
        {
            for (int c = 0; c < TDW_CONVERSION_TABLE_SIZE; ++c)
            {
                const bool filled = BUILT_ROWS.count(s) > 0 && IsSqlToCCell(s, c) && !IsPending(s, c);
                expected += filled ? 1 : 0;
                EXPECT_EQ(filled, nullptr != table[s][c]) << s << "," << c;
                if (filled)
                {
                    EXPECT_EQ(IsSqlToCCharacterCell(s, c), table[s][c] == &SqlToCIdentCharCvtBuilder::Builder)
                        << s << "," << c;
                }
            }
        }
        EXPECT_EQ(expected, CountConverterCells(table));
        EXPECT_EQ(nullptr, table[TDW_SQL_SINTEGER][TDW_SQL_C_INTERVAL_MINUTE_TO_SECOND]);
        EXPECT_NE(nullptr, table[TDW_SQL_CHAR][TDW_SQL_C_LONG]);
    }

    // Every filled cell builds its converter from the standard descriptions,
    // and the converter takes a NULL.
    TEST(SqlToCConverterTableTest, EveryFilledCellBuildsAConverter)
    {
        struct Code
        {
            short code;
            bool isUnsigned;
        };
        std::map<int, Code> codes;
#define KOLVO_TEST_CODE(name, value, display, code, defaultC) codes[value] = {code, false};
        KOLVO_TDW_TYPES(KOLVO_TEST_CODE)
#undef KOLVO_TEST_CODE
        for (int s : {TDW_SQL_UTINYINT, TDW_SQL_USMALLINT, TDW_SQL_UINTEGER, TDW_SQL_UBIGINT})
        {
            codes[s].isUnsigned = true;
        }

        SqlToCRunner runner;
        const SqlToCConverterTable& table = runner.GetFactory().GetSqlToCTable();
        for (int s = 0; s < TDW_CONVERSION_TABLE_SIZE; ++s)
        {
            for (int c = 0; c < TDW_CONVERSION_TABLE_SIZE; ++c)
            {
                if (nullptr == table[s][c])
                {
                    continue;
                }
                SCOPED_TRACE(std::to_string(s) + "," + std::to_string(c));
                AutoPtr<SqlTypeMetadata> sqlMetadata =
                    runner.GetSqlFactory().CreateNewSqlTypeMetadata(codes[s].code, codes[s].isUnsigned, TDW_BUFFER_OWNED);
                ASSERT_EQ(s, sqlMetadata->GetTDWType());
                // The C types that no description carries (C_TINYINT, C_SHORT,
                // C_LONG) are set on the description of their code.
                SqlCData target(runner.GetCFactory(), codes[c].code);
                target.GetMetadata()->SetTDWType(static_cast<TDWType>(c));
                AutoPtr<ISqlToCConverter> converter = table[s][c](*sqlMetadata, *target.GetMetadata());
                ASSERT_FALSE(converter.IsNull());
                AutoPtr<SqlData> data = runner.GetDataFactory().CreateNewSqlData(sqlMetadata.Get());
                data->SetNull(true);
                target.SetConvertedLength(5);
                EXPECT_TRUE(converter->Convert(*data, target).IsNull());
                EXPECT_TRUE(target.IsNull());
                EXPECT_EQ(5, target.GetConvertedLength());
            }
        }
    }

    TEST(SqlToCConverterTableTest, LegalityFollowsTheTable)
    {
        SqlConverterFactory factory;
        TypeConversionInfo info(nullptr, nullptr, &factory);
        const struct
        {
            short sqlType;
            short cType;
            bool legal;
        } cases[] = {
            {SQL_INTEGER, SQL_C_CHAR, true},
            {SQL_INTEGER, SQL_C_LONG, true},
            {SQL_INTEGER, SQL_C_INTERVAL_DAY, true},
            {SQL_INTEGER, SQL_C_INTERVAL_MINUTE_TO_SECOND, false},
            {SQL_INTEGER, SQL_C_TYPE_DATE, false},
            {SQL_SMALLINT, SQL_C_UBIGINT, true},
            {SQL_BIGINT, SQL_C_NUMERIC, true},
            {SQL_REAL, SQL_C_INTERVAL_SECOND, true},
            {SQL_DOUBLE, SQL_C_GUID, false},
            {SQL_TYPE_TIMESTAMP, SQL_C_TYPE_TIME, true},
            {SQL_TIMESTAMP, SQL_C_DATE, true},
            {SQL_TYPE_TIMESTAMP, SQL_C_SLONG, false},
            {SQL_VARCHAR, SQL_C_CHAR, true},
            {SQL_VARCHAR, SQL_C_WCHAR, true},
            {SQL_VARCHAR, SQL_C_GUID, true},
            {SQL_WVARCHAR, SQL_C_CHAR, true},
            {SQL_WCHAR, SQL_C_TYPE_TIMESTAMP, true},
            {SQL_BIT, SQL_C_INTERVAL_YEAR, true},
            {SQL_BIT, SQL_C_TYPE_DATE, false},
            {SQL_GUID, SQL_C_GUID, true},
            {SQL_GUID, SQL_C_SLONG, false},
            // Rows still to come.
            {SQL_INTERVAL_DAY, SQL_C_CHAR, false},
        };
        for (const auto& c : cases)
        {
            EXPECT_EQ(c.legal, info.CanConvertSqlToC(c.sqlType, c.cType)) << c.sqlType << " to " << c.cType;
        }
    }
}
