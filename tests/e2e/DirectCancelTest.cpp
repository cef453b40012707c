// The driver loaded by the process itself, without a driver manager: a
// cancel that comes while another thread's execution is leaving the
// statement (its work done, the connection not yet let go). The execution
// answers as it would, with its own records.
#include "DirectDriver.h"
#include "Endpoints.h"
#include "StepHold.h"

#include <gtest/gtest.h>

#include <cstdlib>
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
    setenv("KOLVOINI", "/dev/null", 1);
    DirectDriver driver;
    ASSERT_TRUE(driver.Load()) << dlerror();
    for (const bool asTheExecutionEnds : { false, true })
    {
        SCOPED_TRACE(asTheExecutionEnds ? "as the execution ends" : "between calls");
        StepHold hold(Step::EXECUTION_LEAVES_CONNECTION, 1, asTheExecutionEnds);
        ApiSession<DirectDriver> session(driver);
        ASSERT_EQ("", session.Open(ConnectionText("PelloxODBC", 0)));
        const SQLHSTMT statement = session.Statement();
        ASSERT_TRUE(statement != SQL_NULL_HSTMT) << driver.Records(SQL_HANDLE_DBC, session.m_connection);
        std::future<SQLRETURN> executed = std::async(std::launch::async, [&] {
            hold.Join();
            const SQLRETURN result = session.Execute(statement, Sql::COUNT_REGIONS);
            hold.Leave();
            return result;
        });
        if (asTheExecutionEnds)
        {
            ASSERT_TRUE(hold.WaitUntilHeld());
            EXPECT_EQ(SQL_SUCCESS, driver.SQLCancel(statement)) << driver.Records(SQL_HANDLE_STMT, statement);
            hold.Release();
            EXPECT_EQ(SQL_SUCCESS, executed.get()) << driver.Records(SQL_HANDLE_STMT, statement);
        }
        else
        {
            EXPECT_EQ(SQL_SUCCESS, executed.get()) << driver.Records(SQL_HANDLE_STMT, statement);
            EXPECT_EQ(SQL_SUCCESS, driver.SQLCancel(statement)) << driver.Records(SQL_HANDLE_STMT, statement);
        }
        EXPECT_EQ(SQL_SUCCESS, session.Execute(statement, Sql::COUNT_REGIONS)) << driver.Records(SQL_HANDLE_STMT, statement);
        EXPECT_EQ("8", session.NextValue(statement));
        session.Close();
    }
}

// An execution that fails, cancelled as it ends: it answers SQL_ERROR with
// the server's record, which the cancel leaves to it.
TEST(DirectCancel, ACancelAsAFailingExecutionEndsLeavesItsRecords)
{
    setenv("KOLVOINI", "/dev/null", 1);
    DirectDriver driver;
    ASSERT_TRUE(driver.Load()) << dlerror();
    StepHold hold(Step::EXECUTION_LEAVES_CONNECTION);
    ApiSession<DirectDriver> session(driver);
    ASSERT_EQ("", session.Open(ConnectionText("PelloxODBC", 0)));
    const SQLHSTMT statement = session.Statement();
    ASSERT_TRUE(statement != SQL_NULL_HSTMT) << driver.Records(SQL_HANDLE_DBC, session.m_connection);
    std::future<SQLRETURN> executed = std::async(std::launch::async, [&] {
        hold.Join();
        const SQLRETURN result = session.Execute(statement, "SELECT * FROM no_such_table");
        hold.Leave();
        return result;
    });
    ASSERT_TRUE(hold.WaitUntilHeld());
    EXPECT_EQ(SQL_SUCCESS, driver.SQLCancel(statement));
    hold.Release();
    EXPECT_EQ(SQL_ERROR, executed.get());
    const std::string records = driver.Records(SQL_HANDLE_STMT, statement);
    EXPECT_NE(std::string::npos, records.find("no such table: no_such_table")) << records;
    EXPECT_EQ(SQL_SUCCESS, session.Execute(statement, Sql::COUNT_REGIONS)) << driver.Records(SQL_HANDLE_STMT, statement);
    EXPECT_EQ("8", session.NextValue(statement));
    session.Close();
}
