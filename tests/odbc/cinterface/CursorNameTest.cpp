// Cursor names beside other calls of the connection: a statement's
// SQLSetCursorName while the end of a transaction holds the connection's
// statement list on its way through the statements, two statements setting
// one name at once, and the names of freed statements.
#include "odbc/cinterface/CInterfaceTestSupport.h"
#include "odbc/datastore/OdbcTestDataEngine.h"
#include "odbc/execution/ScriptedDataStore.h"
#include "support/ThreadTestHelpers.h"

#include <functional>
#include <future>
#include <string>

using KolvoTest::OdbcTestDataEngine;

namespace
{
    // A result whose cursor close runs the hook first.
    class ClosingResult : public KolvoTest::ScriptedResult
    {
    public:
        ClosingResult(Kolvo::DSI::IConnection& in_connection, std::function<void()> in_onClose) :
            ScriptedResult(in_connection, { { SQL_INTEGER } }, { { std::string("1") } }), m_onClose(std::move(in_onClose))
        {
        }

    protected:
        void DoCloseCursor() override
        {
            m_onClose();
            ScriptedResult::DoCloseCursor();
        }

    private:
        std::function<void()> m_onClose;
    };

    class CursorNameTest : public KolvoTest::CInterfaceFixture
    {
    protected:
        void TearDown() override
        {
            OdbcTestDataEngine::Prepared() = nullptr;
            CInterfaceFixture::TearDown();
        }

        static SQLRETURN SetName(SQLHSTMT in_statement, const std::string& in_name)
        {
            std::string name = in_name;
            return SQLSetCursorName(in_statement, reinterpret_cast<SQLCHAR*>(&name[0]), SQL_NTS);
        }

        static std::string NameOf(SQLHSTMT in_statement)
        {
            SQLCHAR name[64] = {};
            SQLSMALLINT length = 0;
            EXPECT_EQ(SQL_SUCCESS, SQLGetCursorName(in_statement, name, sizeof(name), &length));
            return reinterpret_cast<char*>(name);
        }
    };
}

// The commit of a transaction tells every statement of the connection in
// turn, holding the statement list and taking each statement's lock. Held
// while it closes the first statement's cursor, another statement's
// SQLSetCursorName (holding that statement's lock, which the commit takes
// next) still sets the name, and the commit then ends.
TEST_F(CursorNameTest, SetBesideACommitThatHoldsTheStatements)
{
    Gate closing;
    Gate release;
    OdbcTestDataEngine::Prepared() = [&](const std::string&, Kolvo::DSI::IConnection& in_connection) -> Kolvo::DSI::IQueryExecutor* {
        KolvoTest::ScriptedQueryExecutor* executor = new KolvoTest::ScriptedQueryExecutor();
        executor->m_results.Add(new ClosingResult(in_connection, [&] {
            closing.Open();
            release.Pass();
        }));
        return executor;
    };
    DataStore().SetTransactionSupport(true, true);
    ASSERT_EQ(SQL_SUCCESS, SQLSetConnectAttr(m_connection, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0));
    // The execution begins the transaction and opens the cursor, which the
    // commit closes.
    SQLCHAR select[] = "SELECT 1";
    ASSERT_EQ(SQL_SUCCESS, SQLExecDirect(m_statement, select, SQL_NTS)) << RecordsOf(SQL_HANDLE_STMT, m_statement);
    const SQLHSTMT other = NewStatement();

    std::future<SQLRETURN> commit = std::async(std::launch::async, [this] { return SQLEndTran(SQL_HANDLE_DBC, m_connection, SQL_COMMIT); });
    closing.Pass();
    EXPECT_EQ(SQL_SUCCESS, SetName(other, "orders")) << RecordsOf(SQL_HANDLE_STMT, other);
    release.Open();
    EXPECT_EQ(SQL_SUCCESS, commit.get()) << RecordsOf(SQL_HANDLE_DBC, m_connection);
    EXPECT_EQ("orders", NameOf(other));
    EXPECT_EQ(SQL_ERROR, SetName(m_statement, "orders"));
    EXPECT_EQ("3C000 DuplicateCursorName", RecordsOf(SQL_HANDLE_STMT, m_statement));
}

// Two statements setting one name at the same moment, round after round:
// one has it, the other is refused with 3C000 and keeps the name it had.
TEST_F(CursorNameTest, OfTwoStatementsSettingOneNameAtOnceOneHasIt)
{
    const SQLHSTMT statements[2] = { m_statement, NewStatement() };
    for (int round = 0; round < 200; ++round)
    {
        const std::string name = "cursor_" + std::to_string(round);
        const std::string before[2] = { NameOf(statements[0]), NameOf(statements[1]) };
        Gate start;
        std::future<SQLRETURN> second = std::async(std::launch::async, [&] {
            start.Pass();
            return SetName(statements[1], name);
        });
        start.Open();
        const SQLRETURN results[2] = { SetName(statements[0], name), second.get() };
        ASSERT_EQ(1, (results[0] == SQL_SUCCESS) + (results[1] == SQL_SUCCESS)) << round;
        const int refused = (results[0] == SQL_SUCCESS) ? 1 : 0;
        EXPECT_EQ(SQL_ERROR, results[refused]);
        EXPECT_EQ("3C000 DuplicateCursorName", RecordsOf(SQL_HANDLE_STMT, statements[refused]));
        EXPECT_EQ(before[refused], NameOf(statements[refused]));
        EXPECT_EQ(name, NameOf(statements[1 - refused]));
    }
}

// A statement's name goes with it, whether the application frees it or the
// disconnect frees it: another statement takes the name.
TEST_F(CursorNameTest, AFreedStatementsNameIsFreeAgain)
{
    const SQLHSTMT freed = NewStatement();
    ASSERT_EQ(SQL_SUCCESS, SetName(freed, "freed"));
    ASSERT_EQ(SQL_SUCCESS, SetName(m_statement, "disconnected"));
    ASSERT_EQ(SQL_SUCCESS, SQLFreeHandle(SQL_HANDLE_STMT, freed));
    EXPECT_EQ(SQL_SUCCESS, SetName(NewStatement(), "freed"));

    ASSERT_EQ(SQL_SUCCESS, SQLDisconnect(m_connection));
    Reconnect();
    m_statement = NewStatement();
    EXPECT_EQ(SQL_SUCCESS, SetName(m_statement, "disconnected")) << RecordsOf(SQL_HANDLE_STMT, m_statement);
    EXPECT_EQ(SQL_SUCCESS, SetName(NewStatement(), "freed"));
}
