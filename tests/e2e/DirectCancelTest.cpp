// The driver loaded by the process itself, without a driver manager: a
// cancel that comes while another thread's execution is leaving the
// statement (its work done, the connection not yet let go). The execution
// answers as it would, with its own records.
#include "DirectHeldExecution.h"

#include <gtest/gtest.h>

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
