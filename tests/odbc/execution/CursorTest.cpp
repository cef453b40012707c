// The forward-only cursor and the query managers over results of a scripted
// data store: rowsets, statuses and counts, the maximum-rows limit, row
// numbers, truncation warnings, bindings that change, row-wise and
// column-wise binding with offsets, SQLGetData whole and in pieces, and
// fetches with data retrieval off.
#include "odbc/execution/ExecutionFixture.h"

#include "odbc/OdbcTestSupport.h"
#include "odbc/datastore/OdbcTestDataStore.h"

#include "conversion/bulk/ISqlToCBulkConverter.h"
#include "dsi/interfaces/ISqlToCBulkConverterFactory.h"
#include "dsi/interfaces/IStatement.h"
#include "dsi/properties/DSIDriverPropertyKeys.h"
#include "dsi/properties/DSIStmtPropertyKeys.h"
#include "odbc/dataprocessing/SqlToCBulkConverterWrapper.h"
#include "odbc/descriptor/ExplicitAppDescriptor.h"
#include "odbc/querymanager/CatalogQueryManager.h"
#include "odbc/querymanager/SQLQueryManager.h"
#include "odbc/utilities/AttributeUtilities.h"
#include "support/AttributeData.h"
#include "typeddata/SqlCTypeMetadata.h"
#include "typeddata/SqlTypeMetadata.h"
#include "typeddata/SqlTypeMetadataFactory.h"

#include <gtest/gtest.h>

#include <sqlext.h>

#include <cstring>

using namespace Kolvo;
using namespace Kolvo::ODBC;
using namespace Kolvo::Support;
using namespace KolvoTest;

namespace
{
    const ScriptedColumn INTEGER_COLUMN{ SQL_INTEGER };
    const ScriptedColumn TEXT_COLUMN{ SQL_VARCHAR, 64, ENC_UTF8 };

    std::vector<ScriptedRow> Numbers(int in_count)
    {
        std::vector<ScriptedRow> rows;
        for (int i = 1; i <= in_count; ++i)
        {
            rows.push_back({ std::to_string(i) });
        }
        return rows;
    }

    class CursorTest : public ExecutionFixture
    {
    protected:
        AppDescriptor* ARD() { return m_statement->GetARD(); }
    };
}

// A rowset reaching past the result: the rows got, SQL_ROW_NOROW after them;
// the next fetch has no data, writes 0 rows and leaves the statuses alone.
TEST_F(CursorTest, RowsetOverTheEndOfTheResult)
{
    ScriptedResult* result = NewResult({ INTEGER_COLUMN }, Numbers(4));
    AutoPtr<QueryManager> manager = Over(result);
    SQLINTEGER values[10] = {};
    SQLLEN indicators[10] = {};
    SetHeader(ARD(), SQL_DESC_ARRAY_SIZE, 10);
    Bind(1, SQL_C_LONG, values, 0, indicators);
    SQLUSMALLINT statuses[10];
    std::fill(std::begin(statuses), std::end(statuses), 99);
    SQLULEN fetched = 77;

    EXPECT_EQ(SQL_SUCCESS, Fetch(*manager, 10, statuses, &fetched));
    EXPECT_EQ(4u, fetched);
    EXPECT_EQ((std::vector<SQLUSMALLINT>{ 0, 0, 0, 0, 3, 3, 3, 3, 3, 3 }), std::vector<SQLUSMALLINT>(statuses, statuses + 10));
    EXPECT_EQ((std::vector<SQLINTEGER>{ 1, 2, 3, 4 }), std::vector<SQLINTEGER>(values, values + 4));
    EXPECT_EQ(4, indicators[3]);
    EXPECT_EQ(1u, manager->GetCursorRow());

    std::fill(std::begin(statuses), std::end(statuses), 99);
    fetched = 77;
    EXPECT_EQ(SQL_NO_DATA, Fetch(*manager, 10, statuses, &fetched));
    EXPECT_EQ(0u, fetched);
    EXPECT_EQ(99, statuses[0]);
    EXPECT_EQ(SQL_NO_DATA, Fetch(*manager, 10, statuses, &fetched));
    EXPECT_EQ((std::vector<unsigned long long>{ 10 }), result->m_rowsetSizes);
}

// Rows with errors (a NULL without an indicator) decide the return code;
// the other columns of an error row are still converted.
TEST_F(CursorTest, RowStatusesDecideTheReturnCode)
{
    struct Case
    {
        std::vector<const char*> m_rows;
        SQLULEN m_rowsetSize;
        SQLRETURN m_expected;
        std::string m_cells;
    };
    const Case cases[] = {
        { { "1", "2" }, 2, SQL_SUCCESS, "" },
        { { "1", nullptr, "3" }, 3, SQL_SUCCESS_WITH_INFO, "22002(2,1)" },
        { { nullptr, nullptr }, 2, SQL_ERROR, "22002(1,1) 22002(2,1)" },
        { { nullptr }, 3, SQL_ERROR, "22002(1,1)" },
    };
    for (const Case& c : cases)
    {
        std::vector<ScriptedRow> rows;
        for (const char* cell : c.m_rows)
        {
            rows.push_back({ cell ? std::optional<std::string>(cell) : std::nullopt, std::string("x") });
        }
        AutoPtr<QueryManager> manager = Over(NewResult({ INTEGER_COLUMN, TEXT_COLUMN }, rows));
        SQLINTEGER values[3] = {};
        char texts[3][4] = {};
        SQLLEN lengths[3] = {};
        SetHeader(ARD(), SQL_DESC_ARRAY_SIZE, static_cast<intptr_t>(c.m_rowsetSize));
        Bind(1, SQL_C_LONG, values, 0, nullptr);
        Bind(2, SQL_C_CHAR, texts, 4, lengths);
        SQLUSMALLINT statuses[3] = {};
        EXPECT_EQ(c.m_expected, Fetch(*manager, c.m_rowsetSize, statuses)) << c.m_cells;
        EXPECT_EQ(c.m_cells, Cells());
        for (size_t r = 0; r < c.m_rows.size(); ++r)
        {
            EXPECT_EQ(c.m_rows[r] ? SQL_ROW_SUCCESS : SQL_ROW_ERROR, statuses[r]);
            EXPECT_STREQ("x", texts[r]);
        }
    }
}

