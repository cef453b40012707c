/*
 * Opens connections: from a data source name with credentials, from a connection string with an
 * optional dialog, or step by step by browsing. All three collect the input in a
 * ConnectionSettings object, let it work out what is still missing, and hand the complete set to
 * the data store's Connect. They differ in what happens when something is missing: fail, prompt,
 * or return SQL_NEED_DATA and keep the settings on the connection. Attribute calls mostly go to
 * the base class, with errors adjusted to a connection that is not open yet.
 */
#include "odbc/connection/ConnectionState2.h"

#include "dsi/interfaces/IConnection.h"
#include "dsi/interfaces/IDriver.h"
#include "dsi/interfaces/IEnvironment.h"
#include "odbc/connection/Connection.h"
#include "odbc/exceptions/NoDataException.h"
#include "odbc/settings/ConnectionSettings.h"
#include "support/AutoPtr.h"
#include "support/Trace.h"

KOLVO_TRACE_FILE("odbc/connection/ConnectionState2");

namespace Kolvo
{
namespace ODBC
{
    using namespace Support;

    namespace
    {
        const char* const CLASS_NAME = "ConnectionState2";

        // Lists the missing settings in the message, so UpdateSettings must have run on them
        // beforehand.
        [[noreturn]] void ThrowMissingSettings(const ConnectionSettings& in_settings)
        {
            KOLVO_THROW(ErrorException(DIAG_UNABLE_TO_ESTABLISH_CONN, ODBC_ERROR, kolvo_wstring(L"UnableToEstConn"),
                std::vector<kolvo_wstring>{ in_settings.GetMissingRequiredSettingsAsString() }));
        }
    }

    SQLRETURN ConnectionState2::SQLConnectW(
        Connection* in_connection,
        SQLWCHAR* in_dataSourceName,
        SQLSMALLINT in_dataSourceNameLength,
        SQLWCHAR* in_userName,
        SQLSMALLINT in_userNameLength,
        SQLWCHAR* in_authentication,
        SQLSMALLINT in_authenticationLength)
    {
        LogEntry(in_connection, CLASS_NAME, "SQLConnectW");
        ConnectionSettings settings(ToWString(in_dataSourceName, in_dataSourceNameLength), ToWString(in_userName, in_userNameLength),
            ToWString(in_authentication, in_authenticationLength), in_connection);
        // UpdateSettings has to come before the test, which looks at the settings it found to be
        // required but unknown. When the driver switches the check off, the data store receives
        // the settings as given and has to judge them itself.
        if (ChecksRequiredSettings())
        {
            settings.UpdateSettings(in_connection);
            if (!settings.IsRequiredUnknownSettingsEmpty())
            {
                ThrowMissingSettings(settings);
            }
        }
        DSI::IConnection* dataStore = in_connection->GetDSIConnection();
        // This entry has no window to show a dialog in, so the data store is told not to prompt.
        // It must know this before Connect starts.
        dataStore->SetAppDialogInfo(false, nullptr);
        dataStore->Connect(settings.RetrieveAllSettings());
        StoreCompletedConnectionString(in_connection, settings);
        return ResultOfConnect(in_connection);
    }

