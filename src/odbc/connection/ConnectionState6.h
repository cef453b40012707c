// Connection state C6: connected with a transaction in progress, or in
// auto-commit mode with a cursor open.
#ifndef KOLVO_ODBC_CONNECTIONSTATE6_H
#define KOLVO_ODBC_CONNECTIONSTATE6_H

#include "odbc/connection/ConnectionStateStatement.h"

namespace Kolvo
{
namespace ODBC
{
    class ConnectionState6 : public ConnectionStateStatement
    {
    public:
        // "InvalidTransState" (25000): a transaction begun once the
        // disconnect had decided (see Connection::SQLDisconnect).
        SQLRETURN SQLDisconnect(Connection* in_connection) override;
        // On the connection a failed commit or rollback gives SQL_ERROR with
        // nothing posted; on the environment it leaves the call.
        SQLRETURN SQLEndTran(Connection* in_connection, SQLSMALLINT in_handleType, SQLSMALLINT in_completionType) override;
        // Auto-commit switched on commits first; SQL_ATTR_TXN_ISOLATION and
        // SQL_ATTR_PACKET_SIZE cannot change now.
        void SQLSetConnectAttr(Connection* in_connection, SQLINTEGER in_attribute, SQLPOINTER in_value, SQLINTEGER in_length) override;
    };
}
}

#endif