// The maximum-rows limit counts the rows delivered, whatever the rowset
// sizes; the fetch that finds the limit reached tells an empty rowset.
TEST_F(CursorTest, MaximumRowsCountsTheRowsDelivered)
{
    SetStatementAttribute(SQL_ATTR_MAX_ROWS, 5);
    SQLINTEGER values[3] = {};
    SQLLEN indicators[3] = {};
    SQLUSMALLINT statuses[3] = {};
    SQLULEN fetched = 0;
    {
        ScriptedResult* result = NewResult({ INTEGER_COLUMN }, Numbers(10));
        AutoPtr<QueryManager> manager = Over(result);
        SetHeader(ARD(), SQL_DESC_ARRAY_SIZE, 3);
        Bind(1, SQL_C_LONG, values, 0, indicators);
        EXPECT_EQ(SQL_SUCCESS, Fetch(*manager, 3, statuses, &fetched));
        EXPECT_EQ(3u, fetched);
        EXPECT_EQ(1u, manager->GetCursorRow());
        EXPECT_EQ(SQL_SUCCESS, Fetch(*manager, 3, statuses, &fetched));
        EXPECT_EQ(2u, fetched);
        EXPECT_EQ(4u, manager->GetCursorRow());
        EXPECT_EQ((std::vector<SQLUSMALLINT>{ 0, 0, SQL_ROW_NOROW }), std::vector<SQLUSMALLINT>(statuses, statuses + 3));
        EXPECT_EQ(5, values[1]);
        std::fill(std::begin(statuses), std::end(statuses), 99);
        fetched = 77;
        EXPECT_EQ(SQL_NO_DATA, Fetch(*manager, 3, statuses, &fetched));
        EXPECT_EQ(0u, fetched);
        EXPECT_EQ((std::vector<SQLUSMALLINT>{ SQL_ROW_NOROW, SQL_ROW_NOROW, SQL_ROW_NOROW }),
            std::vector<SQLUSMALLINT>(statuses, statuses + 3));
        EXPECT_EQ((std::vector<unsigned long long>{ 3, 2 }), result->m_rowsetSizes);
    }
    {
        // A rowset size that grows does not carry the count past the limit.
        AutoPtr<QueryManager> manager = Over(NewResult({ INTEGER_COLUMN }, Numbers(10)));
        const SQLULEN sizes[] = { 1, 3, 3, 3 };
        const SQLULEN expectedRows[] = { 1, 3, 1, 0 };
        const SQLULEN expectedRowNumbers[] = { 1, 2, 5, 0 };
        for (size_t i = 0; i < 4; ++i)
        {
            SetHeader(ARD(), SQL_DESC_ARRAY_SIZE, static_cast<intptr_t>(sizes[i]));
            fetched = 77;
            EXPECT_EQ(expectedRows[i] == 0 ? SQL_NO_DATA : SQL_SUCCESS, Fetch(*manager, sizes[i], statuses, &fetched)) << i;
            EXPECT_EQ(expectedRows[i], fetched) << i;
            if (expectedRowNumbers[i] != 0)
            {
                EXPECT_EQ(expectedRowNumbers[i], manager->GetCursorRow()) << i;
            }
        }
    }
}

// Row numbers count the rows delivered before the rowset, plus one; off a
// rowset there is none.
TEST_F(CursorTest, RowNumbers)
{
    AutoPtr<QueryManager> manager = Over(NewResult({ INTEGER_COLUMN }, Numbers(6)));
    EXPECT_ANY_THROW(manager->GetCursorRow());
    SQLINTEGER value = 0;
    Bind(1, SQL_C_LONG, &value, 0, nullptr);
    for (SQLULEN expected = 1; expected <= 3; ++expected)
    {
        ASSERT_EQ(SQL_SUCCESS, Fetch(*manager));
        EXPECT_EQ(expected, manager->GetCursorRow());
        EXPECT_EQ(static_cast<SQLINTEGER>(expected), value);
    }
    SQLINTEGER values[2] = {};
    SetHeader(ARD(), SQL_DESC_ARRAY_SIZE, 2);
    Bind(1, SQL_C_LONG, values, 0, nullptr);
    ASSERT_EQ(SQL_SUCCESS, Fetch(*manager, 2));
    EXPECT_EQ(4u, manager->GetCursorRow());
    // The last rowset reaches the end: still a rowset with its number.
    ASSERT_EQ(SQL_SUCCESS, Fetch(*manager, 2));
    EXPECT_EQ(6u, manager->GetCursorRow());
    EXPECT_TRUE(manager->IsCursorOnValidRow());
    EXPECT_EQ(SQL_NO_DATA, Fetch(*manager, 2));
    EXPECT_FALSE(manager->IsCursorOnValidRow());
    try
    {
        manager->GetCursorRow();
        ADD_FAILURE() << "no row number off a rowset";
    }
    catch (const ErrorException& e)
    {
        EXPECT_EQ(DIAG_INVALID_CURSOR_STATE, e.GetStateKey());
    }
}

// One 01004 record per truncated cell, with its row and column; 101 cells
// go out in a batch of 100 and one more.
TEST_F(CursorTest, TruncationWarningsPerCell)
{
    std::vector<ScriptedRow> rows(101, ScriptedRow{ std::string("abcdefgh") });
    AutoPtr<QueryManager> manager = Over(NewResult({ TEXT_COLUMN }, rows));
    std::vector<char> texts(101 * 5, '?');
    std::vector<SQLLEN> lengths(101, 0);
    SetHeader(ARD(), SQL_DESC_ARRAY_SIZE, 101);
    Bind(1, SQL_C_CHAR, texts.data(), 5, lengths.data());
    std::vector<SQLUSMALLINT> statuses(101, 99);
    EXPECT_EQ(SQL_SUCCESS_WITH_INFO, Fetch(*manager, 101, statuses.data()));
    EXPECT_EQ(101, m_statement->GetDiagManager().GetNumberOfRecords());
    const std::string cells = Cells();
    EXPECT_EQ(0u, cells.find("01004(1,1) 01004(2,1) "));
    EXPECT_NE(std::string::npos, cells.find("01004(100,1) 01004(101,1)"));
    EXPECT_EQ(std::vector<SQLUSMALLINT>(101, SQL_ROW_SUCCESS_WITH_INFO), statuses);
    EXPECT_STREQ("abcd", &texts[100 * 5]);
    EXPECT_EQ(8, lengths[100]);
}

// New bindings, a smaller buffer, another C type or another ARD take effect
// at the next fetch, and nothing is written past the current buffer.
TEST_F(CursorTest, BindingsFollowTheARD)
{
    AutoPtr<QueryManager> manager = Over(NewResult({ TEXT_COLUMN }, { { std::string("12345678") }, { std::string("87654321") },
        { std::string("42") }, { std::string("7") }, { std::string("99") } }));
    char wide[16] = {};
    SQLLEN length = 0;
    Bind(1, SQL_C_CHAR, wide, sizeof(wide), &length);
    ASSERT_EQ(SQL_SUCCESS, Fetch(*manager));
    EXPECT_STREQ("12345678", wide);

    char small[8];
    memset(small, '#', sizeof(small));
    Bind(1, SQL_C_CHAR, small, 4, &length);
    ASSERT_EQ(SQL_SUCCESS_WITH_INFO, Fetch(*manager));
    EXPECT_EQ(std::string("876\0####", 8), std::string(small, 8));
    EXPECT_EQ(8, length);
    EXPECT_EQ("01004(1,1)", Cells());

    SQLINTEGER number = 0;
    Bind(1, SQL_C_LONG, &number, 0, &length);
    ASSERT_EQ(SQL_SUCCESS, Fetch(*manager));
    EXPECT_EQ(42, number);

    ExplicitAppDescriptor* explicitARD = NewExplicitDescriptor();
    SQLINTEGER other = 0;
    Bind(1, SQL_C_LONG, &other, 0, &length, &length, explicitARD);
    SetStatementAttribute(SQL_ATTR_APP_ROW_DESC, reinterpret_cast<intptr_t>(explicitARD->GetHandle()));
    ASSERT_EQ(SQL_SUCCESS, Fetch(*manager));
    EXPECT_EQ(7, other);
    EXPECT_EQ(42, number);
    // Back to the implicit ARD, which says nothing changed since it was
    // last taken over: its bindings serve again all the same.
    SetStatementAttribute(SQL_ATTR_APP_ROW_DESC, 0);
    ASSERT_EQ(SQL_SUCCESS, Fetch(*manager));
    EXPECT_EQ(99, number);
    EXPECT_EQ(7, other);
}

