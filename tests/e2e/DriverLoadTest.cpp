// The built driver loaded, used and unloaded by the process itself, again
// and again, as an application does, or a driver manager that lets a driver
// go with its last connection: every load connects and queries, and an
// unload right after a disconnect, while the connection's reconnect thread
// had been waiting for a host that never answers, does not bring the
// process down.
#include "DirectDriver.h"
#include "Endpoints.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace
{
    using namespace KolvoE2E;

    // What a connect, a statement and a disconnect over the loaded library
    // give: the count of the sample's regions, or the failure.
    std::string CountRegions(const DirectDriver& in_driver, const std::string& in_connection)
    {
        SQLHENV environment = SQL_NULL_HENV;
        SQLHDBC connection = SQL_NULL_HDBC;
        SQLHSTMT statement = SQL_NULL_HSTMT;
        if (in_driver.SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &environment) != SQL_SUCCESS)
        {
            return "no environment";
        }
        in_driver.SQLSetEnvAttr(environment, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        in_driver.SQLAllocHandle(SQL_HANDLE_DBC, environment, &connection);
        // The host that never answers costs the connect this second.
        in_driver.SQLSetConnectAttr(connection, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(1), 0);
        std::string outcome;
        SQLCHAR* text = reinterpret_cast<SQLCHAR*>(const_cast<char*>(in_connection.c_str()));
        if (!SQL_SUCCEEDED(in_driver.SQLDriverConnect(connection, nullptr, text, SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT)))
        {
            outcome = "connect: " + in_driver.Records(SQL_HANDLE_DBC, connection);
        }
        else
        {
            in_driver.SQLAllocHandle(SQL_HANDLE_STMT, connection, &statement);
            SQLCHAR sql[] = "SELECT COUNT(*) FROM regions";
            SQLCHAR count[32] = {};
            if (in_driver.SQLExecDirect(statement, sql, SQL_NTS) != SQL_SUCCESS || in_driver.SQLFetch(statement) != SQL_SUCCESS ||
                in_driver.SQLGetData(statement, 1, SQL_C_CHAR, count, sizeof(count), nullptr) != SQL_SUCCESS)
            {
                outcome = "statement: " + in_driver.Records(SQL_HANDLE_STMT, statement);
            }
            else
            {
                outcome = reinterpret_cast<char*>(count);
            }
            in_driver.SQLFreeHandle(SQL_HANDLE_STMT, statement);
            in_driver.SQLDisconnect(connection);
        }
        in_driver.SQLFreeHandle(SQL_HANDLE_DBC, connection);
        in_driver.SQLFreeHandle(SQL_HANDLE_ENV, environment);
        return outcome;
    }
}

TEST(DriverLoad, EachLoadConnectsAndQueriesAndEachUnloadLeavesTheProcessSound)
{
    setenv("KOLVOINI", "/dev/null", 1);
    // Host 2 answers; host 1 accepts connections and never answers, so that
    // the reconnect thread is waiting for it when the connection closes.
    const std::string connection =
        "DRIVER={PelloxODBC};SERVER=" + Endpoint(2) + "," + Endpoint(1) + ";DATABASE=pellox;UID=pellox;PWD=pellox";
    for (int cycle = 0; cycle < 8; ++cycle)
    {
        SCOPED_TRACE(cycle);
        DirectDriver driver;
        ASSERT_TRUE(driver.Load()) << dlerror();
        EXPECT_EQ("8", CountRegions(driver, connection));
        EXPECT_EQ(0, driver.Unload()) << dlerror();
    }
}
