// The statement state machine over its whole table: every call in every
// state S1 to S12, checked by return code, SQLSTATEs and the state after
// the call. Each cell runs on a fresh statement that a sequence of calls
// over the test data store's engine has left in the state.
#include "odbc/statement/StatementTestSupport.h"

#include "odbc/OdbcTestSupport.h"

#include "odbc/catalog/CatalogFunctionId.h"
#include "support/Variant.h"

#include <sqlext.h>

#include <functional>
#include <sstream>

namespace KolvoTest
{
    namespace
    {
        using namespace Kolvo;
        using namespace Kolvo::ODBC;
        using namespace Kolvo::Support;

        // A cell's call, made on the statement that RunRow has brought into the state. It takes
        // nothing but the statement, so buffers and other arguments come from the globals below or
        // are fixed inside the lambda.
        typedef std::function<SQLRETURN(Statement*)> Call;

        // One line of the table: a call and what it must give in each state. Rows are
        // brace-initialised, so the fields must stay in the order name, call, cells.
        struct Row
        {
            // Only a label for failure messages. It doesn't select the call, so a row that borrows
            // m_call from Rows() by index must have the name of that same row.
            const char* m_name;
            Call m_call;
            // Twelve cells for S1 to S12: "ok" (SQL_SUCCESS), "nd"
            // (SQL_NO_DATA), "ne" (SQL_NEED_DATA) or an SQLSTATE (SQL_ERROR
            // with that one record), each followed by ">n" when the call
            // moves the statement to Sn.
            const char* m_cells;
        };

        // Buffers shared by the calls in the table. They have static storage because SQLBindCol
        // and SQLBindParameter are given addresses that must still be valid after the lambda has
        // returned. The tests check return codes and states, not what lands here, so rows can
        // overwrite each other's values.
        SQLINTEGER g_value = 0;
        SQLLEN g_length = 0;
        // SQLColAttributeW is given this buffer's size in bytes, by sizeof, while SQLDescribeColW
        // and SQLGetCursorNameW are given 32 characters, half of its elements. A change of size
        // must keep both units in mind.
        SQLWCHAR g_text[64];
        // SQLDescribeCol and SQLDescribeParam pass this one variable for several outputs at once,
        // which is enough as none of them is read back.
        SQLSMALLINT g_short = 0;
        // Takes sizes and row counts, and also the SQLULEN values that SQLGetStmtAttrW writes for
        // the row number and the query timeout.
        SQLULEN g_size = 0;
        SQLLEN g_number = 0;
        SQLPOINTER g_pointer = nullptr;
        // SQLExtendedFetch writes one status for each row of the rowset, so this array has room
        // for rowsets of up to four rows.
        SQLUSMALLINT g_status[4];

        // Converts a literal into a buffer that outlives the function. There is one buffer for all
        // callers, so a second call replaces the text of the first, and one ODBC call can't take
        // two strings from here.
        std::vector<unsigned char>& Text(const char* in_text)
        {
            static std::vector<unsigned char> s_text;
            s_text = ToSqlWchar(in_text);
            return s_text;
        }

        // The pointer leads into the buffer of Text and holds only until the next call of Text or
        // Sql. The rows pass it with SQL_NTS, so the converted text has to end in a terminator.
        SQLWCHAR* Sql(const char* in_text)
        {
            return reinterpret_cast<SQLWCHAR*>(Text(in_text).data());
        }

        // Stands in the table as a plain function, where the other rows use lambdas. It makes the
        // type information request through the general catalog call, with the function's id and a
        // list of arguments.
        SQLRETURN TypeInfo(Statement* in_statement)
        {
            // One argument, the data type. The cast makes the Variant from a 16-bit integer rather
            // than from the int that the macro yields.
            std::vector<Variant> arguments(1, Variant(static_cast<int16_t>(SQL_ALL_TYPES)));
            return in_statement->ExecuteCatalogFunction(CATALOG_FUNCTION_TYPE_INFO, arguments);
        }