// Row-wise binding with a row size and column-wise binding of arrays, both
// behind a bind offset.
TEST_F(CursorTest, RowWiseAndColumnWiseBindingWithAnOffset)
{
    std::vector<ScriptedRow> rows = { { std::string("1"), std::string("one") }, { std::string("2"), std::string("two") },
        { std::string("3"), std::string("three") } };
    {
        struct Row
        {
            SQLINTEGER m_id;
            SQLLEN m_idIndicator;
            char m_name[8];
            SQLLEN m_nameLength;
        };
        AutoPtr<QueryManager> manager = Over(NewResult({ INTEGER_COLUMN, TEXT_COLUMN }, rows));
        Row buffer[4] = {};
        SQLLEN offset = sizeof(Row);
        SetHeader(ARD(), SQL_DESC_ARRAY_SIZE, 3);
        SetHeader(ARD(), SQL_DESC_BIND_TYPE, sizeof(Row));
        SetHeader(ARD(), SQL_DESC_BIND_OFFSET_PTR, reinterpret_cast<intptr_t>(&offset));
        Bind(1, SQL_C_LONG, &buffer[0].m_id, 0, &buffer[0].m_idIndicator);
        Bind(2, SQL_C_CHAR, buffer[0].m_name, 8, &buffer[0].m_nameLength);
        ASSERT_EQ(SQL_SUCCESS, Fetch(*manager, 3));
        EXPECT_EQ(0, buffer[0].m_id);
        EXPECT_EQ(3, buffer[3].m_id);
        EXPECT_STREQ("two", buffer[2].m_name);
        EXPECT_EQ(5, buffer[3].m_nameLength);
    }
    {
        AutoPtr<QueryManager> manager = Over(NewResult({ INTEGER_COLUMN, TEXT_COLUMN }, rows));
        SQLINTEGER ids[5] = {};
        SQLLEN idIndicators[4] = {};
        char names[4][8] = {};
        SQLLEN nameLengths[4] = {};
        // Eight bytes on: two integers, one name, one length.
        SQLLEN offset = 8;
        SetHeader(ARD(), SQL_DESC_BIND_TYPE, SQL_BIND_BY_COLUMN);
        SetHeader(ARD(), SQL_DESC_BIND_OFFSET_PTR, reinterpret_cast<intptr_t>(&offset));
        Bind(1, SQL_C_LONG, ids, 0, idIndicators);
        Bind(2, SQL_C_CHAR, names, 8, nameLengths);
        ASSERT_EQ(SQL_SUCCESS, Fetch(*manager, 3));
        EXPECT_EQ((std::vector<SQLINTEGER>{ 0, 0, 1, 2, 3 }), std::vector<SQLINTEGER>(ids, ids + 5));
        EXPECT_EQ((std::vector<SQLLEN>{ 0, 4, 4, 4 }), std::vector<SQLLEN>(idIndicators, idIndicators + 4));
        EXPECT_STREQ("", names[0]);
        EXPECT_STREQ("three", names[3]);
        EXPECT_EQ(3, nameLengths[1]);
    }
}

// Column-wise SQL_C_DEFAULT: a column whose default C type has a fixed size
// steps by that size whatever the buffer length, row by row and in blocks;
// a character column steps by the buffer length. Nothing is written past
// the array.
TEST_F(CursorTest, ColumnWiseDefaultCTypeStepsByTheSizeOfTheTypeItStandsFor)
{
    const ScriptedColumn doubleColumn{ SQL_DOUBLE };
    const ScriptedColumn shortText{ SQL_VARCHAR, 8, ENC_UTF8 };
    struct Case
    {
        ScriptedColumn m_column;
        SQLLEN m_bufferLength;
        // The bytes of one element, and of a fixed-size value in it.
        size_t m_stride;
        size_t m_valueSize;
    };
    const Case cases[] = {
        { INTEGER_COLUMN, 0, sizeof(SQLINTEGER), sizeof(SQLINTEGER) },
        { INTEGER_COLUMN, 4000, sizeof(SQLINTEGER), sizeof(SQLINTEGER) },
        { INTEGER_COLUMN, 2, sizeof(SQLINTEGER), sizeof(SQLINTEGER) },
        { doubleColumn, 100, sizeof(double), sizeof(double) },
        { shortText, 6, 6, 0 },
    };
    const int rowCount = 10;
    for (const bool bulk : { false, true })
    {
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(bulk ? "blocks, " : "row by row, ") + "SQL type " + std::to_string(c.m_column.m_sqlType) +
                ", buffer length " + std::to_string(c.m_bufferLength));
            ScriptedResult* result = NewResult({ c.m_column }, Numbers(rowCount));
            result->m_bulk = bulk && c.m_column.m_sqlType != SQL_DOUBLE;
            AutoPtr<QueryManager> manager = Over(result);
            const size_t arrayBytes = c.m_stride * rowCount;
            // Room for what a buffer-length stride would write, to see it.
            std::vector<unsigned char> buffer(arrayBytes + 40000, 0xEE);
            SQLLEN lengths[rowCount] = {};
            SetHeader(ARD(), SQL_DESC_ARRAY_SIZE, rowCount);
            SetHeader(ARD(), SQL_DESC_BIND_TYPE, SQL_BIND_BY_COLUMN);
            Bind(1, SQL_C_DEFAULT, buffer.data(), c.m_bufferLength, lengths);
            SQLULEN fetched = 0;
            ASSERT_EQ(SQL_SUCCESS, Fetch(*manager, rowCount, nullptr, &fetched)) << Cells();
            EXPECT_EQ(static_cast<SQLULEN>(rowCount), fetched);
            for (int row = 0; row < rowCount; ++row)
            {
                const unsigned char* element = buffer.data() + c.m_stride * static_cast<size_t>(row);
                if (c.m_column.m_sqlType == SQL_INTEGER)
                {
                    SQLINTEGER value = 0;
                    memcpy(&value, element, sizeof(value));
                    EXPECT_EQ(row + 1, value) << "row " << row;
                }
                else if (c.m_column.m_sqlType == SQL_DOUBLE)
                {
                    double value = 0;
                    memcpy(&value, element, sizeof(value));
                    EXPECT_EQ(row + 1, value) << "row " << row;
                }
                else
                {
                    EXPECT_EQ(std::to_string(row + 1), std::string(reinterpret_cast<const char*>(element))) << "row " << row;
                }
                const size_t length = (c.m_column.m_sqlType == SQL_VARCHAR) ? std::to_string(row + 1).size() : c.m_valueSize;
                EXPECT_EQ(static_cast<SQLLEN>(length), lengths[row]) << "row " << row;
            }
            EXPECT_EQ(std::vector<unsigned char>(buffer.size() - arrayBytes, 0xEE),
                std::vector<unsigned char>(buffer.begin() + static_cast<long>(arrayBytes), buffer.end()))
                << "written past the array";
        }
    }
}

