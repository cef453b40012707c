// What the asynchronous machinery does at the edges of a process, each case
// in a child process of its own with a driver of its own: a task whose
// worker cannot be started, and an exit while a task runs.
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
#include <cstdlib>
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
    // The same failure twice (never SQL_STILL_EXECUTING), naming the thread
    // and the system's reason, then the free.
    const std::string once = "-1 HY000 [Kolvo][Support] (3090) Could not start a task worker: Resource temporarily unavailable.\n";
    EXPECT_EQ(once + once + "0", report);
}
#endif

namespace
{
    std::atomic<int> g_eventFd{ -1 };

    void Report(const std::string& in_event)
    {
        const std::string line = in_event + "\n";
        if (g_eventFd.load() >= 0 && write(g_eventFd.load(), line.data(), line.size()) < 0)
        {
            _exit(2);
        }
    }

    // Leaves the child once the exit handlers before it have run, before the
    // leak check of everything the parent process had.
    void QuietExit()
    {
        _exit(0);
    }

    // Opened once the task runs; the task itself never goes on.
    Gate& Started()
    {
        static Gate gate;
        return gate;
    }

    Gate& Never()
    {
        static Gate gate;
        return gate;
    }

    void ReportExit()
    {
        Report("exit");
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

        static SQLRETURN DoSynchronously(Statement&, const TaskParameters&)
        {
            Report("task started");
            Started().Open();
            Never().Pass();
            return SQL_SUCCESS;
        }

        SQLRETURN RunTask() { return DoSynchronously(GetHandle(), TaskParameters()); }
    };
}

// The exit neither waits for a task that still runs nor deletes what it uses:
// the process ends with the task, its statement and everything else as they
// are.
TEST(AsyncProcessTest, AnExitLeavesATaskThatStillRunsAlone)
{
    int status = -1;
    const std::string events = RunUntilExit(
        [](int in_fd) {
            g_eventFd = in_fd;
            // Made before the quiet exit is registered, so never destroyed:
            // the task waits on one of them.
            Started();
            Never();
            atexit(&QuietExit);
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
            atexit(&ReportExit);
        },
        &status);
    EXPECT_EQ(0, status);
    EXPECT_EQ("connect\ntask started\nexit\n", events);
}
