// A connection freed while another thread connects on it, the driver loaded
// by the process itself: the connect, to the environment server's host 1,
// which accepts connections and never answers, is held by the step hook
// where it is about to wait for the log-in, and the free comes then. The
// free is refused and frees nothing; the connect goes on, and ends at its
// login timeout. A browse connect that answered SQL_NEED_DATA leaves the
// connection connecting, so its free is refused too until a disconnect ends
// the browse.
#include "DirectDriver.h"
#include "Endpoints.h"
#include "StepHold.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <future>
#include <string>

using namespace KolvoE2E;

namespace
{
    constexpr const char* FUNCTION_SEQUENCE_ERROR = "HY010 [Pellox][ODBC] (1080) Function sequence error.";

    class DirectConnectionFree : public testing::Test
    {
    protected:
        void SetUp() override
        {
            setenv("KOLVOINI", "/dev/null", 1);
            ASSERT_TRUE(m_driver.Load()) << dlerror();
            ASSERT_EQ(SQL_SUCCESS, m_driver.SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &m_environment));
            ASSERT_EQ(SQL_SUCCESS, m_driver.SQLSetEnvAttr(m_environment, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0));
        }

        void TearDown() override
        {
            EXPECT_EQ(SQL_SUCCESS, m_driver.SQLFreeHandle(SQL_HANDLE_ENV, m_environment));
            EXPECT_EQ(0, m_driver.Unload());
        }

        // A new connection, whose connects to the host that never answers
        // end after a second.
        void NewConnection()
        {
            ASSERT_EQ(SQL_SUCCESS, m_driver.SQLAllocHandle(SQL_HANDLE_DBC, m_environment, &m_connection));
            ASSERT_EQ(SQL_SUCCESS,
                m_driver.SQLSetConnectAttr(m_connection, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(1), SQL_IS_UINTEGER));
        }

        SQLRETURN Browse(const std::string& in_text)
        {
            std::string text = in_text;
            SQLCHAR out[512];
            return m_driver.SQLBrowseConnect(m_connection, reinterpret_cast<SQLCHAR*>(&text[0]), SQL_NTS, out, sizeof(out), nullptr);
        }

        // The free answers SQL_ERROR; the connection's records, SQLSTATE
        // first.
        std::string RefusedFree()
        {
            const SQLRETURN freed = m_driver.SQLFreeHandle(SQL_HANDLE_DBC, m_connection);
            return (freed == SQL_ERROR) ? m_driver.Records(SQL_HANDLE_DBC, m_connection) : "freed: " + std::to_string(freed);
        }

        DirectDriver m_driver;
        SQLHENV m_environment = SQL_NULL_HENV;
        SQLHDBC m_connection = SQL_NULL_HDBC;
    };
}

// The free lands while SQLDriverConnect, or the step of SQLBrowseConnect that
// connects, waits for the mute host: refused, leaving the connection's
// records to the connect, which ends with HYT00 at its login timeout. Then
// the driver connect's connection is freed; the browse, still connecting,
// is refused HY010 until SQLDisconnect ends it.
TEST_F(DirectConnectionFree, AConnectionIsNotFreedWhileItsConnectWaits)
{
    const std::string host = Endpoint(1);
    const struct
    {
        const char* m_name;
        // The connect, on the held thread.
        std::function<SQLRETURN()> m_connect;
        // The browse is connecting before its last step, and after it.
        bool m_browse;
    } cases[] = {
        { "SQLDriverConnect",
            [&] {
                std::string text = "DRIVER={PelloxODBC};SERVER=" + host + ";DATABASE=pellox;UID=pellox;PWD=pellox";
                return m_driver.SQLDriverConnect(
                    m_connection, nullptr, reinterpret_cast<SQLCHAR*>(&text[0]), SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
            },
            false },
        { "SQLBrowseConnect", [&] { return Browse("UID=pellox;PWD=pellox"); }, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        NewConnection();
        if (c.m_browse)
        {
            ASSERT_EQ(SQL_NEED_DATA, Browse("DRIVER={PelloxODBC};SERVER=" + host + ";DATABASE=pellox"))
                << m_driver.Records(SQL_HANDLE_DBC, m_connection);
            EXPECT_EQ(FUNCTION_SEQUENCE_ERROR, RefusedFree());
        }
        StepHold hold(Step::WAIT_FOR_LOG_IN);
        std::future<SQLRETURN> connect = std::async(std::launch::async, [&] {
            hold.Join();
            const SQLRETURN result = c.m_connect();
            hold.Leave();
            return result;
        });
        ASSERT_TRUE(hold.WaitUntilHeld());
        EXPECT_EQ("", RefusedFree());
        hold.Release();
        EXPECT_EQ(SQL_ERROR, connect.get());
        const std::string records = m_driver.Records(SQL_HANDLE_DBC, m_connection);
        EXPECT_EQ("HYT00", records.substr(0, 5)) << records;
        if (c.m_browse)
        {
            EXPECT_EQ(FUNCTION_SEQUENCE_ERROR, RefusedFree());
            EXPECT_EQ(SQL_SUCCESS, m_driver.SQLDisconnect(m_connection)) << m_driver.Records(SQL_HANDLE_DBC, m_connection);
        }
        EXPECT_EQ(SQL_SUCCESS, m_driver.SQLFreeHandle(SQL_HANDLE_DBC, m_connection));
    }
}