        // The whole table, as the state machine's refusals and transitions
        // give it. S4 to S7 were reached after SQLPrepare; S8 to S10 began
        // with SQLExecute of a statement with a result set, and S10 has had
        // one piece of the integer parameter, so that another piece is
        // HY019 (non-character data in pieces), which ends the sequence.
        // clang-format off
        const std::vector<Row>& Rows()
        {
            // The order of the rows matters: the other tests take their calls from here by index,
            // such as 2 for SQLCancel, 9 for SQLExecute and 23 for SQLPutData. A row inserted in
            // the middle shifts these indexes, while one added at the end leaves them alone. As an
            // example of reading a row, SQLExecute is HY010 in S1, goes from S2 to S4 and from S3
            // to S5, and succeeds in S4 without leaving it.
            static const std::vector<Row> s_rows = {
                { "SQLBindCol", [](Statement* s) { return s->SQLBindCol(1, SQL_C_SLONG, &g_value, 0, &g_length); },
                  "ok ok ok ok ok ok ok HY010 HY010 HY010 HY010 HY010" },
                { "SQLBindParameter", [](Statement* s) { return s->SQLBindParameter(1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, &g_value, 0, nullptr); },
                  "ok ok ok ok ok ok ok HY010 HY010 HY010 HY010 HY010" },
                { "SQLCancel", [](Statement* s) { return s->SQLCancel(); },
                  "ok ok ok ok ok ok ok ok>3 ok>3 ok>3 ok ok" },
                { "SQLCloseCursor", [](Statement* s) { return s->SQLCloseCursor(); },
                  "24000 24000 24000 24000 ok>3 ok>3 ok>3 HY010 HY010 HY010 HY010 HY010" },
                { "SQLColAttribute", [](Statement* s) { return s->SQLColAttributeW(1, SQL_DESC_NAME, g_text, sizeof(g_text), &g_short, &g_number); },
                  "HY010 07005 ok 07005 ok ok ok HY010 HY010 HY010 HY010 HY010" },
                { "SQLDescribeCol", [](Statement* s) { return s->SQLDescribeColW(1, g_text, 32, &g_short, &g_short, &g_size, &g_short, &g_short); },
                  "HY010 07005 ok 24000 ok ok ok HY010 HY010 HY010 HY010 HY010" },
                { "SQLDescribeParam", [](Statement* s) { return s->SQLDescribeParam(1, &g_short, &g_size, &g_short, &g_short); },
                  "HY010 ok ok HY010 HY010 HY010 HY010 HY010 HY010 HY010 HY010 HY010" },
                // A commit under SQL_CB_CLOSE, the test data store's behaviour.
                { "EndTransaction", [](Statement* s) { return s->EndTransaction(SQL_COMMIT, false); },
                  "ok ok ok ok>2 ok>3 ok>3 ok>3 HY010 HY010 HY010 HY010 HY010" },
                { "SQLExecDirect", [](Statement* s) { return s->SQLExecDirectW(Sql("SELECT 1"), SQL_NTS); },
                  "ok>5 ok>5 ok>5 ok>5 24000 24000 24000 HY010 HY010 HY010 HY010 HY010" },
                { "SQLExecute", [](Statement* s) { return s->SQLExecute(); },
                  "HY010 ok>4 ok>5 ok 24000 24000 24000 HY010 HY010 HY010 HY010 HY010" },
                { "SQLExtendedFetch", [](Statement* s) { return s->SQLExtendedFetch(SQL_FETCH_NEXT, 0, &g_size, g_status); },
                  "HY010 HY010 HY010 24000 nd>7 HY010 nd HY010 HY010 HY010 HY010 HY010" },
                { "SQLFetch", [](Statement* s) { return s->SQLFetch(); },
                  "HY010 HY010 HY010 24000 nd>6 nd HY010 HY010 HY010 HY010 HY010 HY010" },
                { "SQLFetchScroll", [](Statement* s) { return s->SQLFetchScroll(SQL_FETCH_NEXT, 0); },
                  "HY010 HY010 HY010 24000 nd>6 nd HY010 HY010 HY010 HY010 HY010 HY010" },
                { "SQLFreeStmt(SQL_CLOSE)", [](Statement* s) { return s->SQLFreeStmt(SQL_CLOSE); },
                  "ok ok ok ok>2 ok>3 ok>3 ok>3 HY010 HY010 HY010 HY010 HY010" },
                { "SQLGetCursorName", [](Statement* s) { return s->SQLGetCursorNameW(g_text, 32, &g_short); },
                  "ok ok ok ok ok ok ok ok ok ok ok ok" },
                { "SQLGetData", [](Statement* s) { return s->SQLGetData(1, SQL_C_SLONG, &g_value, 0, &g_length); },
                  "HY010 HY010 HY010 24000 24000 24000 24000 HY010 HY010 HY010 HY010 HY010" },
                { "SQLGetStmtAttr(SQL_ATTR_ROW_NUMBER)", [](Statement* s) { return s->SQLGetStmtAttrW(SQL_ATTR_ROW_NUMBER, &g_size, 0, nullptr); },
                  "24000 24000 24000 24000 24000 24000 24000 HY010 HY010 HY010 HY010 HY010" },
                { "SQLGetStmtAttr(SQL_ATTR_QUERY_TIMEOUT)", [](Statement* s) { return s->SQLGetStmtAttrW(SQL_ATTR_QUERY_TIMEOUT, &g_size, 0, nullptr); },
                  "ok ok ok ok ok ok ok HY010 HY010 HY010 HY010 HY010" },
                { "SQLMoreResults", [](Statement* s) { return s->SQLMoreResults(); },
                  "nd nd nd nd>2 nd>3 nd>3 nd>3 HY010 HY010 HY010 HY010 HY010" },
                { "SQLNumParams", [](Statement* s) { return s->SQLNumParams(&g_short); },
                  "HY010 ok ok ok ok ok ok HY010 HY010 HY010 HY010 HY010" },
                { "SQLNumResultCols", [](Statement* s) { return s->SQLNumResultCols(&g_short); },
                  "HY010 ok ok ok ok ok ok HY010 HY010 HY010 HY010 HY010" },
                { "SQLParamData", [](Statement* s) { return s->SQLParamData(&g_pointer); },
                  "HY010 HY010 HY010 HY010 HY010 HY010 HY010 ne>9 HY010 ok>5 HY010 HY010" },
                { "SQLPrepare", [](Statement* s) { return s->SQLPrepareW(Sql("SELECT 1"), SQL_NTS); },
                  "ok>3 ok>3 ok>3 ok>3 24000 24000 24000 HY010 HY010 HY010 HY010 HY010" },
                { "SQLPutData", [](Statement* s) { return s->SQLPutData(&g_value, sizeof(g_value)); },
                  "HY010 HY010 HY010 HY010 HY010 HY010 HY010 HY010 ok>10 HY019>3 HY010 HY010" },
                { "SQLRowCount", [](Statement* s) { return s->SQLRowCount(&g_number); },
                  "HY010 HY010 HY010 ok ok ok ok HY010 HY010 HY010 HY010 HY010" },
                { "SQLSetCursorName", [](Statement* s) { return s->SQLSetCursorNameW(Sql("orders"), SQL_NTS); },
                  "ok ok ok 24000 24000 24000 24000 HY010 HY010 HY010 HY010 HY010" },
                { "SQLSetPos", [](Statement* s) { return s->SQLSetPos(1, SQL_POSITION, SQL_LOCK_NO_CHANGE); },
                  "HY010 HY010 HY010 24000 24000 HY109 HY109 HY010 HY010 HY010 HY010 HY010" },
                { "SQLSetStmtAttr(SQL_ATTR_CURSOR_TYPE)", [](Statement* s) { return s->SQLSetStmtAttrW(SQL_ATTR_CURSOR_TYPE, reinterpret_cast<SQLPOINTER>(SQL_CURSOR_FORWARD_ONLY), 0); },
                  "ok HY011 HY011 24000 24000 24000 24000 HY011 HY011 HY011 HY011 HY011" },
                { "SQLSetStmtAttr(SQL_ATTR_QUERY_TIMEOUT)", [](Statement* s) { return s->SQLSetStmtAttrW(SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(5), 0); },
                  "ok ok ok ok ok ok ok HY010 HY010 HY010 HY010 HY010" },
                { "SQLGetTypeInfo", TypeInfo,
                  "ok>5 ok>5 ok>5 ok>5 24000 24000 24000 HY010 HY010 HY010 HY010 HY010" },
            };
            return s_rows;
        }
        // clang-format on

