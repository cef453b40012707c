// A child forked by a process that has used the driver, through the driver
// manager against the test environment's server: whether the parent's
// connection was open at the fork or closed before it, a connection of the
// child's own answers, the child ends at once with exit(), and the parent's
// connections go on answering.
#include "DriverManager.h"
#include "platform/ForkedProcess.h"
#include "support/ThreadTestHelpers.h"

#include <gtest/gtest.h>

#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace
{
    std::atomic<bool> g_forkedChild{ false };
}

// A forked child has what the parent's other threads held on their stacks
// and none of those threads: the leak check at its exit would count it.
extern "C" int __lsan_is_turned_off()
{
    return g_forkedChild.load() ? 1 : 0;
}

namespace
{
    using namespace KolvoE2E;

    // An ODBC 3 environment with one connection to the data source "pellox".
    struct Session
    {
        SQLHENV m_environment = SQL_NULL_HENV;
        SQLHDBC m_connection = SQL_NULL_HDBC;

        bool Open()
        {
            DriverManager& dm = DriverManager::Get();
            SQLCHAR text[] = "DSN=pellox";
            return dm.SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &m_environment) == SQL_SUCCESS &&
                   SQL_SUCCEEDED(dm.SQLSetEnvAttr(m_environment, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0)) &&
                   dm.SQLAllocHandle(SQL_HANDLE_DBC, m_environment, &m_connection) == SQL_SUCCESS &&
                   SQL_SUCCEEDED(dm.SQLDriverConnect(m_connection, nullptr, text, SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT));
        }

        void Close()
        {
            DriverManager& dm = DriverManager::Get();
            dm.SQLDisconnect(m_connection);
            dm.SQLFreeHandle(SQL_HANDLE_DBC, m_connection);
            dm.SQLFreeHandle(SQL_HANDLE_ENV, m_environment);
        }

        // The statement's first value as text, or its records.
        std::string FirstValue(const char* in_sql)
        {
            DriverManager& dm = DriverManager::Get();
            SQLHSTMT statement = SQL_NULL_HSTMT;
            if (dm.SQLAllocHandle(SQL_HANDLE_STMT, m_connection, &statement) != SQL_SUCCESS)
            {
                return "no statement: " + Records(SQL_HANDLE_DBC, m_connection);
            }
            SQLCHAR value[64] = {};
            std::string outcome;
            if (!SQL_SUCCEEDED(dm.SQLExecDirect(statement, reinterpret_cast<SQLCHAR*>(const_cast<char*>(in_sql)), SQL_NTS)) ||
                !SQL_SUCCEEDED(dm.SQLFetch(statement)) ||
                !SQL_SUCCEEDED(dm.SQLGetData(statement, 1, SQL_C_CHAR, value, sizeof(value), nullptr)))
            {
                outcome = Records(SQL_HANDLE_STMT, statement);
            }
            else
            {
                outcome = reinterpret_cast<char*>(value);
            }
            dm.SQLFreeHandle(SQL_HANDLE_STMT, statement);
            return outcome;
        }
    };

    const char* const COUNT_REGIONS = "SELECT COUNT(*) FROM regions";

    // Whether every other thread waits on a lock or a condition: the
    // reconnect thread between its passes, a reader with no room left for
    // rows. None is in the middle of anything, such as an allocation, that
    // the child, where it does not run, would find half done.
    bool OtherThreadsWait()
    {
        const std::vector<long> calls = OtherThreadsCalls();
        return std::all_of(calls.begin(), calls.end(), [](long in_call) { return in_call == SYS_futex; });
    }
}

// The parent's connection open at the fork (its reconnect thread waiting in
// the parent), open with a statement's rows streaming in (its reader waiting
// for room in the statement's queue), or closed before the fork with the
// driver still loaded: the child opens a connection of its own and queries,
// then tears the driver down as it ends with exit(), and waits for no thread
// of the parent's.
TEST(Fork, ChildEndsAtOnceWithExit)
{
    enum AtFork
    {
        OPEN,
        STREAMING,
        CLOSED
    };
    const std::pair<AtFork, const char*> cases[] = {
        { OPEN, "connection open at the fork" },
        { STREAMING, "rows streaming at the fork" },
        { CLOSED, "connection closed before the fork" },
    };
    DriverManager& dm = DriverManager::Get();
    ASSERT_NE(nullptr, dm.m_library) << dlerror();
    for (const auto& [atFork, name] : cases)
    {
        SCOPED_TRACE(name);
        Session parent;
        ASSERT_TRUE(parent.Open()) << Records(SQL_HANDLE_DBC, parent.m_connection);
        ASSERT_EQ("8", parent.FirstValue(COUNT_REGIONS));
        SQLHSTMT streaming = SQL_NULL_HSTMT;
        if (atFork == STREAMING)
        {
            SQLCHAR endless[] = "SELECT * FROM endless_probe";
            ASSERT_EQ(SQL_SUCCESS, dm.SQLAllocHandle(SQL_HANDLE_STMT, parent.m_connection, &streaming));
            ASSERT_EQ(SQL_SUCCESS, dm.SQLExecDirect(streaming, endless, SQL_NTS)) << Records(SQL_HANDLE_STMT, streaming);
            ASSERT_EQ(SQL_SUCCESS, dm.SQLFetch(streaming)) << Records(SQL_HANDLE_STMT, streaming);
        }
        if (atFork == CLOSED)
        {
            parent.Close();
        }
        ASSERT_TRUE(Eventually(&OtherThreadsWait));
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            // A connection of the child's own answers; then it ends.
            Session own;
            const bool answered = own.Open() && own.FirstValue(COUNT_REGIONS) == "8";
            g_forkedChild = true;
            exit(answered ? 0 : 1);
        }
        EXPECT_EQ("exit 0", WaitForEnd(child));
        if (atFork == STREAMING)
        {
            EXPECT_EQ(SQL_SUCCESS, dm.SQLFetch(streaming)) << Records(SQL_HANDLE_STMT, streaming);
            EXPECT_EQ(SQL_SUCCESS, dm.SQLFreeHandle(SQL_HANDLE_STMT, streaming));
        }
        if (atFork == CLOSED)
        {
            ASSERT_TRUE(parent.Open()) << Records(SQL_HANDLE_DBC, parent.m_connection);
        }
        EXPECT_EQ("8", parent.FirstValue(COUNT_REGIONS));
        parent.Close();
    }
}
