// The built driver loaded, used and unloaded by the process itself, again
// and again, as an application does, or a driver manager that lets a driver
// go with its last connection: every load connects and queries, and an
// unload right after a disconnect, while the connection's reconnect thread
// had been waiting for a host that never answers, does not bring the
// process down. A program the application starts inherits no descriptor
// of the driver's.
#include "DirectDriver.h"
#include "Endpoints.h"
#include "platform/TempDirectory.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <set>
#include <string>

using namespace KolvoE2E;

TEST(DriverLoad, EachLoadConnectsAndQueriesAndEachUnloadLeavesTheProcessSound)
{
    setenv("KOLVOINI", "/dev/null", 1);
    // Host 2 answers; host 1 accepts connections and never answers, so that
    // the reconnect thread is waiting for it when the connection closes. The
    // login timeout bounds what host 1 costs each connect.
    const std::string connection =
        "DRIVER={PelloxODBC};SERVER=" + Endpoint(2) + "," + Endpoint(1) + ";DATABASE=pellox;UID=pellox;PWD=pellox";
    for (int cycle = 0; cycle < 8; ++cycle)
    {
        SCOPED_TRACE(cycle);
        DirectDriver driver;
        ASSERT_TRUE(driver.Load()) << dlerror();
        EXPECT_EQ("8", driver.FirstValue(connection, "SELECT COUNT(*) FROM regions", 2));
        EXPECT_EQ(0, driver.Unload()) << dlerror();
    }
}

namespace
{
    std::set<int> OpenDescriptors()
    {
        std::set<int> open;
        for (int fd = 0; fd < 4096; ++fd)
        {
            if (fcntl(fd, F_GETFD) >= 0)
            {
                open.insert(fd);
            }
        }
        return open;
    }

    // What each descriptor opened since the set was taken is, and whether it
    // is closed on exec.
    std::string NewDescriptors(const std::set<int>& in_before)
    {
        std::string text;
        for (int fd : OpenDescriptors())
        {
            if (in_before.count(fd) == 0)
            {
                char target[4096] = {};
                const std::string link = "/proc/self/fd/" + std::to_string(fd);
                const ssize_t length = readlink(link.c_str(), target, sizeof(target) - 1);
                const std::string what(target, length > 0 ? static_cast<size_t>(length) : 0);
                text += what.substr(0, what.find(':')) + (((fcntl(fd, F_GETFD) & FD_CLOEXEC) != 0) ? " cloexec\n" : " kept\n");
            }
        }
        return text;
    }
}

// The driver log and the connection's socket, open while a statement's rows
// are read, are closed on exec: a program the application starts inherits
// neither.
TEST(DriverLoad, EveryDescriptorOfTheDriverIsClosedOnExec)
{
    TempDirectory directory;
    const std::string settings = "[Driver]\nLogLevel=TRACE\nLogPath=" + directory.Path() + "\n";
    setenv("KOLVOINI", directory.Write("PelloxODBC.ini", settings).c_str(), 1);
    const std::string text = "DRIVER={PelloxODBC};SERVER=" + Endpoint(2) + ";DATABASE=pellox;UID=pellox;PWD=pellox";
    DirectDriver driver;
    ASSERT_TRUE(driver.Load()) << dlerror();
    const std::set<int> before = OpenDescriptors();
    SQLHENV environment = SQL_NULL_HENV;
    SQLHDBC connection = SQL_NULL_HDBC;
    SQLHSTMT statement = SQL_NULL_HSTMT;
    SQLCHAR sql[] = "SELECT * FROM regions";
    ASSERT_EQ(SQL_SUCCESS, driver.SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &environment));
    driver.SQLSetEnvAttr(environment, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    ASSERT_EQ(SQL_SUCCESS, driver.SQLAllocHandle(SQL_HANDLE_DBC, environment, &connection));
    ASSERT_TRUE(SQL_SUCCEEDED(driver.SQLDriverConnect(
        connection, nullptr, reinterpret_cast<SQLCHAR*>(const_cast<char*>(text.c_str())), SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT)));
    ASSERT_EQ(SQL_SUCCESS, driver.SQLAllocHandle(SQL_HANDLE_STMT, connection, &statement));
    ASSERT_EQ(SQL_SUCCESS, driver.SQLExecDirect(statement, sql, SQL_NTS));
    ASSERT_EQ(SQL_SUCCESS, driver.SQLFetch(statement));
    const std::string opened = NewDescriptors(before);
    EXPECT_NE(std::string::npos, opened.find(directory.Path())) << opened;
    EXPECT_NE(std::string::npos, opened.find("socket")) << opened;
    EXPECT_EQ(std::string::npos, opened.find(" kept")) << opened;
    driver.SQLFreeHandle(SQL_HANDLE_STMT, statement);
    driver.SQLDisconnect(connection);
    driver.SQLFreeHandle(SQL_HANDLE_DBC, connection);
    driver.SQLFreeHandle(SQL_HANDLE_ENV, environment);
}
