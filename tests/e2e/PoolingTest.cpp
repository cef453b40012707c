// A driver manager's connection pool, switched on for this program alone
// (unixODBC's; iODBC's for the fork case, as it resets nothing): the
// manager resets an ODBC 3.80 application's connection when it goes back to
// the pool, so that the next user starts as on a new connection, whatever
// the last user set on it, left open or left running. A forked child's
// users get connections of the child's own.
#include "DriverManager.h"
#include "StepHold.h"
#include "Waiting.h"
#include "platform/ForkedProcess.h"
#include "platform/TempDirectory.h"
#include "support/HeapInUse.h"

#include <gtest/gtest.h>

#include <sql.h>
#include <sqlext.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>
#include <optional>
#include <string>

extern "C" const char* __lsan_default_suppressions()
{
    // What the manager and its installer library keep for the life of the
    // process, and the character converters (iconv) the manager leaves open
    // for a pooled connection, whose stacks the fast unwinder does not follow
    // into the manager.
    return "leak:libodbc.so\nleak:libodbcinst.so\nleak:iconv_open\n";
}

using namespace KolvoE2E;

namespace
{
    class Pooling : public testing::Test
    {
    protected:
        // The manager reads whether it pools at its first environment, and
        // the driver its settings at its first use: once for the program.
        // The environment's drivers with pooling on, and the driver's
        // connection logs, which count the driver's connections.
        static void SetUpTestSuite()
        {
            // After the manager's own settings of the test environment.
            DriverManager& dm = DriverManager::Get();
            const TempDirectory& directory = Directory();
            const std::string environment = getenv("KOLVO_E2E_DIR");
            // Without a CPTimeout unixODBC takes a pooled connection for
            // expired at the turn of the second after it came back; iODBC
            // pools only a driver that has one.
            std::string drivers = TempDirectory::Read(environment + "/odbcinst.ini");
            const std::string section = "[PelloxODBC]\n";
            drivers.insert(drivers.find(section) + section.size(), "CPTimeout=600\n");
            const std::string file = directory.Write("odbcinst.ini", "[ODBC]\nPooling=Yes\n\n" + drivers);
            if (UnderIodbc())
            {
                // iODBC pools when the application asks, before its first
                // environment.
                setenv("ODBCINSTINI", file.c_str(), 1);
                dm.SQLSetEnvAttr(SQL_NULL_HENV, SQL_ATTR_CONNECTION_POOLING, reinterpret_cast<SQLPOINTER>(SQL_CP_ONE_PER_DRIVER), 0);
            }
            else
            {
                setenv("ODBCSYSINI", directory.Path().c_str(), 1);
            }
            setenv("KOLVOINI", Settings("PelloxODBC.ini", directory.Path()).c_str(), 1);
        }

        static bool UnderIodbc() { return std::string(KOLVO_E2E_DM).find("iodbc") != std::string::npos; }

        // The driver's settings file of that name, with its logs in the
        // folder; its path.
        static std::string Settings(const std::string& in_name, const std::string& in_logPath)
        {
            return Directory().Write(in_name, std::string("[Driver]\nODBCInstLib=") + (UnderIodbc() ? "libiodbcinst.so.2" : "libodbcinst.so.2") +
                                                  "\nLogLevel=INFO\nLogPath=" + in_logPath + "\n");
        }

        void SetUp() override
        {
            DriverManager& dm = DriverManager::Get();
            ASSERT_NE(nullptr, dm.m_library) << dlerror();
            m_connectionsBefore = DriverConnections();
            ASSERT_EQ(SQL_SUCCESS, dm.SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &m_environment));
            // iODBC knows no ODBC 3.80.
            const SQLULEN version = UnderIodbc() ? SQL_OV_ODBC3 : SQL_OV_ODBC3_80;
            ASSERT_EQ(SQL_SUCCESS, dm.SQLSetEnvAttr(m_environment, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(version), 0));
        }