    SQLRETURN ConnectionState2::SQLDriverConnectW(
        Connection* in_connection,
        SQLHWND in_windowHandle,
        SQLWCHAR* in_connectionString,
        SQLSMALLINT in_length,
        SQLWCHAR* out_connectionString,
        SQLSMALLINT in_bufferLength,
        SQLSMALLINT* out_length,
        SQLUSMALLINT in_driverCompletion)
    {
        LogEntry(in_connection, CLASS_NAME, "SQLDriverConnectW");
        if (in_connectionString == nullptr)
        {
            ThrowInternal(L"InvalidConnStr");
        }
        // The four completion values run from 0 to 3 and the argument is unsigned, so one
        // comparison catches every invalid value: 3 is accepted, 4 is refused.
        if (in_driverCompletion > SQL_DRIVER_COMPLETE_REQUIRED)
        {
            ThrowError(DIAG_INVALID_DRIVER_COMPLETION, L"InvalidDriverCompletion");
        }
        ConnectionSettings settings(ToWString(in_connectionString, in_length), in_connection);
        bool prompt = (in_driverCompletion == SQL_DRIVER_PROMPT);
        // SQL_DRIVER_PROMPT skips this check because the dialog opens in any case. The two
        // "complete" modes always check, and SQL_DRIVER_NOPROMPT does so only if the driver asks
        // for it.
        if (!prompt && (in_driverCompletion != SQL_DRIVER_NOPROMPT || ChecksRequiredSettings()))
        {
            settings.UpdateSettings(in_connection);
            if (!settings.IsRequiredUnknownSettingsEmpty())
            {
                if (in_driverCompletion == SQL_DRIVER_NOPROMPT)
                {
                    const kolvo_wstring credentials = settings.GetMissingCredentialsAsString();
                    if (!credentials.IsEmpty())
                    {
                        // PostError only records and does not throw, so the application finds two
                        // errors: this one naming the missing credentials, and the one thrown next
                        // for the missing required settings.
                        in_connection->GetDiagManager().PostError(DIAG_INVALID_AUTH_SPEC, ODBC_ERROR, kolvo_wstring(L"CredentialMissing"),
                            std::vector<kolvo_wstring>{ credentials }, -1, -1);
                    }
                    ThrowMissingSettings(settings);
                }
                // Something is missing and prompting is allowed, so a "complete" mode now turns
                // into a prompt. With nothing missing it connects without showing the dialog.
                prompt = true;
            }
        }
        // The dialog opens only when prompt is set. SQL_NO_DATA ends the call before the output
        // string is written or Connect is tried.
        if (prompt && settings.UpdateSettingsWithDialog(in_connection, in_windowHandle, in_driverCompletion) == SQL_NO_DATA)
        {
            return SQL_NO_DATA;
        }
        bool truncated = false;
        settings.GetResultConnectionString(truncated, out_connectionString, in_bufferLength, out_length);
        StoreCompletedConnectionString(in_connection, settings);
        DSI::IConnection* dataStore = in_connection->GetDSIConnection();
        dataStore->SetAppDialogInfo(in_driverCompletion != SQL_DRIVER_NOPROMPT, in_windowHandle);
        dataStore->Connect(settings.RetrieveAllSettings());
        in_connection->GetDiagManager().SetLocale(dataStore->GetLocale());
        // Truncation concerns only the returned text, not the connection, so it does not stop
        // Connect and is reported afterwards.
        if (truncated)
        {
            PostTruncation(in_connection);
        }
        // Errors are looked at first, so a failed connect with a truncated string gives SQL_ERROR.
        // ResultOfConnect is not used because it cannot express SQL_SUCCESS_WITH_INFO.
        if (in_connection->GetDiagManager().HasError())
        {
            return SQL_ERROR;
        }
        return truncated ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS;
    }