        // A cell as Outcome writes it, for the state the call began in.
        std::string Expected(const std::string& in_cell, int in_state)
        {
            // Without an arrow this is npos, and substr(0, npos) then takes the whole cell as the
            // code.
            const size_t arrow = in_cell.find('>');
            const std::string code = in_cell.substr(0, arrow);
            // A cell without an arrow expects the state to stay as it was. "ok" in S4 gives
            // "SUCCESS S4" and "ok>10" in S9 gives "SUCCESS S10", since everything after the arrow
            // is taken, two digits included.
            const std::string next = "S" + ((arrow == std::string::npos) ? std::to_string(in_state) : in_cell.substr(arrow + 1));
            if (code == "ok")
            {
                return "SUCCESS " + next;
            }
            if (code == "nd")
            {
                return "NO_DATA " + next;
            }
            if (code == "ne")
            {
                return "NEED_DATA " + next;
            }
            // Whatever isn't one of the three short codes is taken as an SQLSTATE, so "HY019>3"
            // gives "ERROR HY019 S3". A mistyped code isn't rejected here but shows up as a failed
            // comparison.
            return "ERROR " + code + " " + next;
        }

        // Splits a row's cells at white space, so extra blanks between them do no harm. The
        // position in the result is the state number less one.
        std::vector<std::string> Cells(const char* in_cells)
        {
            std::istringstream stream(in_cells);
            std::vector<std::string> cells;
            std::string cell;
            while (stream >> cell)
            {
                cells.push_back(cell);
            }
            return cells;
        }

