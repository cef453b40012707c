// unixODBC's connection pool, switched on for this program alone: the
// manager resets an ODBC 3.80 application's connection when it goes back to
// the pool, so that the next user's statements start from the defaults,
// whatever the last user set on the connection.
#include "DriverManager.h"
#include "platform/TempDirectory.h"

#include <gtest/gtest.h>

#include <sql.h>
#include <sqlext.h>

#include <cstdlib>
#include <filesystem>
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

TEST(Pooling, TheNextUserOfAPooledConnectionStartsFromTheDefaults)
{
    DriverManager& dm = DriverManager::Get();
    ASSERT_NE(nullptr, dm.m_library) << dlerror();
    // The manager reads whether it pools at its first environment: the
    // environment's drivers with pooling on, and the driver's connection
    // logs, which count the driver's connections.
    TempDirectory directory;
    const std::string environment = getenv("KOLVO_E2E_DIR");
    directory.Write("odbcinst.ini", "[ODBC]\nPooling=Yes\n\n" + TempDirectory::Read(environment + "/odbcinst.ini"));
    setenv("ODBCSYSINI", directory.Path().c_str(), 1);
    setenv("KOLVOINI",
        directory.Write("PelloxODBC.ini", "[Driver]\nODBCInstLib=libodbcinst.so.2\nLogLevel=INFO\nLogPath=" + directory.Path() + "\n")
            .c_str(),
        1);

    SQLHENV henv = SQL_NULL_HENV;
    ASSERT_EQ(SQL_SUCCESS, dm.SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &henv));
    ASSERT_EQ(SQL_SUCCESS, dm.SQLSetEnvAttr(henv, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3_80), 0));
    SQLULEN timeouts[2] = { 99, 99 };
    for (SQLULEN& timeout : timeouts)
    {
        SQLHDBC connection = SQL_NULL_HDBC;
        ASSERT_EQ(SQL_SUCCESS, dm.SQLAllocHandle(SQL_HANDLE_DBC, henv, &connection));
        SQLCHAR text[] = "DSN=pellox";
        ASSERT_TRUE(SQL_SUCCEEDED(dm.SQLDriverConnect(connection, nullptr, text, SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT)))
            << Records(SQL_HANDLE_DBC, connection);
        SQLHSTMT statement = SQL_NULL_HSTMT;
        ASSERT_EQ(SQL_SUCCESS, dm.SQLAllocHandle(SQL_HANDLE_STMT, connection, &statement));
        EXPECT_EQ(SQL_SUCCESS, dm.SQLGetStmtAttr(statement, SQL_ATTR_QUERY_TIMEOUT, &timeout, sizeof(timeout), nullptr));
        EXPECT_EQ(SQL_SUCCESS, dm.SQLFreeHandle(SQL_HANDLE_STMT, statement));
        // Every statement of this user's gives up after a second.
        EXPECT_EQ(SQL_SUCCESS, dm.SQLSetConnectAttr(connection, SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(1), SQL_IS_UINTEGER));
        EXPECT_EQ(SQL_SUCCESS, dm.SQLDisconnect(connection));
        EXPECT_EQ(SQL_SUCCESS, dm.SQLFreeHandle(SQL_HANDLE_DBC, connection));
    }
    // One connection of the driver served both users.
    EXPECT_TRUE(std::filesystem::exists(directory / "PelloxODBC_connection_0.log"));
    EXPECT_FALSE(std::filesystem::exists(directory / "PelloxODBC_connection_1.log"));
    EXPECT_EQ(timeouts[0], timeouts[1]);
    EXPECT_EQ(SQL_SUCCESS, dm.SQLFreeHandle(SQL_HANDLE_ENV, henv));
}
