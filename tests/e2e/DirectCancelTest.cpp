// The driver loaded by the process itself, without a driver manager: a
// cancel that comes while another thread's execution is leaving the
// statement (its work done, the connection not yet let go): the execution
// answers as it would, with its own records; one that comes as the
// execution hands its result over ends it; and a cancel after a second
// call on a statement (which the managers refuse themselves) gave up
// waiting for the connection beside the statement's fetch still reaches
// that fetch.
#include "DirectHeldExecution.h"

#include <gtest/gtest.h>

#include <future>
#include <string>

using namespace KolvoE2E;

// A cancel that reaches a statement with a cursor lets the next execution
// close that cursor, whenever it comes: between calls, or as the execution
// ends. A driver manager may take any cancel for a close of the cursor and
// then answer the application's own close itself, so the driver must not
// keep the cursor open against the next execution.
TEST(DirectCancel, ACancelOfAStatementWithACursorLetsTheNextExecutionCloseIt)
{
    for (const bool asTheExecutionEnds : { false, true })
    {
        SCOPED_TRACE(asTheExecutionEnds ? "as the execution ends" : "between calls");
        DirectHeldExecution held(Step::EXECUTION_LEAVES_CONNECTION, asTheExecutionEnds);
        ASSERT_EQ("", held.Open());
        const SQLHSTMT statement = held.m_statement;
        held.Start(Sql::COUNT_REGIONS);
        if (asTheExecutionEnds)
        {
            ASSERT_TRUE(held.m_hold.WaitUntilHeld());
            EXPECT_EQ(SQL_SUCCESS, held.m_driver.SQLCancel(statement)) << held.Records(SQL_HANDLE_STMT, statement);
            held.m_hold.Release();
            EXPECT_EQ(SQL_SUCCESS, held.Result()) << held.Records(SQL_HANDLE_STMT, statement);
        }
        else
        {
            EXPECT_EQ(SQL_SUCCESS, held.Result()) << held.Records(SQL_HANDLE_STMT, statement);
            EXPECT_EQ(SQL_SUCCESS, held.m_driver.SQLCancel(statement)) << held.Records(SQL_HANDLE_STMT, statement);
        }
        EXPECT_EQ(SQL_SUCCESS, held.m_session.Execute(statement, Sql::COUNT_REGIONS)) << held.Records(SQL_HANDLE_STMT, statement);
        EXPECT_EQ("8", held.m_session.NextValue(statement));
        held.m_session.Close();
    }
}

// An execution that fails, cancelled as it ends: it answers SQL_ERROR with
// the server's record, which the cancel leaves to it.
TEST(DirectCancel, ACancelAsAFailingExecutionEndsLeavesItsRecords)
{
    DirectHeldExecution held(Step::EXECUTION_LEAVES_CONNECTION);
    ASSERT_EQ("", held.Open());
    const SQLHSTMT statement = held.m_statement;
    held.Start("SELECT * FROM no_such_table");
    ASSERT_TRUE(held.m_hold.WaitUntilHeld());
    EXPECT_EQ(SQL_SUCCESS, held.m_driver.SQLCancel(statement));
    held.m_hold.Release();
    EXPECT_EQ(SQL_ERROR, held.Result());
    const std::string records = held.Records(SQL_HANDLE_STMT, statement);
    EXPECT_NE(std::string::npos, records.find("no such table: no_such_table")) << records;
    EXPECT_EQ(SQL_SUCCESS, held.m_session.Execute(statement, Sql::COUNT_REGIONS)) << held.Records(SQL_HANDLE_STMT, statement);
    EXPECT_EQ("8", held.m_session.NextValue(statement));
    held.m_session.Close();
}

// A cancel as the execution hands its result over, once its work is done:
// the execution ends with HY008 (the data store may have cut the result),
// never with success over a result whose first fetch fails. The cancel is
// held once it has chosen the execution, so that the execution ends its
// work while the cancel reaches the data store (and the result's reader,
// which reports on the execution's hold, goes on meanwhile). The statement
// then runs again.
TEST(DirectCancel, ACancelAsAnExecutionHandsItsResultOverEndsIt)
{
    DirectHeldExecution held(Step::HAND_OVER_RESULT);
    ASSERT_EQ("", held.Open());
    const SQLHSTMT statement = held.m_statement;
    held.Start(Sql::FIVE_BATCHES);
    ASSERT_TRUE(held.m_hold.WaitUntilHeld());
    StepHold cancelHold(Step::TELL_STATE);
    std::future<SQLRETURN> cancelled = std::async(std::launch::async, [&] {
        cancelHold.Join();
        const SQLRETURN result = held.m_driver.SQLCancel(statement);
        cancelHold.Leave();
        return result;
    });
    ASSERT_TRUE(cancelHold.WaitUntilHeld());
    held.m_hold.Release();
    cancelHold.Release();
    EXPECT_EQ(SQL_SUCCESS, cancelled.get());
    EXPECT_EQ(SQL_ERROR, held.Result());
    EXPECT_EQ("HY008", held.Records(SQL_HANDLE_STMT, statement).substr(0, 5)) << held.Records(SQL_HANDLE_STMT, statement);
    EXPECT_EQ(SQL_SUCCESS, held.m_session.Execute(statement, Sql::COUNT_REGIONS)) << held.Records(SQL_HANDLE_STMT, statement);
    EXPECT_EQ("8", held.m_session.NextValue(statement));
    held.m_session.Close();
}