// SQLGetData: a fixed-width value once per row (whatever the buffer length),
// character data in pieces, a length probe, and NULL.
TEST_F(CursorTest, GetDataWholeAndInPieces)
{
    AutoPtr<QueryManager> manager = Over(
        NewResult({ INTEGER_COLUMN, TEXT_COLUMN }, { { std::string("42"), std::string("abcdefgh") }, { std::nullopt, std::nullopt } }));
    ASSERT_EQ(SQL_SUCCESS, Fetch(*manager));
    SQLINTEGER number = 0;
    SQLLEN indicator = 0;
    EXPECT_EQ(SQL_SUCCESS, GetData(*manager, 1, SQL_C_LONG, &number, 0, &indicator));
    EXPECT_EQ(42, number);
    EXPECT_EQ(4, indicator);
    EXPECT_EQ(SQL_NO_DATA, GetData(*manager, 1, SQL_C_LONG, &number, 0, &indicator));

    char text[5];
    memset(text, '#', sizeof(text));
    EXPECT_EQ(SQL_SUCCESS_WITH_INFO, GetData(*manager, 2, SQL_C_CHAR, text, 0, &indicator));
    EXPECT_EQ(SQL_NO_TOTAL, indicator);
    EXPECT_EQ('#', text[0]);
    EXPECT_EQ("01004(1,2)", Cells());
    EXPECT_EQ(SQL_SUCCESS_WITH_INFO, GetData(*manager, 2, SQL_C_CHAR, text, 5, &indicator));
    EXPECT_STREQ("abcd", text);
    EXPECT_EQ(SQL_NO_TOTAL, indicator);
    EXPECT_EQ("01004(1,2)", Cells());
    EXPECT_EQ(SQL_SUCCESS, GetData(*manager, 2, SQL_C_CHAR, text, 5, &indicator));
    EXPECT_STREQ("efgh", text);
    EXPECT_EQ(4, indicator);
    EXPECT_EQ(SQL_NO_DATA, GetData(*manager, 2, SQL_C_CHAR, text, 5, &indicator));
    // Back to the first column: its value from the start.
    EXPECT_EQ(SQL_SUCCESS, GetData(*manager, 1, SQL_C_LONG, &number, 0, &indicator));

    ASSERT_EQ(SQL_SUCCESS, Fetch(*manager));
    memset(text, '#', sizeof(text));
    EXPECT_EQ(SQL_SUCCESS, GetData(*manager, 2, SQL_C_CHAR, text, 5, &indicator));
    EXPECT_EQ(SQL_NULL_DATA, indicator);
    EXPECT_EQ('#', text[0]);
    EXPECT_EQ(SQL_ERROR, GetData(*manager, 1, SQL_C_LONG, &number, 0, nullptr));
    EXPECT_EQ("22002(1,1)", Cells());
}

// SQLGetData's refusals, and its return once a block fetch is followed by a
// single-row fetch.
TEST_F(CursorTest, GetDataRefusals)
{
    AutoPtr<QueryManager> manager = Over(NewResult({ TEXT_COLUMN }, { { std::string("abcdefgh") }, { std::string("b") },
        { std::string("c") }, { std::string("d") } }));
    char text[8] = {};
    SQLLEN indicator = 0;
    EXPECT_EQ(SQL_ERROR, GetData(*manager, 1, SQL_C_CHAR, text, 8, &indicator));
    EXPECT_EQ("24000(-1,-1)", Cells());
    ASSERT_EQ(SQL_SUCCESS, Fetch(*manager));

    struct Case
    {
        unsigned short m_column;
        SQLLEN m_bufferLength;
        std::string m_cells;
    };
    const Case cases[] = {
        { 1, -1, "HY090(-1,-1)" },
        { 0, 8, "07009(-1,-1)" },
        { 2, 8, "07009(0,2)" },
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(SQL_ERROR, GetData(*manager, c.m_column, SQL_C_CHAR, text, c.m_bufferLength, &indicator));
        EXPECT_EQ(c.m_cells, Cells());
    }

    EXPECT_EQ(SQL_SUCCESS_WITH_INFO, GetData(*manager, 1, SQL_C_CHAR, text, 4, &indicator));
    Cells();
    SQLWCHAR wide[8] = {};
    EXPECT_EQ(SQL_ERROR, GetData(*manager, 1, SQL_C_WCHAR, wide, sizeof(wide), &indicator));
    EXPECT_EQ("HY000(0,1)", Cells());

    char texts[2][8] = {};
    SetHeader(m_statement->GetARD(), SQL_DESC_ARRAY_SIZE, 2);
    Bind(1, SQL_C_CHAR, texts, 8, nullptr);
    ASSERT_EQ(SQL_SUCCESS, Fetch(*manager, 2));
    EXPECT_EQ(SQL_ERROR, GetData(*manager, 1, SQL_C_CHAR, text, 8, &indicator));
    EXPECT_EQ("HY109(0,1)", Cells());
    ASSERT_EQ(SQL_SUCCESS, Fetch(*manager, 1));
    EXPECT_EQ(SQL_SUCCESS, GetData(*manager, 1, SQL_C_CHAR, text, 8, &indicator));
    EXPECT_STREQ("d", text);

    SQLUSMALLINT statuses[1] = {};
    EXPECT_EQ(SQL_ERROR, Fetch(*manager, 1, statuses, nullptr, SQL_FETCH_PRIOR));
    EXPECT_EQ("HY106(-1,-1)", Cells());
}

// After a rowset of several rows SQLGetData answers HY109, whether the
// rowset came row by row or in blocks.
TEST_F(CursorTest, GetDataAfterARowsetOfSeveralRowsWithOrWithoutBlocks)
{
    for (const bool bulk : { false, true })
    {
        SCOPED_TRACE(bulk ? "blocks" : "row by row");
        ScriptedResult* result = NewResult({ INTEGER_COLUMN, TEXT_COLUMN }, { { std::string("1"), std::string("a") },
            { std::string("2"), std::string("b") }, { std::string("3"), std::string("c") } });
        result->m_bulk = bulk;
        AutoPtr<QueryManager> manager = Over(result);
        SQLINTEGER numbers[2] = {};
        SetHeader(ARD(), SQL_DESC_ARRAY_SIZE, 2);
        Bind(1, SQL_C_SLONG, numbers, 0, nullptr);
        ASSERT_EQ(SQL_SUCCESS, Fetch(*manager, 2));
        EXPECT_EQ(bulk ? 1 : 0, result->m_bulkFetches);
        char text[8] = {};
        SQLLEN indicator = 0;
        EXPECT_EQ(SQL_ERROR, GetData(*manager, 2, SQL_C_CHAR, text, 8, &indicator));
        EXPECT_EQ("HY109(0,2)", Cells());
        // A rowset of one row reads again.
        ASSERT_EQ(SQL_SUCCESS, Fetch(*manager, 1));
        EXPECT_EQ(SQL_SUCCESS, GetData(*manager, 2, SQL_C_CHAR, text, 8, &indicator));
        EXPECT_STREQ("c", text);
    }
}

// SQLGetData on a bound column reads into its own buffer and leaves the
// binding for the next fetch.
TEST_F(CursorTest, GetDataOnABoundColumnLeavesTheBinding)
{
    AutoPtr<QueryManager> manager =
        Over(NewResult({ TEXT_COLUMN, INTEGER_COLUMN }, { { std::string("first"), std::string("1") }, { std::string("second"), std::string("2") } }));
    char bound[8] = {};
    SQLINTEGER boundNumber = 0;
    SQLLEN length = 0;
    Bind(1, SQL_C_CHAR, bound, sizeof(bound), &length);
    Bind(2, SQL_C_LONG, &boundNumber, 0, nullptr);
    ASSERT_EQ(SQL_SUCCESS, Fetch(*manager));
    char other[8] = {};
    SQLINTEGER otherNumber = 0;
    SQLLEN indicator = 0;
    EXPECT_EQ(SQL_SUCCESS, GetData(*manager, 1, SQL_C_CHAR, other, sizeof(other), &indicator));
    EXPECT_EQ(SQL_SUCCESS, GetData(*manager, 2, SQL_C_LONG, &otherNumber, 0, &indicator));
    EXPECT_STREQ("first", other);
    ASSERT_EQ(SQL_SUCCESS, Fetch(*manager));
    EXPECT_STREQ("second", bound);
    EXPECT_EQ(2, boundNumber);
    EXPECT_STREQ("first", other);
    EXPECT_EQ(1, otherNumber);
}

