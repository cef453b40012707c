// Statements through a real driver manager against the test server with the
// sample database: direct and prepared execution, block fetches into
// row-wise and column-wise bindings with offsets, status arrays and
// fetched counts, the row limit, SQLGetData in pieces for every server type
// into the C types, more results, closing the cursor, a cancel from another
// thread during a fetch that waits for rows, the record of a fetch a cancel
// or its query timeout ends with its row at hand or in its wait, a second
// cancel after a
// cancelled execution, an ANSI call cancelled or timed out while its text
// is converted, statements read from several
// threads at once, every catalog function, an array size of 0 refused, and
// fetches that move over rows with data retrieval off.
#include "CancelledFetchCases.h"
#include "DriverManagerFixture.h"
#include "OpenCursorCancelCases.h"
#include "StepHold.h"
#include "Waiting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace
{
    using namespace KolvoE2E;

    // The orders of the sample database: order n (1 to 3000) has the id
    // 9000000000 + n, the quantity 1 + n % 5 and the channel by n % 3.
    const int ORDERS = 3000;

    std::string Channel(long long in_n)
    {
        const char* const channels[] = { "web", "app", "partner" };
        return channels[in_n % 3];
    }

    // UTF-8 of SQLWCHAR units (no surrogates: the sample's texts are in the
    // basic plane).
    std::string Utf8(const std::vector<unsigned char>& in_units)
    {
        const int unit = DriverManager::Get().m_unit;
        std::string text;
        for (size_t i = 0; i + unit <= in_units.size(); i += unit)
        {
            const unsigned int c = in_units[i] | (in_units[i + 1] << 8);
            if (c < 0x80)
            {
                text += static_cast<char>(c);
            }
            else if (c < 0x800)
            {
                text += static_cast<char>(0xC0 | (c >> 6));
                text += static_cast<char>(0x80 | (c & 0x3F));
            }
            else
            {
                text += static_cast<char>(0xE0 | (c >> 12));
                text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                text += static_cast<char>(0x80 | (c & 0x3F));
            }
        }
        return text;
    }

    // Code points as SQLWCHAR units of the manager, without a terminator:
    // UTF-16 with surrogate pairs in 2-byte units, UTF-32 in 4-byte ones.
    std::vector<unsigned char> Units(const std::u32string& in_text)
    {
        const int unit = DriverManager::Get().m_unit;
        std::vector<unsigned char> bytes;
        const auto add = [&bytes, unit](char32_t in_unit) {
            for (int i = 0; i < unit; ++i)
            {
                bytes.push_back(static_cast<unsigned char>((in_unit >> (8 * i)) & 0xFF));
            }
        };
        for (const char32_t c : in_text)
        {
            if (unit == 2 && c > 0xFFFF)
            {
                add(0xD800 + ((c - 0x10000) >> 10));
                add(0xDC00 + ((c - 0x10000) & 0x3FF));
            }
            else
            {
                add(c);
            }
        }
        return bytes;
    }

    class StatementTest : public DriverManagerFixture
    {
    protected:
        SQLRETURN ExecDirectW(const std::u32string& in_sql)
        {
            std::vector<unsigned char> text = Units(in_sql);
            text.resize(text.size() + DriverManager::Get().m_unit, 0);
            return DriverManager::Get().SQLExecDirectW(m_statement, reinterpret_cast<SQLWCHAR*>(text.data()), SQL_NTS);
        }

        SQLRETURN ExecDirect(const std::string& in_sql)
        {
            std::string text = in_sql;
            return DriverManager::Get().SQLExecDirect(m_statement, reinterpret_cast<SQLCHAR*>(&text[0]), SQL_NTS);
        }

        void SetAttribute(SQLINTEGER in_attribute, SQLULEN in_value)
        {
            ASSERT_EQ(SQL_SUCCESS, DriverManager::Get().SQLSetStmtAttr(m_statement, in_attribute, reinterpret_cast<SQLPOINTER>(in_value), 0))
                << Records(SQL_HANDLE_STMT, m_statement);
        }

        // Each case held at its step: the fetch's record
        // (CancelledFetchRecord), then in_then; the statement then runs again.
        template <size_t N, typename Then>
        void ForEachEndedFetch(const CancelledFetchCase (&in_cases)[N], Then in_then)
        {
            for (const CancelledFetchCase& c : in_cases)
            {
                SCOPED_TRACE(c.m_name);
                StepHold hold(c.m_step);
                EXPECT_EQ(std::string("-1 ") + c.m_record, CancelledFetchRecord(DriverManager::Get(), hold, m_statement, c));
                in_then(c);
            }
            ASSERT_EQ(SQL_SUCCESS, ExecDirect("SELECT count(*) FROM regions")) << Records(SQL_HANDLE_STMT, m_statement);
            EXPECT_EQ(std::vector<std::string>{ "8" }, Column1());
        }

        // Column 1 of every row as text, fetched one row at a time.
        std::vector<std::string> Column1()
        {
            DriverManager& dm = DriverManager::Get();
            std::vector<std::string> values;
            SQLRETURN rc = SQL_SUCCESS;
            while ((rc = dm.SQLFetch(m_statement)) == SQL_SUCCESS)
            {
                char text[256] = {};
                SQLLEN indicator = 0;
                EXPECT_TRUE(SQL_SUCCEEDED(dm.SQLGetData(m_statement, 1, SQL_C_CHAR, text, sizeof(text), &indicator)))
                    << Records(SQL_HANDLE_STMT, m_statement);
                values.push_back(indicator == SQL_NULL_DATA ? "NULL" : text);
            }
            EXPECT_EQ(SQL_NO_DATA, rc) << Records(SQL_HANDLE_STMT, m_statement);
            return values;
        }

        // A whole column value read by SQLGetData in pieces of in_piece
        // bytes, as text, followed by the SQLSTATE of a warning on a
        // fixed-size value; out_pieces counts the calls that returned data.
        std::string GetDataInPieces(SQLUSMALLINT in_column, SQLSMALLINT in_cType, SQLLEN in_piece, int& out_pieces)
        {
            DriverManager& dm = DriverManager::Get();
            const int unit = dm.m_unit;
            const size_t terminator = (in_cType == SQL_C_CHAR) ? 1 : ((in_cType == SQL_C_WCHAR) ? unit : 0);
            std::vector<unsigned char> value;
            std::string warning;
            out_pieces = 0;
            for (;;)
            {
                std::vector<unsigned char> buffer(in_piece + 8, 0xEE);
                SQLLEN indicator = 0;
                const SQLRETURN rc = dm.SQLGetData(m_statement, in_column, in_cType, buffer.data(), in_piece, &indicator);
                if (rc == SQL_NO_DATA)
                {
                    break;
                }
                EXPECT_TRUE(SQL_SUCCEEDED(rc)) << Records(SQL_HANDLE_STMT, m_statement);
                if (!SQL_SUCCEEDED(rc))
                {
                    return "error";
                }
                // Never a byte past the buffer.
                EXPECT_EQ(std::vector<unsigned char>(8, 0xEE), std::vector<unsigned char>(buffer.end() - 8, buffer.end()));
                ++out_pieces;
                if (indicator == SQL_NULL_DATA)
                {
                    return "NULL";
                }
                size_t bytes = static_cast<size_t>(in_piece);
                if (rc == SQL_SUCCESS_WITH_INFO && terminator == 0 && in_cType != SQL_C_BINARY)
                {
                    // A fixed-size value comes whole; a warning says what
                    // its conversion lost.
                    warning = " " + Records(SQL_HANDLE_STMT, m_statement).substr(0, 5);
                }
                else if (rc == SQL_SUCCESS_WITH_INFO)
                {
                    const std::string records = Records(SQL_HANDLE_STMT, m_statement);
                    EXPECT_EQ(0u, records.find("01004")) << records;
                    EXPECT_TRUE(indicator == SQL_NO_TOTAL || indicator > in_piece - static_cast<SQLLEN>(terminator)) << indicator;
                    bytes -= terminator;
                    bytes -= bytes % (terminator == 0 ? 1 : terminator);
                }
                else if (terminator != 0 || in_cType == SQL_C_BINARY)
                {
                    bytes = static_cast<size_t>(indicator);
                }
                value.insert(value.end(), buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(bytes));
            }
            return Text(in_cType, value) + warning;
        }

        template <typename T>
        static T Read(const std::vector<unsigned char>& in_bytes)
        {
            T value{};
            std::memcpy(&value, in_bytes.data(), std::min(sizeof(value), in_bytes.size()));
            return value;
        }

        // The value of a C type as the cases write it.
        static std::string Text(SQLSMALLINT in_cType, const std::vector<unsigned char>& in_bytes)
        {
            char text[96] = {};
            switch (in_cType)
            {
                case SQL_C_CHAR:
                    return std::string(in_bytes.begin(), in_bytes.end());
                case SQL_C_WCHAR:
                    return Utf8(in_bytes);
                case SQL_C_SSHORT:
                    return std::to_string(Read<SQLSMALLINT>(in_bytes));
                case SQL_C_SLONG:
                    return std::to_string(Read<SQLINTEGER>(in_bytes));
                case SQL_C_SBIGINT:
                    return std::to_string(Read<SQLBIGINT>(in_bytes));
                case SQL_C_FLOAT:
                    std::snprintf(text, sizeof(text), "%.7g", Read<SQLREAL>(in_bytes));
                    return text;
                case SQL_C_DOUBLE:
                    std::snprintf(text, sizeof(text), "%.15g", Read<SQLDOUBLE>(in_bytes));
                    return text;
                case SQL_C_TYPE_TIMESTAMP:
                {
                    const SQL_TIMESTAMP_STRUCT v = Read<SQL_TIMESTAMP_STRUCT>(in_bytes);
                    std::snprintf(text, sizeof(text), "%04d-%02u-%02u %02u:%02u:%02u.%09u", v.year, v.month, v.day, v.hour, v.minute,
                        v.second, static_cast<unsigned>(v.fraction));
                    return text;
                }
                case SQL_C_TYPE_DATE:
                {
                    const SQL_DATE_STRUCT v = Read<SQL_DATE_STRUCT>(in_bytes);
                    std::snprintf(text, sizeof(text), "%04d-%02u-%02u", v.year, v.month, v.day);
                    return text;
                }
                default:
                {
                    std::string hex;
                    for (const unsigned char b : in_bytes)
                    {
                        std::snprintf(text, sizeof(text), "%02X", b);
                        hex += text;
                    }
                    return hex;
                }
            }
        }
    };
}

