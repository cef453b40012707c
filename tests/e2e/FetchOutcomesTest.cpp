// What a fetch tells of each row through a real driver manager: rowsets of
// several rows (the driver's blocks) give the rows, values, lengths, row
// statuses and diagnostic records of the same rows fetched one at a time,
// for text that is not UTF-8, a warning and an error in one row, numbers no
// C type holds, a SMALLINT outside its range, a timestamp that does not
// decode and a NULL without an indicator (fetch-outcomes.script and the
// sample database).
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

    struct Binding
    {
        SQLSMALLINT m_cType;
        // Bytes; for SQL_C_WCHAR, units of the manager.
        SQLLEN m_width;
        bool m_indicator = true;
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

    class FetchOutcomesTest : public DriverManagerFixture
    {
    protected:
        // Every row of the statement's result, in rowsets of in_rowset rows.
        Outcome FetchAll(const std::string& in_sql, const std::vector<Binding>& in_bindings, SQLULEN in_rowset)
        {
            DriverManager& dm = DriverManager::Get();
            Outcome outcome;
            EXPECT_EQ(SQL_SUCCESS, dm.SQLFreeStmt(m_statement, SQL_UNBIND));
            std::vector<std::vector<unsigned char>> buffers;
            std::vector<std::vector<SQLLEN>> lengths(in_bindings.size(), std::vector<SQLLEN>(ROWSET));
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
                EXPECT_EQ(SQL_SUCCESS, dm.SQLBindCol(m_statement, static_cast<SQLUSMALLINT>(c + 1), binding.m_cType, buffers[c].data(),
                                           width, binding.m_indicator ? lengths[c].data() : nullptr));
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
                    for (size_t c = 0; c < buffers.size() && statuses[row] != SQL_ROW_ERROR; ++c)
                    {
                        const size_t width = buffers[c].size() / ROWSET;
                        const unsigned char* at = buffers[c].data() + row * width;
                        line += " | " + (in_bindings[c].m_indicator ? std::to_string(lengths[c][row]) : std::string("-")) + ":";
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
    struct Case
    {
        const char* m_sql;
        std::vector<Binding> m_bindings;
        std::vector<SQLUSMALLINT> m_statuses;
        std::vector<std::string> m_records;
    };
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
        { "SELECT region_id, country FROM regions", { { SQL_C_SLONG, 4 }, { SQL_C_CHAR, 4, false } }, { 0, 0, 0, 0, 0, 0, 0, 5 },
            { "row 8, column 2: 22002 (1061)" } },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_sql);
        const Outcome alone = FetchAll(c.m_sql, c.m_bindings, 1);
        const Outcome rowsets = FetchAll(c.m_sql, c.m_bindings, ROWSET);
        EXPECT_EQ(alone.m_rows, rowsets.m_rows);
        EXPECT_EQ(alone.m_records, rowsets.m_records);
        std::vector<SQLUSMALLINT> statuses;
        for (const std::string& row : rowsets.m_rows)
        {
            statuses.push_back(static_cast<SQLUSMALLINT>(std::stoi(row.substr(7))));
        }
        EXPECT_EQ(c.m_statuses, statuses);
        EXPECT_EQ(c.m_records, rowsets.m_records);
    }
}