// With driver property 12 other than 1, SQLGetData reaches only the columns
// after the last bound one, in increasing order.
TEST_F(CursorTest, RestrictedGetData)
{
    SetDriverProperty(DSI::DSI_DRIVER_GETDATA_ANY_ORDER, 0);
    AutoPtr<QueryManager> manager = Over(NewResult({ INTEGER_COLUMN, INTEGER_COLUMN, INTEGER_COLUMN, INTEGER_COLUMN },
        { { std::string("1"), std::string("2"), std::string("3"), std::string("4") } }));
    SQLINTEGER bound = 0;
    Bind(2, SQL_C_LONG, &bound, 0, nullptr);
    ASSERT_EQ(SQL_SUCCESS, Fetch(*manager));
    SQLINTEGER value = 0;
    SQLLEN indicator = 0;
    EXPECT_EQ(SQL_ERROR, GetData(*manager, 1, SQL_C_LONG, &value, 0, &indicator));
    EXPECT_EQ("07009(0,1)", Cells());
    EXPECT_EQ(SQL_SUCCESS, GetData(*manager, 4, SQL_C_LONG, &value, 0, &indicator));
    EXPECT_EQ(4, value);
    EXPECT_EQ(SQL_ERROR, GetData(*manager, 3, SQL_C_LONG, &value, 0, &indicator));
    EXPECT_EQ("07009(0,3)", Cells());
    // After a refused backward call the column answers 07009, not NO_DATA.
    EXPECT_EQ(SQL_ERROR, GetData(*manager, 4, SQL_C_LONG, &value, 0, &indicator));
    EXPECT_EQ("07009(0,4)", Cells());
}

// A result without columns, a fetch without a result, and the cursor's
// close of the result (its failures posted, never raised).
TEST_F(CursorTest, ResultsWithoutRowsOrColumns)
{
    Log().Clear();
    AutoPtr<QueryManager> manager = Over(NewResult({}, {}));
    manager->InitializeCursor();
    bool logged = false;
    for (const std::string& line : Log().GetLines())
    {
        logged |= line.find("Treating the result set as a row count because no columns have been returned.") != std::string::npos;
    }
    EXPECT_TRUE(logged);
    EXPECT_EQ(SQL_NO_DATA, Fetch(*manager));
    char text[4];
    SQLLEN indicator = 0;
    EXPECT_EQ(SQL_ERROR, GetData(*manager, 1, SQL_C_CHAR, text, 4, &indicator));
    EXPECT_EQ("07009(0,1)", Cells());

    AutoPtr<QueryManager> empty(new CatalogQueryManager(AutoPtr<DSI::IResult>(), m_statement));
    EXPECT_EQ(SQL_ERROR, Fetch(*empty));
    EXPECT_EQ("HY000(-1,-1)", Cells());

    for (bool throwsStd : { false, true })
    {
        ScriptedResult* result = NewResult({ INTEGER_COLUMN }, Numbers(1));
        result->m_closeFailure = "GenErr";
        result->m_closeThrowsStd = throwsStd;
        AutoPtr<QueryManager> closing = Over(result);
        closing->InitializeCursor();
        EXPECT_FALSE(closing->IsCursorOnValidRow());
        m_statement->GetARD()->SetModifiedBoundColumns(false);
        closing->CloseCursor();
        EXPECT_EQ(1, result->m_closes);
        EXPECT_EQ("HY000(-1,-1)", Cells());
        EXPECT_TRUE(m_statement->GetARD()->HasModifiedBoundColumns());
        EXPECT_FALSE(closing->HasCursor());
    }
}

// The rowset size reaches the data-store statement once per change, as the
// data store accepts it; the cursor is asked for the requested rows.
TEST_F(CursorTest, RowsetSizeToTheDataStore)
{
    DSI::IStatement* statement = m_statement->GetDSIStatement();
    statement->SetProperty(DSI::DSI_STMT_ROWSET_SIZE_MAXIMUM, AttributeData::MakeNewUIntNativeAttributeData(5));
    ScriptedResult* result = NewResult({ INTEGER_COLUMN }, Numbers(30));
    AutoPtr<QueryManager> manager = Over(result);
    SQLINTEGER values[10] = {};
    SetHeader(m_statement->GetARD(), SQL_DESC_ARRAY_SIZE, 10);
    Bind(1, SQL_C_LONG, values, 0, nullptr);
    SQLULEN fetched = 0;
    ASSERT_EQ(SQL_SUCCESS, Fetch(*manager, 10, nullptr, &fetched));
    EXPECT_EQ(10u, fetched);
    EXPECT_EQ(5u, AttributeUtilities::ToUInt64(statement->GetProperty(DSI::DSI_STMT_ROWSET_SIZE)));
    statement->SetProperty(DSI::DSI_STMT_ROWSET_SIZE, AttributeData::MakeNewUIntNativeAttributeData(1));
    ASSERT_EQ(SQL_SUCCESS, Fetch(*manager, 10, nullptr, &fetched));
    // Unchanged: not offered again.
    EXPECT_EQ(1u, AttributeUtilities::ToUInt64(statement->GetProperty(DSI::DSI_STMT_ROWSET_SIZE)));
    statement->SetProperty(DSI::DSI_STMT_ROWSET_SIZE_MAXIMUM, AttributeData::MakeNewUIntNativeAttributeData(100));
    ASSERT_EQ(SQL_SUCCESS, Fetch(*manager, 2, nullptr, &fetched));
    EXPECT_EQ(2u, AttributeUtilities::ToUInt64(statement->GetProperty(DSI::DSI_STMT_ROWSET_SIZE)));
}

// The next result closes the cursor over the current one first; a catalog
// result has no further result, no parameters and no executor.
TEST_F(CursorTest, NextResultsAndCatalogResults)
{
    ScriptedQueryExecutor* executor = new ScriptedQueryExecutor();
    ScriptedResult* first = NewResult({ INTEGER_COLUMN }, Numbers(2));
    executor->m_results.Add(first);
    executor->m_results.Add(NewResult({ INTEGER_COLUMN }, Numbers(3)));
    SQLQueryManager manager(AutoPtr<DSI::IQueryExecutor>(executor), m_statement);
    SQLINTEGER value = 0;
    Bind(1, SQL_C_LONG, &value, 0, nullptr);
    ASSERT_EQ(SQL_SUCCESS, Fetch(manager));
    EXPECT_TRUE(manager.MoveToNextResult());
    EXPECT_EQ(1, first->m_closes);
    EXPECT_FALSE(manager.HasCursor());
    ASSERT_EQ(SQL_SUCCESS, Fetch(manager));
    EXPECT_EQ(1, value);
    EXPECT_FALSE(manager.MoveToNextResult());

    AutoPtr<QueryManager> catalog = Over(NewResult({ INTEGER_COLUMN }, Numbers(1)));
    EXPECT_FALSE(catalog->MoveToNextResult());
    EXPECT_EQ(0, catalog->GetNumParams());
    try
    {
        catalog->GetQueryExecutor();
        ADD_FAILURE() << "a catalog result has no executor";
    }
    catch (const ErrorException& e)
    {
        EXPECT_EQ(kolvo_wstring(L"NoQueryExecutor"), e.GetMessageKeyOrText());
    }
}

