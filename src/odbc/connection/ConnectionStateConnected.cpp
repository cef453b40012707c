/*
 * Supplies the answers for states that have a data store but no statements. The connect calls
 * throw one and the same error, the execute calls return SQL_INVALID_HANDLE, and disconnecting is
 * the one entry here that reaches the data store.
 */
#include "odbc/connection/ConnectionStateConnected.h"

#include "dsi/interfaces/IConnection.h"
#include "odbc/connection/Connection.h"

namespace Kolvo
{
namespace ODBC
{
    using namespace Support;

    SQLRETURN ConnectionStateConnected::SQLBrowseConnectW(Connection*, SQLWCHAR*, SQLSMALLINT, SQLWCHAR*, SQLSMALLINT, SQLSMALLINT*)
    {
        ThrowError(DIAG_CONN_NAME_IN_USE, L"ConnAlreadyEst");
    }

    SQLRETURN ConnectionStateConnected::SQLConnectW(Connection*, SQLWCHAR*, SQLSMALLINT, SQLWCHAR*, SQLSMALLINT, SQLWCHAR*, SQLSMALLINT)
    {
        ThrowError(DIAG_CONN_NAME_IN_USE, L"ConnAlreadyEst");
    }

    SQLRETURN ConnectionStateConnected::SQLDriverConnectW(
        Connection*, SQLHWND, SQLWCHAR*, SQLSMALLINT, SQLWCHAR*, SQLSMALLINT, SQLSMALLINT*, SQLUSMALLINT)
    {
        ThrowError(DIAG_CONN_NAME_IN_USE, L"ConnAlreadyEst");
    }

    // ConnectionState3 inherits this, so it also abandons a browse, and Disconnect is then called
    // on a data store whose Connect has not succeeded. No statements are deleted here;
    // ConnectionState5 has its own version for that.
    SQLRETURN ConnectionStateConnected::SQLDisconnect(Connection* in_connection)
    {
        LogEntry(in_connection, "ConnectionStateConnected", "SQLDisconnect");
        in_connection->GetDSIConnection()->Disconnect();
        return SQL_SUCCESS;
    }

    SQLRETURN ConnectionStateConnected::SQLExecute(Connection*, Statement*)
    {
        return SQL_INVALID_HANDLE;
    }

    SQLRETURN ConnectionStateConnected::SQLExecDirectW(Connection*, Statement*, SQLWCHAR*, SQLINTEGER)
    {
        return SQL_INVALID_HANDLE;
    }

    SQLRETURN ConnectionStateConnected::SQLFreeHandle(Connection* in_connection, SQLSMALLINT in_handleType, SQLHANDLE in_handle, FreeingCall& io_free)
    {
        return FreeWithoutStatements(in_connection, in_handleType, in_handle, io_free);
    }

    // A catalog function needs a statement to run on, and these states have none.
    SQLRETURN ConnectionStateConnected::ExecuteCatalogFunction(Connection*, Statement*, CatalogFunctionId, std::vector<Variant>&)
    {
        ThrowError(DIAG_FUNC_SQNCE_ERR, L"FuncSeqErr");
    }
}
}
