// Connecting and disconnecting.
#include "odbc/cinterface/DoTask.h"
#include "odbc/cinterface/exports/Exports.h"
#include "odbc/connection/Connection.h"
#include "odbc/driver/Driver.h"
#include "odbc/tasks/SQLBrowseConnectTask.h"
#include "odbc/tasks/SQLConnectTask.h"
#include "odbc/tasks/SQLDisconnectTask.h"
#include "odbc/tasks/SQLDriverConnectTask.h"

using namespace Kolvo::ODBC;

// Receives the ODBC calls that open, browse for and close a connection, and turns each into a task
// on the connection handle. An entry packs its arguments into the TaskParameters of its task class
// and passes them to DoTask with the function name and the handle; DoTask's answer goes back to
// the application unchanged. The ANSI and wide forms share one task template, with false for
// SQLCHAR text and true for SQLWCHAR text. Disconnecting has one step more: the driver is first
// asked whether the handle was inherited through a fork.
KOLVO_EXPORT SQLRETURN SQL_API SQLConnect(SQLHDBC ConnectionHandle,
    SQLCHAR* ServerName,
    SQLSMALLINT NameLength1,
    SQLCHAR* UserName,
    SQLSMALLINT NameLength2,
    SQLCHAR* Authentication,
    SQLSMALLINT NameLength3)
{
    SQLConnectTask<false>::TaskParameters parameters = { ServerName, NameLength1, UserName, NameLength2, Authentication, NameLength3 };
    return DoTask<SQLConnectTask<false>>("SQLConnect", ConnectionHandle, parameters);
}

KOLVO_EXPORT SQLRETURN SQL_API SQLConnectW(SQLHDBC ConnectionHandle,
    SQLWCHAR* ServerName,
    SQLSMALLINT NameLength1,
    SQLWCHAR* UserName,
    SQLSMALLINT NameLength2,
    SQLWCHAR* Authentication,
    SQLSMALLINT NameLength3)
{
    SQLConnectTask<true>::TaskParameters parameters = { ServerName, NameLength1, UserName, NameLength2, Authentication, NameLength3 };
    return DoTask<SQLConnectTask<true>>("SQLConnectW", ConnectionHandle, parameters);
}

KOLVO_EXPORT SQLRETURN SQL_API SQLDriverConnect(SQLHDBC ConnectionHandle,
    SQLHWND WindowHandle,
    SQLCHAR* InConnectionString,
    SQLSMALLINT StringLength1,
    SQLCHAR* OutConnectionString,
    SQLSMALLINT BufferLength,
    SQLSMALLINT* StringLength2,
    SQLUSMALLINT DriverCompletion)
{
    // The braces fill the parameters by position, so their order must follow the task's own. The
    // two SQLSMALLINT lengths are of one type: swapping StringLength1 with BufferLength would
    // still compile, and would measure the input string by the size of the output buffer.
    SQLDriverConnectTask<false>::TaskParameters parameters = {
        WindowHandle, InConnectionString, StringLength1, OutConnectionString, BufferLength, StringLength2, DriverCompletion
    };
    return DoTask<SQLDriverConnectTask<false>>("SQLDriverConnect", ConnectionHandle, parameters);
}

KOLVO_EXPORT SQLRETURN SQL_API SQLDriverConnectW(SQLHDBC ConnectionHandle,
    SQLHWND WindowHandle,
    SQLWCHAR* InConnectionString,
    SQLSMALLINT StringLength1,
    SQLWCHAR* OutConnectionString,
    SQLSMALLINT BufferLength,
    SQLSMALLINT* StringLength2,
    SQLUSMALLINT DriverCompletion)
{
    SQLDriverConnectTask<true>::TaskParameters parameters = {
        WindowHandle, InConnectionString, StringLength1, OutConnectionString, BufferLength, StringLength2, DriverCompletion
    };
    return DoTask<SQLDriverConnectTask<true>>("SQLDriverConnectW", ConnectionHandle, parameters);
}

KOLVO_EXPORT SQLRETURN SQL_API SQLBrowseConnect(SQLHDBC ConnectionHandle,
    SQLCHAR* InConnectionString,
    SQLSMALLINT StringLength1,
    SQLCHAR* OutConnectionString,
    SQLSMALLINT BufferLength,
    SQLSMALLINT* StringLength2)
{
    // The same list as for SQLDriverConnect without the window handle and the completion mode,
    // which browsing does not have.
    SQLBrowseConnectTask<false>::TaskParameters parameters = {
        InConnectionString, StringLength1, OutConnectionString, BufferLength, StringLength2
    };
    return DoTask<SQLBrowseConnectTask<false>>("SQLBrowseConnect", ConnectionHandle, parameters);
}

KOLVO_EXPORT SQLRETURN SQL_API SQLBrowseConnectW(SQLHDBC ConnectionHandle,
    SQLWCHAR* InConnectionString,
    SQLSMALLINT StringLength1,
    SQLWCHAR* OutConnectionString,
    SQLSMALLINT BufferLength,
    SQLSMALLINT* StringLength2)
{
    SQLBrowseConnectTask<true>::TaskParameters parameters = {
        InConnectionString, StringLength1, OutConnectionString, BufferLength, StringLength2
    };
    return DoTask<SQLBrowseConnectTask<true>>("SQLBrowseConnectW", ConnectionHandle, parameters);
}

KOLVO_EXPORT SQLRETURN SQL_API SQLDisconnect(SQLHDBC ConnectionHandle)
{
    // A connection a forked child inherited stays its parent's.
    if (Driver::GetDriver()->IsInherited(SQL_HANDLE_DBC, ConnectionHandle))
    {
        // The application is told that the disconnect succeeded although no task has run, so the
        // child can go on to free the handle. The test has to come before DoTask, which would
        // start the real disconnect.
        return SQL_SUCCESS;
    }
    // The handle is the only argument of SQLDisconnect, but DoTask takes a parameter object for
    // every task, hence the empty one.
    SQLDisconnectTask::TaskParameters parameters = {};
    return DoTask<SQLDisconnectTask>("SQLDisconnect", ConnectionHandle, parameters);
}
