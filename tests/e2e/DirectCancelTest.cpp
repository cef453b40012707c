// The driver loaded by the process itself, without a driver manager: a
// cancel that reaches a statement with a cursor lets the next execution
// close that cursor, whenever it comes: between calls, or while another
// thread's execution is leaving the statement (its work done, the
// connection not yet let go), which answers as it would. A driver manager
// may take any cancel for a close of the cursor and then answer the
// application's own close itself, so the driver must not keep the cursor
// open against the next execution.
#include "DirectDriver.h"
#include "Endpoints.h"
#include "StepHold.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <future>
#include <string>

using namespace KolvoE2E;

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
