// Connection state C3: a browse connect in progress. Only browse calls and
// disconnecting do anything.
#ifndef KOLVO_ODBC_CONNECTIONSTATE3_H
#define KOLVO_ODBC_CONNECTIONSTATE3_H

#include "odbc/connection/ConnectionStateConnected.h"

namespace Kolvo
{
namespace ODBC
{
    class ConnectionState3 : public ConnectionStateConnected
    {
    public:
        // "NoEstConn" for statements and descriptors.
        SQLRETURN SQLAllocHandle(Connection* in_connection, SQLSMALLINT in_handleType, SQLHANDLE in_inputHandle, SQLHANDLE* out_handle) override;
        // A later call of the browse connect: the settings it supplies are
        // checked against what was asked for.
        SQLRETURN SQLBrowseConnectW(
            Connection* in_connection,
            SQLWCHAR* in_connectionString,
            SQLSMALLINT in_length,
            SQLWCHAR* out_connectionString,
            SQLSMALLINT in_bufferLength,
            SQLSMALLINT* out_length) override;
        // "FuncSeqErr".
        SQLRETURN SQLGetFunctions(Connection* in_connection, SQLUSMALLINT in_functionId, SQLUSMALLINT* out_supported) override;
        // "NoEstConn".
        void SQLNativeSqlW(
            Connection* in_connection,
            SQLWCHAR* in_text,
            SQLINTEGER in_length,
            SQLWCHAR* out_text,
            SQLINTEGER in_bufferLength,
            SQLINTEGER* out_length) override;
        // "FuncSeqErr".
        void SQLGetConnectAttr(
            Connection* in_connection, SQLINTEGER in_attribute, SQLPOINTER out_value, SQLINTEGER in_bufferLength, SQLINTEGER* out_length) override;
        void SQLSetConnectAttr(Connection* in_connection, SQLINTEGER in_attribute, SQLPOINTER in_value, SQLINTEGER in_length) override;
    };
}
}

#endif
