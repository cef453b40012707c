// Connection state C2: allocated, not connected. It connects in the three
// ways ODBC offers and answers the attributes that exist before a connect.
#ifndef KOLVO_ODBC_CONNECTIONSTATE2_H
#define KOLVO_ODBC_CONNECTIONSTATE2_H

#include "odbc/connection/ConnectionStateAllocated.h"

namespace Kolvo
{
namespace ODBC
{
    class ConnectionState2 : public ConnectionStateAllocated
    {
    public:
        // The first call of a browse connect: SQL_NEED_DATA with the settings
        // still needed, or the connection made.
        SQLRETURN SQLBrowseConnectW(
            Connection* in_connection,
            SQLWCHAR* in_connectionString,
            SQLSMALLINT in_length,
            SQLWCHAR* out_connectionString,
            SQLSMALLINT in_bufferLength,
            SQLSMALLINT* out_length) override;
        // "UnableToEstConn" (08001) when the data store still requires settings.
        SQLRETURN SQLConnectW(
            Connection* in_connection,
            SQLWCHAR* in_dataSourceName,
            SQLSMALLINT in_dataSourceNameLength,
            SQLWCHAR* in_userName,
            SQLSMALLINT in_userNameLength,
            SQLWCHAR* in_authentication,
            SQLSMALLINT in_authenticationLength) override;
        // Without prompting, missing settings give "UnableToEstConn" (after
        // "CredentialMissing", 28000, for a missing user or password); a
        // completion that needs the data store's dialog gives SQL_NO_DATA
        // when the dialog is cancelled.
        SQLRETURN SQLDriverConnectW(
            Connection* in_connection,
            SQLHWND in_windowHandle,
            SQLWCHAR* in_connectionString,
            SQLSMALLINT in_length,
            SQLWCHAR* out_connectionString,
            SQLSMALLINT in_bufferLength,
            SQLSMALLINT* out_length,
            SQLUSMALLINT in_driverCompletion) override;
        // Attributes without a value read as "NoEstConn", except the ones an
        // application may read before connecting.
        void SQLGetConnectAttr(
            Connection* in_connection, SQLINTEGER in_attribute, SQLPOINTER out_value, SQLINTEGER in_bufferLength, SQLINTEGER* out_length) override;
        // The translation attributes need a connection.
        void SQLSetConnectAttr(Connection* in_connection, SQLINTEGER in_attribute, SQLPOINTER in_value, SQLINTEGER in_length) override;
    };
}
}

#endif
