/*
 * Carries on a browse connect that has already begun. Each call merges the string it receives into
 * the settings kept on the connection, writes out the resulting connection string and returns
 * SQL_NEED_DATA while something is still missing. Once nothing is, it connects the data store,
 * stores the completed string and drops the settings. The other entries defined here are refused.
 */
#include "odbc/connection/ConnectionState3.h"

#include "dsi/interfaces/IConnection.h"
#include "odbc/connection/Connection.h"
#include "odbc/settings/ConnectionSettings.h"
#include "support/AutoPtr.h"
#include "support/ErrorException.h"
#include "support/Trace.h"

KOLVO_TRACE_FILE("odbc/connection/ConnectionState3");

namespace Kolvo
{
namespace ODBC
{
    using namespace Support;

    SQLRETURN ConnectionState3::SQLAllocHandle(Connection*, SQLSMALLINT in_handleType, SQLHANDLE, SQLHANDLE*)
    {
        return RefuseAllocation(in_handleType);
    }

    SQLRETURN ConnectionState3::SQLBrowseConnectW(
        Connection* in_connection,
        SQLWCHAR* in_connectionString,
        SQLSMALLINT in_length,
        SQLWCHAR* out_connectionString,
        SQLSMALLINT in_bufferLength,
        SQLSMALLINT* out_length)
    {
        LogEntry(in_connection, "ConnectionState3", "SQLBrowseConnectW");
        const kolvo_wstring text = ToWString(in_connectionString, in_length);
        ConnectionSettings* settings = in_connection->GetSettings();
        if (settings == nullptr)
        {
            ThrowInternal(L"InvalidConnStr");
        }
        // Taken before the settings are touched, because both catch blocks copy it back. The
        // SQL_NEED_DATA returns inside the try block do not, so settings merged by such a call are
        // still there for the next one.
        AutoPtr<ConnectionSettings> backup = settings->Clone();
        bool truncated = false;
        bool connecting = false;
        try
        {
            if (!settings->AddAdditionalSettings(in_connection, text))
            {
                settings->GetResultConnectionString(truncated, out_connectionString, in_bufferLength, out_length);
                return SQL_NEED_DATA;
            }
            settings->UpdateSettings(in_connection);
            if (!settings->GetResultConnectionString(truncated, out_connectionString, in_bufferLength, out_length))
            {
                if (truncated)
                {
                    PostTruncation(in_connection);
                }
                return SQL_NEED_DATA;
            }
            DSI::IConnection* dataStore = in_connection->GetDSIConnection();
            dataStore->SetAppDialogInfo(false, nullptr);
            // Set only now, so that the catch block can tell a failure of the connect step from
            // one raised while the settings were merged. Only the former can become another
            // SQL_NEED_DATA.
            connecting = true;
            dataStore->Connect(settings->RetrieveAllSettings());
        }
        catch (ErrorException& e)
        {
            // A failed call leaves the browse where it was before it.
            *settings = *backup;
            // A rejected login during the connect step keeps the browse going: the string is
            // rebuilt from the restored settings, the error is posted and the application may try
            // again. Any other error is rethrown.
            if (!connecting || e.GetStateKey() != DIAG_INVALID_AUTH_SPEC)
            {
                throw;
            }
            settings->GetResultConnectionString(truncated, out_connectionString, in_bufferLength, out_length);
            in_connection->GetDiagManager().PostError(e);
            if (truncated)
            {
                PostTruncation(in_connection);
            }
            return SQL_NEED_DATA;
        }
        catch (...)
        {
            *settings = *backup;
            throw;
        }
        // Must come before SetSettings, which makes the connection give up the object this pointer
        // refers to.
        StoreCompletedConnectionString(in_connection, *settings);
        // The browse is complete; its settings are not needed any more.
        in_connection->SetSettings(AutoPtr<ConnectionSettings>());
        if (truncated)
        {
            PostTruncation(in_connection);
            return SQL_SUCCESS_WITH_INFO;
        }
        return ResultOfConnect(in_connection);
    }

    SQLRETURN ConnectionState3::SQLGetFunctions(Connection*, SQLUSMALLINT, SQLUSMALLINT*)
    {
        ThrowError(DIAG_FUNC_SQNCE_ERR, L"FuncSeqErr");
    }

    void ConnectionState3::SQLNativeSqlW(Connection*, SQLWCHAR*, SQLINTEGER, SQLWCHAR*, SQLINTEGER, SQLINTEGER*)
    {
        ThrowError(DIAG_CONN_NOT_OPEN, L"NoEstConn");
    }

    void ConnectionState3::SQLGetConnectAttr(Connection*, SQLINTEGER, SQLPOINTER, SQLINTEGER, SQLINTEGER*)
    {
        ThrowError(DIAG_FUNC_SQNCE_ERR, L"FuncSeqErr");
    }

    void ConnectionState3::SQLSetConnectAttr(Connection*, SQLINTEGER, SQLPOINTER, SQLINTEGER)
    {
        ThrowError(DIAG_FUNC_SQNCE_ERR, L"FuncSeqErr");
    }
}
}
