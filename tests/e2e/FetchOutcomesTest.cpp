// What a fetch tells of each row through a real driver manager: rowsets of
// several rows (the driver's blocks) give the rows, values, lengths, row
// statuses and diagnostic records of the same rows fetched one at a time,
// for text that is not UTF-8, a warning and an error in one row, numbers no
// C type holds, a SMALLINT outside its range, a timestamp that does not
// decode, a NULL without an indicator and columns bound with only one of
// their two pointers (fetch-outcomes.script and the sample database).
#include "DriverManagerFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
    using namespace KolvoE2E;

    constexpr SQLULEN ROWSET = 4;
    constexpr unsigned char FILL = 0xAB;
    // What a length or indicator holds before each fetch.
    constexpr SQLLEN UNWRITTEN = -777;

    // The column's length and indicator pointers: one buffer for both (as
    // SQLBindCol binds them), none, or only one of them.
    enum Pointers
    {
        BOTH,
        NONE,
        INDICATOR_ONLY,
        LENGTH_ONLY
    };

    struct Binding
    {
        SQLSMALLINT m_cType;
        // Bytes; for SQL_C_WCHAR, units of the manager.
        SQLLEN m_width;
        Pointers m_pointers = BOTH;
    };

    struct Outcome
    {
        // Per row its status, then for a row that did not fail each column's
        // length or indicator and the bytes written.
        std::vector<std::string> m_rows;
        // "row R, column C: SQLSTATE (native code)", the row counted in the
        // result.
        std::vector<std::string> m_records;
    };

    // A statement, its bindings, and the row statuses and records expected
    // of it.
    struct Case
    {
        const char* m_sql;
        std::vector<Binding> m_bindings;
        std::vector<SQLUSMALLINT> m_statuses;
        std::vector<std::string> m_records;
    };

    class FetchOutcomesTest : public DriverManagerFixture
    {
    protected:
        // The case fetched one row at a time and in rowsets of in_rowset:
        // the same rows and records, and those expected.
        void CheckAgainstRowsAlone(const Case& in_case, SQLULEN in_rowset)
        {
            SCOPED_TRACE(in_case.m_sql);
            const Outcome alone = FetchAll(in_case.m_sql, in_case.m_bindings, 1);
            const Outcome rowsets = FetchAll(in_case.m_sql, in_case.m_bindings, in_rowset);
            EXPECT_EQ(alone.m_rows, rowsets.m_rows);
            EXPECT_EQ(alone.m_records, rowsets.m_records);
            std::vector<SQLUSMALLINT> statuses;
            for (const std::string& row : rowsets.m_rows)
            {
                statuses.push_back(static_cast<SQLUSMALLINT>(std::stoi(row.substr(7))));
            }
            EXPECT_EQ(in_case.m_statuses, statuses);
            EXPECT_EQ(in_case.m_records, rowsets.m_records);
        }

        // Every row of the statement's result, in rowsets of in_rowset rows.
        Outcome FetchAll(const std::string& in_sql, const std::vector<Binding>& in_bindings, SQLULEN in_rowset)
        {
            DriverManager& dm = DriverManager::Get();
            Outcome outcome;
            EXPECT_EQ(SQL_SUCCESS, dm.SQLFreeStmt(m_statement, SQL_UNBIND));
            std::vector<std::vector<unsigned char>> buffers;
            std::vector<std::vector<SQLLEN>> lengths(in_bindings.size(), std::vector<SQLLEN>(ROWSET));
            std::vector<std::vector<SQLLEN>> indicators(in_bindings.size(), std::vector<SQLLEN>(ROWSET));
            std::vector<SQLUSMALLINT> statuses(ROWSET);
            SQLULEN fetched = 0;
            SetAttribute(SQL_ATTR_ROW_ARRAY_SIZE, in_rowset);
            SetAttribute(SQL_ATTR_ROW_STATUS_PTR, reinterpret_cast<SQLULEN>(statuses.data()));
            SetAttribute(SQL_ATTR_ROWS_FETCHED_PTR, reinterpret_cast<SQLULEN>(&fetched));
            for (size_t c = 0; c < in_bindings.size(); ++c)
            {
                const Binding& binding = in_bindings[c];
                const SQLLEN width = binding.m_width * ((binding.m_cType == SQL_C_WCHAR) ? dm.m_unit : 1);
                buffers.emplace_back(ROWSET * width);
                Bind(static_cast<SQLSMALLINT>(c + 1), binding, buffers[c].data(), width, lengths[c].data(), indicators[c].data());
            }
            std::string sql = in_sql;
            EXPECT_EQ(SQL_SUCCESS, dm.SQLExecDirect(m_statement, reinterpret_cast<SQLCHAR*>(&sql[0]), SQL_NTS))
                << Records(SQL_HANDLE_STMT, m_statement);
            for (int calls = 0; calls < 20; ++calls)
            {
                for (std::vector<unsigned char>& buffer : buffers)
                {
                    std::fill(buffer.begin(), buffer.end(), FILL);
                }
                for (size_t c = 0; c < buffers.size(); ++c)
                {
                    std::fill(lengths[c].begin(), lengths[c].end(), UNWRITTEN);
                    std::fill(indicators[c].begin(), indicators[c].end(), UNWRITTEN);
                }
                std::fill(statuses.begin(), statuses.end(), 99);
                fetched = 99;
                const SQLRETURN rc = dm.SQLFetch(m_statement);
                TakeRecords(outcome.m_rows.size(), outcome.m_records);
                if (rc == SQL_NO_DATA)
                {
                    std::sort(outcome.m_records.begin(), outcome.m_records.end());
                    EXPECT_EQ(SQL_SUCCESS, dm.SQLCloseCursor(m_statement));
                    return outcome;
                }
                EXPECT_GE(in_rowset, fetched);
                for (SQLULEN row = 0; row < std::min(fetched, in_rowset); ++row)
                {
                    std::string line = "status " + std::to_string(statuses[row]);
                    for (size_t c = 0; c < buffers.size(); ++c)
                    {
                        const size_t width = buffers[c].size() / ROWSET;
                        const unsigned char* at = buffers[c].data() + row * width;
                        const Pointers pointers = in_bindings[c].m_pointers;
                        line += " | " + Shown(pointers == BOTH || pointers == LENGTH_ONLY, lengths[c][row]) + "/" +
                            Shown(pointers == INDICATOR_ONLY, indicators[c][row]) + ":";
                        for (size_t k = 0; k < width && at[k] != FILL; ++k)
                        {
                            line += std::to_string(at[k]) + ".";
                        }
                    }
                    outcome.m_rows.push_back(line);
                }
            }
            ADD_FAILURE() << "no end of the rows";
            return outcome;
        }

        static std::string Shown(bool in_bound, SQLLEN in_value)
        {
            return in_bound ? std::to_string(in_value) : std::string("-");
        }

        // SQLBindCol, then the pointer that the column goes without taken
        // away again through the ARD: the length by SQLSetDescRec with no
        // length pointer, the indicator by SQLSetDescField.
        void Bind(SQLSMALLINT in_column, const Binding& in_binding, unsigned char* in_buffer, SQLLEN in_width, SQLLEN* in_lengths,
            SQLLEN* in_indicators)
        {
            DriverManager& dm = DriverManager::Get();
            ASSERT_EQ(SQL_SUCCESS, dm.SQLBindCol(m_statement, static_cast<SQLUSMALLINT>(in_column), in_binding.m_cType, in_buffer,
                                       in_width, (in_binding.m_pointers == NONE) ? nullptr : in_lengths));
            if (in_binding.m_pointers == BOTH || in_binding.m_pointers == NONE)
            {
                return;
            }
            SQLHDESC ard = SQL_NULL_HDESC;
            ASSERT_EQ(SQL_SUCCESS, dm.SQLGetStmtAttr(m_statement, SQL_ATTR_APP_ROW_DESC, &ard, 0, nullptr));
            if (in_binding.m_pointers == INDICATOR_ONLY)
            {
                // A date or time type goes by its verbose type and code.
                const bool datetime = in_binding.m_cType >= SQL_C_TYPE_DATE && in_binding.m_cType <= SQL_C_TYPE_TIMESTAMP;
                const SQLSMALLINT type = datetime ? SQL_DATETIME : in_binding.m_cType;
                const SQLSMALLINT code = datetime ? static_cast<SQLSMALLINT>(in_binding.m_cType - SQL_C_TYPE_DATE + SQL_CODE_DATE) : 0;
                ASSERT_EQ(SQL_SUCCESS, dm.SQLSetDescRec(ard, in_column, type, code, in_width, 0, 0, in_buffer, nullptr, in_indicators))
                    << Records(SQL_HANDLE_DESC, ard);
            }
            else
            {
                ASSERT_EQ(SQL_SUCCESS, dm.SQLSetDescField(ard, in_column, SQL_DESC_INDICATOR_PTR, nullptr, 0))
                    << Records(SQL_HANDLE_DESC, ard);
            }
        }

        void SetAttribute(SQLINTEGER in_attribute, SQLULEN in_value)
        {
            ASSERT_EQ(SQL_SUCCESS,
                DriverManager::Get().SQLSetStmtAttr(m_statement, in_attribute, reinterpret_cast<SQLPOINTER>(in_value), 0))
                << Records(SQL_HANDLE_STMT, m_statement);
        }

        // The records of the last call, with the rows before its rowset. A
        // message is "[Pellox][component] (code) text"; the record keeps its
        // code, since a text may name the row within its rowset.
        void TakeRecords(size_t in_rowsBefore, std::vector<std::string>& io_records)
        {
            DriverManager& dm = DriverManager::Get();
            SQLCHAR state[6];
            SQLCHAR text[512];
            for (SQLSMALLINT record = 1;
                 dm.SQLGetDiagRec(SQL_HANDLE_STMT, m_statement, record, state, nullptr, text, sizeof(text), nullptr) == SQL_SUCCESS;
                 ++record)
            {
                SQLLEN row = 0;
                SQLINTEGER column = 0;
                EXPECT_EQ(SQL_SUCCESS, dm.SQLGetDiagField(SQL_HANDLE_STMT, m_statement, record, SQL_DIAG_ROW_NUMBER, &row, 0, nullptr));
                EXPECT_EQ(SQL_SUCCESS,
                    dm.SQLGetDiagField(SQL_HANDLE_STMT, m_statement, record, SQL_DIAG_COLUMN_NUMBER, &column, 0, nullptr));
                const std::string message = reinterpret_cast<char*>(text);
                const size_t code = message.find("] (");
                const size_t end = message.find(") ", code);
                EXPECT_EQ(0u, message.rfind("[Pellox][", 0)) << message;
                EXPECT_TRUE(code != std::string::npos && end != std::string::npos && end + 2 < message.size()) << message;
                const long long inResult = (row > 0) ? static_cast<long long>(in_rowsBefore) + row : row;
                io_records.push_back("row " + std::to_string(inResult) + ", column " + std::to_string(column) + ": " +
                    reinterpret_cast<char*>(state) + " " + message.substr(code + 2, end - code - 1));
            }
        }
    };
}