// A result that takes whole column segments: the rowset through the bulk
// converters, truncation and NULL per row, the statuses and counts, and the
// way back to row-by-row conversion for rowsets of one.
TEST_F(CursorTest, BulkFetch)
{
    ScriptedResult* result = NewResult({ INTEGER_COLUMN, TEXT_COLUMN },
        { { std::string("1"), std::string("a") }, { std::string("2"), std::string("bbbbbb") }, { std::string("3"), std::string("c") },
            { std::nullopt, std::nullopt }, { std::string("5"), std::string("e") }, { std::string("6"), std::string("f") } });
    result->m_bulk = true;
    AutoPtr<QueryManager> manager = Over(result);
    SQLINTEGER numbers[3] = {};
    SQLLEN numberLengths[3] = {};
    SQLLEN numberIndicators[3] = {};
    char names[3][4];
    memset(names, '#', sizeof(names));
    SQLLEN nameLengths[3] = {};
    SetHeader(ARD(), SQL_DESC_ARRAY_SIZE, 3);
    Bind(1, SQL_C_SLONG, numbers, 0, numberLengths, numberIndicators);
    Bind(2, SQL_C_CHAR, names, 4, nameLengths);
    SQLUSMALLINT statuses[3] = {};
    SQLULEN fetched = 0;
    EXPECT_EQ(SQL_SUCCESS_WITH_INFO, Fetch(*manager, 3, statuses, &fetched));
    EXPECT_EQ(3u, fetched);
    EXPECT_EQ((std::vector<SQLINTEGER>{ 1, 2, 3 }), std::vector<SQLINTEGER>(numbers, numbers + 3));
    EXPECT_STREQ("bbb", names[1]);
    EXPECT_EQ(6, nameLengths[1]);
    EXPECT_EQ(4, numberLengths[0]);
    EXPECT_EQ(0, numberIndicators[0]);
    EXPECT_EQ((std::vector<SQLUSMALLINT>{ SQL_ROW_SUCCESS, SQL_ROW_SUCCESS_WITH_INFO, SQL_ROW_SUCCESS }),
        std::vector<SQLUSMALLINT>(statuses, statuses + 3));
    EXPECT_EQ("01004(2,2)", Cells());
    EXPECT_EQ(1, result->m_bulkFetches);

    // A NULL leaves a length of its own alone, as row by row.
    numberLengths[0] = 77;
    EXPECT_EQ(SQL_SUCCESS, Fetch(*manager, 3, statuses, &fetched));
    EXPECT_EQ(3u, fetched);
    EXPECT_EQ(SQL_NULL_DATA, numberIndicators[0]);
    EXPECT_EQ(77, numberLengths[0]);
    EXPECT_EQ(4, numberLengths[1]);
    EXPECT_EQ(SQL_NULL_DATA, nameLengths[0]);
    EXPECT_EQ(4u, manager->GetCursorRow());

    // A NULL without an indicator is an error of its row.
    ScriptedResult* nulls = NewResult({ INTEGER_COLUMN }, { { std::string("1") }, { std::nullopt } });
    nulls->m_bulk = true;
    AutoPtr<QueryManager> second = Over(nulls);
    Bind(1, SQL_C_SLONG, numbers, 0, nullptr);
    Bind(2, SQL_C_CHAR, nullptr, 0, nullptr);
    EXPECT_EQ(SQL_SUCCESS_WITH_INFO, Fetch(*second, 3, statuses, &fetched));
    EXPECT_EQ(2u, fetched);
    EXPECT_EQ((std::vector<SQLUSMALLINT>{ SQL_ROW_SUCCESS, SQL_ROW_ERROR, SQL_ROW_NOROW }), std::vector<SQLUSMALLINT>(statuses, statuses + 3));
    // The record of the row path: the message with its code, not the bare key.
    EXPECT_EQ("22002/1061", Diag(m_statement->GetDiagManager()));
    EXPECT_EQ("22002(2,1)", Cells());
    EXPECT_EQ(SQL_NO_DATA, Fetch(*second, 3, statuses, &fetched));

    // Rowsets of one go row by row again, from where the blocks stopped.
    ScriptedResult* mixed = NewResult({ INTEGER_COLUMN }, Numbers(5));
    mixed->m_bulk = true;
    AutoPtr<QueryManager> third = Over(mixed);
    ASSERT_EQ(SQL_SUCCESS, Fetch(*third, 3, statuses, &fetched));
    ASSERT_EQ(SQL_SUCCESS, Fetch(*third, 1, statuses, &fetched));
    EXPECT_EQ(4, numbers[0]);
    EXPECT_EQ(1, mixed->m_bulkFetches);
    SQLINTEGER value = 0;
    SQLLEN indicator = 0;
    EXPECT_EQ(SQL_SUCCESS, GetData(*third, 1, SQL_C_SLONG, &value, 0, &indicator));
    EXPECT_EQ(4, value);
}

