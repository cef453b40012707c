// One environment (ODBC 3), one connection to the data source "pellox" of
// the test environment and one statement on it, through the driver manager
// of DriverManager.h.
#ifndef KOLVO_TESTS_E2E_DRIVERMANAGERFIXTURE_H
#define KOLVO_TESTS_E2E_DRIVERMANAGERFIXTURE_H

#include "DriverManager.h"

#include <gtest/gtest.h>

namespace KolvoE2E
{
    // Gives each test its own environment, connection and statement handles, while the manager
    // behind DriverManager::Get() is shared by the whole process. SetUp stops at its first failed
    // step, and the test body is then skipped; TearDown releases the handles in reverse order. A
    // test may free or replace the statement, but must leave m_connection connected and
    // m_statement either live or SQL_NULL_HSTMT.
    class DriverManagerFixture : public testing::Test
    {
    protected:
        void SetUp() override
        {
            DriverManager& dm = DriverManager::Get();
            // The function pointers stay null when the library did not load, so this comes before
            // the first call through them.
            ASSERT_NE(nullptr, dm.m_library) << dlerror();
            ASSERT_EQ(SQL_SUCCESS, dm.SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &m_environment));
            // The version must be set before a connection can be allocated on the environment.
            ASSERT_EQ(SQL_SUCCESS, dm.SQLSetEnvAttr(m_environment, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0));
            ASSERT_EQ(SQL_SUCCESS, dm.SQLAllocHandle(SQL_HANDLE_DBC, m_environment, &m_connection));
            SQLCHAR text[] = "DSN=pellox";
            SQLCHAR completed[512] = {};
            SQLSMALLINT length = 0;
            const SQLRETURN result =
                dm.SQLDriverConnect(m_connection, nullptr, text, SQL_NTS, completed, sizeof(completed), &length, SQL_DRIVER_NOPROMPT);
            ASSERT_TRUE(SQL_SUCCEEDED(result)) << Records(SQL_HANDLE_DBC, m_connection);
            m_completed = reinterpret_cast<char*>(completed);
            ASSERT_EQ(SQL_SUCCESS, dm.SQLAllocHandle(SQL_HANDLE_STMT, m_connection, &m_statement));
        }

        void TearDown() override
        {
            DriverManager& dm = DriverManager::Get();
            // Null after a test freed the statement, or lost it to a disconnect, and allocated no
            // other.
            if (m_statement != SQL_NULL_HSTMT)
            {
                EXPECT_EQ(SQL_SUCCESS, dm.SQLFreeHandle(SQL_HANDLE_STMT, m_statement)) << Records(SQL_HANDLE_STMT, m_statement);
            }
            // EXPECT rather than ASSERT, so a failed step does not keep the later handles from
            // being freed.
            EXPECT_EQ(SQL_SUCCESS, dm.SQLDisconnect(m_connection));
            EXPECT_EQ(SQL_SUCCESS, dm.SQLFreeHandle(SQL_HANDLE_DBC, m_connection));
            EXPECT_EQ(SQL_SUCCESS, dm.SQLFreeHandle(SQL_HANDLE_ENV, m_environment));
        }

        SQLHENV m_environment = SQL_NULL_HENV;
        SQLHDBC m_connection = SQL_NULL_HDBC;
        SQLHSTMT m_statement = SQL_NULL_HSTMT;
        std::string m_completed;
    };
}

#endif