// Each result fetched one row at a time and in rowsets of four: the same
// rows and records, and the row statuses and records expected of it. A
// failed cell fails its own row only; a row with a warning is
// SQL_ROW_SUCCESS_WITH_INFO, also when fetched alone; an error outranks a
// warning in its row; every message has its prefix and code (never a bare
// key).
TEST_F(FetchOutcomesTest, RowsetsAsRowsFetchedAlone)
{
    const Case cases[] = {
        { "SELECT id, v FROM edge_text", { { SQL_C_SLONG, 4 }, { SQL_C_WCHAR, 16 } }, { 0, 5, 0, 0, 0, 0, 5, 0 },
            { "row 2, column 2: HY000 (3076)", "row 7, column 2: HY000 (3076)" } },
        // Five units of wide text: the names are cut, the populations do not fit.
        { "SELECT name, population FROM regions WHERE region_id <= 4", { { SQL_C_WCHAR, 5 }, { SQL_C_WCHAR, 5 } }, { 5, 5, 5, 5 },
            { "row 1, column 1: 01004 (1065)", "row 1, column 2: 22003 (3006)", "row 2, column 1: 01004 (1065)",
                "row 2, column 2: 22003 (3006)", "row 3, column 1: 01004 (1065)", "row 3, column 2: 22003 (3006)",
                "row 4, column 2: 22003 (3006)" } },
        { "SELECT id, d, s, t FROM edge_numbers",
            { { SQL_C_SLONG, 4 }, { SQL_C_SLONG, 4 }, { SQL_C_SSHORT, 2 }, { SQL_C_TYPE_TIMESTAMP, 16 } },
            { 6, 5, 0 },
            { "row 1, column 2: 01S07 (3002)", "row 2, column 2: 22003 (3006)", "row 2, column 3: HY000 (101017)",
                "row 2, column 4: HY000 (101016)" } },
        { "SELECT region_id, country FROM regions", { { SQL_C_SLONG, 4 }, { SQL_C_CHAR, 4, NONE } }, { 0, 0, 0, 0, 0, 0, 0, 5 },
            { "row 8, column 2: 22002 (1061)" } },
    };
    for (const Case& c : cases)
    {
        CheckAgainstRowsAlone(c, ROWSET);
    }
}

