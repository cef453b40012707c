/*
 * Refuses a change of the packet size and passes other attributes to ConnectionState, because
 * ConnectionStateConnected has no version of its own.
 */
#include "odbc/connection/ConnectionState4.h"

namespace Kolvo
{
namespace ODBC
{
    using namespace Support;

    void ConnectionState4::SQLSetConnectAttr(Connection* in_connection, SQLINTEGER in_attribute, SQLPOINTER in_value, SQLINTEGER in_length)
    {
        if (in_attribute == SQL_ATTR_PACKET_SIZE)
        {
            ThrowError(DIAG_ATTR_CANT_BE_SET_NOW, L"AttrCantBeSetNow");
        }
        ConnectionState::SQLSetConnectAttr(in_connection, in_attribute, in_value, in_length);
    }
}
}
