// The driver loaded by the process itself, without a driver manager: a
// connection closed and connected again on one handle frees what each of
// its users left allocated, explicit descriptors among it; a disconnect,
// or a reset, beside another thread's execution on one of its statements is
// refused at once.
#include "DirectDriver.h"
#include "DirectHeldExecution.h"
#include "Endpoints.h"
#include "support/HeapInUse.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace KolvoE2E;

// Each cycle allocates a statement and four explicit descriptors (one of
// them the statement's row descriptor), disconnects and connects again:
// every handle of them names nothing after the disconnect, and the heap
// holds no more after two thousand cycles than after one thousand (the four
// descriptors of a cycle would hold some 5 KiB).
TEST(DirectDisconnect, ExplicitDescriptorsLeftAllocatedGoWithTheDisconnect)
{
    setenv("KOLVOINI", "/dev/null", 1);
    DirectDriver driver;
    ASSERT_TRUE(driver.Load()) << dlerror();
    ApiSession<DirectDriver> session(driver);
    std::string text = ConnectionText("PelloxODBC", 0);
    ASSERT_EQ("", session.Open(text));
    const SQLHDBC connection = session.m_connection;
    const auto cycles = [&](int in_count) {
        for (int cycle = 0; cycle < in_count; ++cycle)
        {
            SQLHSTMT statement = SQL_NULL_HSTMT;
            ASSERT_EQ(SQL_SUCCESS, driver.SQLAllocHandle(SQL_HANDLE_STMT, connection, &statement));
            std::vector<SQLHDESC> descriptors(4, SQL_NULL_HDESC);
            for (SQLHDESC& descriptor : descriptors)
            {
                ASSERT_EQ(SQL_SUCCESS, driver.SQLAllocHandle(SQL_HANDLE_DESC, connection, &descriptor))
                    << driver.Records(SQL_HANDLE_DBC, connection);
            }
            ASSERT_EQ(SQL_SUCCESS, driver.SQLSetStmtAttr(statement, SQL_ATTR_APP_ROW_DESC, descriptors[0], 0))
                << driver.Records(SQL_HANDLE_STMT, statement);
            ASSERT_EQ(SQL_SUCCESS, driver.SQLDisconnect(connection)) << driver.Records(SQL_HANDLE_DBC, connection);
            for (SQLHDESC descriptor : descriptors)
            {
                ASSERT_EQ(SQL_INVALID_HANDLE, driver.SQLFreeHandle(SQL_HANDLE_DESC, descriptor));
            }
            ASSERT_EQ(SQL_INVALID_HANDLE, driver.SQLFreeHandle(SQL_HANDLE_STMT, statement));
            ASSERT_TRUE(SQL_SUCCEEDED(driver.SQLDriverConnect(
                connection, nullptr, reinterpret_cast<SQLCHAR*>(&text[0]), SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT)))
                << driver.Records(SQL_HANDLE_DBC, connection);
        }
    };
    EXPECT_EQ("", HeapGrowthOver(cycles, 1000, HeapInUse));
    session.Close();
}

// A disconnect, and a connection pool's reset, while another thread's
// statement executes, held as it is about to wait for the server's first
// answer, the connection held meanwhile: HY010 at once, not after the
// execution, and nothing changes: the statement ends and returns its rows.
// Then the disconnect succeeds.
TEST(DirectDisconnect, ADisconnectBesideAnExecutionIsRefusedAtOnce)
{
    DirectHeldExecution held(Step::WAIT_FOR_FIRST_ANSWER);
    ASSERT_EQ("", held.Open());
    const SQLHDBC connection = held.m_session.m_connection;
    held.Start(Sql::COUNT_REGIONS);
    ASSERT_TRUE(held.m_hold.WaitUntilHeld());
    EXPECT_EQ(SQL_ERROR, held.m_driver.SQLDisconnect(connection));
    EXPECT_EQ("HY010", held.Records(SQL_HANDLE_DBC, connection).substr(0, 5));
    EXPECT_EQ(SQL_ERROR, held.m_driver.SQLSetConnectAttr(connection, SQL_ATTR_RESET_CONNECTION,
        reinterpret_cast<SQLPOINTER>(static_cast<uintptr_t>(SQL_RESET_CONNECTION_YES)), SQL_IS_UINTEGER));
    EXPECT_EQ("HY010", held.Records(SQL_HANDLE_DBC, connection).substr(0, 5));
    held.m_hold.Release();
    EXPECT_EQ(SQL_SUCCESS, held.Result()) << held.Records(SQL_HANDLE_STMT, held.m_statement);
    EXPECT_EQ("8", held.m_session.NextValue(held.m_statement));
    EXPECT_EQ(SQL_SUCCESS, held.m_driver.SQLDisconnect(connection)) << held.Records(SQL_HANDLE_DBC, connection);
    held.m_session.Close();
}
