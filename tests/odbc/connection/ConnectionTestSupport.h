// The fixture of the connection tests over the test data store: a driver, an
// environment and connections, brought into any connection state.
#ifndef KOLVO_TESTS_ODBC_CONNECTION_CONNECTIONTESTSUPPORT_H
#define KOLVO_TESTS_ODBC_CONNECTION_CONNECTIONTESTSUPPORT_H

#include "odbc/connection/ConnectionTestText.h"
#include "odbc/datastore/OdbcTestDataStore.h"

#include "odbc/connection/Connection.h"
#include "odbc/diagnostics/DiagManager.h"
#include "odbc/driver/Driver.h"
#include "odbc/environment/Environment.h"

#include <gtest/gtest.h>

#include <sql.h>

#include <string>
#include <vector>

namespace KolvoTest
{
    class ConnectionFixture : public testing::Test
    {
    protected:
        void SetUp() override;
        void TearDown() override;

        // A new connection, allocated on the environment.
        Kolvo::ODBC::Connection* NewConnection();
        // A connection in the state: 2 allocated, 3 browse connect in
        // progress, 4 connected, 5 with a statement (m_statement), 6 with a
        // transaction begun by executing it in manual-commit mode.
        Kolvo::ODBC::Connection* InState(int in_state);

        static OdbcTestConnection& DataStore(Kolvo::ODBC::Connection& in_connection);
        // The state the connection's state manager picks, 2 to 6.
        static int StateOf(Kolvo::ODBC::Connection& in_connection);

        SQLRETURN DriverConnect(
            Kolvo::ODBC::Connection* in_connection,
            const std::string& in_text,
            SQLUSMALLINT in_completion = SQL_DRIVER_NOPROMPT,
            WideBuffer* out_buffer = nullptr,
            SQLSMALLINT* out_length = nullptr);
        SQLRETURN Browse(Kolvo::ODBC::Connection* in_connection, const std::string& in_text, WideBuffer* out_buffer, SQLSMALLINT* out_length);
        // A statement allocated on the connection.
        Kolvo::ODBC::Statement* AllocateStatement(Kolvo::ODBC::Connection* in_connection, SQLHANDLE* out_handle = nullptr);

        // The driver's log lines since the last call.
        std::vector<std::string> TakeLogLines();

        Kolvo::ODBC::Driver* m_driver = nullptr;
        void* m_environmentHandle = nullptr;
        Kolvo::ODBC::Environment* m_environment = nullptr;
        std::vector<SQLHANDLE> m_connections;
        Kolvo::ODBC::Statement* m_statement = nullptr;
    };
}

#endif
