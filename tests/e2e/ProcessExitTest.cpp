// A process that ends while an asynchronous call of its own still waits for
// the server: the driver, loaded by the process itself, runs a statement
// that the server never answers on its task pool; the application frees what
// it can and ends without collecting the call. The process still ends.
#include "DirectDriver.h"
#include "Endpoints.h"
#include "platform/ForkedProcess.h"
#include "support/ThreadTestHelpers.h"

#include <gtest/gtest.h>

#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

using namespace KolvoE2E;

namespace
{
    // Whether another thread is blocked in poll(), as a task pool worker is
    // while it waits for the server's first answer: the only thread that
    // polls once the connection is made.
    bool AnotherThreadPolls()
    {
        const std::vector<long> calls = OtherThreadsCalls();
        return std::find(calls.begin(), calls.end(), SYS_poll) != calls.end();
    }

    // The application, in a process of its own: 0 once the call is left
    // running, or the step that went otherwise.
    int LeaveAnAsynchronousCallRunning()
    {
        DirectDriver driver;
        if (!driver.Load())
        {
            return 2;
        }
        SQLHENV environment = SQL_NULL_HENV;
        SQLHDBC connection = SQL_NULL_HDBC;
        SQLHSTMT statement = SQL_NULL_HSTMT;
        std::string text = "DRIVER={PelloxODBC};SERVER=" + Endpoint(2) + ";DATABASE=pellox;UID=pellox;PWD=pellox";
        SQLCHAR sql[] = "SELECT * FROM mute_probe";
        if (driver.SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &environment) != SQL_SUCCESS ||
            driver.SQLSetEnvAttr(environment, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0) != SQL_SUCCESS ||
            driver.SQLAllocHandle(SQL_HANDLE_DBC, environment, &connection) != SQL_SUCCESS ||
            !SQL_SUCCEEDED(driver.SQLDriverConnect(
                connection, nullptr, reinterpret_cast<SQLCHAR*>(&text[0]), SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT)) ||
            driver.SQLAllocHandle(SQL_HANDLE_STMT, connection, &statement) != SQL_SUCCESS ||
            driver.SQLSetStmtAttr(statement, SQL_ATTR_ASYNC_ENABLE, reinterpret_cast<SQLPOINTER>(SQL_ASYNC_ENABLE_ON), 0) != SQL_SUCCESS)
        {
            return 3;
        }
        if (driver.SQLExecDirect(statement, sql, SQL_NTS) != SQL_STILL_EXECUTING)
        {
            return 4;
        }
        // Ended while the call waits for the server, not while it is still
        // on its way there.
        if (!Eventually(&AnotherThreadPolls))
        {
            return 5;
        }
        // Each refused while the call is outstanding.
        driver.SQLFreeHandle(SQL_HANDLE_STMT, statement);
        driver.SQLDisconnect(connection);
        driver.SQLFreeHandle(SQL_HANDLE_DBC, connection);
        driver.SQLFreeHandle(SQL_HANDLE_ENV, environment);
        return 0;
    }
}

TEST(ProcessExit, EndsWithAnAsynchronousCallOutstanding)
{
    setenv("KOLVOINI", "/dev/null", 1);
    // The child loads the driver as a process of its own would: this one
    // never has (each test runs in a process of its own).
    ASSERT_EQ(nullptr, dlopen(KOLVO_E2E_DRIVER, RTLD_NOW | RTLD_NOLOAD)) << "the driver was loaded before the test";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        // As returning from main does: the exit handlers and the destructors
        // of the statics run, the driver's among them.
        exit(LeaveAnAsynchronousCallRunning());
    }
    EXPECT_EQ("exit 0", WaitForEnd(child));
}
