// A cancel belongs to the call it was aimed at. SQLCancel after an
// asynchronous call answered SQL_STILL_EXECUTING ends that call with HY008
// at the next poll, begun or not: held as the task pool's worker begins its
// task, before the call itself begins. And no cancel reaches a later call:
// one made while no call runs, and one aimed at a posted call that had ended
// already. A call refused while an asynchronous call is not collected
// leaves that call's records alone.
#include "odbc/cinterface/CInterfaceTestSupport.h"
#include "odbc/cinterface/HeldCalls.h"

#include "odbc/statement/Statement.h"

#include <functional>
#include <string>
#include <thread>

using namespace KolvoTest;

namespace
{
    SQLCHAR SELECT[] = "SELECT a, b FROM t";

    class CancelTest : public CInterfaceFixture
    {
    protected:
        void SetUp() override
        {
            CInterfaceFixture::SetUp();
            InstallHoldHooks();
            PrepareHeldResults(false);
        }

        void TearDown() override
        {
            RemoveHoldHooks();
            CInterfaceFixture::TearDown();
        }

        void EnableAsync(bool in_on)
        {
            ASSERT_EQ(SQL_SUCCESS, SQLSetStmtAttr(m_statement, SQL_ATTR_ASYNC_ENABLE,
                reinterpret_cast<SQLPOINTER>(in_on ? SQL_ASYNC_ENABLE_ON : SQL_ASYNC_ENABLE_OFF), SQL_IS_UINTEGER));
        }

        // Polls the posted call until it has ended: its answer and records.
        std::string Collect(const std::function<SQLRETURN()>& in_call)
        {
            SQLRETURN result = SQL_STILL_EXECUTING;
            while ((result = in_call()) == SQL_STILL_EXECUTING)
            {
                std::this_thread::yield();
            }
            return std::to_string(result) + " " + RecordsOf(SQL_HANDLE_STMT, m_statement);
        }

        // Waits until the statement's posted call has ended, uncollected.
        void AwaitTask()
        {
            ASSERT_TRUE(Eventually([this] {
                Kolvo::ODBC::ODBCTaskBase* task = StatementObject().GetPendingTask();
                return task != nullptr && task->IsDone();
            }));
        }
    };
}

// An execution (which waits for the connection first) and a fetch (which
// does not), posted and held as the worker begins their task: SQLCancel
// answers SQL_SUCCESS, and once the worker goes on the call ends with HY008
// without reaching the data store. The statement then answers as before.
TEST_F(CancelTest, ACancelEndsTheAsynchronousCallItWasAimedAtBeforeItBegan)
{
    const struct
    {
        const char* m_name;
        bool m_fetch;
    } cases[] = { { "SQLExecDirect", false }, { "SQLFetch", true } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        if (c.m_fetch)
        {
            ASSERT_EQ(SQL_SUCCESS, SQLExecDirect(m_statement, SELECT, SQL_NTS)) << RecordsOf(SQL_HANDLE_STMT, m_statement);
        }
        EnableAsync(true);
        const std::function<SQLRETURN()> call = [this, &c] { return c.m_fetch ? SQLFetch(m_statement) : SQLExecDirect(m_statement, SELECT, SQL_NTS); };
        {
            TaskBeginHold hold;
            ASSERT_EQ(SQL_STILL_EXECUTING, call()) << RecordsOf(SQL_HANDLE_STMT, m_statement);
            hold.Held();
            EXPECT_EQ(SQL_SUCCESS, SQLCancel(m_statement));
            EXPECT_EQ(SQL_STILL_EXECUTING, call());
            hold.Release();
            EXPECT_EQ("-1 HY008 OperationCanceled", Collect(call));
        }

        EnableAsync(false);
        EXPECT_EQ(SQL_SUCCESS, SQLFreeStmt(m_statement, SQL_CLOSE)) << RecordsOf(SQL_HANDLE_STMT, m_statement);
        EXPECT_EQ(SQL_SUCCESS, SQLExecDirect(m_statement, SELECT, SQL_NTS)) << RecordsOf(SQL_HANDLE_STMT, m_statement);
        EXPECT_EQ(SQL_SUCCESS, SQLFetch(m_statement)) << RecordsOf(SQL_HANDLE_STMT, m_statement);
        EXPECT_EQ(SQL_SUCCESS, SQLCloseCursor(m_statement));
    }
}

