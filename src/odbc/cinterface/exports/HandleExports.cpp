// Allocating and freeing handles, cancelling, ending transactions.
#include "odbc/cinterface/CInterfaceUtilities.h"
#include "odbc/cinterface/DoTask.h"
#include "odbc/cinterface/EntryFrame.h"
#include "odbc/cinterface/exports/Exports.h"
#include "odbc/connection/Connection.h"
#include "odbc/descriptor/Descriptor.h"
#include "odbc/diagnostics/DiagManager.h"
#include "odbc/driver/Driver.h"
#include "odbc/environment/Environment.h"
#include "odbc/exceptions/FunctionSequenceError.h"
#include "odbc/handles/HandleRelease.h"
#include "odbc/statement/Statement.h"
#include "odbc/tasks/SQLEndTranTask.h"
#include "support/ComponentIds.h"
#include "support/ErrorException.h"
#include "support/ILogger.h"
#include "support/Platform.h"
#include "support/Trace.h"

// Creates and releases the four kinds of ODBC handle, and cancels calls and ends transactions on
// them. An entry asks the driver for a HandleUse of the handle, or of its parent when allocating,
// and the object found does the work while that use is held. Environments are made and freed by
// the driver, connections through their environment, statements and descriptors through their
// connection. Freeing first asks whether a forked child inherited the handle, and freeing a
// connection also seals it against other calls before deciding. Exceptions end at these functions
// as a return code, with a record on the handle or its parent where there is one.
KOLVO_TRACE_FILE("odbc/cinterface/CInterface");

using namespace Kolvo::ODBC;
using namespace Kolvo::Support;

namespace
{
    // Errors go to the trace whatever the log level, other lines only to the log. Any level except
    // LOG_ERROR is written as information, so a warning passed here would lose its rank.
    void LogLine(ILogger* in_log, LogLevel in_level, const char* in_function, const char* in_text)
    {
        if (in_level == LOG_ERROR)
        {
            KOLVO_TRACE("%s", in_text);
        }
        if (in_log == nullptr || in_log->GetLogLevel() < in_level)
        {
            return;
        }
        if (in_level == LOG_ERROR)
        {
            in_log->LogError("", "CInterface", in_function, "%s", in_text);
        }
        else
        {
            in_log->LogInfo("", "CInterface", in_function, "%s", in_text);
        }
    }

    // Inside a catch block of SQLAllocHandle: the failure on standard error
    // for an environment, or as the one record of the parent.
    void ReportAllocationFailure(ILogger* in_log, SQLSMALLINT in_handleType, SQLHANDLE in_inputHandle)
    {
        try
        {
            // Reads the exception in flight, which is why this may be called only from a catch
            // block.
            ErrorException error = ErrorException::GetCurrentExceptionAsErrorException(ODBC_ERROR);
            KOLVO_TRACE("Exception: %s", error.ToString().GetAsAnsiString(ENC_UTF8).c_str());
            if (in_log != nullptr && in_log->GetLogLevel() >= LOG_ERROR)
            {
                in_log->LogError("", "CInterface", "SQLAllocHandle", error);
            }
            // A failed environment has no parent handle that could carry a record, which leaves
            // standard error as the place the user can see it.
            if (in_handleType == SQL_HANDLE_ENV)
            {
                Platform::LogToStdErr("[ODBC] Failed to allocate environment handle: " + error.GetMessageKeyOrText().GetAsAnsiString(ENC_UTF8));
                return;
            }
            // As every failure at the entry of a call: under the parent's
            // frame locks; on a connection, as its allocation's own failure,
            // which leaves a call that holds the records alone.
            if (in_handleType == SQL_HANDLE_DBC)
            {
                // The parent is looked up anew: the use taken in SQLAllocHandle was a local of its
                // try block and ended when the exception left it. If the parent has gone in the
                // meantime, the lookup is empty and no record is posted.
                if (HandleUse<Environment> environment = Driver::GetDriver()->UseEnvironment(in_inputHandle))
                {
                    HandleKind<Environment>::PostEntryError(*environment, error);
                }
            }
            else if (HandleUse<Connection> connection = Driver::GetDriver()->UseConnection(in_inputHandle))
            {
                // Reached for statements and descriptors, whose parent is a connection.
                connection->PostOutsideFrame(error, true);
            }
        }
        catch (...)
        {
            // Reporting may itself fail. This last handler keeps that second exception from
            // leaving through the extern "C" function.
            Platform::LogToStdErr("[ODBC] Unknown error.");
        }
    }

