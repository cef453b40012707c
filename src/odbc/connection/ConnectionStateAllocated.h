// What the unconnected state does that the connected ones do not: nothing
// but connecting and attributes; every statement or descriptor operation is
// refused.
#ifndef KOLVO_ODBC_CONNECTIONSTATEALLOCATED_H
#define KOLVO_ODBC_CONNECTIONSTATEALLOCATED_H

#include "odbc/connection/ConnectionState.h"

namespace Kolvo
{
namespace ODBC
{
    // Base of ConnectionState2, which adds the three ways to connect and the attribute calls.
    // ConnectionState3 does not derive from it, although its connect is unfinished: it takes its
    // disconnect from ConnectionStateConnected, where the one here would throw.
    class ConnectionStateAllocated : public ConnectionState
    {
    public:
        // The outcome depends on the handle type alone; the input handle is ignored and out_handle
        // is not written.
        SQLRETURN SQLAllocHandle(Connection* in_connection, SQLSMALLINT in_handleType, SQLHANDLE in_inputHandle, SQLHANDLE* out_handle) override;
        // "NoEstConn".
        SQLRETURN SQLDisconnect(Connection* in_connection) override;
        // SQL_INVALID_HANDLE.
        SQLRETURN SQLExecute(Connection* in_connection, Statement* in_statement) override;
        // SQL_INVALID_HANDLE as well, without looking at the text.
        SQLRETURN SQLExecDirectW(Connection* in_connection, Statement* in_statement, SQLWCHAR* in_text, SQLINTEGER in_length) override;
        // Passes its arguments, io_free included, to FreeWithoutStatements and returns what that
        // returns.
        SQLRETURN SQLFreeHandle(Connection* in_connection, SQLSMALLINT in_handleType, SQLHANDLE in_handle, FreeingCall& io_free) override;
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
        SQLRETURN ExecuteCatalogFunction(
            Connection* in_connection,
            Statement* in_statement,
            CatalogFunctionId in_functionId,
            std::vector<Support::Variant>& io_arguments) override;
    };
}
}

#endif