// A cancel reaches no later call: one made between synchronous calls, and
// one aimed at a posted call that had ended before it came (the poll gives
// that call's own answer).
TEST_F(CancelTest, ACancelReachesNoLaterCall)
{
    EXPECT_EQ(SQL_SUCCESS, SQLCancel(m_statement));
    EXPECT_EQ(SQL_SUCCESS, SQLExecDirect(m_statement, SELECT, SQL_NTS)) << RecordsOf(SQL_HANDLE_STMT, m_statement);
    EXPECT_EQ(SQL_SUCCESS, SQLFetch(m_statement)) << RecordsOf(SQL_HANDLE_STMT, m_statement);
    EXPECT_EQ(SQL_SUCCESS, SQLCloseCursor(m_statement));

    EnableAsync(true);
    const std::function<SQLRETURN()> execute = [this] { return SQLExecDirect(m_statement, SELECT, SQL_NTS); };
    ASSERT_EQ(SQL_STILL_EXECUTING, execute()) << RecordsOf(SQL_HANDLE_STMT, m_statement);
    AwaitTask();
    EXPECT_EQ(SQL_SUCCESS, SQLCancel(m_statement));
    EXPECT_EQ("0 ", Collect(execute));
    const std::function<SQLRETURN()> fetch = [this] { return SQLFetch(m_statement); };
    ASSERT_EQ(SQL_STILL_EXECUTING, fetch()) << RecordsOf(SQL_HANDLE_STMT, m_statement);
    EXPECT_EQ("0 ", Collect(fetch));
    EnableAsync(false);
}

// While an asynchronous execution is not collected (waiting inside the data
// store), a free of the statement and a call of another kind are refused:
// SQL_ERROR, without a record, the statement's records being the pending
// call's. The polls carry no record of theirs, and the call ends with its
// own records only: HY008 alone when cancelled, none when it succeeds.
TEST_F(CancelTest, ARefusedCallLeavesAPendingAsynchronousCallsRecordsAlone)
{
    const struct
    {
        const char* m_name;
        std::function<SQLRETURN(SQLHSTMT)> m_call;
    } refused[] = {
        { "SQLFreeHandle", [](SQLHSTMT in_statement) { return SQLFreeHandle(SQL_HANDLE_STMT, in_statement); } },
        { "SQLFreeStmt(SQL_DROP)", [](SQLHSTMT in_statement) { return SQLFreeStmt(in_statement, SQL_DROP); } },
        { "SQLFreeStmt(SQL_CLOSE)", [](SQLHSTMT in_statement) { return SQLFreeStmt(in_statement, SQL_CLOSE); } },
        { "SQLNumResultCols", [](SQLHSTMT in_statement) {
             SQLSMALLINT columns = 0;
             return SQLNumResultCols(in_statement, &columns);
         } },
    };
    const std::function<SQLRETURN()> execute = [this] { return SQLExecDirect(m_statement, SELECT, SQL_NTS); };
    for (const auto& call : refused)
    {
        for (const bool cancelled : { true, false })
        {
            SCOPED_TRACE(std::string(call.m_name) + (cancelled ? ", cancelled" : ", answered"));
            EnableAsync(true);
            {
                PostedCallWait wait(AT_EXECUTE);
                ASSERT_EQ(SQL_STILL_EXECUTING, execute()) << RecordsOf(SQL_HANDLE_STMT, m_statement);
                wait.Inside();
                EXPECT_EQ(SQL_ERROR, call.m_call(m_statement));
                EXPECT_EQ("", RecordsOf(SQL_HANDLE_STMT, m_statement));
                EXPECT_EQ(SQL_STILL_EXECUTING, execute());
                EXPECT_EQ("", RecordsOf(SQL_HANDLE_STMT, m_statement));
                if (cancelled)
                {
                    EXPECT_EQ(SQL_SUCCESS, SQLCancel(m_statement));
                }
                else
                {
                    wait.Release();
                }
                EXPECT_EQ(cancelled ? "-1 HY008 OperationCanceled" : "0 ", Collect(execute));
            }
            EnableAsync(false);
            EXPECT_EQ(SQL_SUCCESS, SQLFreeStmt(m_statement, SQL_CLOSE)) << RecordsOf(SQL_HANDLE_STMT, m_statement);
        }
    }
}