// A column bound with its indicator only, its length only, both in one
// buffer (as SQLBindCol binds them), both in two buffers, or neither, with
// fixed-size and character C types, column-wise and row-wise behind a bind
// offset: a block writes what the rows converted one by one write, pointer
// by pointer. A NULL reads SQL_NULL_DATA wherever there is an indicator and
// leaves a length of its own alone; only a NULL without an indicator fails
// its row (22002); a value's indicator of its own reads 0.
TEST_F(CursorTest, BlocksWriteEachPointerAsTheRowPath)
{
    enum Pointers
    {
        INDICATOR,
        LENGTH,
        SAME,
        SEPARATE,
        NEITHER
    };
    struct Case
    {
        const char* m_name;
        Pointers m_pointers;
        short m_cType;
        SQLRETURN m_expected;
        // Per row "status value length indicator", "~" for what stayed as
        // it was and "-" for a pointer not bound.
        std::string m_rows;
        std::string m_cells;
    };
    const Case cases[] = {
        { "integer, indicator", INDICATOR, SQL_C_SLONG, SQL_SUCCESS, "0 1 - 0 | 0 ~ - -1 | 0 345 - 0", "" },
        { "integer, length", LENGTH, SQL_C_SLONG, SQL_SUCCESS_WITH_INFO, "0 1 4 - | 5 ~ ~ - | 0 345 4 -", "22002(2,1)" },
        { "integer, one buffer", SAME, SQL_C_SLONG, SQL_SUCCESS, "0 1 4 4 | 0 ~ -1 -1 | 0 345 4 4", "" },
        { "integer, two buffers", SEPARATE, SQL_C_SLONG, SQL_SUCCESS, "0 1 4 0 | 0 ~ ~ -1 | 0 345 4 0", "" },
        { "integer, neither", NEITHER, SQL_C_SLONG, SQL_SUCCESS_WITH_INFO, "0 1 - - | 5 ~ - - | 0 345 - -", "22002(2,1)" },
        { "text, indicator", INDICATOR, SQL_C_CHAR, SQL_SUCCESS_WITH_INFO, "0 a - 0 | 0 ~ - -1 | 6 ccc - 0", "01004(3,1)" },
        { "text, length", LENGTH, SQL_C_CHAR, SQL_SUCCESS_WITH_INFO, "0 a 1 - | 5 ~ ~ - | 6 ccc 5 -", "22002(2,1) 01004(3,1)" },
        { "text, one buffer", SAME, SQL_C_CHAR, SQL_SUCCESS_WITH_INFO, "0 a 1 1 | 0 ~ -1 -1 | 6 ccc 5 5", "01004(3,1)" },
        { "text, two buffers", SEPARATE, SQL_C_CHAR, SQL_SUCCESS_WITH_INFO, "0 a 1 0 | 0 ~ ~ -1 | 6 ccc 5 0", "01004(3,1)" },
        { "text, neither", NEITHER, SQL_C_CHAR, SQL_SUCCESS_WITH_INFO, "0 a - - | 5 ~ - - | 6 ccc - -", "22002(2,1) 01004(3,1)" },
    };
    // Where row r's value, length and indicator sit in the bound area: the
    // bound address plus the bind offset plus r strides.
    struct Layout
    {
        const char* m_name;
        SQLLEN m_bindType;
        size_t m_value;
        size_t m_length;
        size_t m_indicator;
        size_t m_valueStride;
        size_t m_lengthStride;
        SQLLEN m_offset;
    };
    // Four-byte values and buffers (an SQLINTEGER, "ccc" and its NUL).
    const SQLLEN bufferLength = 4;
    const Layout layouts[] = {
        { "column-wise", SQL_BIND_BY_COLUMN, 0, 64, 128, 4, sizeof(SQLLEN), 8 },
        { "row-wise", 24, 0, 8, 16, 24, 24, 24 },
    };
    constexpr unsigned char UNTOUCHED = 0xEE;
    SQLLEN untouchedLength;
    memset(&untouchedLength, UNTOUCHED, sizeof(untouchedLength));

    for (const Layout& layout : layouts)
    {
        for (const Case& c : cases)
        {
            std::string outcomes[2];
            for (const bool blocks : { false, true })
            {
                SCOPED_TRACE(std::string(c.m_name) + ", " + layout.m_name + (blocks ? ", blocks" : ", row by row"));
                const bool text = c.m_cType == SQL_C_CHAR;
                ScriptedResult* result = text
                    ? NewResult({ TEXT_COLUMN }, { { std::string("a") }, { std::nullopt }, { std::string("ccccc") } })
                    : NewResult({ INTEGER_COLUMN }, { { std::string("1") }, { std::nullopt }, { std::string("345") } });
                result->m_bulk = blocks;
                AutoPtr<QueryManager> manager = Over(result);
                std::vector<unsigned char> area(192, UNTOUCHED);
                unsigned char* base = area.data();
                const bool hasLength = c.m_pointers == LENGTH || c.m_pointers == SAME || c.m_pointers == SEPARATE;
                const bool hasIndicator = c.m_pointers == INDICATOR || c.m_pointers == SAME || c.m_pointers == SEPARATE;
                const size_t indicatorAt = (c.m_pointers == SAME) ? layout.m_length : layout.m_indicator;
                SQLLEN offset = layout.m_offset;
                SetHeader(ARD(), SQL_DESC_ARRAY_SIZE, 3);
                SetHeader(ARD(), SQL_DESC_BIND_TYPE, layout.m_bindType);
                SetHeader(ARD(), SQL_DESC_BIND_OFFSET_PTR, reinterpret_cast<intptr_t>(&offset));
                Bind(1, c.m_cType, base + layout.m_value, bufferLength,
                    hasLength ? reinterpret_cast<SQLLEN*>(base + layout.m_length) : nullptr,
                    hasIndicator ? reinterpret_cast<SQLLEN*>(base + indicatorAt) : nullptr);
                SQLUSMALLINT statuses[3] = { 99, 99, 99 };
                EXPECT_EQ(c.m_expected, Fetch(*manager, 3, statuses));
                EXPECT_EQ(c.m_cells, Cells());
                EXPECT_EQ(blocks, result->m_bulkFetches > 0);

                std::string& rows = outcomes[blocks ? 1 : 0];
                const auto pointer = [&](bool in_bound, size_t in_at) -> std::string {
                    if (!in_bound)
                    {
                        return "-";
                    }
                    SQLLEN value = 0;
                    memcpy(&value, base + in_at, sizeof(value));
                    return (value == untouchedLength) ? "~" : std::to_string(value);
                };
                for (size_t r = 0; r < 3; ++r)
                {
                    const size_t at = static_cast<size_t>(offset);
                    const unsigned char* value = base + at + layout.m_value + r * layout.m_valueStride;
                    std::string shown = "~";
                    if (*value != UNTOUCHED)
                    {
                        SQLINTEGER number = 0;
                        memcpy(&number, value, sizeof(number));
                        shown = text ? std::string(reinterpret_cast<const char*>(value)) : std::to_string(number);
                    }
                    rows += std::string(r == 0 ? "" : " | ") + std::to_string(statuses[r]) + " " + shown + " " +
                        pointer(hasLength, at + layout.m_length + r * layout.m_lengthStride) + " " +
                        pointer(hasIndicator, at + indicatorAt + r * layout.m_lengthStride);
                }
                EXPECT_EQ(c.m_rows, rows);
                // Nothing before the first row's place.
                EXPECT_EQ(std::vector<unsigned char>(static_cast<size_t>(offset), UNTOUCHED),
                    std::vector<unsigned char>(area.begin(), area.begin() + offset));
            }
            EXPECT_EQ(outcomes[0], outcomes[1]) << c.m_name << ", " << layout.m_name;
        }
    }
}

// The cursor asks the result whether it takes blocks before it asks the
// connection for the bulk converter factory: a result without blocks
// builds no factory.
TEST_F(CursorTest, BulkAsksTheResultBeforeTheFactory)
{
    OdbcTestConnection& connection = dynamic_cast<OdbcTestConnection&>(DataStoreConnection());
    SQLINTEGER numbers[3] = {};
    SQLLEN indicators[3] = {};
    SetHeader(ARD(), SQL_DESC_ARRAY_SIZE, 3);
    Bind(1, SQL_C_SLONG, numbers, 0, indicators);
    SQLULEN fetched = 0;
    for (bool bulk : { false, true })
    {
        SCOPED_TRACE(bulk);
        ScriptedResult* result = NewResult({ INTEGER_COLUMN }, Numbers(4));
        result->m_bulk = bulk;
        AutoPtr<QueryManager> manager = Over(result);
        const int requests = connection.BulkFactoryRequests();
        ASSERT_EQ(SQL_SUCCESS, Fetch(*manager, 3, nullptr, &fetched));
        EXPECT_EQ(3u, fetched);
        EXPECT_EQ((std::vector<SQLINTEGER>{ 1, 2, 3 }), std::vector<SQLINTEGER>(numbers, numbers + 3));
        EXPECT_EQ(bulk ? 1 : 0, result->m_bulkFetches);
        EXPECT_EQ(bulk, connection.BulkFactoryRequests() > requests);
    }
}