        // Adds to the shared statement fixture the loop that runs one row over the states.
        class StatementStateTableTest : public StatementTest
        {
        protected:
            // Runs one row, with a new statement for each cell. in_cells must hold at least twelve
            // entries, because they are indexed without a check. in_prepared and in_source are
            // passed on to EnterStateByCalls and must match the way of reaching the states for
            // which the cells were written.
            void RunRow(const Row& in_row, const std::vector<std::string>& in_cells, bool in_prepared, NeedDataSource in_source)
            {
                for (int state = 1; state <= 12; ++state)
                {
                    // States count from 1 and cells from 0, so S10 is read from cells[9].
                    const std::string& cell = in_cells[static_cast<size_t>(state - 1)];
                    // A dash leaves the state out of this run. The test comes before a statement
                    // is made, so skipping leaves nothing to free.
                    if (cell == "-")
                    {
                        continue;
                    }
                    // A new statement for each cell keeps a transition made by one call, such as
                    // "ok>3", from changing the state in which the next cell begins.
                    Statement* statement = NewStatement();
                    EnterStateByCalls(statement, state, in_prepared, in_source);
                    const SQLRETURN result = in_row.m_call(statement);
                    // Outcome needs the statement as well as the return code, so it has to run
                    // before the statement is freed. EXPECT rather than ASSERT lets a failed cell
                    // go on to the free and to the remaining states, and the message names the
                    // call and the starting state.
                    EXPECT_EQ(Expected(cell, state), Outcome(statement, result)) << in_row.m_name << " in S" << state;
                    FreeStatement(statement);
                }
            }
        };