    SQLRETURN ConnectionState2::SQLBrowseConnectW(
        Connection* in_connection,
        SQLWCHAR* in_connectionString,
        SQLSMALLINT in_length,
        SQLWCHAR* out_connectionString,
        SQLSMALLINT in_bufferLength,
        SQLSMALLINT* out_length)
    {
        LogEntry(in_connection, CLASS_NAME, "SQLBrowseConnectW");
        if (in_connectionString == nullptr)
        {
            ThrowInternal(L"InvalidConnStr");
        }
        // Held by pointer, unlike in the other two connect calls, because the object may have to
        // outlive this call and pass to the connection.
        AutoPtr<ConnectionSettings> settings(new ConnectionSettings(ToWString(in_connectionString, in_length), in_connection));
        settings->UpdateSettings(in_connection);
        bool truncated = false;
        // Asks again for what is still needed, keeping the settings for the
        // next call.
        auto needData = [&]() {
            if (truncated)
            {
                PostTruncation(in_connection);
            }
            // Ownership moves to the connection and the local pointer must not be used again, so
            // each caller returns right after this lambda and writes the output string before it.
            in_connection->SetSettings(std::move(settings));
            return static_cast<SQLRETURN>(SQL_NEED_DATA);
        };
        if (in_connection->GetDiagManager().HasRecordWithODBC3xState(SQLState::FromString("01S00")))
        {
            // An attribute of the string was not valid: start again from the
            // data source or driver alone.
            settings->RemoveExceptDSNOrDriver();
            settings->UpdateSettings(in_connection);
            settings->GetResultConnectionString(truncated, out_connectionString, in_bufferLength, out_length);
            return needData();
        }
        // The call on the left fills in truncated before the right side reads it. A truncated
        // string also counts as unfinished: the application has not seen all of it, so no connect
        // is attempted yet.
        if (!settings->GetResultConnectionString(truncated, out_connectionString, in_bufferLength, out_length) || truncated)
        {
            return needData();
        }
        DSI::IConnection* dataStore = in_connection->GetDSIConnection();
        try
        {
            dataStore->SetAppDialogInfo(false, nullptr);
            dataStore->Connect(settings->RetrieveAllSettings());
        }
        catch (ErrorException& e)
        {
            // Only rejected credentials can be put right by another round. Other errors go to the
            // caller, and the AutoPtr discards the settings on the way out.
            if (e.GetStateKey() != DIAG_INVALID_AUTH_SPEC)
            {
                throw;
            }
            // Ask for the credentials again.
            in_connection->GetDiagManager().PostError(e);
            // Both are removed so that the following update counts them as unknown again. The
            // output string is then rebuilt to ask for them, replacing the complete one written
            // before the attempt.
            settings->RemoveUidPwdSettings();
            settings->UpdateSettings(in_connection);
            settings->GetResultConnectionString(truncated, out_connectionString, in_bufferLength, out_length);
            return needData();
        }
        in_connection->GetDiagManager().SetLocale(dataStore->GetLocale());
        StoreCompletedConnectionString(in_connection, *settings);
        return ResultOfConnect(in_connection);
    }

    void ConnectionState2::SQLGetConnectAttr(
        Connection* in_connection, SQLINTEGER in_attribute, SQLPOINTER out_value, SQLINTEGER in_bufferLength, SQLINTEGER* out_length)
    {
        // The base class signals an attribute without a value by NoDataException. For the
        // attributes listed below that passes through unchanged; for others it becomes "connection
        // not open", as their value may exist only once connected.
        try
        {
            ConnectionState::SQLGetConnectAttr(in_connection, in_attribute, out_value, in_bufferLength, out_length);
        }
        catch (const NoDataException&)
        {
            switch (in_attribute)
            {
                case SQL_ATTR_ACCESS_MODE:
                case SQL_ATTR_AUTOCOMMIT:
                case SQL_ATTR_LOGIN_TIMEOUT:
                case SQL_ATTR_TRACE:
                case SQL_ATTR_TRACEFILE:
                case SQL_ATTR_ODBC_CURSORS:
                    throw;
                default:
                    ThrowError(DIAG_CONN_NOT_OPEN, L"NoEstConn");
            }
        }
    }

    void ConnectionState2::SQLSetConnectAttr(Connection* in_connection, SQLINTEGER in_attribute, SQLPOINTER in_value, SQLINTEGER in_length)
    {
        // Translation settings need an open connection, so they are refused before the base class
        // can store them.
        if (in_attribute == SQL_ATTR_TRANSLATE_LIB || in_attribute == SQL_ATTR_TRANSLATE_OPTION)
        {
            ThrowError(DIAG_CONN_NOT_OPEN, L"NoEstConn");
        }
        ConnectionState::SQLSetConnectAttr(in_connection, in_attribute, in_value, in_length);
    }
}
}