// SQLExecDirect; SQLPrepare then SQLExecute twice with the cursor closed in
// between; SQLCloseCursor without a cursor is 24000.
TEST_F(StatementTest, ExecutesDirectlyAndPreparedTwice)
{
    DriverManager& dm = DriverManager::Get();
    ASSERT_EQ(SQL_SUCCESS, ExecDirect("SELECT count(*) FROM orders")) << Records(SQL_HANDLE_STMT, m_statement);
    EXPECT_EQ(std::vector<std::string>{ "3000" }, Column1());
    ASSERT_EQ(SQL_SUCCESS, dm.SQLCloseCursor(m_statement));

    SQLCHAR sql[] = "SELECT name FROM regions WHERE region_id > 5 ORDER BY region_id";
    ASSERT_EQ(SQL_SUCCESS, dm.SQLPrepare(m_statement, sql, SQL_NTS)) << Records(SQL_HANDLE_STMT, m_statement);
    SQLSMALLINT columns = 0;
    EXPECT_EQ(SQL_SUCCESS, dm.SQLNumResultCols(m_statement, &columns));
    EXPECT_EQ(1, columns);
    const std::vector<std::string> expected{ "Reykjav\xC3\xADk", "\xC3\x8Ele-de-France", "Cape Town" };
    for (int execution = 1; execution <= 2; ++execution)
    {
        SCOPED_TRACE("execution " + std::to_string(execution));
        ASSERT_EQ(SQL_SUCCESS, dm.SQLExecute(m_statement)) << Records(SQL_HANDLE_STMT, m_statement);
        if (execution == 1)
        {
            // Closed after one row, the next execution starts over.
            ASSERT_EQ(SQL_SUCCESS, dm.SQLFetch(m_statement));
            ASSERT_EQ(SQL_SUCCESS, dm.SQLCloseCursor(m_statement));
            continue;
        }
        EXPECT_EQ(expected.size(), Column1().size());
        SQLLEN rows = 0;
        EXPECT_EQ(SQL_SUCCESS, dm.SQLRowCount(m_statement, &rows));
        EXPECT_EQ(-1, rows);
    }
    EXPECT_EQ(SQL_SUCCESS, dm.SQLCloseCursor(m_statement));
    EXPECT_EQ(SQL_ERROR, dm.SQLCloseCursor(m_statement));
    EXPECT_EQ(0u, Records(SQL_HANDLE_STMT, m_statement).find("24000")) << Records(SQL_HANDLE_STMT, m_statement);
    // Wide text through the manager: the names as the server has them.
    SQLCHAR again[] = "SELECT name FROM regions WHERE region_id > 5 ORDER BY region_id";
    ASSERT_EQ(SQL_SUCCESS, dm.SQLPrepare(m_statement, again, SQL_NTS));
    ASSERT_EQ(SQL_SUCCESS, dm.SQLExecute(m_statement));
    for (const std::string& name : expected)
    {
        ASSERT_EQ(SQL_SUCCESS, dm.SQLFetch(m_statement));
        int pieces = 0;
        EXPECT_EQ(name, GetDataInPieces(1, SQL_C_WCHAR, 64 * dm.m_unit, pieces));
    }
    EXPECT_EQ(SQL_NO_DATA, dm.SQLFetch(m_statement));
}

// Every order through bound columns: row-wise and column-wise, rowsets of
// 1, 7 (the last one partial) and 1,000, SQLFetch and SQLFetchScroll, with
// and without a bind offset, and the row limit.
TEST_F(StatementTest, FetchesRowsetsIntoBoundColumns)
{
    struct Case
    {
        const char* m_name;
        bool m_rowWise;
        SQLULEN m_rowsetSize;
        bool m_scroll;
        SQLLEN m_offset;
        SQLULEN m_maxRows;
    };
    const Case cases[] = {
        { "column-wise, rowset 1", false, 1, false, 0, 0 },
        { "column-wise, rowset 1000, scroll", false, 1000, true, 0, 0 },
        { "row-wise, rowset 1000, offset", true, 1000, false, 112, 0 },
        { "row-wise, rowset 7, scroll, offset", true, 7, true, 112, 0 },
        { "column-wise, rowset 7, offset", false, 7, false, 112, 0 },
        { "row-wise, rowset 4, at most 10 rows", true, 4, false, 0, 10 },
        { "column-wise, rowset 1000, at most 1500 rows", false, 1000, true, 0, 1500 },
    };
    DriverManager& dm = DriverManager::Get();
    // Row-wise: id at 0, its indicator at 8, quantity at 16, its indicator
    // at 24, channel (12 bytes) at 32, its indicator at 48.
    const size_t ROW = 56;
    const SQLSMALLINT types[] = { SQL_C_SBIGINT, SQL_C_SSHORT, SQL_C_CHAR };
    const SQLLEN sizes[] = { 8, 2, 12 };
    const size_t valueAt[] = { 0, 16, 32 };
    const size_t indicatorAt[] = { 8, 24, 48 };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        ASSERT_EQ(SQL_SUCCESS, dm.SQLFreeStmt(m_statement, SQL_UNBIND));
        std::vector<std::vector<unsigned char>> buffers;
        unsigned char* values[3];
        unsigned char* indicators[3];
        size_t strides[3];
        size_t indicatorStrides[3];
        for (int k = 0; k < 3; ++k)
        {
            if (c.m_rowWise)
            {
                if (k == 0)
                {
                    buffers.emplace_back(c.m_rowsetSize * ROW + c.m_offset, 0);
                }
                values[k] = buffers[0].data() + valueAt[k];
                indicators[k] = buffers[0].data() + indicatorAt[k];
                strides[k] = ROW;
                indicatorStrides[k] = ROW;
            }
            else
            {
                buffers.emplace_back(c.m_rowsetSize * sizes[k] + c.m_offset, 0);
                values[k] = buffers.back().data();
                buffers.emplace_back(c.m_rowsetSize * sizeof(SQLLEN) + c.m_offset, 0);
                indicators[k] = buffers.back().data();
                strides[k] = static_cast<size_t>(sizes[k]);
                indicatorStrides[k] = sizeof(SQLLEN);
            }
        }
        SQLLEN offset = c.m_offset;
        std::vector<SQLUSMALLINT> statuses(c.m_rowsetSize + 1, 0xBEEF);
        SQLULEN fetched = 12345;
        SetAttribute(SQL_ATTR_ROW_BIND_TYPE, c.m_rowWise ? ROW : SQL_BIND_BY_COLUMN);
        SetAttribute(SQL_ATTR_ROW_ARRAY_SIZE, c.m_rowsetSize);
        SetAttribute(SQL_ATTR_MAX_ROWS, c.m_maxRows);
        ASSERT_EQ(SQL_SUCCESS, dm.SQLSetStmtAttr(m_statement, SQL_ATTR_ROW_STATUS_PTR, statuses.data(), 0));
        ASSERT_EQ(SQL_SUCCESS, dm.SQLSetStmtAttr(m_statement, SQL_ATTR_ROWS_FETCHED_PTR, &fetched, 0));
        ASSERT_EQ(SQL_SUCCESS, dm.SQLSetStmtAttr(m_statement, SQL_ATTR_ROW_BIND_OFFSET_PTR, c.m_offset != 0 ? &offset : nullptr, 0));
        for (int k = 0; k < 3; ++k)
        {
            ASSERT_EQ(SQL_SUCCESS, dm.SQLBindCol(m_statement, static_cast<SQLUSMALLINT>(k + 1), types[k], values[k], sizes[k],
                                       reinterpret_cast<SQLLEN*>(indicators[k])))
                << Records(SQL_HANDLE_STMT, m_statement);
        }
        ASSERT_EQ(SQL_SUCCESS, ExecDirect("SELECT order_id, quantity, channel FROM orders ORDER BY order_id"))
            << Records(SQL_HANDLE_STMT, m_statement);
        const long long total = (c.m_maxRows != 0) ? static_cast<long long>(c.m_maxRows) : ORDERS;
        long long seen = 0;
        SQLRETURN rc = SQL_SUCCESS;
        int mismatches = 0;
        while ((rc = c.m_scroll ? dm.SQLFetchScroll(m_statement, SQL_FETCH_NEXT, 0) : dm.SQLFetch(m_statement)) == SQL_SUCCESS)
        {
            const SQLULEN expected = static_cast<SQLULEN>(std::min<long long>(static_cast<long long>(c.m_rowsetSize), total - seen));
            ASSERT_EQ(expected, fetched);
            for (SQLULEN r = 0; r < c.m_rowsetSize; ++r)
            {
                ASSERT_EQ(r < fetched ? SQL_ROW_SUCCESS : SQL_ROW_NOROW, statuses[r]) << "row " << r;
            }
            EXPECT_EQ(0xBEEF, statuses[c.m_rowsetSize]) << "a status past the array";
            for (SQLULEN r = 0; r < fetched; ++r)
            {
                const long long n = seen + static_cast<long long>(r) + 1;
                SQLBIGINT id = 0;
                SQLSMALLINT quantity = 0;
                char channel[12] = {};
                SQLLEN channelLength = 0;
                std::memcpy(&id, values[0] + c.m_offset + r * strides[0], sizeof(id));
                std::memcpy(&quantity, values[1] + c.m_offset + r * strides[1], sizeof(quantity));
                std::memcpy(channel, values[2] + c.m_offset + r * strides[2], sizeof(channel));
                std::memcpy(&channelLength, indicators[2] + c.m_offset + r * indicatorStrides[2], sizeof(channelLength));
                if (id != 9000000000LL + n || quantity != 1 + n % 5 || Channel(n) != channel ||
                    channelLength != static_cast<SQLLEN>(Channel(n).size()))
                {
                    ADD_FAILURE() << "order " << n << ": " << id << " " << quantity << " " << channel << " " << channelLength;
                    ASSERT_LT(++mismatches, 5);
                }
            }
            seen += static_cast<long long>(fetched);
        }
        EXPECT_EQ(SQL_NO_DATA, rc) << Records(SQL_HANDLE_STMT, m_statement);
        EXPECT_EQ(total, seen);
        EXPECT_EQ(0u, fetched);
        ASSERT_EQ(SQL_SUCCESS, dm.SQLCloseCursor(m_statement));
    }
    ASSERT_EQ(SQL_SUCCESS, dm.SQLSetStmtAttr(m_statement, SQL_ATTR_ROW_STATUS_PTR, nullptr, 0));
    ASSERT_EQ(SQL_SUCCESS, dm.SQLSetStmtAttr(m_statement, SQL_ATTR_ROWS_FETCHED_PTR, nullptr, 0));
    ASSERT_EQ(SQL_SUCCESS, dm.SQLSetStmtAttr(m_statement, SQL_ATTR_ROW_BIND_OFFSET_PTR, nullptr, 0));
    ASSERT_EQ(SQL_SUCCESS, dm.SQLFreeStmt(m_statement, SQL_UNBIND));
}