        void TearDown() override
        {
            // One connection of the driver (made here, or pooled by a test
            // before) served every user.
            EXPECT_GE(1, DriverConnections() - m_connectionsBefore);
            EXPECT_LE(1, DriverConnections());
            EXPECT_EQ(SQL_SUCCESS, DriverManager::Get().SQLFreeHandle(SQL_HANDLE_ENV, m_environment));
        }

        static const TempDirectory& Directory()
        {
            static const TempDirectory s_directory;
            return s_directory;
        }

        // The driver's connections made in this program: one log each.
        static int DriverConnections()
        {
            int logs = 0;
            while (std::filesystem::exists(Directory() / ("PelloxODBC_connection_" + std::to_string(logs) + ".log")))
            {
                ++logs;
            }
            return logs;
        }

        // A user's connection, from the pool after the first.
        SQLHDBC Connect()
        {
            SQLHDBC connection = SQL_NULL_HDBC;
            EXPECT_EQ(SQL_SUCCESS, DriverManager::Get().SQLAllocHandle(SQL_HANDLE_DBC, m_environment, &connection));
            ConnectOn(connection);
            return connection;
        }

        // The same on a handle of the manager's that the user keeps.
        static void ConnectOn(SQLHDBC in_connection)
        {
            SQLCHAR text[] = "DSN=pellox";
            EXPECT_TRUE(SQL_SUCCEEDED(
                DriverManager::Get().SQLDriverConnect(in_connection, nullptr, text, SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT)))
                << Records(SQL_HANDLE_DBC, in_connection);
        }

        // The user lets the connection go back to the pool.
        static void Release(SQLHDBC in_connection)
        {
            DriverManager& dm = DriverManager::Get();
            EXPECT_EQ(SQL_SUCCESS, dm.SQLDisconnect(in_connection)) << Records(SQL_HANDLE_DBC, in_connection);
            EXPECT_EQ(SQL_SUCCESS, dm.SQLFreeHandle(SQL_HANDLE_DBC, in_connection));
        }

        // A user's query on a connection from the pool, which goes back
        // after it: the value, or what failed.
        std::string PooledQuery()
        {
            ApiSession<DriverManager> user(DriverManager::Get());
            std::string value = user.OpenOn(m_environment, "DSN=pellox");
            if (value.empty())
            {
                value = user.FirstValue(Sql::COUNT_REGIONS);
            }
            DriverManager::Get().SQLDisconnect(user.m_connection);
            DriverManager::Get().SQLFreeHandle(SQL_HANDLE_DBC, user.m_connection);
            return value;
        }

        static SQLHSTMT NewStatement(SQLHDBC in_connection)
        {
            SQLHSTMT statement = SQL_NULL_HSTMT;
            EXPECT_EQ(SQL_SUCCESS, DriverManager::Get().SQLAllocHandle(SQL_HANDLE_STMT, in_connection, &statement))
                << Records(SQL_HANDLE_DBC, in_connection);
            return statement;
        }

        static SQLULEN StatementAttribute(SQLHSTMT in_statement, SQLINTEGER in_attribute)
        {
            SQLULEN value = 99;
            EXPECT_EQ(SQL_SUCCESS, DriverManager::Get().SQLGetStmtAttr(in_statement, in_attribute, &value, sizeof(value), nullptr))
                << in_attribute << ": " << Records(SQL_HANDLE_STMT, in_statement);
            return value;
        }

        // The sockets this process has open.
        static int OpenSockets()
        {
            int sockets = 0;
            for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator("/proc/self/fd"))
            {
                char target[64] = {};
                if (readlink(entry.path().c_str(), target, sizeof(target) - 1) > 0 && std::string(target).rfind("socket:", 0) == 0)
                {
                    ++sockets;
                }
            }
            return sockets;
        }

        SQLHENV m_environment = SQL_NULL_HENV;
        int m_connectionsBefore = 0;
    };
}