    // A connection goes only once it is closed, its disconnect having found
    // no call of another thread inside its statements, with no browse
    // connect in progress, and once no asynchronous call of its own or of
    // its statements is left to collect: a worker may still be using them.
    bool IsFreeable(Connection& in_connection)
    {
        return !in_connection.IsConnected() && !in_connection.GetStateManager().GetNeedsData() && !in_connection.HasPendingTask() &&
            !in_connection.HasUncollectedStatementTasks();
    }

    // The free of a connection, which the freeing call holds. Its handle is
    // sealed first, so that no call comes in while the free decides. While
    // a call of another thread runs on it the free answers SQL_ERROR and
    // leaves the connection's records to that call (see
    // Connection::RecordsOfCall); while it is not freeable, "FuncSeqErr"
    // (HY010). Either way nothing is freed, and calls come in again once the
    // record is posted.
    SQLRETURN FreeConnection(Driver& io_driver, HandleUse<Connection>& io_connection, SQLHDBC in_handle, ILogger* in_log)
    {
        HandleRelease release(io_driver);
        // The freeing call holds the connection too, so it hands over its own HeldCalls() and is
        // not mistaken for the call of another thread.
        if (!release.SealConnection(in_handle, io_connection.HeldCalls()))
        {
            release.Refuse();
            LogLine(in_log, LOG_ERROR, "SQLFreeHandle", "Another call runs on the connection.");
            return SQL_ERROR;
        }
        if (!IsFreeable(*io_connection))
        {
            ErrorException error = FunctionSequenceError();
            // Posted while the handle is still sealed, and unsealed only afterwards. The other way
            // round, another thread could enter the connection before its record is there.
            HandleKind<Connection>::PostEntryError(*io_connection, error);
            release.Refuse();
            if (in_log != nullptr)
            {
                in_log->LogError("", "CInterface", "SQLFreeHandle", error);
            }
            return SQL_ERROR;
        }
        // The calls that come find no handle, as they will once it is gone;
        // a failed free leaves it, and the release opens it again.
        release.CloseUntilEnd();
        // Freed through the environment that owns it. From here on io_connection should not be
        // used, as the object may be gone.
        const SQLRETURN result = io_connection->GetParentEnvironment()->SQLFreeHandle(SQL_HANDLE_DBC, in_handle);
        // Only plain SQL_SUCCESS makes the driver forget the handle. With any other result the
        // connection still exists, and release opens it again when it goes out of scope.
        if (result == SQL_SUCCESS)
        {
            release.Forget(in_handle);
        }
        return result;
    }
}