// With SQL_ATTR_RETRIEVE_DATA off, SQLFetchScroll and SQLFetch move over
// rows without writing them: the rows fetched and their statuses are told,
// and the bound values and indicators keep what they held. SQLGetData reads
// the row the cursor is on; with retrieval on again the next rowset arrives.
// (iODBC refuses SQLFetch and SQLFetchScroll mixed on one cursor.)
TEST_F(StatementTest, RetrieveDataOffMovesOverRowsWithoutWritingThem)
{
    DriverManager& dm = DriverManager::Get();
    const SQLULEN ROWSET = 10;
    std::vector<SQLBIGINT> ids;
    std::vector<SQLLEN> indicators;
    std::vector<SQLUSMALLINT> statuses(ROWSET);
    SQLULEN fetched = 0;
    ASSERT_EQ(SQL_SUCCESS, dm.SQLSetStmtAttr(m_statement, SQL_ATTR_ROW_STATUS_PTR, statuses.data(), 0));
    ASSERT_EQ(SQL_SUCCESS, dm.SQLSetStmtAttr(m_statement, SQL_ATTR_ROWS_FETCHED_PTR, &fetched, 0));
    for (const bool scroll : { true, false })
    {
        SCOPED_TRACE(scroll ? "SQLFetchScroll" : "SQLFetch");
        const auto fetch = [&] { return scroll ? dm.SQLFetchScroll(m_statement, SQL_FETCH_NEXT, 0) : dm.SQLFetch(m_statement); };
        ids.assign(ROWSET, -1);
        indicators.assign(ROWSET, -7);
        SetAttribute(SQL_ATTR_ROW_ARRAY_SIZE, ROWSET);
        ASSERT_EQ(SQL_SUCCESS, dm.SQLBindCol(m_statement, 1, SQL_C_SBIGINT, ids.data(), 0, indicators.data()));
        ASSERT_EQ(SQL_SUCCESS, ExecDirect("SELECT order_id, channel FROM orders ORDER BY order_id")) << Records(SQL_HANDLE_STMT, m_statement);
        SetAttribute(SQL_ATTR_RETRIEVE_DATA, SQL_RD_OFF);
        SQLULEN retrieve = 99;
        EXPECT_EQ(SQL_SUCCESS, dm.SQLGetStmtAttr(m_statement, SQL_ATTR_RETRIEVE_DATA, &retrieve, 0, nullptr));
        EXPECT_EQ(static_cast<SQLULEN>(SQL_RD_OFF), retrieve);
        for (int rowset = 0; rowset < 2; ++rowset)
        {
            std::fill(statuses.begin(), statuses.end(), 0xBEEF);
            fetched = 12345;
            ASSERT_EQ(SQL_SUCCESS, fetch()) << Records(SQL_HANDLE_STMT, m_statement);
            EXPECT_EQ(ROWSET, fetched);
            EXPECT_EQ(std::vector<SQLUSMALLINT>(ROWSET, SQL_ROW_SUCCESS), statuses);
            EXPECT_EQ(std::vector<SQLBIGINT>(ROWSET, -1), ids);
            EXPECT_EQ(std::vector<SQLLEN>(ROWSET, -7), indicators);
        }

        // One row, the 21st: nothing bound is written, SQLGetData reads it.
        SetAttribute(SQL_ATTR_ROW_ARRAY_SIZE, 1);
        ASSERT_EQ(SQL_SUCCESS, fetch()) << Records(SQL_HANDLE_STMT, m_statement);
        EXPECT_EQ(1u, fetched);
        EXPECT_EQ(-1, ids[0]);
        char channel[16] = {};
        SQLLEN length = 0;
        ASSERT_EQ(SQL_SUCCESS, dm.SQLGetData(m_statement, 2, SQL_C_CHAR, channel, sizeof(channel), &length))
            << Records(SQL_HANDLE_STMT, m_statement);
        EXPECT_EQ(Channel(21), channel);

        SetAttribute(SQL_ATTR_RETRIEVE_DATA, SQL_RD_ON);
        SetAttribute(SQL_ATTR_ROW_ARRAY_SIZE, ROWSET);
        ASSERT_EQ(SQL_SUCCESS, fetch()) << Records(SQL_HANDLE_STMT, m_statement);
        EXPECT_EQ(ROWSET, fetched);
        for (SQLULEN r = 0; r < ROWSET; ++r)
        {
            EXPECT_EQ(9000000022LL + static_cast<long long>(r), ids[r]) << r;
            EXPECT_EQ(static_cast<SQLLEN>(sizeof(SQLBIGINT)), indicators[r]) << r;
        }
        ASSERT_EQ(SQL_SUCCESS, dm.SQLCloseCursor(m_statement));
        ASSERT_EQ(SQL_SUCCESS, dm.SQLFreeStmt(m_statement, SQL_UNBIND));
    }
    SetAttribute(SQL_ATTR_ROW_ARRAY_SIZE, 1);
    ASSERT_EQ(SQL_SUCCESS, dm.SQLSetStmtAttr(m_statement, SQL_ATTR_ROW_STATUS_PTR, nullptr, 0));
    ASSERT_EQ(SQL_SUCCESS, dm.SQLSetStmtAttr(m_statement, SQL_ATTR_ROWS_FETCHED_PTR, nullptr, 0));
}

// Every server type read by SQLGetData into the C types, whole or in pieces
// (character and binary data), with 01004 and the remaining length for
// each cut piece and SQL_NO_DATA once all is read.
TEST_F(StatementTest, GetDataInPiecesForEveryServerTypeAndCType)
{
    struct Case
    {
        const char* m_select;
        SQLSMALLINT m_cType;
        SQLLEN m_piece;
        const char* m_expected;
        int m_pieces;
    };
    // The regions, products and customers of the sample database.
    const Case cases[] = {
        // SMALLINT
        { "region_id FROM regions WHERE region_id = 4", SQL_C_SSHORT, 2, "4", 1 },
        { "region_id FROM regions WHERE region_id = 4", SQL_C_SLONG, 4, "4", 1 },
        { "region_id FROM regions WHERE region_id = 4", SQL_C_CHAR, 8, "4", 1 },
        // INTEGER
        { "product_id FROM products WHERE product_id = 42", SQL_C_SLONG, 4, "42", 1 },
        { "product_id FROM products WHERE product_id = 42", SQL_C_SBIGINT, 8, "42", 1 },
        { "product_id FROM products WHERE product_id = 42", SQL_C_WCHAR, 16, "42", 1 },
        { "product_id FROM products WHERE product_id = 42", SQL_C_DOUBLE, 8, "42", 1 },
        // BIGINT
        { "population FROM regions WHERE region_id = 4", SQL_C_SBIGINT, 8, "37400068", 1 },
        { "population FROM regions WHERE region_id = 4", SQL_C_CHAR, 16, "37400068", 1 },
        { "population FROM regions WHERE region_id = 4", SQL_C_BINARY, 8, "04AE3A0200000000", 1 },
        // REAL
        { "score FROM customers WHERE customer_id = 1", SQL_C_FLOAT, 4, "3.7", 1 },
        { "score FROM customers WHERE customer_id = 1", SQL_C_CHAR, 16, "3.7", 1 },
        // DOUBLE
        { "unit_price FROM products WHERE product_id = 1", SQL_C_DOUBLE, 8, "10.22", 1 },
        { "unit_price FROM products WHERE product_id = 1", SQL_C_CHAR, 16, "10.22", 1 },
        { "unit_price FROM products WHERE product_id = 1", SQL_C_SLONG, 4, "10 01S07", 1 },
        // CHAR
        { "country FROM regions WHERE region_id = 1", SQL_C_CHAR, 2, "CH", 2 },
        { "country FROM regions WHERE region_id = 1", SQL_C_WCHAR, 0, "CH", 2 },
        // VARCHAR, in pieces of one and of four characters
        { "name FROM regions WHERE region_id = 4", SQL_C_WCHAR, 0, "\xE6\x9D\xB1\xE4\xBA\xAC", 2 },
        { "name FROM regions WHERE region_id = 7", SQL_C_WCHAR, 5, "\xC3\x8Ele-de-France", 4 },
        { "name FROM regions WHERE region_id = 8", SQL_C_CHAR, 4, "Cape Town", 3 },
        { "name FROM regions WHERE region_id = 3", SQL_C_BINARY, 3, "4B72616BC3B377", 3 },
        // TEXT
        { "notes FROM customers WHERE customer_id = 3", SQL_C_CHAR, 5, "prefers e-mail", 4 },
        { "notes FROM customers WHERE customer_id = 7", SQL_C_WCHAR, 9, "VIP \xE2\x80\x93 priority support", 3 },
        // TIMESTAMP
        { "opened_at FROM regions WHERE region_id = 6", SQL_C_TYPE_TIMESTAMP, 16, "2019-05-05 10:10:10.250000000", 1 },
        { "opened_at FROM regions WHERE region_id = 6", SQL_C_TYPE_DATE, 6, "2019-05-05 01S07", 1 },
        { "opened_at FROM regions WHERE region_id = 7", SQL_C_CHAR, 64, "2020-02-29 23:59:59.999999", 1 },
        // NULL, in any type
        { "opened_at FROM regions WHERE region_id = 5", SQL_C_TYPE_TIMESTAMP, 16, "NULL", 1 },
        { "country FROM regions WHERE region_id = 8", SQL_C_CHAR, 8, "NULL", 1 },
    };
    DriverManager& dm = DriverManager::Get();
    for (const Case& c : cases)
    {
        // A piece of 0 here means one character with its terminator.
        const SQLLEN piece = (c.m_piece == 0) ? 2 * dm.m_unit : ((c.m_cType == SQL_C_WCHAR) ? c.m_piece * dm.m_unit : c.m_piece);
        SCOPED_TRACE(std::string(c.m_select) + " as C type " + std::to_string(c.m_cType) + " in pieces of " + std::to_string(piece));
        ASSERT_EQ(SQL_SUCCESS, ExecDirect(std::string("SELECT ") + c.m_select)) << Records(SQL_HANDLE_STMT, m_statement);
        ASSERT_EQ(SQL_SUCCESS, dm.SQLFetch(m_statement)) << Records(SQL_HANDLE_STMT, m_statement);
        int pieces = 0;
        EXPECT_EQ(c.m_expected, GetDataInPieces(1, c.m_cType, piece, pieces));
        EXPECT_EQ(c.m_pieces, pieces);
        ASSERT_EQ(SQL_SUCCESS, dm.SQLCloseCursor(m_statement));
    }
}