TEST_F(Pooling, TheNextUserOfAPooledConnectionStartsFromTheDefaults)
{
    DriverManager& dm = DriverManager::Get();
    SQLULEN timeouts[2] = { 99, 99 };
    for (SQLULEN& timeout : timeouts)
    {
        const SQLHDBC connection = Connect();
        const SQLHSTMT statement = NewStatement(connection);
        timeout = StatementAttribute(statement, SQL_ATTR_QUERY_TIMEOUT);
        EXPECT_EQ(SQL_SUCCESS, dm.SQLFreeHandle(SQL_HANDLE_STMT, statement));
        // Every statement of this user's gives up after a second.
        EXPECT_EQ(SQL_SUCCESS, dm.SQLSetConnectAttr(connection, SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(1), SQL_IS_UINTEGER));
        Release(connection);
    }
    EXPECT_EQ(timeouts[0], timeouts[1]);
}

// Users that disconnect with their statements still allocated, one of them
// with its cursor open: the manager drops its own statement handles, and the
// reset frees the driver's. Cycle after cycle the process holds no more
// sockets than after the first, and each user starts from the defaults
// whatever the last one set on the connection.
TEST_F(Pooling, StatementsLeftOpenGoWithTheReset)
{
    DriverManager& dm = DriverManager::Get();
    const int CYCLES = 100;
    int sockets = 0;
    for (int cycle = 0; cycle < CYCLES; ++cycle)
    {
        SCOPED_TRACE(cycle);
        const SQLHDBC connection = Connect();
        const SQLHSTMT statement = NewStatement(connection);
        EXPECT_EQ(1u, StatementAttribute(statement, SQL_ROWSET_SIZE));
        EXPECT_EQ(0u, StatementAttribute(statement, SQL_ATTR_MAX_ROWS));
        EXPECT_EQ(SQL_SUCCESS, dm.SQLSetConnectAttr(connection, SQL_ROWSET_SIZE, reinterpret_cast<SQLPOINTER>(3), SQL_IS_UINTEGER));
        EXPECT_EQ(SQL_SUCCESS, dm.SQLSetConnectAttr(connection, SQL_ATTR_MAX_ROWS, reinterpret_cast<SQLPOINTER>(2), SQL_IS_UINTEGER));
        SQLCHAR sql[] = "SELECT order_id FROM orders";
        ASSERT_EQ(SQL_SUCCESS, dm.SQLExecDirect(statement, sql, SQL_NTS)) << Records(SQL_HANDLE_STMT, statement);
        ASSERT_EQ(SQL_SUCCESS, dm.SQLFetch(statement)) << Records(SQL_HANDLE_STMT, statement);
        NewStatement(connection);
        Release(connection);
        if (cycle == 0)
        {
            sockets = OpenSockets();
        }
    }
    EXPECT_EQ(sockets, OpenSockets());
}

// A user that switched asynchronous execution on for its connection: the
// next user's statements execute synchronously.
TEST_F(Pooling, AsynchronousExecutionEndsWithItsUser)
{
    DriverManager& dm = DriverManager::Get();
    SQLHDBC connection = Connect();
    ASSERT_EQ(SQL_SUCCESS, dm.SQLSetConnectAttr(connection, SQL_ATTR_ASYNC_ENABLE, reinterpret_cast<SQLPOINTER>(SQL_ASYNC_ENABLE_ON), SQL_IS_UINTEGER))
        << Records(SQL_HANDLE_DBC, connection);
    Release(connection);

    connection = Connect();
    const SQLHSTMT statement = NewStatement(connection);
    EXPECT_EQ(static_cast<SQLULEN>(SQL_ASYNC_ENABLE_OFF), StatementAttribute(statement, SQL_ATTR_ASYNC_ENABLE));
    SQLCHAR sql[] = "SELECT COUNT(*) FROM regions";
    EXPECT_EQ(SQL_SUCCESS, dm.SQLExecDirect(statement, sql, SQL_NTS)) << Records(SQL_HANDLE_STMT, statement);
    EXPECT_EQ(SQL_SUCCESS, dm.SQLFreeHandle(SQL_HANDLE_STMT, statement));
    Release(connection);
}