        TEST_F(StatementStateTableTest, EveryCallInEveryState)
        {
            // A row added or dropped has to be matched by a change here. As an ASSERT it ends the
            // test before any row runs.
            ASSERT_EQ(30u, Rows().size());
            for (const Row& row : Rows())
            {
                const std::vector<std::string> cells = Cells(row.m_cells);
                // Stops the test before RunRow could index past the end of a short row, and
                // catches a surplus cell, which RunRow would silently ignore.
                ASSERT_EQ(12u, cells.size()) << row.m_name;
                // The arguments match the table's own conditions: S4 to S7 after SQLPrepare, and
                // S8 to S10 from executing a prepared statement that has a result set.
                RunRow(row, cells, true, NEED_DATA_SOURCE_PREPARED_CURSOR);
            }
        }

        // The cells that differ when the statement was executed directly
        // rather than prepared: no prepared statement to fall back to, so a
        // closed cursor or an exhausted result goes back to S1, and the
        // data-at-execution states end in S1.
        TEST_F(StatementStateTableTest, AfterDirectExecution)
        {
            // clang-format off
            const std::vector<Row> rows = {
                { "SQLCancel", Rows()[2].m_call, "- - - ok ok ok ok ok>1 ok>1 ok>1 - -" },
                { "SQLCloseCursor", Rows()[3].m_call, "- - - 24000 ok>1 ok>1 ok>1 - - - - -" },
                { "EndTransaction", Rows()[7].m_call, "- - - ok>1 ok>1 ok>1 ok>1 - - - - -" },
                { "SQLExecute", Rows()[9].m_call, "- - - HY010 HY010 HY010 HY010 - - - - -" },
                { "SQLFreeStmt(SQL_CLOSE)", Rows()[13].m_call, "- - - ok>1 ok>1 ok>1 ok>1 - - - - -" },
                { "SQLMoreResults", Rows()[18].m_call, "- - - nd>1 nd>1 nd>1 nd>1 - - - - -" },
                { "SQLParamData", Rows()[21].m_call, "- - - - - - - ne>9 HY010 ok>5 - -" },
                { "SQLPutData", Rows()[23].m_call, "- - - - - - - HY010 ok>10 HY019>1 - -" },
            };
            // clang-format on
            for (const Row& row : rows)
            {
                // With false and the direct execution source, neither group of states has a
                // prepared statement behind it. That is why SQLExecute is HY010 in S4 to S7 here,
                // and why SQLPutData's HY019 in S10 ends in S1 rather than S3.
                RunRow(row, Cells(row.m_cells), false, NEED_DATA_SOURCE_EXEC_DIRECT);
            }
        }

        // A sequence begun by SQLExecute of a statement without a result
        // set ends in S2.
        TEST_F(StatementStateTableTest, DataAtExecutionWithoutResultSetEndsInS2)
        {
            // Only S8 to S10 have cells, as the way the sequence began matters only there.
            // Completing it with SQLParamData in S10 leads to S4, executed without a cursor, where
            // the main table has S5.
            const std::vector<Row> rows = {
                { "SQLCancel", Rows()[2].m_call, "- - - - - - - ok>2 ok>2 ok>2 - -" },
                { "SQLParamData", Rows()[21].m_call, "- - - - - - - ne>9 HY010 ok>4 - -" },
                { "SQLPutData", Rows()[23].m_call, "- - - - - - - HY010 ok>10 HY019>2 - -" },
            };
            for (const Row& row : rows)
            {
                // The source decides where a sequence falls back to when it is cancelled or fails:
                // S2 for a prepared statement without a result set, against S3 for one with a
                // result set.
                RunRow(row, Cells(row.m_cells), true, NEED_DATA_SOURCE_PREPARED_NO_CURSOR);
            }
        }
    }
}
