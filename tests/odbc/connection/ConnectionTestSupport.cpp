/*
 * Brings a driver, an environment and connections into a known ODBC connection state for each
 * test, and takes them down again. SetUp must run first, since every helper goes through the
 * driver and environment it stores. NewConnection records each handle so that TearDown can free
 * what is left, and InState builds on the other helpers, driving a fresh connection with real ODBC
 * calls until StateOf confirms the state asked for. The log lines and hooks belong to the
 * process-wide driver, so they are emptied between uses to keep one test from seeing another's.
 */
#include "odbc/connection/ConnectionTestSupport.h"

#include "odbc/OdbcTestSupport.h"

#include "dsi/DSIDriverSingleton.h"
#include "odbc/attributes/EnvironmentAttributes.h"
#include "odbc/connection/ConnectionState2.h"
#include "odbc/connection/ConnectionState3.h"
#include "odbc/connection/ConnectionState4.h"
#include "odbc/connection/ConnectionState5.h"
#include "odbc/connection/ConnectionState6.h"
#include "odbc/statement/Statement.h"
#include "support/SingletonWrapperT.h"

#include <sqlext.h>

namespace KolvoTest
{
    using namespace Kolvo::ODBC;
    using namespace Kolvo::Support;

    void ConnectionFixture::SetUp()
    {
        m_driver = Driver::GetDriver();
        ASSERT_TRUE(m_driver->IsInitialized());
        ASSERT_EQ(SQL_SUCCESS, m_driver->CreateEnvironment(&m_environmentHandle));
        m_environment = m_driver->GetEnvironment(m_environmentHandle);
        // ODBC wants the version declared before a connection is allocated on the environment. The
        // attribute is an integer, so its value travels in the pointer argument itself.
        ASSERT_EQ(SQL_SUCCESS, m_environment->SQLSetEnvAttr(SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3_80), 0));
        // Drops the lines logged during start-up, so the first TakeLogLines of a test returns only
        // what the test caused.
        TakeLogLines();
    }

    void ConnectionFixture::TearDown()
    {
        // The hooks are process-wide and may capture locals of a test body that has already
        // returned. They are cleared before the handles are freed, because deleting a connection
        // tells the Events hook.
        OdbcTestHooks::Events() = nullptr;
        OdbcTestHooks::TransactionEnd() = nullptr;
        for (SQLHANDLE handle : m_connections)
        {
            // A handle the driver no longer knows, such as one the test freed itself, is skipped.
            if (m_driver->GetConnection(handle) != nullptr)
            {
                m_environment->SQLFreeHandle(SQL_HANDLE_DBC, handle);
            }
        }
        EXPECT_EQ(SQL_SUCCESS, m_driver->FreeEnvironment(m_environmentHandle));
    }

    Connection* ConnectionFixture::NewConnection()
    {
        SQLHANDLE handle = nullptr;
        EXPECT_EQ(SQL_SUCCESS, m_environment->SQLAllocHandle(SQL_HANDLE_DBC, m_environmentHandle, &handle));
        m_connections.push_back(handle);
        return m_driver->GetConnection(handle);
    }

    OdbcTestConnection& ConnectionFixture::DataStore(Connection& in_connection)
    {
        // Works only over the test data store, whose environment creates its connections as
        // OdbcTestConnection.
        return *dynamic_cast<OdbcTestConnection*>(in_connection.GetDSIConnection());
    }

    int ConnectionFixture::StateOf(Connection& in_connection)
    {
        ConnectionState* state = in_connection.GetStateManager().GetCurrentState();
        // States are singletons, so comparing addresses identifies them. The array starts at state
        // 2, hence index 2 holds ConnectionState4 and gives 2 + 2 = 4; a state outside the array
        // gives 0.
        const ConnectionState* const states[] = { SingletonWrapperT<ConnectionState2>::s_instance,
            SingletonWrapperT<ConnectionState3>::s_instance, SingletonWrapperT<ConnectionState4>::s_instance,
            SingletonWrapperT<ConnectionState5>::s_instance, SingletonWrapperT<ConnectionState6>::s_instance };
        for (int i = 0; i < 5; ++i)
        {
            if (states[i] == state)
            {
                return i + 2;
            }
        }
        return 0;
    }

    SQLRETURN ConnectionFixture::DriverConnect(
        Connection* in_connection, const std::string& in_text, SQLUSMALLINT in_completion, WideBuffer* out_buffer, SQLSMALLINT* out_length)
    {
        // Must stay a local for the whole call, since Get returns a pointer into its own bytes.
        // Without an output buffer the call receives a null pointer and length 0.
        WideText text(in_text);
        return in_connection->SQLDriverConnectW(nullptr, text.Get(), SQL_NTS, out_buffer == nullptr ? nullptr : out_buffer->Get(),
            out_buffer == nullptr ? 0 : out_buffer->Units(), out_length, in_completion);
    }

    SQLRETURN ConnectionFixture::Browse(Connection* in_connection, const std::string& in_text, WideBuffer* out_buffer, SQLSMALLINT* out_length)
    {
        // Unlike DriverConnect, this needs a real out_buffer, which is dereferenced without a null
        // check.
        WideText text(in_text);
        return in_connection->SQLBrowseConnectW(text.Get(), SQL_NTS, out_buffer->Get(), out_buffer->Units(), out_length);
    }

    Statement* ConnectionFixture::AllocateStatement(Connection* in_connection, SQLHANDLE* out_handle)
    {
        SQLHANDLE handle = nullptr;
        EXPECT_EQ(SQL_SUCCESS, in_connection->SQLAllocHandle(SQL_HANDLE_STMT, nullptr, &handle));
        if (out_handle != nullptr)
        {
            *out_handle = handle;
        }
        return m_driver->GetStatement(handle);
    }

    // The steps add up: 4 connects, 5 connects and allocates a statement, 6 does both and then
    // begins a transaction. State 3 stands apart, as its browse is left unfinished, and 2 needs no
    // step beyond the allocation.
    Connection* ConnectionFixture::InState(int in_state)
    {
        Connection* connection = NewConnection();
        OdbcTestConnection& dataStore = DataStore(*connection);
        dataStore.SetTransactionSupport(true, true);
        if (in_state == 3)
        {
            // Asks for UID for as long as the request lacks it. The browse text holds only DRIVER,
            // so the connect stops at SQL_NEED_DATA, which is state 3; a later browse that
            // supplies UID is asked for nothing more by this hook.
            dataStore.Hooks().m_update = [](const Kolvo::DSI::DSIConnSettingRequestMap& in_request,
                                             Kolvo::DSI::DSIConnSettingResponseMap& out_response) {
                if (in_request.find(kolvo_wstring(L"UID")) == in_request.end())
                {
                    out_response[kolvo_wstring(L"UID")] = Asked(SETTING_REQUIRED, "UID", { "?" });
                }
            };
            WideBuffer buffer(256);
            EXPECT_EQ(SQL_NEED_DATA, Browse(connection, "DRIVER={Test}", &buffer, nullptr));
        }
        if (in_state >= 4)
        {
            EXPECT_EQ(SQL_SUCCESS, DriverConnect(connection, "DRIVER={Test}"));
        }
        if (in_state >= 5)
        {
            m_statement = AllocateStatement(connection);
        }
        if (in_state == 6)
        {
            // With autocommit off, executing a statement is what begins the transaction, so this
            // has to come before SQLExecute.
            EXPECT_EQ(SQL_SUCCESS, connection->SQLSetConnectAttr(SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0));
            // The execution itself fails (no data engine), after the begin.
            connection->SQLExecute(m_statement);
        }
        EXPECT_EQ(in_state, StateOf(*connection));
        // Clears the diagnostics and log lines left by the steps above, among them those of the
        // failed execution, so the test starts with neither.
        connection->GetDiagManager().Clear();
        TakeLogLines();
        return connection;
    }

    std::vector<std::string> ConnectionFixture::TakeLogLines()
    {
        // The lines are copied out before the log is cleared, so each line is returned by one call
        // only.
        TestLog& log = dynamic_cast<OdbcTestDriver*>(Kolvo::DSI::DSIDriverSingleton::GetDSIDriver())->GetTestLog();
        std::vector<std::string> lines = log.GetLines();
        log.Clear();
        return lines;
    }
}
