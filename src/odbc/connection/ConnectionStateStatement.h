// What the connected states with statements (C5, C6) share: a second
// connect is refused, and executing a statement or a catalog function first
// makes sure a transaction is open in manual-commit mode.
#ifndef KOLVO_ODBC_CONNECTIONSTATESTATEMENT_H
#define KOLVO_ODBC_CONNECTIONSTATESTATEMENT_H

#include "odbc/connection/ConnectionState.h"

namespace Kolvo
{
namespace ODBC
{
    class ConnectionStateStatement : public ConnectionState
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
        SQLRETURN SQLConnectW(
            Connection* in_connection,
            SQLWCHAR* in_dataSourceName,
            SQLSMALLINT in_dataSourceNameLength,
            SQLWCHAR* in_userName,
            SQLSMALLINT in_userNameLength,
            SQLWCHAR* in_authentication,
            SQLSMALLINT in_authenticationLength) override;
        SQLRETURN SQLDriverConnectW(
            Connection* in_connection,
            SQLHWND in_windowHandle,
            SQLWCHAR* in_connectionString,
            SQLSMALLINT in_length,
            SQLWCHAR* out_connectionString,
            SQLSMALLINT in_bufferLength,
            SQLSMALLINT* out_length,
            SQLUSMALLINT in_driverCompletion) override;
        // SQL_ERROR, with the begin's error on the statement, when no
        // transaction could be opened; statements are told of a transaction
        // that the execution ended.
        SQLRETURN SQLExecute(Connection* in_connection, Statement* in_statement) override;
        SQLRETURN SQLExecDirectW(Connection* in_connection, Statement* in_statement, SQLWCHAR* in_text, SQLINTEGER in_length) override;
        SQLRETURN ExecuteCatalogFunction(
            Connection* in_connection,
            Statement* in_statement,
            CatalogFunctionId in_functionId,
            std::vector<Support::Variant>& io_arguments) override;

    private:
        template <typename Execute>
        SQLRETURN ExecuteInTransaction(Connection* in_connection, Statement* in_statement, const char* in_function, Execute in_execute);
    };
}
}

#endif