KOLVO_EXPORT SQLRETURN SQL_API SQLAllocHandle(SQLSMALLINT HandleType, SQLHANDLE InputHandle, SQLHANDLE* OutputHandle)
{
    // Cleared before anything can fail, so that the early returns below, for a driver that did not
    // start or a bad parent handle, leave a null handle and not whatever the application had
    // there.
    if (OutputHandle != nullptr)
    {
        *OutputHandle = SQL_NULL_HANDLE;
    }
    Driver* driver = nullptr;
    try
    {
        // Getting the driver may throw on the first call of a process. That is folded into the
        // null case, so both end in the same message and SQL_ERROR.
        driver = Driver::GetDriver();
    }
    catch (...)
    {
        driver = nullptr;
    }
    if (driver == nullptr || !driver->IsInitialized())
    {
        // Neither a log nor a handle exists yet, so standard error is the only place for this
        // message.
        Platform::LogToStdErr("[ODBC] Failed to initialize Driver.");
        return SQL_ERROR;
    }
    ILogger* log = driver->GetDSILog();
    if (log == nullptr)
    {
        Platform::LogToStdErr(
            "[ODBC] Failed to initialize IDriver log, check that a non-null log is being returned for your IDriver instance.");
        return SQL_ERROR;
    }
    ProfileLogger logger("SQLAllocHandle");
    EventHandlerHelper events(SQL_API_SQLALLOCHANDLE);
    SQLRETURN result = SQL_ERROR;
    try
    {
        switch (HandleType)
        {
            case SQL_HANDLE_ENV:
                LogLine(log, LOG_INFO, "SQLAllocHandle", "Allocating environment handle.");
                // An environment is the root of all handles and has no parent, so ODBC wants a
                // null input handle here.
                if (InputHandle != SQL_NULL_HANDLE)
                {
                    LogLine(log, LOG_ERROR, "SQLAllocHandle", "Invalid non-null handle.");
                    return SQL_INVALID_HANDLE;
                }
                // There is nowhere to put the handle, and no handle to report on.
                return (OutputHandle == nullptr) ? SQL_ERROR : driver->CreateEnvironment(OutputHandle);
            case SQL_HANDLE_DBC:
            {
                LogLine(log, LOG_INFO, "SQLAllocHandle", "Allocating connection handle.");
                HandleUse<Environment> environment = driver->UseEnvironment(InputHandle);
                if (!environment)
                {
                    LogLine(log, LOG_ERROR, "SQLAllocHandle", "Invalid environment handle.");
                    return SQL_INVALID_HANDLE;
                }
                events.BeginEnvironmentFunction(environment->GetDSIEnvironment());
                if (OutputHandle == nullptr)
                {
                    // Thrown, not returned, so that the catch block below posts it as a record on
                    // the environment. The check stands after the lookup because without a valid
                    // parent there would be nowhere to put that record.
                    KOLVO_THROW(ErrorException(DIAG_INVALID_NULL_PTR, ODBC_ERROR, kolvo_wstring(L"InvalidNullPtr")));
                }
                result = environment->SQLAllocHandle(HandleType, InputHandle, OutputHandle);
                break;
            }
            case SQL_HANDLE_STMT:
            // Statements and descriptors share one path because both belong to a connection, and
            // HandleType tells the connection which to make.
            case SQL_HANDLE_DESC:
            {
                if (HandleType == SQL_HANDLE_STMT)
                {
                    LogLine(log, LOG_INFO, "SQLAllocHandle", "Allocating statement handle.");
                }
                HandleUse<Connection> connection = driver->UseConnection(InputHandle);
                if (!connection)
                {
                    LogLine(log, LOG_ERROR, "SQLAllocHandle", "Invalid connection handle.");
                    return SQL_INVALID_HANDLE;
                }
                events.BeginConnectionFunction(connection->GetDSIConnection());
                if (OutputHandle == nullptr)
                {
                    KOLVO_THROW(ErrorException(DIAG_INVALID_NULL_PTR, ODBC_ERROR, kolvo_wstring(L"InvalidNullPtr")));
                }
                result = connection->SQLAllocHandle(HandleType, InputHandle, OutputHandle);
                break;
            }
            default:
                // An unknown type says nothing about what InputHandle is, so there is no object to
                // post a record on.
                return SQL_ERROR;
        }
    }
    catch (...)
    {
        ReportAllocationFailure(log, HandleType, InputHandle);
        result = SQL_ERROR;
    }
    // Cleared a second time, since a failed allocation may have written to it. Environments return
    // directly from their case and do not pass here.
    if (result == SQL_ERROR && OutputHandle != nullptr)
    {
        *OutputHandle = SQL_NULL_HANDLE;
    }
    return result;
}