// Wide text with characters outside the basic plane, read in pieces of
// every size near them: each cut piece fills its buffer up to the
// terminator (in 2-byte SQLWCHAR between the halves of a surrogate pair),
// and the pieces make up the value exactly; a bound column likewise.
TEST_F(StatementTest, WideTextInPiecesAroundCharactersOutsideTheBasicPlane)
{
    DriverManager& dm = DriverManager::Get();
    const SQLLEN unit = dm.m_unit;
    // In 2-byte SQLWCHAR the third unit is the high half of a pair.
    const std::u32string value = U"aa\U0001F600z\U0001F600\U0001F600b";
    const std::vector<unsigned char> expected = Units(value);
    for (SQLLEN bufferLength = 2 * unit; bufferLength <= 6 * unit + 1; ++bufferLength)
    {
        SCOPED_TRACE("pieces of " + std::to_string(bufferLength) + " bytes");
        ASSERT_EQ(SQL_SUCCESS, ExecDirectW(U"SELECT '" + value + U"'")) << Records(SQL_HANDLE_STMT, m_statement);
        ASSERT_EQ(SQL_SUCCESS, dm.SQLFetch(m_statement)) << Records(SQL_HANDLE_STMT, m_statement);
        const size_t full = static_cast<size_t>((bufferLength / unit - 1) * unit);
        std::vector<unsigned char> read;
        SQLRETURN rc = SQL_SUCCESS;
        for (int calls = 0; calls < 100; ++calls)
        {
            std::vector<unsigned char> buffer(static_cast<size_t>(bufferLength) + 8, 0xEE);
            SQLLEN indicator = 0;
            rc = dm.SQLGetData(m_statement, 1, SQL_C_WCHAR, buffer.data(), bufferLength, &indicator);
            if (rc == SQL_NO_DATA)
            {
                break;
            }
            ASSERT_TRUE(SQL_SUCCEEDED(rc)) << Records(SQL_HANDLE_STMT, m_statement);
            EXPECT_EQ(std::vector<unsigned char>(8, 0xEE), std::vector<unsigned char>(buffer.end() - 8, buffer.end()));
            const size_t bytes = (rc == SQL_SUCCESS_WITH_INFO) ? full : static_cast<size_t>(indicator);
            EXPECT_EQ(std::vector<unsigned char>(static_cast<size_t>(unit), 0),
                std::vector<unsigned char>(buffer.begin() + static_cast<long>(bytes), buffer.begin() + static_cast<long>(bytes) + unit))
                << "no terminator after the piece";
            read.insert(read.end(), buffer.begin(), buffer.begin() + static_cast<long>(bytes));
        }
        EXPECT_EQ(SQL_NO_DATA, rc);
        EXPECT_EQ(expected, read);
        ASSERT_EQ(SQL_SUCCESS, dm.SQLCloseCursor(m_statement));
    }

    // Bound: room for three units and the terminator.
    std::vector<unsigned char> buffer(static_cast<size_t>(4 * unit) + 8, 0xEE);
    SQLLEN indicator = 0;
    ASSERT_EQ(SQL_SUCCESS, dm.SQLBindCol(m_statement, 1, SQL_C_WCHAR, buffer.data(), 4 * unit, &indicator));
    ASSERT_EQ(SQL_SUCCESS, ExecDirectW(U"SELECT '" + value + U"'")) << Records(SQL_HANDLE_STMT, m_statement);
    ASSERT_EQ(SQL_SUCCESS_WITH_INFO, dm.SQLFetch(m_statement)) << Records(SQL_HANDLE_STMT, m_statement);
    EXPECT_EQ(0u, Records(SQL_HANDLE_STMT, m_statement).find("01004"));
    EXPECT_EQ(static_cast<SQLLEN>(expected.size()), indicator);
    std::vector<unsigned char> first(expected.begin(), expected.begin() + 3 * unit);
    first.resize(first.size() + static_cast<size_t>(unit), 0);
    EXPECT_EQ(first, std::vector<unsigned char>(buffer.begin(), buffer.begin() + 4 * unit));
    EXPECT_EQ(std::vector<unsigned char>(8, 0xEE), std::vector<unsigned char>(buffer.end() - 8, buffer.end()));
    ASSERT_EQ(SQL_SUCCESS, dm.SQLCloseCursor(m_statement));

    // Bound for a block of two rows, which the driver converts in bulk.
    std::vector<unsigned char> block(static_cast<size_t>(8 * unit), 0xEE);
    SQLLEN indicators[2] = {};
    SetAttribute(SQL_ATTR_ROW_ARRAY_SIZE, 2);
    ASSERT_EQ(SQL_SUCCESS, dm.SQLBindCol(m_statement, 1, SQL_C_WCHAR, block.data(), 4 * unit, indicators));
    ASSERT_EQ(SQL_SUCCESS, ExecDirectW(U"SELECT '" + value + U"' FROM regions WHERE region_id <= 2"))
        << Records(SQL_HANDLE_STMT, m_statement);
    ASSERT_EQ(SQL_SUCCESS_WITH_INFO, dm.SQLFetch(m_statement)) << Records(SQL_HANDLE_STMT, m_statement);
    EXPECT_EQ(first, std::vector<unsigned char>(block.begin(), block.begin() + 4 * unit));
    EXPECT_EQ(first, std::vector<unsigned char>(block.begin() + 4 * unit, block.end()));
    EXPECT_EQ(static_cast<SQLLEN>(expected.size()), indicators[1]);
    SetAttribute(SQL_ATTR_ROW_ARRAY_SIZE, 1);
    ASSERT_EQ(SQL_SUCCESS, dm.SQLCloseCursor(m_statement));
    ASSERT_EQ(SQL_SUCCESS, dm.SQLFreeStmt(m_statement, SQL_UNBIND));
}

