// Connection state C5: connected, statements allocated, no transaction.
#ifndef KOLVO_ODBC_CONNECTIONSTATE5_H
#define KOLVO_ODBC_CONNECTIONSTATE5_H

#include "odbc/connection/ConnectionStateStatement.h"

namespace Kolvo
{
namespace ODBC
{
    class ConnectionState5 : public ConnectionStateStatement
    {
    public:
        // Deletes every statement, then disconnects the data store.
        SQLRETURN SQLDisconnect(Connection* in_connection) override;
        // Commits (0) or rolls back (1) whatever the handle type;
        // "InvalidTransType" for other completion types.
        SQLRETURN SQLEndTran(Connection* in_connection, SQLSMALLINT in_handleType, SQLSMALLINT in_completionType) override;
        // SQL_ATTR_PACKET_SIZE cannot change once connected.
        void SQLSetConnectAttr(Connection* in_connection, SQLINTEGER in_attribute, SQLPOINTER in_value, SQLINTEGER in_length) override;
    };
}
}

#endif
