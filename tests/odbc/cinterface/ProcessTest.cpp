// What the asynchronous machinery does at the edges of a process, each case
// in a child process of its own with a driver of its own: a task whose
// worker cannot be started, and the unloading of the driver while a task
// runs.
#include "odbc/datastore/OdbcTestDataStore.h"
#include "platform/ForbidThreadCreation.h"
#include "platform/ForkedProcess.h"
#include "support/ThreadTestHelpers.h"

#include "odbc/cinterface/CInterfaceUtilities.h"
#include "odbc/cinterface/DoTask.h"
#include "odbc/diagnostics/DiagManager.h"
#include "odbc/driver/Driver.h"
#include "odbc/statement/Statement.h"
#include "odbc/tasks/ODBCTask.h"
#include "support/ComponentIds.h"

#include <gtest/gtest.h>

#include <sql.h>
#include <sqlext.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <unistd.h>

using namespace Kolvo::ODBC;
using namespace Kolvo::Support;

namespace
{
    // A statement made through the exported functions, asynchronous
    // execution on; "" when all went well, else what failed.
    std::string AsyncStatement(SQLHSTMT& out_statement)
    {
        SQLHENV environment = SQL_NULL_HENV;
        SQLHDBC connection = SQL_NULL_HDBC;
        SQLCHAR text[] = "DRIVER={PelloxODBC}";
        if (SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &environment) != SQL_SUCCESS ||
            SQLSetEnvAttr(environment, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0) != SQL_SUCCESS ||
            SQLAllocHandle(SQL_HANDLE_DBC, environment, &connection) != SQL_SUCCESS ||
            SQLDriverConnect(connection, nullptr, text, SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT) != SQL_SUCCESS ||
            SQLAllocHandle(SQL_HANDLE_STMT, connection, &out_statement) != SQL_SUCCESS ||
            SQLSetStmtAttr(out_statement, SQL_ATTR_ASYNC_ENABLE, reinterpret_cast<SQLPOINTER>(SQL_ASYNC_ENABLE_ON), 0) != SQL_SUCCESS)
        {
            return "no statement";
        }
        return "";
    }

    std::string RecordsOf(SQLHSTMT in_statement)
    {
        std::string text;
        SQLCHAR state[6];
        SQLCHAR message[256];
        for (SQLSMALLINT record = 1;
             SQLGetDiagRec(SQL_HANDLE_STMT, in_statement, record, state, nullptr, message, sizeof(message), nullptr) == SQL_SUCCESS; ++record)
        {
            text += std::string(record == 1 ? "" : "; ") + reinterpret_cast<char*>(state) + " " + reinterpret_cast<char*>(message);
        }
        return text;
    }
}

#if defined(KOLVO_TEST_CAN_FORBID_THREADS)
TEST(AsyncProcessTest, CallWhoseTaskCannotBePostedFailsAndLeavesNoTaskBehind)
{
    const std::string report = RunInChild([] {
        SQLHSTMT statement = SQL_NULL_HSTMT;
        std::string failed = AsyncStatement(statement);
        if (!failed.empty())
        {
            return failed;
        }
        if (!ForbidThreadCreation())
        {
            return std::string("no filter");
        }
        SQLCHAR table[] = "orders";
        std::string report;
        for (int call = 0; call < 2; ++call)
        {
            const SQLRETURN result = SQLTables(statement, nullptr, 0, nullptr, 0, table, SQL_NTS, nullptr, 0);
            report += std::to_string(result) + " " + RecordsOf(statement) + "\n";
        }
        // Nothing pending: the statement can go.
        report += std::to_string(SQLFreeHandle(SQL_HANDLE_STMT, statement));
        return report;
    });
    // The same failure twice (never SQL_STILL_EXECUTING), then the free.
    const std::string once = "-1 HY000 [Kolvo][Support] (3090) A thread could not be created.\n";
    EXPECT_EQ(once + once + "0", report);
}
#endif

namespace
{
    std::atomic<int> g_eventFd{ -1 };

    // Told when the data store's statement is deleted.
    std::mutex g_deletionLock;
    std::condition_variable g_deletion;
    bool g_statementDeleted = false;

    void Report(const std::string& in_event)
    {
        const std::string line = in_event + "\n";
        if (g_eventFd.load() >= 0 && write(g_eventFd.load(), line.data(), line.size()) < 0)
        {
            _exit(2);
        }
        if (in_event == "statement deleted")
        {
            std::lock_guard<std::mutex> lock(g_deletionLock);
            g_statementDeleted = true;
            g_deletion.notify_all();
        }
    }

    // Leaves the child once the driver's destructor has run, before the leak
    // check of everything the parent process had.
    void QuietExit()
    {
        _exit(0);
    }

    // Opened when the process begins to exit.
    Gate& Exiting()
    {
        static Gate gate;
        return gate;
    }

    // Opened once the task runs.
    Gate& Started()
    {
        static Gate gate;
        return gate;
    }

    void OpenExiting()
    {
        Report("exit");
        Exiting().Open();
    }

    struct BlockedTask : public StatementTask<BlockedTask>
    {
        struct TaskParameters
        {
        };

        static constexpr TaskKind KIND = TASK_EXECUTE;
        static constexpr uint64_t FUNCTION_ID = SQL_API_SQLEXECUTE;
        static constexpr const char* CLASS_NAME = "BlockedTask";
        static constexpr bool NEVER_ASYNC = false;

        BlockedTask(Statement& in_statement, const TaskParameters&) : StatementTask<BlockedTask>(in_statement) {}

        // Runs until the process exits, then uses its statement; before that
        // it gives an unload that would not wait for it the time to delete
        // the statement (an unload that waits cannot delete it meanwhile).
        static SQLRETURN DoSynchronously(Statement& io_statement, const TaskParameters&)
        {
            Report("task started");
            Started().Open();
            Exiting().Pass();
            {
                std::unique_lock<std::mutex> lock(g_deletionLock);
                g_deletion.wait_for(lock, std::chrono::milliseconds(300), [] { return g_statementDeleted; });
            }
            io_statement.GetDiagManager().PostWarning(DIAG_STR_RIGHT_TRUNC, ODBC_ERROR, kolvo_wstring(L"StrRightTruncWarn"), -1, -1);
            Report("task done");
            return SQL_SUCCESS;
        }

        SQLRETURN RunTask() { return DoSynchronously(GetHandle(), TaskParameters()); }
    };
}

TEST(AsyncProcessTest, UnloadingTheDriverWaitsForATaskThatStillRuns)
{
    int status = -1;
    const std::string events = RunUntilExit(
        [](int in_fd) {
            g_eventFd = in_fd;
            atexit(&QuietExit);
            Exiting();
            Started();
            KolvoTest::OdbcTestHooks::Events() = &Report;
            SQLHSTMT statement = SQL_NULL_HSTMT;
            if (!AsyncStatement(statement).empty())
            {
                _exit(3);
            }
            BlockedTask::TaskParameters parameters;
            if (DoTask<BlockedTask>("BlockedTask", statement, parameters) != SQL_STILL_EXECUTING)
            {
                _exit(4);
            }
            Started().Pass();
            // Runs before the driver's destructor, which was registered first.
            atexit(&OpenExiting);
        },
        &status);
    EXPECT_EQ(0, status);
    // The task ends before anything it uses is deleted.
    EXPECT_EQ("connect\ntask started\nexit\ntask done\nstatement deleted\ndisconnect\nconnection deleted\nenvironment deleted\n"
              "driver deleted\n",
        events);
}
