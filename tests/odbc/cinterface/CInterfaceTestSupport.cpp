/*
 * Builds the chain of environment, connection and statement through the exported ODBC functions,
 * and finds the driver's own objects behind those handles through Driver::GetDriver(). SetUp goes
 * from parent to child and TearDown goes back, starting with a disconnect that must succeed. A
 * test that disconnects by itself therefore has to call Reconnect before it ends.
 */
#include "odbc/cinterface/CInterfaceTestSupport.h"

#include "odbc/cinterface/CInterfaceUtilities.h"
#include "odbc/connection/Connection.h"
#include "odbc/driver/Driver.h"
#include "odbc/statement/Statement.h"

namespace KolvoTest
{
    using namespace Kolvo::ODBC;

    void CInterfaceFixture::SetUp()
    {
        ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &m_environment));
        // ODBC requires the version to be set before a connection is allocated on the environment.
        ASSERT_EQ(SQL_SUCCESS, SQLSetEnvAttr(m_environment, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3_80), 0));
        ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_DBC, m_environment, &m_connection));
        ASSERT_EQ(SQL_SUCCESS, Connect(m_connection));
        ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_STMT, m_connection, &m_statement));
    }

    void CInterfaceFixture::TearDown()
    {
        // Cleared before the disconnect, so that the calls below do not report to an events object
        // that may have ended with the test body.
        OdbcTestHooks::SetDriverEvents(nullptr);
        // Freeing the connection frees its statements.
        EXPECT_EQ(SQL_SUCCESS, SQLDisconnect(m_connection)) << RecordsOf(SQL_HANDLE_DBC, m_connection);
        EXPECT_EQ(SQL_SUCCESS, SQLFreeHandle(SQL_HANDLE_DBC, m_connection));
        EXPECT_EQ(SQL_SUCCESS, SQLFreeHandle(SQL_HANDLE_ENV, m_environment));
    }

    std::string CInterfaceFixture::RecordsOf(SQLSMALLINT in_handleType, SQLHANDLE in_handle)
    {
        // The HandleUse stays in scope while Records reads the diagnostics, and tests false for an
        // unknown handle.
        HandleUse<DiagManager> diagnostics = CInterfaceUtilities::GetDiagManager(Driver::GetDriver(), in_handleType, in_handle);
        return diagnostics ? Records(*diagnostics) : std::string("<no handle>");
    }

    Connection& CInterfaceFixture::ConnectionObject()
    {
        return *Driver::GetDriver()->GetConnection(m_connection);
    }

    Statement& CInterfaceFixture::StatementObject()
    {
        return *Driver::GetDriver()->GetStatement(m_statement);
    }

    OdbcTestConnection& CInterfaceFixture::DataStore()
    {
        return *dynamic_cast<OdbcTestConnection*>(ConnectionObject().GetDSIConnection());
    }

    SQLRETURN CInterfaceFixture::Connect(SQLHDBC in_connection)
    {
        SQLCHAR text[] = "DRIVER={PelloxODBC};UID=user;PWD=secret";
        return SQLDriverConnect(in_connection, nullptr, text, SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
    }

    void CInterfaceFixture::Reconnect()
    {
        ASSERT_EQ(SQL_SUCCESS, Connect(m_connection));
    }

    SQLHSTMT CInterfaceFixture::NewStatement()
    {
        SQLHSTMT statement = SQL_NULL_HSTMT;
        // EXPECT rather than ASSERT, because ASSERT returns without a value and so needs a void
        // function.
        EXPECT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_STMT, m_connection, &statement));
        return statement;
    }
}