// Column-wise SQL_C_DEFAULT: a column whose default C type has a fixed size
// steps by that size whatever the buffer length, in a query and in a
// catalog result; nothing is written past the array.
TEST_F(StatementTest, ColumnWiseDefaultCTypeStepsByTheSizeOfItsType)
{
    DriverManager& dm = DriverManager::Get();
    SQLCHAR regions[] = "regions";
    SQLCHAR main[] = "main";
    SQLCHAR percent[] = "%";
    struct Case
    {
        const char* m_name;
        std::function<SQLRETURN()> m_execute;
        SQLUSMALLINT m_column;
        size_t m_size;
        SQLLEN m_bufferLength;
        std::vector<long long> m_values;
    };
    const std::vector<long long> regionIds = { 1, 2, 3, 4, 5, 6, 7, 8 };
    const Case cases[] = {
        { "SMALLINT, buffer length 100", [&] { return ExecDirect("SELECT region_id FROM regions ORDER BY region_id"); }, 1, 2, 100,
          regionIds },
        { "SMALLINT, buffer length 0", [&] { return ExecDirect("SELECT region_id FROM regions ORDER BY region_id"); }, 1, 2, 0, regionIds },
        { "BIGINT, buffer length 4000", [&] { return ExecDirect("SELECT population FROM regions ORDER BY region_id"); }, 1, 8, 4000,
          { 1553423, 22430000, 780981, 37400068, 12506468, 131136, 12271794, 4618000 } },
        { "catalog SMALLINT, buffer length 100",
          [&] { return dm.SQLColumns(m_statement, nullptr, 0, main, SQL_NTS, regions, SQL_NTS, percent, SQL_NTS); }, 5, 2, 100,
          { 5, 12, 1, -5, 93 } },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        const size_t rows = c.m_values.size();
        std::vector<unsigned char> buffer(rows * c.m_size + 4096, 0xEE);
        std::vector<SQLLEN> indicators(rows, 0);
        SQLULEN fetched = 0;
        SetAttribute(SQL_ATTR_ROW_BIND_TYPE, SQL_BIND_BY_COLUMN);
        SetAttribute(SQL_ATTR_ROW_ARRAY_SIZE, rows);
        ASSERT_EQ(SQL_SUCCESS, dm.SQLSetStmtAttr(m_statement, SQL_ATTR_ROWS_FETCHED_PTR, &fetched, 0));
        ASSERT_EQ(SQL_SUCCESS, dm.SQLBindCol(m_statement, c.m_column, SQL_C_DEFAULT, buffer.data(), c.m_bufferLength, indicators.data()))
            << Records(SQL_HANDLE_STMT, m_statement);
        ASSERT_EQ(SQL_SUCCESS, c.m_execute()) << Records(SQL_HANDLE_STMT, m_statement);
        ASSERT_EQ(SQL_SUCCESS, dm.SQLFetch(m_statement)) << Records(SQL_HANDLE_STMT, m_statement);
        ASSERT_EQ(rows, fetched);
        for (size_t r = 0; r < rows; ++r)
        {
            long long value = 0;
            if (c.m_size == 2)
            {
                SQLSMALLINT small = 0;
                std::memcpy(&small, buffer.data() + r * c.m_size, sizeof(small));
                value = small;
            }
            else
            {
                std::memcpy(&value, buffer.data() + r * c.m_size, sizeof(value));
            }
            EXPECT_EQ(c.m_values[r], value) << "row " << r;
            EXPECT_EQ(static_cast<SQLLEN>(c.m_size), indicators[r]) << "row " << r;
        }
        EXPECT_EQ(std::vector<unsigned char>(4096, 0xEE), std::vector<unsigned char>(buffer.begin() + static_cast<long>(rows * c.m_size), buffer.end()))
            << "written past the array";
        ASSERT_EQ(SQL_SUCCESS, dm.SQLCloseCursor(m_statement));
        ASSERT_EQ(SQL_SUCCESS, dm.SQLFreeStmt(m_statement, SQL_UNBIND));
    }
    SetAttribute(SQL_ATTR_ROW_ARRAY_SIZE, 1);
    ASSERT_EQ(SQL_SUCCESS, dm.SQLSetStmtAttr(m_statement, SQL_ATTR_ROWS_FETCHED_PTR, nullptr, 0));
}

