/*
 * Ends a connection that has statements but no transaction, and handles transaction and attribute
 * calls on it. Errors raised by the connection or the data store are not caught here, so they
 * reach the caller.
 */
#include "odbc/connection/ConnectionState5.h"

#include "dsi/interfaces/IConnection.h"
#include "odbc/connection/Connection.h"

namespace Kolvo
{
namespace ODBC
{
    using namespace Support;

    SQLRETURN ConnectionState5::SQLDisconnect(Connection* in_connection)
    {
        LogEntry(in_connection, "ConnectionState5", "SQLDisconnect");
        // Statements go first, while the data store is still connected. If deleting them throws,
        // Disconnect is not reached.
        in_connection->DeleteAllStatements();
        in_connection->GetDSIConnection()->Disconnect();
        return SQL_SUCCESS;
    }

    SQLRETURN ConnectionState5::SQLEndTran(Connection* in_connection, SQLSMALLINT /* in_handleType */, SQLSMALLINT in_completionType)
    {
        LogEntry(in_connection, "ConnectionState5", "SQLEndTran");
        if (in_completionType == SQL_ROLLBACK)
        {
            in_connection->RollbackAllTransactions(false);
        }
        else if (in_completionType == SQL_COMMIT)
        {
            in_connection->CommitAllTransactions(false);
        }
        else
        {
            // Reached before anything was committed or rolled back, so a bad completion type
            // leaves the transactions as they were.
            ThrowError(DIAG_INVALID_TRANSACTION_OPCODE, L"InvalidTransType");
        }
        return SQL_SUCCESS;
    }

    void ConnectionState5::SQLSetConnectAttr(Connection* in_connection, SQLINTEGER in_attribute, SQLPOINTER in_value, SQLINTEGER in_length)
    {
        if (in_attribute == SQL_ATTR_PACKET_SIZE)
        {
            ThrowError(DIAG_ATTR_CANT_BE_SET_NOW, L"AttrCantBeSetNow");
        }
        ConnectionState::SQLSetConnectAttr(in_connection, in_attribute, in_value, in_length);
    }
}
}
