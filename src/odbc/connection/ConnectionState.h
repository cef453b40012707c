// The base of the five connection-state objects C2 to C6: one stateless,
// process-wide object per ODBC connection state, shared by every connection
// and given the connection it works on. An operation hands the work to the
// connection, its statement or the data-store connection, or fails with the
// diagnostic of the state. The driver creates the objects at start-up and
// deletes them at unload; the connection's state manager picks one per entry.
#ifndef KOLVO_ODBC_CONNECTIONSTATE_H
#define KOLVO_ODBC_CONNECTIONSTATE_H

#include "odbc/catalog/CatalogFunctionId.h"
#include "support/DiagState.h"
#include "support/Variant.h"

#include <sql.h>
#include <sqlext.h>

#include <vector>

namespace Kolvo
{
namespace ODBC
{
    class Connection;
    class ConnectionSettings;
    class Statement;
    struct FreeingCall;

    class ConnectionState
    {
    public:
        ConnectionState() = default;

        ConnectionState(const ConnectionState&) = delete;
        ConnectionState& operator=(const ConnectionState&) = delete;

        // A statement (registered with the driver) or an explicit
        // application descriptor; "AllocNonStmtDescInConn" for other types.
        virtual SQLRETURN SQLAllocHandle(
            Connection* in_connection, SQLSMALLINT in_handleType, SQLHANDLE in_inputHandle, SQLHANDLE* out_handle);
        virtual SQLRETURN SQLBrowseConnectW(
            Connection* in_connection,
            SQLWCHAR* in_connectionString,
            SQLSMALLINT in_length,
            SQLWCHAR* out_connectionString,
            SQLSMALLINT in_bufferLength,
            SQLSMALLINT* out_length) = 0;
        // Asks the data store to cancel when a cancelable entry is running.
        virtual SQLRETURN SQLCancelHandle(Connection* in_connection);
        virtual SQLRETURN SQLConnectW(
            Connection* in_connection,
            SQLWCHAR* in_dataSourceName,
            SQLSMALLINT in_dataSourceNameLength,
            SQLWCHAR* in_userName,
            SQLSMALLINT in_userNameLength,
            SQLWCHAR* in_authentication,
            SQLSMALLINT in_authenticationLength) = 0;
        virtual SQLRETURN SQLDisconnect(Connection* in_connection) = 0;
        virtual SQLRETURN SQLDriverConnectW(
            Connection* in_connection,
            SQLHWND in_windowHandle,
            SQLWCHAR* in_connectionString,
            SQLSMALLINT in_length,
            SQLWCHAR* out_connectionString,
            SQLSMALLINT in_bufferLength,
            SQLSMALLINT* out_length,
            SQLUSMALLINT in_driverCompletion) = 0;
        // Nothing to end.
        virtual SQLRETURN SQLEndTran(Connection* in_connection, SQLSMALLINT in_handleType, SQLSMALLINT in_completionType);
        // The statement's own execution.
        virtual SQLRETURN SQLExecute(Connection* in_connection, Statement* in_statement);
        virtual SQLRETURN SQLExecDirectW(Connection* in_connection, Statement* in_statement, SQLWCHAR* in_text, SQLINTEGER in_length);
        // io_free: the freeing call, passed on to the connection's deletion.
        virtual SQLRETURN SQLFreeHandle(Connection* in_connection, SQLSMALLINT in_handleType, SQLHANDLE in_handle, FreeingCall& io_free);
        virtual SQLRETURN SQLGetFunctions(Connection* in_connection, SQLUSMALLINT in_functionId, SQLUSMALLINT* out_supported);
        // "GetInfoPropNotFound" (HY096) for a type nothing answers.
        virtual void SQLGetInfoW(
            Connection* in_connection, SQLUSMALLINT in_infoType, SQLPOINTER out_value, SQLSMALLINT in_bufferLength, SQLSMALLINT* out_length);
        virtual void SQLNativeSqlW(
            Connection* in_connection,
            SQLWCHAR* in_text,
            SQLINTEGER in_length,
            SQLWCHAR* out_text,
            SQLINTEGER in_bufferLength,
            SQLINTEGER* out_length);
        virtual void SQLGetConnectAttr(
            Connection* in_connection, SQLINTEGER in_attribute, SQLPOINTER out_value, SQLINTEGER in_bufferLength, SQLINTEGER* out_length);
        virtual void SQLSetConnectAttr(Connection* in_connection, SQLINTEGER in_attribute, SQLPOINTER in_value, SQLINTEGER in_length);
        virtual SQLRETURN ExecuteCatalogFunction(
            Connection* in_connection,
            Statement* in_statement,
            CatalogFunctionId in_functionId,
            std::vector<Support::Variant>& io_arguments) = 0;
        virtual ~ConnectionState() {}

    protected:
        // The TRACE line of an operation that is not a bare error.
        static void LogEntry(Connection* in_connection, const char* in_className, const char* in_function);

        // The allocation and release of states without a connected data
        // store: no statement or descriptor can be allocated, a descriptor
        // can still be freed, a statement cannot.
        static SQLRETURN RefuseAllocation(SQLSMALLINT in_handleType);
        SQLRETURN FreeWithoutStatements(Connection* in_connection, SQLSMALLINT in_handleType, SQLHANDLE in_handle, FreeingCall& io_free);

        // The connect operations' shared steps.
        static Support::kolvo_wstring ToWString(const SQLWCHAR* in_text, SQLSMALLINT in_length);
        // Driver property 34: missing settings are looked for even without
        // prompting.
        static bool ChecksRequiredSettings();
        // The completed connection string into the data store's property,
        // where it stays out of every attribute and log line.
        static void StoreCompletedConnectionString(Connection* in_connection, const ConnectionSettings& in_settings);
        static void PostTruncation(Connection* in_connection);
        static SQLRETURN ResultOfConnect(Connection* in_connection);

        // The errors of the states, all of the ODBC component.
        [[noreturn]] static void ThrowError(Support::DiagState in_state, const wchar_t* in_key);
        [[noreturn]] static void ThrowInternal(const wchar_t* in_key);
    };
}
}

#endif