// The process forks with its connection back in the pool. The manager asks
// the driver whether that connection is dead before it hands it to the
// child's user: it is, in the child, so the manager drops it and makes the
// child one of its own, which queries, goes back to the child's pool and
// serves the child's next user. The parent's next user gets the parent's.
TEST_F(Pooling, AForkedChildsUsersGetConnectionsOfItsOwn)
{
    EXPECT_EQ("8", PooledQuery());
    // The child's driver reads its settings at its first call: its
    // connections are counted apart from the parent's.
    const std::string logs = Directory() / "child";
    std::filesystem::create_directory(logs);
    const std::string settings = Settings("child.ini", logs);
    EXPECT_EQ("8, 8", RunInChild([&] {
        setenv("KOLVOINI", settings.c_str(), 1);
        return PooledQuery() + ", " + PooledQuery();
    }));
    EXPECT_EQ("8", PooledQuery());
}

// A user that lets the connection go with an asynchronous call it never
// collected (unixODBC answers its SQLDisconnect SQL_SUCCESS): an execution
// waiting for its first answer (the server never gives it), a fetch waiting
// for rows (the server sends no more), or an execution posted to the task
// pool and not begun there (held until the reset has ended it). The reset
// ends the call, and the next user's statement executes at once
// (asynchronous execution is off) and returns its rows, on a connection with
// a new one's attributes.
TEST_F(Pooling, AnAsynchronousCallLeftUncollectedEndsWithTheReset)
{
    DriverManager& dm = DriverManager::Get();
    // For the connection's statements, those allocated already among them.
    const auto asynchronous = [&dm](SQLHDBC in_connection) {
        ASSERT_EQ(SQL_SUCCESS,
            dm.SQLSetConnectAttr(in_connection, SQL_ATTR_ASYNC_ENABLE, reinterpret_cast<SQLPOINTER>(SQL_ASYNC_ENABLE_ON), SQL_IS_UINTEGER))
            << Records(SQL_HANDLE_DBC, in_connection);
    };
    // The text stays while the call runs, as asynchronous execution asks.
    const auto execute = [&dm](SQLHSTMT in_statement, const char* in_sql) {
        return dm.SQLExecDirect(in_statement, reinterpret_cast<SQLCHAR*>(const_cast<char*>(in_sql)), SQL_NTS);
    };
    const struct
    {
        const char* m_name;
        // Leaves the statement's asynchronous call running.
        std::function<void(SQLHDBC, SQLHSTMT)> m_leave;
        // The call is held at its begin on the task pool until the reset
        // has ended it.
        bool m_notBegun;
    } cases[] = {
        { "waiting for its first answer",
            [&](SQLHDBC in_connection, SQLHSTMT in_statement) {
                asynchronous(in_connection);
                EXPECT_EQ(SQL_STILL_EXECUTING, execute(in_statement, "SELECT * FROM mute_probe"));
            },
            false },
        { "fetching, waiting for rows",
            [&](SQLHDBC in_connection, SQLHSTMT in_statement) {
                ASSERT_EQ(SQL_SUCCESS, execute(in_statement, Sql::STALLED_ROWS)) << Records(SQL_HANDLE_STMT, in_statement);
                for (long long row = 0; row < STALL_PROBE_ROWS; ++row)
                {
                    ASSERT_EQ(SQL_SUCCESS, dm.SQLFetch(in_statement)) << row << ": " << Records(SQL_HANDLE_STMT, in_statement);
                }
                asynchronous(in_connection);
                EXPECT_EQ(SQL_STILL_EXECUTING, dm.SQLFetch(in_statement));
            },
            false },
        { "posted, not begun",
            [&](SQLHDBC in_connection, SQLHSTMT in_statement) {
                asynchronous(in_connection);
                EXPECT_EQ(SQL_STILL_EXECUTING, execute(in_statement, Sql::COUNT_REGIONS));
            },
            true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        SQLHDBC connection = Connect();
        ASSERT_EQ(SQL_SUCCESS, dm.SQLSetConnectAttr(connection, SQL_ROWSET_SIZE, reinterpret_cast<SQLPOINTER>(3), SQL_IS_UINTEGER));
        const SQLHSTMT statement = NewStatement(connection);
        // The worker reports on the channel of the thread that posts.
        std::optional<StepHold> begin;
        if (c.m_notBegun)
        {
            begin.emplace(Step::BEGIN_TASK);
            begin->Join();
        }
        c.m_leave(connection, statement);
        if (begin)
        {
            begin->Leave();
            ASSERT_TRUE(begin->WaitUntilHeld());
            // Another thread lets the connection go, and is held once the
            // reset has ended the call, which then begins.
            StepHold ended(Step::WAIT_FOR_UNCOLLECTED_CALL);
            std::future<void> release = std::async(std::launch::async, [&ended, connection] {
                ended.Join();
                Release(connection);
                ended.Leave();
            });
            EXPECT_TRUE(ended.WaitUntilHeld());
            begin->Release();
            ended.Release();
            release.get();
        }
        else
        {
            Release(connection);
        }

        connection = Connect();
        const SQLHSTMT next = NewStatement(connection);
        EXPECT_EQ(static_cast<SQLULEN>(SQL_ASYNC_ENABLE_OFF), StatementAttribute(next, SQL_ATTR_ASYNC_ENABLE));
        EXPECT_EQ(1u, StatementAttribute(next, SQL_ROWSET_SIZE));
        ASSERT_EQ(SQL_SUCCESS, execute(next, Sql::COUNT_REGIONS)) << Records(SQL_HANDLE_STMT, next);
        SQLINTEGER regions = 0;
        EXPECT_EQ(SQL_SUCCESS, dm.SQLFetch(next)) << Records(SQL_HANDLE_STMT, next);
        EXPECT_EQ(SQL_SUCCESS, dm.SQLGetData(next, 1, SQL_C_SLONG, &regions, 0, nullptr)) << Records(SQL_HANDLE_STMT, next);
        EXPECT_EQ(8, regions);
        EXPECT_EQ(SQL_SUCCESS, dm.SQLFreeHandle(SQL_HANDLE_STMT, next));
        Release(connection);
    }
}

// Users that leave explicit descriptors allocated when they let the
// connection go, one of them a statement's row descriptor: the reset frees
// them (the manager drops its own handles of them), so that the process
// holds no more heap after two thousand cycles than after one thousand (the
// four descriptors of a cycle would hold some 5 KiB). The users share one
// handle of the manager's, which leaves character converters open for each
// handle freed with a pooled connection (see the suppressions above).
TEST_F(Pooling, ExplicitDescriptorsLeftAllocatedGoWithTheReset)
{
    DriverManager& dm = DriverManager::Get();
    SQLHDBC connection = SQL_NULL_HDBC;
    ASSERT_EQ(SQL_SUCCESS, dm.SQLAllocHandle(SQL_HANDLE_DBC, m_environment, &connection));
    const auto cycles = [&](int in_count) {
        for (int cycle = 0; cycle < in_count; ++cycle)
        {
            ConnectOn(connection);
            const SQLHSTMT statement = NewStatement(connection);
            for (int descriptor = 0; descriptor < 4; ++descriptor)
            {
                SQLHDESC allocated = SQL_NULL_HDESC;
                ASSERT_EQ(SQL_SUCCESS, dm.SQLAllocHandle(SQL_HANDLE_DESC, connection, &allocated)) << Records(SQL_HANDLE_DBC, connection);
                if (descriptor == 0)
                {
                    ASSERT_EQ(SQL_SUCCESS, dm.SQLSetStmtAttr(statement, SQL_ATTR_APP_ROW_DESC, allocated, 0))
                        << Records(SQL_HANDLE_STMT, statement);
                }
            }
            ASSERT_EQ(SQL_SUCCESS, dm.SQLDisconnect(connection)) << Records(SQL_HANDLE_DBC, connection);
        }
    };
    EXPECT_EQ("", HeapGrowthOver(cycles, 1000, HeapInUse));
    EXPECT_EQ(SQL_SUCCESS, dm.SQLFreeHandle(SQL_HANDLE_DBC, connection));
}