// A statement's fetch runs on one thread, held inside SQLFetch as it is
// about to wait for rows. A second statement's execution holds the
// connection. On a third thread an execution of the first statement waits
// for the connection and gives up at its query timeout. The fetch is still
// the statement's call: SQLCancel ends it with HY008, under ODBC 2 too,
// where a cancel that reached no call would close the cursor under it, and
// the execution that gave up left the fetch's records alone.
TEST(DirectCancel, ACallThatGaveUpWaitingLeavesTheFetchInsideToTheCancel)
{
    const struct
    {
        SQLULEN m_version;
        const char* m_cancelled;
    } versions[] = { { SQL_OV_ODBC3, ": HY008 " }, { SQL_OV_ODBC2, ": S1008 " } };
    for (const auto& v : versions)
    {
        const SQLULEN version = v.m_version;
        SCOPED_TRACE(version == SQL_OV_ODBC3 ? "ODBC 3" : "ODBC 2");
        DirectHeldExecution connectionHolder(Step::WAIT_FOR_FIRST_ANSWER);
        ASSERT_EQ("", connectionHolder.Open(version));
        DirectDriver& driver = connectionHolder.m_driver;
        ApiSession<DirectDriver>& session = connectionHolder.m_session;
        const SQLHSTMT statement = session.Statement();
        ASSERT_TRUE(statement != SQL_NULL_HSTMT);
        ASSERT_EQ(SQL_SUCCESS, driver.SQLSetStmtAttr(statement, SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(1), 0));
        ASSERT_EQ(SQL_SUCCESS, session.Execute(statement, Sql::FIVE_BATCHES)) << driver.Records(SQL_HANDLE_STMT, statement);

        StepHold fetchHold(Step::WAIT_FOR_MESSAGE);
        std::future<std::string> fetched = std::async(std::launch::async, [&] {
            fetchHold.Join();
            int rows = 0;
            SQLRETURN result = SQL_SUCCESS;
            while ((result = driver.SQLFetch(statement)) == SQL_SUCCESS)
            {
                ++rows;
            }
            fetchHold.Leave();
            return std::to_string(result) + " after " + std::to_string(rows) + " rows: " + driver.Records(SQL_HANDLE_STMT, statement);
        });
        ASSERT_TRUE(fetchHold.WaitUntilHeld());
        connectionHolder.Start(Sql::COUNT_REGIONS);
        ASSERT_TRUE(connectionHolder.m_hold.WaitUntilHeld());

        EXPECT_EQ(SQL_ERROR, session.Execute(statement, Sql::COUNT_REGIONS));
        EXPECT_EQ(SQL_SUCCESS, driver.SQLCancel(statement)) << driver.Records(SQL_HANDLE_STMT, statement);
        fetchHold.Release();
        const std::string outcome = fetched.get();
        EXPECT_EQ(0u, outcome.find("-1 after ")) << outcome;
        EXPECT_NE(std::string::npos, outcome.find(v.m_cancelled)) << outcome;
        EXPECT_EQ(std::string::npos, outcome.find("T00")) << outcome;

        connectionHolder.m_hold.Release();
        EXPECT_EQ(SQL_SUCCESS, connectionHolder.Result()) << driver.Records(SQL_HANDLE_STMT, connectionHolder.m_statement);
        EXPECT_EQ("8", session.NextValue(connectionHolder.m_statement));
        EXPECT_EQ(SQL_SUCCESS, driver.SQLFreeStmt(statement, SQL_CLOSE)) << driver.Records(SQL_HANDLE_STMT, statement);
        EXPECT_EQ(SQL_SUCCESS, driver.SQLSetStmtAttr(statement, SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(0), 0));
        EXPECT_EQ(SQL_SUCCESS, session.Execute(statement, Sql::COUNT_REGIONS)) << driver.Records(SQL_HANDLE_STMT, statement);
        EXPECT_EQ("8", session.NextValue(statement));
        session.Close();
    }
}
