// The fixture of the tests that call the driver's exported functions in the
// same process, over the test data store: an ODBC 3.80 environment, a
// connected connection and a statement, all made through the exported
// functions; and the records of a handle.
#ifndef KOLVO_TESTS_ODBC_CINTERFACE_CINTERFACETESTSUPPORT_H
#define KOLVO_TESTS_ODBC_CINTERFACE_CINTERFACETESTSUPPORT_H

#include "odbc/connection/ConnectionTestText.h"
#include "odbc/datastore/OdbcTestDataStore.h"

#include <gtest/gtest.h>

#include <sql.h>
#include <sqlext.h>

#include <string>

namespace Kolvo
{
namespace ODBC
{
    class Connection;
    class Statement;
}
}

namespace KolvoTest
{
    class CInterfaceFixture : public testing::Test
    {
    protected:
        void SetUp() override;
        void TearDown() override;

        // "SQLSTATE Key" of each record of the handle, ", " between them;
        // "<no handle>" for a handle the driver does not hold.
        static std::string RecordsOf(SQLSMALLINT in_handleType, SQLHANDLE in_handle);

        Kolvo::ODBC::Connection& ConnectionObject();
        Kolvo::ODBC::Statement& StatementObject();
        OdbcTestConnection& DataStore();

        // A new statement on the connection, freed at tear-down.
        SQLHSTMT NewStatement();

        // Connects the connection to the test data store.
        static SQLRETURN Connect(SQLHDBC in_connection);
        // After a test closed the connection: connected again for the
        // tear-down.
        void Reconnect();

        SQLHENV m_environment = SQL_NULL_HENV;
        SQLHDBC m_connection = SQL_NULL_HDBC;
        SQLHSTMT m_statement = SQL_NULL_HSTMT;
    };
}

#endif