// After a rowset of two rows, bound and fetched in a block, SQLGetData is
// HY109 for a query as for a catalog result.
TEST_F(StatementTest, GetDataAfterABlockFetchIsAnInvalidCursorPosition)
{
    DriverManager& dm = DriverManager::Get();
    SQLCHAR percent[] = "%";
    const std::vector<std::pair<const char*, std::function<SQLRETURN()>>> cases = {
        { "query", [&] { return ExecDirect("SELECT region_id, name FROM regions ORDER BY region_id"); } },
        { "catalog", [&] { return dm.SQLTables(m_statement, nullptr, 0, nullptr, 0, percent, SQL_NTS, nullptr, 0); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.first);
        char first[2][64] = {};
        SQLLEN lengths[2] = {};
        SetAttribute(SQL_ATTR_ROW_BIND_TYPE, SQL_BIND_BY_COLUMN);
        SetAttribute(SQL_ATTR_ROW_ARRAY_SIZE, 2);
        ASSERT_EQ(SQL_SUCCESS, dm.SQLBindCol(m_statement, 1, SQL_C_CHAR, first, sizeof(first[0]), lengths));
        ASSERT_EQ(SQL_SUCCESS, c.second()) << Records(SQL_HANDLE_STMT, m_statement);
        ASSERT_EQ(SQL_SUCCESS, dm.SQLFetch(m_statement)) << Records(SQL_HANDLE_STMT, m_statement);
        char text[64] = {};
        SQLLEN indicator = 0;
        EXPECT_EQ(SQL_ERROR, dm.SQLGetData(m_statement, 2, SQL_C_CHAR, text, sizeof(text), &indicator));
        EXPECT_EQ(0u, Records(SQL_HANDLE_STMT, m_statement).find("HY109")) << Records(SQL_HANDLE_STMT, m_statement);
        ASSERT_EQ(SQL_SUCCESS, dm.SQLCloseCursor(m_statement));
        ASSERT_EQ(SQL_SUCCESS, dm.SQLFreeStmt(m_statement, SQL_UNBIND));
    }
    SetAttribute(SQL_ATTR_ROW_ARRAY_SIZE, 1);
}

// An array size of 0, however the application sets it, is refused with
// HY024 and changes nothing: the statement's fetches go on giving rows and
// end with SQL_NO_DATA.
TEST_F(StatementTest, AnArraySizeOfZeroIsRefusedWhereverItIsSet)
{
    DriverManager& dm = DriverManager::Get();
    SQLHDESC ard = SQL_NULL_HDESC;
    SQLHDESC apd = SQL_NULL_HDESC;
    ASSERT_EQ(SQL_SUCCESS, dm.SQLGetStmtAttr(m_statement, SQL_ATTR_APP_ROW_DESC, &ard, sizeof(ard), nullptr));
    ASSERT_EQ(SQL_SUCCESS, dm.SQLGetStmtAttr(m_statement, SQL_ATTR_APP_PARAM_DESC, &apd, sizeof(apd), nullptr));
    const auto setStatement = [&](SQLINTEGER in_attribute) { return dm.SQLSetStmtAttr(m_statement, in_attribute, nullptr, 0); };
    const auto setDescriptor = [&](SQLHDESC in_descriptor) { return dm.SQLSetDescField(in_descriptor, 0, SQL_DESC_ARRAY_SIZE, nullptr, 0); };
    struct Case
    {
        const char* m_name;
        // The attribute that reads the size back.
        SQLINTEGER m_attribute;
        // Where the refusal is recorded.
        SQLSMALLINT m_type;
        SQLHANDLE m_handle;
        std::function<SQLRETURN()> m_setZero;
    };
    const Case cases[] = {
        { "SQL_ATTR_ROW_ARRAY_SIZE", SQL_ATTR_ROW_ARRAY_SIZE, SQL_HANDLE_STMT, m_statement,
            [&] { return setStatement(SQL_ATTR_ROW_ARRAY_SIZE); } },
        { "the ARD's SQL_DESC_ARRAY_SIZE", SQL_ATTR_ROW_ARRAY_SIZE, SQL_HANDLE_DESC, ard, [&] { return setDescriptor(ard); } },
        { "SQL_ROWSET_SIZE", SQL_ROWSET_SIZE, SQL_HANDLE_STMT, m_statement, [&] { return setStatement(SQL_ROWSET_SIZE); } },
        { "SQL_ATTR_PARAMSET_SIZE", SQL_ATTR_PARAMSET_SIZE, SQL_HANDLE_STMT, m_statement,
            [&] { return setStatement(SQL_ATTR_PARAMSET_SIZE); } },
        { "the APD's SQL_DESC_ARRAY_SIZE", SQL_ATTR_PARAMSET_SIZE, SQL_HANDLE_DESC, apd, [&] { return setDescriptor(apd); } },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        SetAttribute(c.m_attribute, 2);
        EXPECT_EQ(SQL_ERROR, c.m_setZero());
        EXPECT_EQ(0u, Records(c.m_type, c.m_handle).find("HY024")) << Records(c.m_type, c.m_handle);
        SQLULEN size = 0;
        EXPECT_EQ(SQL_SUCCESS, dm.SQLGetStmtAttr(m_statement, c.m_attribute, &size, sizeof(size), nullptr));
        EXPECT_EQ(2u, size);
        // The eight regions, in rowsets of the row array size; at most ten
        // fetches, should a fetch give no rows.
        SQLINTEGER ids[2];
        ASSERT_EQ(SQL_SUCCESS, dm.SQLBindCol(m_statement, 1, SQL_C_SLONG, ids, sizeof(ids[0]), nullptr));
        ASSERT_EQ(SQL_SUCCESS, ExecDirect("SELECT region_id FROM regions")) << Records(SQL_HANDLE_STMT, m_statement);
        int fetches = 0;
        SQLRETURN rc = SQL_SUCCESS;
        while (fetches < 10 && (rc = dm.SQLFetch(m_statement)) == SQL_SUCCESS)
        {
            ++fetches;
        }
        EXPECT_EQ(SQL_NO_DATA, rc);
        EXPECT_EQ((c.m_attribute == SQL_ATTR_ROW_ARRAY_SIZE) ? 4 : 8, fetches);
        ASSERT_EQ(SQL_SUCCESS, dm.SQLCloseCursor(m_statement));
        ASSERT_EQ(SQL_SUCCESS, dm.SQLFreeStmt(m_statement, SQL_UNBIND));
        SetAttribute(c.m_attribute, 1);
    }
}

// SQLMoreResults after the only result: SQL_NO_DATA; the statement then
// executes again, prepared or not.
TEST_F(StatementTest, MoreResultsEndsAfterTheOnlyResult)
{
    DriverManager& dm = DriverManager::Get();
    ASSERT_EQ(SQL_SUCCESS, ExecDirect("SELECT region_id FROM regions ORDER BY region_id"));
    ASSERT_EQ(SQL_SUCCESS, dm.SQLFetch(m_statement));
    EXPECT_EQ(SQL_NO_DATA, dm.SQLMoreResults(m_statement));
    EXPECT_EQ(SQL_ERROR, dm.SQLFetch(m_statement)) << "no cursor is left";
    ASSERT_EQ(SQL_SUCCESS, ExecDirect("SELECT region_id FROM regions WHERE region_id < 3")) << Records(SQL_HANDLE_STMT, m_statement);
    EXPECT_EQ((std::vector<std::string>{ "1", "2" }), Column1());
    ASSERT_EQ(SQL_SUCCESS, dm.SQLCloseCursor(m_statement));

    SQLCHAR sql[] = "SELECT region_id FROM regions WHERE region_id < 3 ORDER BY region_id";
    ASSERT_EQ(SQL_SUCCESS, dm.SQLPrepare(m_statement, sql, SQL_NTS));
    ASSERT_EQ(SQL_SUCCESS, dm.SQLExecute(m_statement));
    EXPECT_EQ(SQL_NO_DATA, dm.SQLMoreResults(m_statement));
    ASSERT_EQ(SQL_SUCCESS, dm.SQLExecute(m_statement)) << Records(SQL_HANDLE_STMT, m_statement);
    EXPECT_EQ((std::vector<std::string>{ "1", "2" }), Column1());
}

// One SQLCancel from another thread while SQLFetch waits for rows ends that
// fetch with HY008, never as the end of the rows, and the statement is
// usable again. The scripted "stall_probe" sends one batch and then nothing,
// so the fetch after it waits; the cancel is sent once that fetch is seen
// blocked (a cancel between two fetches is one the driver manager takes for
// a close of the cursor).
TEST_F(StatementTest, CancelFromAnotherThreadEndsALongFetch)
{
    DriverManager& dm = DriverManager::Get();
    ASSERT_EQ(SQL_SUCCESS, ExecDirect("SELECT * FROM stall_probe")) << Records(SQL_HANDLE_STMT, m_statement);
    SQLINTEGER values[10];
    SetAttribute(SQL_ATTR_ROW_ARRAY_SIZE, 10);
    ASSERT_EQ(SQL_SUCCESS, dm.SQLBindCol(m_statement, 1, SQL_C_SLONG, values, sizeof(values[0]), nullptr));
    const SQLHSTMT statement = m_statement;
    std::atomic<pid_t> fetcher{ 0 };
    std::atomic<long long> fetched{ 0 };
    std::future<FetchEnd> fetch = OnAnotherThread(fetcher, [statement, &fetched] { return FetchUntilEnd(statement, &fetched); });
    ASSERT_TRUE(WaitUntilBlocked(fetcher, [&fetched] { return fetched.load() == STALL_PROBE_ROWS / 10; }));
    CancelOnce(m_statement, fetch);
    const FetchEnd end = fetch.get();
    EXPECT_EQ(SQL_ERROR, end.Code);
    EXPECT_EQ(STALL_PROBE_ROWS / 10, end.Rows);
    EXPECT_EQ("HY008", FirstState(SQL_HANDLE_STMT, m_statement)) << Records(SQL_HANDLE_STMT, m_statement);
    ASSERT_EQ(SQL_SUCCESS, dm.SQLFreeStmt(m_statement, SQL_CLOSE));
    ASSERT_EQ(SQL_SUCCESS, dm.SQLFreeStmt(m_statement, SQL_UNBIND));
    SetAttribute(SQL_ATTR_ROW_ARRAY_SIZE, 1);
    ASSERT_EQ(SQL_SUCCESS, ExecDirect("SELECT count(*) FROM regions")) << Records(SQL_HANDLE_STMT, m_statement);
    EXPECT_EQ(std::vector<std::string>{ "8" }, Column1());
}

// A fetch a cancel ends says what it was doing (CancelledFetchCases.h)
// through the manager too; the statement then runs again.
TEST_F(StatementTest, ACancelledFetchsRecordNamesTheWaitOnlyWhenItEndedOne)
{
    ForEachEndedFetch(CANCELLED_FETCH_CASES, [this](const CancelledFetchCase&) {
        EXPECT_EQ(SQL_SUCCESS, DriverManager::Get().SQLFreeStmt(m_statement, SQL_CLOSE)) << Records(SQL_HANDLE_STMT, m_statement);
    });
}

// A fetch held past its query timeout says the same way
// (CancelledFetchCases.h) through the manager; the result's next fetch
// answers as the first did, and the statement then runs again.
TEST_F(StatementTest, AFetchPastItsQueryTimeoutNamesTheWaitOnlyWhenItEndedOne)
{
    ForEachEndedFetch(TIMED_OUT_FETCH_CASES, [this](const CancelledFetchCase& in_case) {
        DriverManager& dm = DriverManager::Get();
        EXPECT_EQ(SQL_ERROR, dm.SQLFetch(m_statement));
        EXPECT_EQ(in_case.m_record, FirstStateAndNative(dm, SQL_HANDLE_STMT, m_statement)) << Records(SQL_HANDLE_STMT, m_statement);
        EXPECT_EQ(SQL_SUCCESS, dm.SQLFreeStmt(m_statement, SQL_CLOSE)) << Records(SQL_HANDLE_STMT, m_statement);
        SetAttribute(SQL_ATTR_QUERY_TIMEOUT, 0);
    });
}

// A cancel between two fetches, no call running, ends nothing in the driver;
// the driver manager takes it for a close of the cursor and answers the next
// fetch with its own function sequence error: HY010 under unixODBC, S1010
// under iODBC, whose 3.52.9 answers with the ODBC 2 state even to an ODBC 3
// application.
TEST_F(StatementTest, AFetchAfterACancelBetweenFetchesIsTheManagersSequenceError)
{
    DriverManager& dm = DriverManager::Get();
    ASSERT_EQ(SQL_SUCCESS, ExecDirect("SELECT region_id FROM regions ORDER BY region_id")) << Records(SQL_HANDLE_STMT, m_statement);
    ASSERT_EQ(SQL_SUCCESS, dm.SQLFetch(m_statement)) << Records(SQL_HANDLE_STMT, m_statement);
    ASSERT_EQ(SQL_SUCCESS, dm.SQLCancel(m_statement)) << Records(SQL_HANDLE_STMT, m_statement);
    EXPECT_EQ(SQL_ERROR, dm.SQLFetch(m_statement));
    const bool iodbc = std::string(KOLVO_E2E_DM).find("iodbc") != std::string::npos;
    EXPECT_EQ(iodbc ? "S1010" : "HY010", FirstState(SQL_HANDLE_STMT, m_statement)) << Records(SQL_HANDLE_STMT, m_statement);
    EXPECT_NE(std::string::npos, Records(SQL_HANDLE_STMT, m_statement).find("[Driver Manager]")) << Records(SQL_HANDLE_STMT, m_statement);
}

// A cancel that ends a call that only reads, on a statement whose cursor is
// open (OpenCursorCancelCases.h). unixODBC takes it for a close of the
// cursor: it answers the next fetch with its own sequence error and
// SQLCloseCursor with its own 24000, and passes the next execution on, which
// closes the driver's cursor. iODBC, whose cancel beside another thread's
// call closes nothing of its own, answers the next execution itself with
// 24000 and passes the fetch on: the cursor's next row comes, and
// SQLCloseCursor or SQLFreeStmt with SQL_CLOSE closes it. Either way the
// statement runs again.
TEST_F(StatementTest, ACancelOfACallThatOnlyReadsIsTheManagersCloseOfTheCursor)
{
    DriverManager& dm = DriverManager::Get();
    const bool iodbc = std::string(KOLVO_E2E_DM).find("iodbc") != std::string::npos;
    for (const OpenCursorCancelCase& c : OPEN_CURSOR_CANCEL_CASES)
    {
        SCOPED_TRACE(c.m_name);
        StepHold hold(c.m_step);
        EXPECT_EQ("-1 HY008 1075", CancelledReaderRecord(dm, hold, m_statement, c));
        if (iodbc)
        {
            EXPECT_EQ(SQL_ERROR, ExecDirect(Sql::COUNT_REGIONS));
            EXPECT_EQ("24000", FirstState(SQL_HANDLE_STMT, m_statement)) << Records(SQL_HANDLE_STMT, m_statement);
            EXPECT_NE(std::string::npos, Records(SQL_HANDLE_STMT, m_statement).find("[iODBC][Driver Manager]"))
                << Records(SQL_HANDLE_STMT, m_statement);
            char value[16] = {};
            EXPECT_EQ(SQL_SUCCESS, dm.SQLFetch(m_statement)) << Records(SQL_HANDLE_STMT, m_statement);
            EXPECT_EQ(SQL_SUCCESS, dm.SQLGetData(m_statement, 1, SQL_C_CHAR, value, sizeof(value), nullptr));
            EXPECT_STREQ("2", value);
            // Either close.
            EXPECT_EQ(SQL_SUCCESS, c.m_decidesAsTheCallBegins ? dm.SQLFreeStmt(m_statement, SQL_CLOSE) : dm.SQLCloseCursor(m_statement))
                << Records(SQL_HANDLE_STMT, m_statement);
        }
        else
        {
            EXPECT_EQ(SQL_ERROR, dm.SQLFetch(m_statement));
            EXPECT_EQ("HY010", FirstState(SQL_HANDLE_STMT, m_statement)) << Records(SQL_HANDLE_STMT, m_statement);
            EXPECT_EQ(SQL_ERROR, dm.SQLCloseCursor(m_statement));
            EXPECT_EQ("24000", FirstState(SQL_HANDLE_STMT, m_statement)) << Records(SQL_HANDLE_STMT, m_statement);
        }
        ASSERT_EQ(SQL_SUCCESS, ExecDirect(Sql::COUNT_REGIONS)) << Records(SQL_HANDLE_STMT, m_statement);
        EXPECT_EQ(std::vector<std::string>{ "8" }, Column1());
        EXPECT_EQ(SQL_SUCCESS, dm.SQLFreeStmt(m_statement, SQL_CLOSE)) << Records(SQL_HANDLE_STMT, m_statement);
    }
}

// A cancel is used once: an asynchronous execution the server never answers
// (the task pool's worker held as it is about to send it), cancelled and
// polled until it ends with HY008, then cancelled once more (a cancel that
// reaches no call): after a close the statement runs again, its cancel
// spent.
TEST_F(StatementTest, ASecondCancelAfterACancelledExecutionLeavesTheStatementUsable)
{
    DriverManager& dm = DriverManager::Get();
    SetAttribute(SQL_ATTR_ASYNC_ENABLE, SQL_ASYNC_ENABLE_ON);
    // A polled call is given the same text each time.
    SQLCHAR silent[] = "SELECT * FROM mute_probe";
    // The worker reports on the hold of the thread that posted its call.
    StepHold send(Step::WAIT_FOR_FIRST_ANSWER);
    send.Join();
    ASSERT_EQ(SQL_STILL_EXECUTING, dm.SQLExecDirect(m_statement, silent, SQL_NTS)) << Records(SQL_HANDLE_STMT, m_statement);
    send.Leave();
    ASSERT_TRUE(send.WaitUntilHeld());
    EXPECT_EQ(SQL_SUCCESS, dm.SQLCancel(m_statement)) << Records(SQL_HANDLE_STMT, m_statement);
    send.Release();
    SQLRETURN polled = SQL_STILL_EXECUTING;
    while ((polled = dm.SQLExecDirect(m_statement, silent, SQL_NTS)) == SQL_STILL_EXECUTING)
    {
        std::this_thread::yield();
    }
    EXPECT_EQ(SQL_ERROR, polled);
    EXPECT_EQ("HY008", FirstState(SQL_HANDLE_STMT, m_statement)) << Records(SQL_HANDLE_STMT, m_statement);
    EXPECT_EQ(SQL_SUCCESS, dm.SQLCancel(m_statement)) << Records(SQL_HANDLE_STMT, m_statement);
    EXPECT_EQ(SQL_SUCCESS, dm.SQLFreeStmt(m_statement, SQL_CLOSE)) << Records(SQL_HANDLE_STMT, m_statement);
    SetAttribute(SQL_ATTR_ASYNC_ENABLE, SQL_ASYNC_ENABLE_OFF);
    ASSERT_EQ(SQL_SUCCESS, ExecDirect("SELECT region_id FROM regions")) << Records(SQL_HANDLE_STMT, m_statement);
    EXPECT_EQ(8u, Column1().size());
}

// A cancel that meets a call at its entry is used there: a prepared
// statement's asynchronous SQLExecute, held inside the statement as it
// begins (on the task pool's worker), cancelled and polled until it ends
// with HY008. After a close its next execution gives the whole result.
TEST_F(StatementTest, AnExecutionCancelledAtItsEntryLeavesThePreparedStatementWhole)
{
    DriverManager& dm = DriverManager::Get();
    SQLCHAR regions[] = "SELECT region_id FROM regions";
    ASSERT_EQ(SQL_SUCCESS, dm.SQLPrepare(m_statement, regions, SQL_NTS)) << Records(SQL_HANDLE_STMT, m_statement);
    SetAttribute(SQL_ATTR_ASYNC_ENABLE, SQL_ASYNC_ENABLE_ON);
    // The worker reports on the hold of the thread that posted its call.
    StepHold begins(Step::EXECUTE_BEGINS);
    begins.Join();
    ASSERT_EQ(SQL_STILL_EXECUTING, dm.SQLExecute(m_statement)) << Records(SQL_HANDLE_STMT, m_statement);
    begins.Leave();
    ASSERT_TRUE(begins.WaitUntilHeld());
    EXPECT_EQ(SQL_SUCCESS, dm.SQLCancel(m_statement)) << Records(SQL_HANDLE_STMT, m_statement);
    begins.Release();
    SQLRETURN polled = SQL_STILL_EXECUTING;
    while ((polled = dm.SQLExecute(m_statement)) == SQL_STILL_EXECUTING)
    {
        std::this_thread::yield();
    }
    EXPECT_EQ(SQL_ERROR, polled);
    EXPECT_EQ("HY008", FirstState(SQL_HANDLE_STMT, m_statement)) << Records(SQL_HANDLE_STMT, m_statement);
    EXPECT_EQ(SQL_SUCCESS, dm.SQLFreeStmt(m_statement, SQL_CLOSE)) << Records(SQL_HANDLE_STMT, m_statement);
    SetAttribute(SQL_ATTR_ASYNC_ENABLE, SQL_ASYNC_ENABLE_OFF);
    ASSERT_EQ(SQL_SUCCESS, dm.SQLExecute(m_statement)) << Records(SQL_HANDLE_STMT, m_statement);
    EXPECT_EQ(8u, Column1().size());
}

// An ANSI call that converts its text (SQLExecDirect, SQLPrepare, a catalog
// function) begins before the conversion, as its wide form begins as it
// enters. A cancel that comes while the text is converted (held there) ends
// the call with HY008 once the text is ready, and the statement runs again.
// A query timeout that passes meanwhile ends the call before it reaches the
// server: a statement that answers at once still ends with HYT00 (once a
// manager). Either way the statement keeps no text prepared before: its
// SQLExecute answers HY010 (S1010 when iODBC answers itself). iODBC
// converts an ANSI statement's text itself and calls the wide form: only
// the catalog function's texts are the driver's to decode.
TEST_F(StatementTest, AnAnsiCallBeginsBeforeItsTextIsConverted)
{
    DriverManager& dm = DriverManager::Get();
    SQLCHAR prepared[] = "SELECT 4242";
    SQLCHAR regions[] = "SELECT region_id FROM regions";
    SQLCHAR table[] = "regions";
    const struct
    {
        const char* m_name;
        const char* m_step;
        std::function<SQLRETURN()> m_call;
    } cases[] = {
        { "SQLExecDirect", Step::CONVERT_TEXT, [&] { return dm.SQLExecDirect(m_statement, regions, SQL_NTS); } },
        { "SQLPrepare", Step::CONVERT_TEXT, [&] { return dm.SQLPrepare(m_statement, regions, SQL_NTS); } },
        { "SQLTables", Step::CONVERT_CATALOG_TEXTS,
            [&] { return dm.SQLTables(m_statement, nullptr, 0, nullptr, 0, table, SQL_NTS, nullptr, 0); } },
    };
    bool timed = false;
    for (const auto& c : cases)
    {
        if (dm.m_convertsAnsi && c.m_step == Step::CONVERT_TEXT)
        {
            continue;
        }
        SCOPED_TRACE(c.m_name);
        const auto prepare = [&] {
            ASSERT_EQ(SQL_SUCCESS, dm.SQLPrepare(m_statement, prepared, SQL_NTS)) << Records(SQL_HANDLE_STMT, m_statement);
            ASSERT_EQ(SQL_SUCCESS, dm.SQLExecute(m_statement)) << Records(SQL_HANDLE_STMT, m_statement);
            EXPECT_EQ(std::vector<std::string>{ "4242" }, Column1());
            EXPECT_EQ(SQL_SUCCESS, dm.SQLFreeStmt(m_statement, SQL_CLOSE)) << Records(SQL_HANDLE_STMT, m_statement);
        };
        const auto expectNothingPrepared = [&] {
            EXPECT_EQ(SQL_ERROR, dm.SQLExecute(m_statement));
            const std::string state = FirstState(SQL_HANDLE_STMT, m_statement);
            EXPECT_TRUE(state == "HY010" || state == "S1010") << Records(SQL_HANDLE_STMT, m_statement);
        };
        prepare();
        {
            StepHold converting(c.m_step);
            std::future<SQLRETURN> call = RunJoined(converting, c.m_call);
            ASSERT_TRUE(converting.WaitUntilHeld());
            EXPECT_EQ(SQL_SUCCESS, dm.SQLCancel(m_statement)) << Records(SQL_HANDLE_STMT, m_statement);
            converting.Release();
            EXPECT_EQ(SQL_ERROR, call.get());
            EXPECT_EQ("HY008", FirstState(SQL_HANDLE_STMT, m_statement)) << Records(SQL_HANDLE_STMT, m_statement);
        }
        expectNothingPrepared();
        if (!timed)
        {
            timed = true;
            prepare();
            SetAttribute(SQL_ATTR_QUERY_TIMEOUT, 1);
            StepHold converting(c.m_step);
            std::future<SQLRETURN> call = RunJoined(converting, c.m_call);
            ASSERT_TRUE(converting.WaitUntilHeld());
            // The call's one second passes while its text is converted.
            std::this_thread::sleep_for(std::chrono::milliseconds(1100));
            converting.Release();
            EXPECT_EQ(SQL_ERROR, call.get());
            EXPECT_EQ("HYT00", FirstState(SQL_HANDLE_STMT, m_statement)) << Records(SQL_HANDLE_STMT, m_statement);
            SetAttribute(SQL_ATTR_QUERY_TIMEOUT, 0);
            expectNothingPrepared();
        }
        EXPECT_EQ(SQL_SUCCESS, dm.SQLFreeStmt(m_statement, SQL_CLOSE)) << Records(SQL_HANDLE_STMT, m_statement);
        ASSERT_EQ(SQL_SUCCESS, ExecDirect("SELECT region_id FROM regions")) << Records(SQL_HANDLE_STMT, m_statement);
        EXPECT_EQ(8u, Column1().size());
        EXPECT_EQ(SQL_SUCCESS, dm.SQLFreeStmt(m_statement, SQL_CLOSE)) << Records(SQL_HANDLE_STMT, m_statement);
    }
}

// Statements read cell by cell from several threads at once while another
// thread allocates and frees statements: every handle keeps finding its own
// statement, and every row arrives whole.
TEST_F(StatementTest, SeveralThreadsReadCellByCellWhileHandlesComeAndGo)
{
    DriverManager& dm = DriverManager::Get();
    const int READERS = 4;
    std::vector<std::string> failures(READERS);
    std::atomic<int> finished{ 0 };
    std::vector<std::thread> readers;
    for (int t = 0; t < READERS; ++t)
    {
        readers.emplace_back([&, t] {
            std::string& failure = failures[t];
            SQLHSTMT statement = SQL_NULL_HSTMT;
            if (dm.SQLAllocHandle(SQL_HANDLE_STMT, m_connection, &statement) != SQL_SUCCESS)
            {
                failure = "no statement";
                ++finished;
                return;
            }
            std::string sql = "SELECT order_id, quantity, channel FROM orders ORDER BY order_id";
            if (dm.SQLExecDirect(statement, reinterpret_cast<SQLCHAR*>(&sql[0]), SQL_NTS) != SQL_SUCCESS)
            {
                failure = Records(SQL_HANDLE_STMT, statement);
            }
            long long n = 0;
            while (failure.empty() && dm.SQLFetch(statement) == SQL_SUCCESS)
            {
                ++n;
                SQLBIGINT id = 0;
                char quantity[8] = {};
                char channel[16] = {};
                SQLLEN lengths[3] = {};
                // The C types change from call to call, as a scripting client's do.
                const bool read = dm.SQLGetData(statement, 1, SQL_C_SBIGINT, &id, 0, &lengths[0]) == SQL_SUCCESS &&
                    dm.SQLGetData(statement, 2, SQL_C_CHAR, quantity, sizeof(quantity), &lengths[1]) == SQL_SUCCESS &&
                    dm.SQLGetData(statement, 3, SQL_C_CHAR, channel, sizeof(channel), &lengths[2]) == SQL_SUCCESS;
                if (!read || id != 9000000000LL + n || std::string(quantity) != std::to_string(1 + n % 5) || Channel(n) != channel)
                {
                    failure = "row " + std::to_string(n) + ": " + std::to_string(id) + " " + quantity + " " + channel + " " +
                        Records(SQL_HANDLE_STMT, statement);
                }
            }
            if (failure.empty() && n != ORDERS)
            {
                failure = std::to_string(n) + " rows";
            }
            dm.SQLFreeHandle(SQL_HANDLE_STMT, statement);
            ++finished;
        });
    }
    // No assertion may leave this thread while the readers run: it would
    // end the whole program.
    int churns = 0;
    std::string churnFailure;
    while (finished.load() < READERS && churnFailure.empty())
    {
        SQLHSTMT passing = SQL_NULL_HSTMT;
        if (dm.SQLAllocHandle(SQL_HANDLE_STMT, m_connection, &passing) != SQL_SUCCESS)
        {
            churnFailure = "SQLAllocHandle: " + Records(SQL_HANDLE_DBC, m_connection);
        }
        else if (dm.SQLFreeHandle(SQL_HANDLE_STMT, passing) != SQL_SUCCESS)
        {
            churnFailure = "SQLFreeHandle: " + Records(SQL_HANDLE_STMT, passing);
        }
        ++churns;
    }
    for (std::thread& reader : readers)
    {
        reader.join();
    }
    EXPECT_EQ("", churnFailure);
    for (int t = 0; t < READERS; ++t)
    {
        EXPECT_EQ("", failures[t]) << "thread " << t;
    }
    EXPECT_GT(churns, 0);
}

// Every catalog function: its column count, and the rows it gives for the
// sample database (the first columns that name things, joined by "|").
TEST_F(StatementTest, EveryCatalogFunction)
{
    DriverManager& dm = DriverManager::Get();
    SQLCHAR regions[] = "regions";
    SQLCHAR orders[] = "orders";
    SQLCHAR percent[] = "%";
    SQLCHAR empty[] = "";
    SQLCHAR main[] = "main";
    struct Case
    {
        const char* m_name;
        std::function<SQLRETURN(SQLHSTMT)> m_call;
        SQLSMALLINT m_columns;
        // The columns read from each row.
        std::vector<SQLUSMALLINT> m_read;
        std::vector<std::string> m_rows;
    };
    const Case cases[] = {
        { "SQLTables", [&](SQLHSTMT s) { return dm.SQLTables(s, nullptr, 0, nullptr, 0, percent, SQL_NTS, nullptr, 0); }, 5,
          { 1, 2, 3, 4 },
          { "pellox|main|MixedCase|TABLE", "pellox|main|customers|TABLE", "pellox|main|daily_revenue|VIEW", "pellox|main|orders|TABLE",
              "pellox|main|products|TABLE", "pellox|main|q\"t|TABLE", "pellox|main|regions|TABLE", "pellox|reporting|monthly_summary|TABLE" } },
        { "SQLTables, all catalogs", [&](SQLHSTMT s) { return dm.SQLTables(s, percent, SQL_NTS, empty, 0, empty, 0, nullptr, 0); }, 5,
          { 1, 2, 3, 4 }, { "pellox|NULL|NULL|NULL" } },
        { "SQLTables, all schemas", [&](SQLHSTMT s) { return dm.SQLTables(s, empty, 0, percent, SQL_NTS, empty, 0, nullptr, 0); }, 5,
          { 1, 2, 3, 4 }, { "NULL|main|NULL|NULL", "NULL|reporting|NULL|NULL" } },
        { "SQLTables, all table types", [&](SQLHSTMT s) { return dm.SQLTables(s, empty, 0, empty, 0, empty, 0, percent, SQL_NTS); }, 5,
          { 4 }, { "TABLE", "SYSTEM TABLE", "VIEW" } },
        // The standard columns, and USER_DATA_TYPE after them.
        { "SQLColumns", [&](SQLHSTMT s) { return dm.SQLColumns(s, nullptr, 0, main, SQL_NTS, regions, SQL_NTS, percent, SQL_NTS); }, 19,
          { 3, 4, 5, 6, 17 },
          { "regions|region_id|5|SMALLINT|1", "regions|name|12|VARCHAR|2", "regions|country|1|CHAR|3", "regions|population|-5|BIGINT|4",
              "regions|opened_at|93|TIMESTAMP|5" } },
        { "SQLGetTypeInfo", [&](SQLHSTMT s) { return dm.SQLGetTypeInfo(s, SQL_TYPE_TIMESTAMP); }, 20, { 1, 2 }, { "TYPE_TIMESTAMP|93" } },
        { "SQLPrimaryKeys", [&](SQLHSTMT s) { return dm.SQLPrimaryKeys(s, nullptr, 0, nullptr, 0, regions, SQL_NTS); }, 6, { 4 }, {} },
        { "SQLForeignKeys",
          [&](SQLHSTMT s) { return dm.SQLForeignKeys(s, nullptr, 0, nullptr, 0, regions, SQL_NTS, nullptr, 0, nullptr, 0, orders, SQL_NTS); },
          14, { 4 }, {} },
        { "SQLStatistics", [&](SQLHSTMT s) { return dm.SQLStatistics(s, nullptr, 0, nullptr, 0, regions, SQL_NTS, SQL_INDEX_ALL, SQL_QUICK); },
          13, { 3 }, {} },
        { "SQLSpecialColumns",
          [&](SQLHSTMT s) {
              return dm.SQLSpecialColumns(s, SQL_BEST_ROWID, nullptr, 0, nullptr, 0, regions, SQL_NTS, SQL_SCOPE_CURROW, SQL_NULLABLE);
          },
          8, { 2 }, {} },
        { "SQLProcedures", [&](SQLHSTMT s) { return dm.SQLProcedures(s, nullptr, 0, nullptr, 0, percent, SQL_NTS); }, 8, { 3 }, {} },
        { "SQLProcedureColumns",
          [&](SQLHSTMT s) { return dm.SQLProcedureColumns(s, nullptr, 0, nullptr, 0, percent, SQL_NTS, percent, SQL_NTS); }, 21, { 3 }, {} },
        { "SQLTablePrivileges", [&](SQLHSTMT s) { return dm.SQLTablePrivileges(s, nullptr, 0, nullptr, 0, percent, SQL_NTS); }, 7, { 3 },
          {} },
        { "SQLColumnPrivileges",
          [&](SQLHSTMT s) { return dm.SQLColumnPrivileges(s, nullptr, 0, nullptr, 0, regions, SQL_NTS, percent, SQL_NTS); }, 8, { 3 }, {} },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        ASSERT_EQ(SQL_SUCCESS, c.m_call(m_statement)) << Records(SQL_HANDLE_STMT, m_statement);
        SQLSMALLINT columns = 0;
        EXPECT_EQ(SQL_SUCCESS, dm.SQLNumResultCols(m_statement, &columns));
        EXPECT_EQ(c.m_columns, columns);
        std::vector<std::string> rows;
        SQLRETURN rc = SQL_SUCCESS;
        while ((rc = dm.SQLFetch(m_statement)) == SQL_SUCCESS)
        {
            std::string row;
            for (const SQLUSMALLINT column : c.m_read)
            {
                char text[128] = {};
                SQLLEN indicator = 0;
                EXPECT_EQ(SQL_SUCCESS, dm.SQLGetData(m_statement, column, SQL_C_CHAR, text, sizeof(text), &indicator))
                    << Records(SQL_HANDLE_STMT, m_statement);
                row += std::string(row.empty() ? "" : "|") + (indicator == SQL_NULL_DATA ? "NULL" : text);
            }
            rows.push_back(row);
        }
        EXPECT_EQ(SQL_NO_DATA, rc) << Records(SQL_HANDLE_STMT, m_statement);
        EXPECT_EQ(c.m_rows, rows);
        ASSERT_EQ(SQL_SUCCESS, dm.SQLCloseCursor(m_statement));
    }
}