// Blocks of three over columns bound with only an indicator or only a length
// (through the ARD), fixed-size and character C types, over NULLs: the
// statuses, values and pointer contents of the rows fetched alone. A NULL
// with an indicator reads SQL_NULL_DATA; only a NULL without one is an
// error of its row.
TEST_F(FetchOutcomesTest, OnePointerOfTwoInBlocksAsRowsFetchedAlone)
{
    const char* customers = "SELECT referrer_id, notes FROM customers WHERE customer_id <= 10";
    const char* regions = "SELECT region_id, country, opened_at FROM regions";
    const Case cases[] = {
        { customers, { { SQL_C_SLONG, 4, INDICATOR_ONLY }, { SQL_C_CHAR, 8, INDICATOR_ONLY } }, { 0, 0, 6, 0, 0, 0, 6, 0, 0, 6 },
            { "row 10, column 2: 01004 (1065)", "row 3, column 2: 01004 (1065)", "row 7, column 2: 01004 (1065)" } },
        { customers, { { SQL_C_SLONG, 4, LENGTH_ONLY }, { SQL_C_CHAR, 8, LENGTH_ONLY } }, { 5, 5, 6, 5, 5, 5, 5, 5, 5, 5 },
            { "row 1, column 1: 22002 (1061)", "row 1, column 2: 22002 (1061)", "row 10, column 1: 22002 (1061)",
                "row 10, column 2: 01004 (1065)", "row 2, column 1: 22002 (1061)", "row 2, column 2: 22002 (1061)",
                "row 3, column 2: 01004 (1065)", "row 4, column 1: 22002 (1061)", "row 4, column 2: 22002 (1061)",
                "row 5, column 1: 22002 (1061)", "row 5, column 2: 22002 (1061)", "row 6, column 2: 22002 (1061)",
                "row 7, column 1: 22002 (1061)", "row 7, column 2: 01004 (1065)", "row 8, column 1: 22002 (1061)",
                "row 8, column 2: 22002 (1061)", "row 9, column 2: 22002 (1061)" } },
        { regions, { { SQL_C_SSHORT, 2, LENGTH_ONLY }, { SQL_C_CHAR, 4, LENGTH_ONLY }, { SQL_C_TYPE_TIMESTAMP, 16, INDICATOR_ONLY } },
            { 0, 0, 0, 0, 0, 0, 0, 5 }, { "row 8, column 2: 22002 (1061)" } },
    };
    for (const Case& c : cases)
    {
        CheckAgainstRowsAlone(c, 3);
    }
}