// With SQL_ATTR_RETRIEVE_DATA off a fetch only moves the cursor, row by row
// and where blocks would serve: the rows fetched, their statuses and the row
// number are told, nothing is written to the bound values, lengths or
// indicators, and no cut text or NULL without an indicator is reported, for
// no value is converted. SQLGetData still reads the row the cursor is on.
// Turned on again, the next rowset arrives in the buffers, in blocks again.
TEST_F(CursorTest, RetrieveDataOffMovesTheCursorWithoutWritingTheBoundColumns)
{
    std::vector<ScriptedRow> rows = { { std::string("1"), std::string("a") }, { std::string("2"), std::string("a long text") },
        { std::nullopt, std::nullopt } };
    for (const int n : { 4, 5, 6, 7 })
    {
        rows.push_back({ std::to_string(n), std::string(1, static_cast<char>('a' + n - 1)) });
    }
    for (const bool bulk : { false, true })
    {
        SCOPED_TRACE(bulk ? "blocks" : "row by row");
        ScriptedResult* result = NewResult({ INTEGER_COLUMN, TEXT_COLUMN }, rows);
        result->m_bulk = bulk;
        AutoPtr<QueryManager> manager = Over(result);
        SQLINTEGER numbers[3] = { -1, -1, -1 };
        char texts[3][4];
        memset(texts, '#', sizeof(texts));
        SQLLEN lengths[3] = { -7, -7, -7 };
        SetHeader(ARD(), SQL_DESC_ARRAY_SIZE, 3);
        Bind(1, SQL_C_SLONG, numbers, 0, nullptr);
        Bind(2, SQL_C_CHAR, texts, 4, lengths);
        const auto untouched = [&]() {
            for (int r = 0; r < 3; ++r)
            {
                EXPECT_EQ(-1, numbers[r]) << r;
                EXPECT_EQ(std::string(4, '#'), std::string(texts[r], 4)) << r;
                EXPECT_EQ(-7, lengths[r]) << r;
            }
        };

        SetStatementAttribute(SQL_ATTR_RETRIEVE_DATA, SQL_RD_OFF);
        SQLUSMALLINT statuses[3] = { 99, 99, 99 };
        SQLULEN fetched = 77;
        EXPECT_EQ(SQL_SUCCESS, Fetch(*manager, 3, statuses, &fetched));
        EXPECT_EQ(3u, fetched);
        EXPECT_EQ(std::vector<SQLUSMALLINT>(3, SQL_ROW_SUCCESS), std::vector<SQLUSMALLINT>(statuses, statuses + 3));
        EXPECT_EQ("", Cells());
        EXPECT_EQ(1u, manager->GetCursorRow());
        untouched();

        // A rowset of one: SQLGetData reads the fourth row, bound column or not.
        SQLULEN one = 0;
        EXPECT_EQ(SQL_SUCCESS, Fetch(*manager, 1, statuses, &one));
        EXPECT_EQ(1u, one);
        EXPECT_EQ(4u, manager->GetCursorRow());
        untouched();
        SQLINTEGER number = 0;
        char text[4] = {};
        SQLLEN indicator = 0;
        EXPECT_EQ(SQL_SUCCESS, GetData(*manager, 1, SQL_C_SLONG, &number, 0, &indicator));
        EXPECT_EQ(SQL_SUCCESS, GetData(*manager, 2, SQL_C_CHAR, text, sizeof(text), &indicator));
        EXPECT_EQ(4, number);
        EXPECT_STREQ("d", text);
        EXPECT_EQ(0, result->m_bulkFetches);

        SetStatementAttribute(SQL_ATTR_RETRIEVE_DATA, SQL_RD_ON);
        EXPECT_EQ(SQL_SUCCESS, Fetch(*manager, 3, statuses, &fetched));
        EXPECT_EQ(3u, fetched);
        EXPECT_EQ((std::vector<SQLINTEGER>{ 5, 6, 7 }), std::vector<SQLINTEGER>(numbers, numbers + 3));
        EXPECT_STREQ("g", texts[2]);
        EXPECT_EQ(1, lengths[2]);
        EXPECT_EQ(bulk ? 1 : 0, result->m_bulkFetches);
    }
}

// A pair the bulk factory has no converter for is refused by name.
TEST_F(CursorTest, BulkWrapperWithoutConverter)
{
    struct NoConverters : public DSI::ISqlToCBulkConverterFactory
    {
        AutoPtr<ISqlToCBulkConverter> Create(const SqlTypeMetadata&, const SqlCTypeMetadata&, IWarningListener&) const override
        {
            return AutoPtr<ISqlToCBulkConverter>();
        }
    } factory;
    AutoPtr<SqlTypeMetadata> sqlType = DataStoreConnection().GetSqlTypeMetadataFactory()->CreateNewSqlTypeMetadata(SQL_INTEGER);
    SqlCTypeMetadata cType(SQL_C_SLONG, false);
    const SqlToCBulkConverterWrapper::Binding binding = { nullptr, 4, 4, nullptr, nullptr, 8 };
    try
    {
        SqlToCBulkConverterWrapper wrapper(0, *sqlType, cType, binding, m_statement->GetDiagManager(), factory);
        ADD_FAILURE() << "no converter, no wrapper";
    }
    catch (const ErrorException& e)
    {
        EXPECT_EQ(kolvo_wstring(L"DataConvAlgorithmNotSupported"), e.GetMessageKeyOrText());
        EXPECT_EQ(2u, e.GetMessageParams().size());
    }
}

// A row's status follows its worst cell, row by row and in blocks alike: a
// warning (a cut text, a lost fraction) makes it SQL_ROW_SUCCESS_WITH_INFO,
// an error SQL_ROW_ERROR whichever column warned before or after it; a
// rowset whose every row failed is SQL_ERROR.
TEST_F(CursorTest, RowStatusesFollowTheWorstCell)
{
    const ScriptedColumn DOUBLE_COLUMN{ SQL_DOUBLE };
    // Wide text of five units: a name of four characters, a number of four
    // digits at most.
    struct Case
    {
        const char* m_name;
        std::vector<ScriptedColumn> m_columns;
        std::vector<ScriptedRow> m_rows;
        short m_cType;
        bool m_blocks;
        SQLRETURN m_expected;
        std::vector<SQLUSMALLINT> m_statuses;
        std::string m_cells;
    };
    const Case cases[] = {
        { "warning, then error", { TEXT_COLUMN, INTEGER_COLUMN },
            { { std::string("a long name"), std::string("123456") }, { std::string("ab"), std::string("12") },
                { std::string("a long name"), std::string("12") } },
            SQL_C_WCHAR, true, SQL_SUCCESS_WITH_INFO, { 5, 0, 6 }, "22003(1,2) 01004(1,1) 01004(3,1)" },
        { "error, then warning", { INTEGER_COLUMN, TEXT_COLUMN },
            { { std::string("123456"), std::string("a long name") }, { std::string("12"), std::string("ab") } },
            SQL_C_WCHAR, true, SQL_SUCCESS_WITH_INFO, { 5, 0, 3 }, "22003(1,1) 01004(1,2)" },
        { "every row failed", { TEXT_COLUMN, INTEGER_COLUMN }, { { std::string("a long name"), std::string("123456") } },
            SQL_C_WCHAR, true, SQL_ERROR, { 5, 3, 3 }, "22003(1,2) 01004(1,1)" },
        { "lost fraction", { DOUBLE_COLUMN }, { { std::string("1") }, { std::string("1.5") }, { std::string("2") } },
            SQL_C_SLONG, false, SQL_SUCCESS_WITH_INFO, { 0, 6, 0 }, "01S07(2,1)" },
    };
    // A row: two buffers of 24 bytes, then their lengths.
    constexpr size_t SLOT = 24;
    constexpr size_t ROW = 2 * SLOT + 2 * sizeof(SQLLEN);
    for (const Case& c : cases)
    {
        for (bool blocks : { false, true })
        {
            if (blocks && !c.m_blocks)
            {
                continue;
            }
            SCOPED_TRACE(std::string(c.m_name) + (blocks ? ", blocks" : ", row by row"));
            ScriptedResult* result = NewResult(c.m_columns, c.m_rows);
            result->m_bulk = blocks;
            AutoPtr<QueryManager> manager = Over(result);
            std::vector<unsigned char> rows(3 * ROW);
            SetHeader(ARD(), SQL_DESC_ARRAY_SIZE, 3);
            SetHeader(ARD(), SQL_DESC_BIND_TYPE, ROW);
            for (unsigned short col = 0; col < c.m_columns.size(); ++col)
            {
                Bind(col + 1, c.m_cType, &rows[col * SLOT], 5 * UnitSize(),
                    reinterpret_cast<SQLLEN*>(&rows[2 * SLOT + col * sizeof(SQLLEN)]));
            }
            SQLUSMALLINT statuses[3] = { 99, 99, 99 };
            EXPECT_EQ(c.m_expected, Fetch(*manager, 3, statuses));
            EXPECT_EQ(c.m_statuses, std::vector<SQLUSMALLINT>(statuses, statuses + 3));
            EXPECT_EQ(c.m_cells, Cells());
            EXPECT_EQ(blocks, result->m_bulkFetches > 0);
        }
    }
}
