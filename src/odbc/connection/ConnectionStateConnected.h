// What the connected states without statements (C4) and the browse connect
// in progress (C3) share: a second connect is refused, disconnecting reaches
// the data store, and there is no statement to execute or free.
#ifndef KOLVO_ODBC_CONNECTIONSTATECONNECTED_H
#define KOLVO_ODBC_CONNECTIONSTATECONNECTED_H

#include "odbc/connection/ConnectionState.h"

namespace Kolvo
{
namespace ODBC
{
    // ConnectionState4 keeps the refusal of all three connect calls. ConnectionState3 replaces
    // SQLBrowseConnectW, because a browse goes on by repeating that call, and keeps the other two
    // refusals. Allocating handles is not overridden here: ConnectionState3 refuses it, while
    // ConnectionState4 uses what ConnectionState does.
    class ConnectionStateConnected : public ConnectionState
    {
    public:
        // "ConnAlreadyEst".
        SQLRETURN SQLBrowseConnectW(
            Connection* in_connection,
            SQLWCHAR* in_connectionString,
            SQLSMALLINT in_length,
            SQLWCHAR* out_connectionString,
            SQLSMALLINT in_bufferLength,
            SQLSMALLINT* out_length) override;
        // "ConnAlreadyEst", also while a browse is in progress, so the two kinds of connect cannot
        // be mixed.
        SQLRETURN SQLConnectW(
            Connection* in_connection,
            SQLWCHAR* in_dataSourceName,
            SQLSMALLINT in_dataSourceNameLength,
            SQLWCHAR* in_userName,
            SQLSMALLINT in_userNameLength,
            SQLWCHAR* in_authentication,
            SQLSMALLINT in_authenticationLength) override;
        // "ConnAlreadyEst" whatever the driver completion; no dialog is considered.
        SQLRETURN SQLDriverConnectW(
            Connection* in_connection,
            SQLHWND in_windowHandle,
            SQLWCHAR* in_connectionString,
            SQLSMALLINT in_length,
            SQLWCHAR* out_connectionString,
            SQLSMALLINT in_bufferLength,
            SQLSMALLINT* out_length,
            SQLUSMALLINT in_driverCompletion) override;
        // Disconnects the data store and returns SQL_SUCCESS; an exception from the data store is
        // passed on.
        SQLRETURN SQLDisconnect(Connection* in_connection) override;
        // SQL_INVALID_HANDLE.
        SQLRETURN SQLExecute(Connection* in_connection, Statement* in_statement) override;
        // SQL_INVALID_HANDLE as well; the text is not looked at.
        SQLRETURN SQLExecDirectW(Connection* in_connection, Statement* in_statement, SQLWCHAR* in_text, SQLINTEGER in_length) override;
        // Leaves the decision to FreeWithoutStatements, as ConnectionStateAllocated does.
        SQLRETURN SQLFreeHandle(Connection* in_connection, SQLSMALLINT in_handleType, SQLHANDLE in_handle, FreeingCall& io_free) override;
        // "FuncSeqErr".
        SQLRETURN ExecuteCatalogFunction(
            Connection* in_connection,
            Statement* in_statement,
            CatalogFunctionId in_functionId,
            std::vector<Support::Variant>& io_arguments) override;
    };
}
}

#endif
