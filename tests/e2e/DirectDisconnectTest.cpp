// The driver loaded by the process itself, without a driver manager: a
// connection closed and connected again on one handle frees what each of
// its users left allocated, explicit descriptors among it.
#include "DirectDriver.h"
#include "Endpoints.h"
#include "support/HeapInUse.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace KolvoE2E;

// Each cycle connects, allocates a statement and four explicit descriptors
// (one of them the statement's row descriptor) and disconnects: every handle
// of them names nothing afterwards, and the heap holds no more after two
// thousand cycles than after one thousand (the four descriptors of a cycle
// would hold some 5 KiB).
TEST(DirectDisconnect, ExplicitDescriptorsLeftAllocatedGoWithTheDisconnect)
{
    setenv("KOLVOINI", "/dev/null", 1);
    DirectDriver driver;
    ASSERT_TRUE(driver.Load()) << dlerror();
    SQLHENV environment = SQL_NULL_HENV;
    ASSERT_EQ(SQL_SUCCESS, driver.SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &environment));
    ASSERT_EQ(SQL_SUCCESS, driver.SQLSetEnvAttr(environment, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0));
    SQLHDBC connection = SQL_NULL_HDBC;
    ASSERT_EQ(SQL_SUCCESS, driver.SQLAllocHandle(SQL_HANDLE_DBC, environment, &connection));
    std::string text = ConnectionText("PelloxODBC", 0);
    const auto cycles = [&](int in_count) {
        for (int cycle = 0; cycle < in_count; ++cycle)
        {
            ASSERT_TRUE(SQL_SUCCEEDED(driver.SQLDriverConnect(
                connection, nullptr, reinterpret_cast<SQLCHAR*>(&text[0]), SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT)))
                << driver.Records(SQL_HANDLE_DBC, connection);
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
        }
    };
    const int CYCLES = 1000;
    cycles(CYCLES);
    const size_t before = HeapInUse();
    cycles(CYCLES);
    EXPECT_LT(HeapInUse(), before + 64 * 1024) << "from " << before;
    EXPECT_EQ(SQL_SUCCESS, driver.SQLFreeHandle(SQL_HANDLE_DBC, connection));
    EXPECT_EQ(SQL_SUCCESS, driver.SQLFreeHandle(SQL_HANDLE_ENV, environment));
}
