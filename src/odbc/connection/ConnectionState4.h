// Connection state C4: connected, no statement.
#ifndef KOLVO_ODBC_CONNECTIONSTATE4_H
#define KOLVO_ODBC_CONNECTIONSTATE4_H

#include "odbc/connection/ConnectionStateConnected.h"

namespace Kolvo
{
namespace ODBC
{
    class ConnectionState4 : public ConnectionStateConnected
    {
    public:
        // SQL_ATTR_PACKET_SIZE cannot change once connected.
        void SQLSetConnectAttr(Connection* in_connection, SQLINTEGER in_attribute, SQLPOINTER in_value, SQLINTEGER in_length) override;
    };
}
}

#endif