KOLVO_EXPORT SQLRETURN SQL_API SQLFreeHandle(SQLSMALLINT HandleType, SQLHANDLE Handle)
{
    ProfileLogger logger("SQLFreeHandle");
    EventHandlerHelper events(SQL_API_SQLFREEHANDLE);
    ILogger* log = logger.GetLog();
    Driver* driver = Driver::GetDriver();
    // What a forked child inherited stays its parent's: the child only
    // forgets the handle.
    if (driver->ForgetInherited(HandleType, Handle))
    {
        // Answered before the handle is looked up or any connection is touched: the child must not
        // end a session that its parent is still using.
        return SQL_SUCCESS;
    }
    try
    {
        switch (HandleType)
        {
            case SQL_HANDLE_ENV:
                LogLine(log, LOG_INFO, "SQLFreeHandle", "Freeing environment handle.");
                // No use is taken here, unlike in the other cases; the driver gets the bare handle
                // and settles its validity itself.
                return driver->FreeEnvironment(Handle);
            case SQL_HANDLE_DBC:
            {
                LogLine(log, LOG_INFO, "SQLFreeHandle", "Freeing connection handle.");
                HandleUse<Connection> connection = driver->UseConnection(Handle);
                if (!connection)
                {
                    LogLine(log, LOG_ERROR, "SQLFreeHandle", "Invalid connection handle.");
                    return SQL_INVALID_HANDLE;
                }
                events.BeginConnectionFunction(connection->GetDSIConnection());
                // The use is passed by reference because FreeConnection needs the connection
                // itself as well as the count of calls held through it.
                return FreeConnection(*driver, connection, Handle, log);
            }
            case SQL_HANDLE_STMT:
            {
                LogLine(log, LOG_INFO, "SQLFreeHandle", "Freeing statement handle.");
                HandleUse<Statement> statement = driver->UseStatement(Handle);
                if (!statement)
                {
                    LogLine(log, LOG_ERROR, "SQLFreeHandle", "Invalid statement handle.");
                    return SQL_INVALID_HANDLE;
                }
                events.BeginStatementFunction(statement->GetDSIStatement());
                // A pending asynchronous task may still be working on the statement, so the free
                // is refused by an exception, which the catch block below turns into a record on
                // the statement.
                ThrowIfTaskPending(statement->HasPendingTask());
                // The parent connection does the freeing, since it owns the statement. It is given
                // the calls held by this use, because the statement is still in use by the very
                // call that frees it.
                return statement->GetParentConnection()->SQLFreeHandle(HandleType, Handle, statement.HeldCalls());
            }
            case SQL_HANDLE_DESC:
            {
                LogLine(log, LOG_INFO, "SQLFreeHandle", "Freeing descriptor handle.");
                HandleUse<Descriptor> descriptor = driver->UseDescriptor(Handle);
                if (!descriptor)
                {
                    LogLine(log, LOG_ERROR, "SQLFreeHandle", "Invalid descriptor handle.");
                    return SQL_INVALID_HANDLE;
                }
                // Taken from the descriptor before the free, as the descriptor cannot be asked for
                // its parent afterwards.
                Connection* connection = descriptor->GetParentConnection();
                events.BeginConnectionFunction(connection->GetDSIConnection());
                return connection->SQLFreeHandle(HandleType, Handle, descriptor.HeldCalls());
            }
            default:
                return SQL_ERROR;
        }
    }
    catch (...)
    {
        ErrorException::LogCurrentException(log, "", "CInterface", "SQLFreeHandle");
        // MapEntryException needs the object's class at compile time, hence one call for each
        // type. The default can only mean a descriptor, as an unknown type has returned SQL_ERROR
        // above without throwing.
        switch (HandleType)
        {
            case SQL_HANDLE_ENV:
                return MapEntryException<Environment>(Handle, "SQLFreeHandle", false);
            case SQL_HANDLE_DBC:
                return MapEntryException<Connection>(Handle, "SQLFreeHandle", false);
            case SQL_HANDLE_STMT:
                return MapEntryException<Statement>(Handle, "SQLFreeHandle", false);
            default:
                return MapEntryException<Descriptor>(Handle, "SQLFreeHandle", false);
        }
    }
}

