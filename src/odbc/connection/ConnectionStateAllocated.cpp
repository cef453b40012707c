/*
 * Answers calls that make no sense before a connect. Most refusals are thrown as errors with a
 * diagnostic state, while the two execute entries return SQL_INVALID_HANDLE directly. Allocating
 * and freeing go through helpers whose result is returned unchanged.
 */
#include "odbc/connection/ConnectionStateAllocated.h"

namespace Kolvo
{
namespace ODBC
{
    using namespace Support;

    SQLRETURN ConnectionStateAllocated::SQLAllocHandle(Connection*, SQLSMALLINT in_handleType, SQLHANDLE, SQLHANDLE*)
    {
        return RefuseAllocation(in_handleType);
    }

    SQLRETURN ConnectionStateAllocated::SQLDisconnect(Connection*)
    {
        ThrowError(DIAG_CONN_NOT_OPEN, L"NoEstConn");
    }

    // Returned, not thrown, so no error is raised for the caller to turn into a diagnostic.
    // SQLExecDirectW does the same.
    SQLRETURN ConnectionStateAllocated::SQLExecute(Connection*, Statement*)
    {
        return SQL_INVALID_HANDLE;
    }

    SQLRETURN ConnectionStateAllocated::SQLExecDirectW(Connection*, Statement*, SQLWCHAR*, SQLINTEGER)
    {
        return SQL_INVALID_HANDLE;
    }

    // The helper is the one ConnectionStateConnected uses too, so a change to it affects both
    // families of states.
    SQLRETURN ConnectionStateAllocated::SQLFreeHandle(Connection* in_connection, SQLSMALLINT in_handleType, SQLHANDLE in_handle, FreeingCall& io_free)
    {
        return FreeWithoutStatements(in_connection, in_handleType, in_handle, io_free);
    }

    SQLRETURN ConnectionStateAllocated::SQLGetFunctions(Connection*, SQLUSMALLINT, SQLUSMALLINT*)
    {
        ThrowError(DIAG_FUNC_SQNCE_ERR, L"FuncSeqErr");
    }

    void ConnectionStateAllocated::SQLNativeSqlW(Connection*, SQLWCHAR*, SQLINTEGER, SQLWCHAR*, SQLINTEGER, SQLINTEGER*)
    {
        ThrowError(DIAG_CONN_NOT_OPEN, L"NoEstConn");
    }

    SQLRETURN ConnectionStateAllocated::ExecuteCatalogFunction(Connection*, Statement*, CatalogFunctionId, std::vector<Variant>&)
    {
        ThrowError(DIAG_FUNC_SQNCE_ERR, L"FuncSeqErr");
    }
}
}
