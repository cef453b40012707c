#include "odbc/connection/ConnectionTestSupport.h"

#include "odbc/OdbcTestSupport.h"

#include "dsi/DSIDriverSingleton.h"
#include "dsi/TestSettings.h"
#include "odbc/attributes/EnvironmentAttributes.h"
#include "odbc/connection/ConnectionState2.h"
#include "odbc/connection/ConnectionState3.h"
#include "odbc/connection/ConnectionState4.h"
#include "odbc/connection/ConnectionState5.h"
#include "odbc/connection/ConnectionState6.h"
#include "odbc/statement/Statement.h"
#include "platform/KolvoSettingReader.h"
#include "platform/TempDirectory.h"
#include "support/SingletonWrapperT.h"

#include <sqlext.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

namespace KolvoTest
{
    using namespace Kolvo::ODBC;
    using namespace Kolvo::Support;

    namespace
    {
        // Native error code to message key, from the message files beside
        // the binary.
        const std::map<int, std::string>& KeysByCode()
        {
            static const std::map<int, std::string> keys = [] {
                std::map<int, std::string> result;
                const std::regex entry("Key=\"([A-Za-z0-9_]+)\" NativeErrorCode=\"([0-9]+)\"");
                for (const char* file : { "ODBCMessages.xml", "QMMessages.xml", "SQLEngineMessages.xml" })
                {
                    std::ifstream stream(TestBinaryDirectory() + "en-US/" + file);
                    std::stringstream text;
                    text << stream.rdbuf();
                    const std::string content = text.str();
                    for (std::sregex_iterator it(content.begin(), content.end(), entry), end; it != end; ++it)
                    {
                        result.emplace(std::stoi((*it)[2].str()), (*it)[1].str());
                    }
                }
                return result;
            }();
            return keys;
        }

        template <typename Visit>
        void ForEachRecord(DiagManager& io_diagnostics, Visit in_visit)
        {
            for (int16_t record = 1;; ++record)
            {
                std::vector<unsigned char> state = SqlWcharBuffer(6);
                std::vector<unsigned char> text = SqlWcharBuffer(1024);
                SQLINTEGER native = 0;
                if (io_diagnostics.SQLGetDiagRecW(record, state.data(), &native, text.data(), 1024, nullptr) != SQL_SUCCESS)
                {
                    return;
                }
                in_visit(ReadSqlWchar(state.data()), native, ReadSqlWchar(text.data()));
            }
        }
    }

    WideText::WideText(const std::string& in_utf8) : m_bytes(ToSqlWchar(in_utf8))
    {
    }

    WideBuffer::WideBuffer(size_t in_units) : m_bytes(SqlWcharBuffer(in_units)), m_units(static_cast<SQLSMALLINT>(in_units))
    {
    }

    std::string WideBuffer::Text() const
    {
        return ReadSqlWchar(m_bytes.data());
    }

    std::string Records(DiagManager& io_diagnostics)
    {
        std::string text;
        ForEachRecord(io_diagnostics, [&text](const std::string& in_state, SQLINTEGER in_native, const std::string&) {
            std::map<int, std::string>::const_iterator key = KeysByCode().find(in_native);
            text += (text.empty() ? "" : ", ") + in_state + " " + (key == KeysByCode().end() ? std::to_string(in_native) : key->second);
        });
        return text;
    }

    std::string MessageTexts(DiagManager& io_diagnostics)
    {
        std::string text;
        ForEachRecord(io_diagnostics, [&text](const std::string&, SQLINTEGER, const std::string& in_message) {
            text += (text.empty() ? "" : "\n") + in_message;
        });
        return text;
    }

    void UseDataSources(const std::string& in_odbcIni)
    {
        static TempDirectory directory;
        const std::string odbcIni = directory.Write("odbc.ini", in_odbcIni);
        directory.Write("odbcinst.ini", "[PelloxODBC]\nDriver=/nowhere/libPelloxODBC64.so\n");
        setenv("ODBCINI", odbcIni.c_str(), 1);
        setenv("ODBCSYSINI", directory.Path().c_str(), 1);
        setenv("ODBCINSTINI", (directory / "odbcinst.ini").c_str(), 1);
        setenv("HOME", directory.Path().c_str(), 1);
    }

    ConnectionSetting* Asked(ConnectionSettingStatus in_status, const std::string& in_label, const std::vector<std::string>& in_values)
    {
        ConnectionSetting* setting = new ConnectionSetting(in_status);
        setting->SetLabel(kolvo_wstring(in_label));
        for (const std::string& value : in_values)
        {
            setting->InsertValue(Variant(kolvo_wstring(value)));
        }
        return setting;
    }

    void ConnectionFixture::SetUp()
    {
        m_driver = Driver::GetDriver();
        ASSERT_TRUE(m_driver->IsInitialized());
        ASSERT_EQ(SQL_SUCCESS, m_driver->CreateEnvironment(&m_environmentHandle));
        m_environment = m_driver->GetEnvironment(m_environmentHandle);
        ASSERT_EQ(SQL_SUCCESS, m_environment->SQLSetEnvAttr(SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3_80), 0));
        TakeLogLines();
    }

    void ConnectionFixture::TearDown()
    {
        OdbcTestHooks::Events() = nullptr;
        OdbcTestHooks::TransactionEnd() = nullptr;
        for (SQLHANDLE handle : m_connections)
        {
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
        return *dynamic_cast<OdbcTestConnection*>(in_connection.GetDSIConnection());
    }

    int ConnectionFixture::StateOf(Connection& in_connection)
    {
        ConnectionState* state = in_connection.GetStateManager().GetCurrentState();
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
        WideText text(in_text);
        return in_connection->SQLDriverConnectW(nullptr, text.Get(), SQL_NTS, out_buffer == nullptr ? nullptr : out_buffer->Get(),
            out_buffer == nullptr ? 0 : out_buffer->Units(), out_length, in_completion);
    }

    SQLRETURN ConnectionFixture::Browse(Connection* in_connection, const std::string& in_text, WideBuffer* out_buffer, SQLSMALLINT* out_length)
    {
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

    Connection* ConnectionFixture::InState(int in_state)
    {
        Connection* connection = NewConnection();
        OdbcTestConnection& dataStore = DataStore(*connection);
        dataStore.SetTransactionSupport(true, true);
        if (in_state == 3)
        {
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
            EXPECT_EQ(SQL_SUCCESS, connection->SQLSetConnectAttr(SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0));
            // The execution itself fails (no data engine), after the begin.
            connection->SQLExecute(m_statement);
        }
        EXPECT_EQ(in_state, StateOf(*connection));
        connection->GetDiagManager().Clear();
        TakeLogLines();
        return connection;
    }

    std::vector<std::string> ConnectionFixture::TakeLogLines()
    {
        TestLog& log = dynamic_cast<OdbcTestDriver*>(Kolvo::DSI::DSIDriverSingleton::GetDSIDriver())->GetTestLog();
        std::vector<std::string> lines = log.GetLines();
        log.Clear();
        return lines;
    }
}