KOLVO_EXPORT SQLRETURN SQL_API SQLFreeStmt(SQLHSTMT StatementHandle, SQLUSMALLINT Option)
{
    ProfileLogger logger("SQLFreeStmt");
    EventHandlerHelper events(SQL_API_SQLFREESTMT);
    // A statement a forked child inherited stays its parent's.
    Driver* driver = Driver::GetDriver();
    // Only SQL_DROP gives the handle up, so only then is an inherited one forgotten. With
    // SQL_CLOSE, SQL_UNBIND or SQL_RESET_PARAMS the child keeps it, and a later call must still
    // recognise it as inherited.
    if ((Option == SQL_DROP) ? driver->ForgetInherited(SQL_HANDLE_STMT, StatementHandle)
                             : driver->IsInherited(SQL_HANDLE_STMT, StatementHandle))
    {
        return SQL_SUCCESS;
    }
    try
    {
        HandleUse<Statement> statement = GetHandleObject<Statement>(StatementHandle, "SQLFreeStmt");
        if (!statement)
        {
            return SQL_INVALID_HANDLE;
        }
        // SQL_DROP is the ODBC 2 way of freeing a statement and goes the same way as
        // SQLFreeHandle, through the parent connection. The event is begun on the connection, not
        // on the statement that is about to disappear.
        if (Option == SQL_DROP)
        {
            Connection* connection = statement->GetParentConnection();
            events.BeginConnectionFunction(connection->GetDSIConnection());
            ThrowIfTaskPending(statement->HasPendingTask());
            return connection->SQLFreeHandle(SQL_HANDLE_STMT, StatementHandle, statement.HeldCalls());
        }
        events.BeginStatementFunction(statement->GetDSIStatement());
        // The other options leave the statement alive but change its cursor or bindings, which a
        // pending task may be using, so they are held back as well.
        ThrowIfTaskPending(statement->HasPendingTask());
        return statement->SQLFreeStmt(Option);
    }
    catch (...)
    {
        return MapEntryException<Statement>(StatementHandle, "SQLFreeStmt", false);
    }
}

KOLVO_EXPORT SQLRETURN SQL_API SQLCancel(SQLHSTMT StatementHandle)
{
    return RunDirect<Statement>(
        "SQLCancel", SQL_API_SQLCANCEL, StatementHandle, ENTRY_PLAIN, [](Statement& io_statement) { return io_statement.SQLCancel(); });
}

KOLVO_EXPORT SQLRETURN SQL_API SQLCancelHandle(SQLSMALLINT HandleType, SQLHANDLE Handle)
{
    ProfileLogger logger("SQLCancelHandle");
    switch (HandleType)
    {
        case SQL_HANDLE_DBC:
            return RunDirect<Connection>("SQLCancelHandle", SQL_API_SQLCANCELHANDLE, Handle, ENTRY_PLAIN,
                [](Connection& io_connection) { return io_connection.SQLCancelHandle(); });
        case SQL_HANDLE_STMT:
            // Cancelling a statement is the same as SQLCancel, so the exported function is reused;
            // the call is then framed under that name and its function number.
            return SQLCancel(Handle);
        default:
            return SQL_ERROR;
    }
}

KOLVO_EXPORT SQLRETURN SQL_API SQLEndTran(SQLSMALLINT HandleType, SQLHANDLE Handle, SQLSMALLINT CompletionType)
{
    // An environment runs directly through RunDirect, while a connection goes through a task, as
    // its other calls in DoTask do. The completion type is passed on unjudged in both cases.
    if (HandleType == SQL_HANDLE_ENV)
    {
        return RunDirect<Environment>("SQLEndTran", SQL_API_SQLENDTRAN, Handle, ENTRY_MAP_BAD_ALLOC,
            [CompletionType](Environment& io_environment) { return io_environment.SQLEndTran(CompletionType); });
    }
    ProfileLogger logger("SQLEndTran");
    if (HandleType == SQL_HANDLE_DBC)
    {
        SQLEndTranTask::TaskParameters parameters = { CompletionType };
        return DoTask<SQLEndTranTask>("SQLEndTran", Handle, parameters);
    }
    // Other types, statements and descriptors included, cannot carry a transaction. They answer
    // SQL_INVALID_HANDLE, where SQLCancelHandle answers SQL_ERROR, and Handle is not looked at.
    LogLine(logger.GetLog(), LOG_ERROR, "SQLEndTran", "Invalid handle.");
    return SQL_INVALID_HANDLE;
}
