// The SQL-to-C table: the cell list, the filler that gives every cell of
// it a builder and no other cell one, the converter each cell builds, and
// the legality answers that follow from it.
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
    // The ODBC code of each type.
    std::map<int, short> Codes()
    {
        // Keyed by the internal type and not by the code, because signed and unsigned integers
        // share one: SQL_INTEGER stands for both SINTEGER and UINTEGER.
        std::map<int, short> codes;
// The type list calls this macro once for each type; only the value and the code are used here.
#define KOLVO_TEST_CODE(name, value, display, code, defaultC) codes[value] = code;
        KOLVO_TDW_TYPES(KOLVO_TEST_CODE)
#undef KOLVO_TEST_CODE
        return codes;
    }

    // Pins the cell list to counts written out by hand, so a cell added or dropped by accident
    // shows in its row as well as in the total.
    TEST(SqlToCConverterTableTest, CellListHas887Cells)
    {
        // One count for each SQL type from CHAR to GUID in the order of their values; CHAR is at
        // index 0 with 35 cells.
        const int perRow[] = {35, 34, 35, 34, 34, 34, 31, 3,  3,  3,  31, 31, 31, 31, 31, 31, 30, 31, 31, 31,
                              31, 31, 31, 5,  5,  6,  25, 13, 13, 13, 25, 13, 13, 24, 13, 18, 25, 18, 6,  4};
        int total = 0;
        for (int s = 0; s < TDW_CONVERSION_TABLE_SIZE; ++s)
        {
            int row = 0;
            for (int c = 0; c < TDW_CONVERSION_TABLE_SIZE; ++c)
            {
                row += IsSqlToCCell(s, c) ? 1 : 0;
                // The character cells must be a subset of the list.
                EXPECT_FALSE(IsSqlToCCharacterCell(s, c) && !IsSqlToCCell(s, c)) << s << "," << c;
            }
            // Rows outside CHAR to GUID must be empty. The range test also keeps the index within
            // the 40 counts.
            EXPECT_EQ((s >= TDW_SQL_CHAR && s <= TDW_SQL_GUID) ? perRow[s - TDW_SQL_CHAR] : 0, row) << s;
            total += row;
        }
        EXPECT_EQ(887, total);

        // Counts alone would miss a cell that moved within its row, so single cells are checked
        // where similar types differ, such as signed and unsigned INTEGER.
        EXPECT_TRUE(IsSqlToCCell(TDW_SQL_CHAR, TDW_SQL_C_LONG));
        EXPECT_FALSE(IsSqlToCCell(TDW_SQL_VARCHAR, TDW_SQL_C_LONG));
        EXPECT_TRUE(IsSqlToCCell(TDW_SQL_NUMERIC, TDW_SQL_C_LONG));
        EXPECT_TRUE(IsSqlToCCell(TDW_SQL_DECIMAL, TDW_SQL_C_LONG));
        EXPECT_FALSE(IsSqlToCCell(TDW_SQL_SINTEGER, TDW_SQL_C_INTERVAL_MINUTE_TO_SECOND));
        EXPECT_TRUE(IsSqlToCCell(TDW_SQL_UINTEGER, TDW_SQL_C_INTERVAL_MINUTE_TO_SECOND));
        EXPECT_FALSE(IsSqlToCCell(TDW_SQL_INTERVAL_MINUTE, TDW_SQL_C_TINYINT));
        EXPECT_FALSE(IsSqlToCCell(TDW_SQL_GUID, TDW_SQL_C_DEFAULT));
    }

    // Every cell of the list has its builder and no other cell has one.
    TEST(SqlToCConverterTableTest, FillerFillsEveryCellOfTheList)
    {
        SqlConverterFactory factory;
        const SqlToCConverterTable& table = factory.GetSqlToCTable();
        for (int s = 0; s < TDW_CONVERSION_TABLE_SIZE; ++s)
        {
            for (int c = 0; c < TDW_CONVERSION_TABLE_SIZE; ++c)
            {
                // Comparing for equality catches both a listed cell without a builder and a
                // builder outside the list.
                EXPECT_EQ(IsSqlToCCell(s, c), nullptr != table[s][c]) << s << "," << c;
                if (nullptr != table[s][c])
                {
                    // All character cells share this one builder, and no other cell may use it.
                    EXPECT_EQ(IsSqlToCCharacterCell(s, c), table[s][c] == &SqlToCIdentCharCvtBuilder::Builder)
                        << s << "," << c;
                }
            }
        }
        EXPECT_EQ(887u, CountConverterCells(table));
        EXPECT_EQ(nullptr, table[TDW_SQL_SINTEGER][TDW_SQL_C_INTERVAL_MINUTE_TO_SECOND]);
        EXPECT_NE(nullptr, table[TDW_SQL_CHAR][TDW_SQL_C_LONG]);
    }

    // Every filled cell builds its converter from the standard descriptions;
    // the converter takes a NULL, and a value of the source type into a
    // buffer of the C type.
    TEST(SqlToCConverterTableTest, EveryFilledCellConverts)
    {
        std::map<int, short> codes = Codes();
        // The code does not tell the sign, so the description must be given it separately.
        const std::set<int> unsignedTypes = {TDW_SQL_UTINYINT, TDW_SQL_USMALLINT, TDW_SQL_UINTEGER, TDW_SQL_UBIGINT};
        // Sets the static encodings of kolvo_wstring and restores them when destroyed, so it has
        // to live through the whole loop.
        SqlToCRunner runner;
        const SqlToCConverterTable& table = runner.GetFactory().GetSqlToCTable();
        size_t converted = 0;
        for (int s = 0; s < TDW_CONVERSION_TABLE_SIZE; ++s)
        {
            for (int c = 0; c < TDW_CONVERSION_TABLE_SIZE; ++c)
            {
                if (nullptr == table[s][c])
                {
                    continue;
                }
                SCOPED_TRACE(std::to_string(s) + "," + std::to_string(c));
                AutoPtr<SqlTypeMetadata> sqlMetadata = runner.GetSqlFactory().CreateNewSqlTypeMetadata(
                    codes[s], unsignedTypes.count(s) > 0, TDW_BUFFER_OWNED);
                // Makes sure that the code and the sign lead back to this row; otherwise the cell
                // would be run with another type's data.
                ASSERT_EQ(s, sqlMetadata->GetTDWType());
                // The C types that no description carries (C_TINYINT, C_SHORT,
                // C_LONG) are set on the description of their code.
                SqlCData target(runner.GetCFactory(), codes[c]);
                target.GetMetadata()->SetTDWType(static_cast<TDWType>(c));
                // Must not exceed the size of the buffer handed over below, as it is the room the
                // converter is told of.
                target.GetMetadata()->SetOctetLength(64);
                // Calls the builder straight from the cell, without the factory's hooks or the
                // resolving of SQL_C_DEFAULT.
                AutoPtr<ISqlToCConverter> converter = table[s][c](*sqlMetadata, *target.GetMetadata());
                ASSERT_FALSE(converter.IsNull());
                AutoPtr<SqlData> data = runner.GetDataFactory().CreateNewSqlData(sqlMetadata.Get());
                // The NULL comes first, while the target has no buffer of its own yet.
                data->SetNull(true);
                // A marker: a NULL sets the target's NULL flag but must leave the converted length
                // at 5.
                target.SetConvertedLength(5);
                EXPECT_TRUE(converter->Convert(*data, target).IsNull());
                EXPECT_TRUE(target.IsNull());
                EXPECT_EQ(5, target.GetConvertedLength());

                // A fixed-size holder keeps a zeroed record; text and bytes
                // get "1" in their encoding.
                data->SetNull(false);
                // A holder that starts with length 0 is one of variable size, and its length must
                // be set before bytes are copied in.
                if (0 == data->GetLength())
                {
                    data->SetLength(2);
                    // Two bytes either way: one UTF-16LE unit for the wide types, two single bytes
                    // for the others.
                    std::memcpy(data->GetBuffer(), (s == TDW_SQL_WCHAR || s == TDW_SQL_WVARCHAR || s == TDW_SQL_WLONGVARCHAR) ? "1\0" : "11", 2);
                }
                else
                {
                    std::memset(data->GetBuffer(), 0, data->GetLength());
                }
                unsigned char buffer[64];
                target.SetData(buffer);
                // The returned result is not checked, because a zeroed record or a "1" need not be
                // a valid value for every C type. The call has to finish and leave a value that is
                // not NULL.
                converter->Convert(*data, target);
                EXPECT_FALSE(target.IsNull());
                EXPECT_GE(target.GetConvertedLength(), 0);
                ++converted;
            }
        }
        // Shows that no cell was passed over, which the loop alone would not reveal.
        EXPECT_EQ(887u, converted);
    }

    // Legality answers from the table for every pair of ODBC codes: a pair
    // without a cell is refused, which the driver reports as 07006.
    TEST(SqlToCConverterTableTest, LegalityFollowsTheTable)
    {
        SqlConverterFactory factory;
        // Keeps a pointer to the factory, which is therefore declared first and destroyed last.
        TypeConversionInfo info(nullptr, nullptr, &factory);
        // The ODBC 2.x date and time codes are asked about too, beside those of the type list.
        std::set<short> sqlCodes = {SQL_DATE, SQL_TIME, SQL_TIMESTAMP};
        std::set<short> cCodes = {SQL_C_DATE, SQL_C_TIME, SQL_C_TIMESTAMP};
        for (const auto& type : Codes())
        {
            // Types below SQL_C_DEFAULT are C types, and the default itself is left out. The sets
            // merge codes that several types share.
            if (type.first < TDW_SQL_C_DEFAULT)
            {
                cCodes.insert(type.second);
            }
            else if (type.first >= TDW_SQL_CHAR && type.first <= TDW_SQL_GUID)
            {
                sqlCodes.insert(type.second);
            }
        }
        size_t legal = 0;
        for (short sqlCode : sqlCodes)
        {
            for (short cCode : cCodes)
            {
                // An SQL code carries no sign. SQL_INTEGER resolves to the signed row, which has
                // no cell for MINUTE_TO_SECOND, so that pair is illegal although the unsigned row
                // has one.
                const bool expected = IsSqlToCCell(
                    TypeConversionInfo::GetTDWTypeForSqlCode(sqlCode), TypeConversionInfo::GetTDWTypeForCCode(cCode));
                EXPECT_EQ(expected, info.CanConvertSqlToC(sqlCode, cCode)) << sqlCode << " to " << cCode;
                legal += expected ? 1 : 0;
            }
        }
        // Keeps the loop from passing when both sides refuse nearly everything.
        EXPECT_GT(legal, 700u);

        // The loop above takes its expectation from the cell list itself; these answers are
        // written out, so a wrong list or a wrong mapping of codes shows here.
        const struct
        {
            short sqlType;
            short cType;
            bool legal;
        } cases[] = {
            {SQL_INTEGER, SQL_C_LONG, true},
            {SQL_INTEGER, SQL_C_INTERVAL_MINUTE_TO_SECOND, false},
            {SQL_INTEGER, SQL_C_TYPE_DATE, false},
            {SQL_TIMESTAMP, SQL_C_DATE, true},
            {SQL_TYPE_TIMESTAMP, SQL_C_SLONG, false},
            {SQL_DOUBLE, SQL_C_GUID, false},
            {SQL_CHAR, SQL_C_INTERVAL_YEAR_TO_MONTH, true},
            {SQL_NUMERIC, SQL_C_INTERVAL_DAY_TO_SECOND, true},
            {SQL_TYPE_DATE, SQL_C_TYPE_TIME, false},
            {SQL_TYPE_TIME, SQL_C_TYPE_TIMESTAMP, true},
            {SQL_VARBINARY, SQL_C_SLONG, false},
            // Intervals: text, bytes, and numbers from one field only; an
            // interval of the same ladder; the GUID alone into C_GUID.
            {SQL_INTERVAL_DAY, SQL_C_CHAR, true},
            {SQL_INTERVAL_DAY_TO_HOUR, SQL_C_WCHAR, true},
            {SQL_INTERVAL_YEAR_TO_MONTH, SQL_C_BINARY, true},
            {SQL_INTERVAL_SECOND, SQL_C_NUMERIC, true},
            {SQL_INTERVAL_SECOND, SQL_C_SBIGINT, true},
            {SQL_INTERVAL_DAY_TO_HOUR, SQL_C_SLONG, false},
            {SQL_INTERVAL_HOUR_TO_SECOND, SQL_C_NUMERIC, false},
            {SQL_INTERVAL_MONTH, SQL_C_DOUBLE, false},
            {SQL_INTERVAL_DAY, SQL_C_INTERVAL_MINUTE_TO_SECOND, true},
            {SQL_INTERVAL_YEAR, SQL_C_INTERVAL_DAY, false},
            {SQL_INTERVAL_HOUR, SQL_C_INTERVAL_YEAR_TO_MONTH, false},
            {SQL_INTERVAL_MINUTE, SQL_C_TINYINT, true},
            {SQL_GUID, SQL_C_GUID, true},
        };
        for (const auto& c : cases)
        {
            EXPECT_EQ(c.legal, info.CanConvertSqlToC(c.sqlType, c.cType)) << c.sqlType << " to " << c.cType;
        }
    }
}
