/*
 * Turns an application's handle into an object held for the call, and turns a failure into a log
 * line and a diagnostic record on that object. HandleKind supplies what differs between the kinds
 * of handle; the function templates after it hold the shared flow. MapEntryException sorts the
 * exception in flight and passes it to LogErrorMessage, which logs it, looks the handle up again
 * and posts through PostEntryError. The reporting functions are noexcept, so a second failure
 * while reporting the first is swallowed and MapEntryException still returns its error code.
 */
#include "odbc/cinterface/HandleLookup.h"

#include "odbc/cinterface/EventHandlerHelper.h"
#include "odbc/connection/Connection.h"
#include "odbc/descriptor/Descriptor.h"
#include "odbc/descriptor/DescriptorLocks.h"
#include "odbc/diagnostics/DiagManager.h"
#include "odbc/driver/Driver.h"
#include "odbc/environment/Environment.h"
#include "odbc/statement/Statement.h"
#include "platform/StepUtilities.h"
#include "support/ComponentIds.h"
#include "support/CriticalSectionGuard.h"
#include "support/ErrorException.h"
#include "support/ILogger.h"
#include "support/Trace.h"

#include <new>
#include <type_traits>
#include <vector>

KOLVO_TRACE_FILE("odbc/cinterface/CInterface");

namespace Kolvo
{
namespace ODBC
{
    using namespace Support;

    namespace
    {
        // The error as the records' only one. Never throws.
        void PostAlone(DiagManager& io_records, ErrorException& in_error) noexcept
        {
            // The function is noexcept, so an exception escaping from Replace would end the
            // process; dropping it costs only the record.
            try
            {
                io_records.Replace(in_error);
            }
            catch (...)
            {
            }
        }
    }

    // Environments.
    template <>
    HandleUse<Environment> HandleKind<Environment>::Lookup(Driver& in_driver, void* in_handle)
    {
        return in_driver.UseEnvironment(in_handle);
    }
    template <>
    const char* HandleKind<Environment>::InvalidHandleText()
    {
        return "Invalid environment handle.";
    }
    template <>
    void HandleKind<Environment>::PostEntryError(Environment& in_object, ErrorException& in_error) noexcept
    {
        try
        {
            StepUtilities::SendStepMessage("WaitForEnvironmentLock_PostEntryError");
            // Named, so the lock is held until the block ends and the records are replaced under
            // it.
            const CriticalSectionGuard frame(in_object.GetCriticalSection());
            PostAlone(in_object.GetDiagManager(), in_error);
        }
        catch (...)
        {
            // The lock could not be taken: the call still fails.
        }
    }
    template <>
    void HandleKind<Environment>::Begin(EventHandlerHelper& io_events, Environment& in_object)
    {
        io_events.BeginEnvironmentFunction(in_object.GetDSIEnvironment());
    }

    // Connections.
    template <>
    HandleUse<Connection> HandleKind<Connection>::Lookup(Driver& in_driver, void* in_handle)
    {
        return in_driver.UseConnection(in_handle);
    }
    template <>
    const char* HandleKind<Connection>::InvalidHandleText()
    {
        return "Invalid connection handle.";
    }
    template <>
    void HandleKind<Connection>::PostEntryError(Connection& in_object, ErrorException& in_error) noexcept
    {
        // There is no try block here as in the environment's version: anything PostOutsideFrame
        // let out would end the process, since this function is noexcept.
        in_object.PostOutsideFrame(in_error);
    }
    template <>
    void HandleKind<Connection>::Begin(EventHandlerHelper& io_events, Connection& in_object)
    {
        io_events.BeginConnectionFunction(in_object.GetDSIConnection());
    }

    // Statements.
    template <>
    HandleUse<Statement> HandleKind<Statement>::Lookup(Driver& in_driver, void* in_handle)
    {
        return in_driver.UseStatement(in_handle);
    }
    template <>
    const char* HandleKind<Statement>::InvalidHandleText()
    {
        return "Invalid statement handle.";
    }
    template <>
    void HandleKind<Statement>::PostEntryError(Statement& in_object, ErrorException& in_error) noexcept
    {
        in_object.PostOutsideFrame(0, in_error);
    }
    template <>
    void HandleKind<Statement>::Begin(EventHandlerHelper& io_events, Statement& in_object)
    {
        io_events.BeginStatementFunction(in_object.GetDSIStatement());
    }

    // Descriptors: implementation descriptors first, then application ones.
    template <>
    HandleUse<Descriptor> HandleKind<Descriptor>::Lookup(Driver& in_driver, void* in_handle)
    {
        return in_driver.UseDescriptor(in_handle);
    }
    template <>
    const char* HandleKind<Descriptor>::InvalidHandleText()
    {
        return "Invalid descriptor handle.";
    }
    template <>
    void HandleKind<Descriptor>::PostEntryError(Descriptor& in_object, ErrorException& in_error) noexcept
    {
        try
        {
            // DescriptorLocks takes two descriptors; for a single one the second is null. The
            // locks last until the block ends.
            const DescriptorLocks locks(&in_object, nullptr);
            PostAlone(in_object.GetDiagManager(), in_error);
        }
        catch (...)
        {
            // The locks could not be taken: the call still fails.
        }
    }
    template <>
    void HandleKind<Descriptor>::Begin(EventHandlerHelper& io_events, Descriptor& in_object)
    {
        // A descriptor call is announced as a connection function on the descriptor's parent
        // connection, which must therefore be set.
        io_events.BeginConnectionFunction(in_object.GetParentConnection()->GetDSIConnection());
    }

    // Resolves the driver first, then the handle. An unknown handle gives an empty HandleUse,
    // which the caller must test before using it; no record is posted in that case, as there is no
    // object to carry one.
    template <typename T>
    HandleUse<T> GetHandleObject(void* in_handle, const char* in_functionName, Driver* in_driver)
    {
        Driver* driver = (in_driver != nullptr) ? in_driver : Driver::GetDriver();
        ILogger* log = driver->GetDSILog();
        // Constant for each instantiation: the block runs for descriptors alone and writes the
        // same kind of entrance line as ProfileLogger.
        if (std::is_same<T, Descriptor>::value)
        {
            if (kolvo_trace_mode != 0)
            {
                kolvo_trace(1, "GetHandleObject", kolvo_trace_src, __LINE__, "Entering function");
            }
            if (log != nullptr && log->GetLogLevel() >= LOG_TRACE)
            {
                log->LogFunctionEntrance("", "CInterface", in_functionName);
            }
        }
        HandleUse<T> object = HandleKind<T>::Lookup(*driver, in_handle);
        if (!object && log != nullptr && log->GetLogLevel() >= LOG_ERROR)
        {
            log->LogError("", "CInterface", in_functionName, "%s", HandleKind<T>::InvalidHandleText());
        }
        return object;
    }

    template <typename T>
    void LogErrorMessage(void* in_handle, ErrorException& in_error, const char* in_functionName) noexcept
    {
        try
        {
            Driver* driver = Driver::GetDriver();
            ILogger* log = driver->GetDSILog();
            // The level is not asked here, unlike in GetHandleObject: the error goes to the logger
            // whatever its level.
            if (log != nullptr)
            {
                log->LogError("", "CInterface", in_functionName, in_error);
            }
            // Looked up afresh, since the handle may have been freed meanwhile. HandleKind::Lookup
            // is used and not GetHandleObject, so a stale handle adds no second error line.
            HandleUse<T> object = HandleKind<T>::Lookup(*driver, in_handle);
            if (object)
            {
                HandleKind<T>::PostEntryError(*object, in_error);
            }
        }
        catch (...)
        {
        }
    }

    template <typename T>
    void LogErrorMessage(void* in_handle, DiagState in_state, const wchar_t* in_msgKey, const char* in_functionName) noexcept
    {
        try
        {
            // Building the error can itself throw, for one when memory is short. Nothing is then
            // logged or posted, but the caller carries on.
            ErrorException error(in_state, ODBC_ERROR, kolvo_wstring(in_msgKey));
            LogErrorMessage<T>(in_handle, error, in_functionName);
        }
        catch (...)
        {
        }
    }

    template <typename T>
    short MapEntryException(void* in_handle, const char* in_functionName, bool in_mapBadAlloc) noexcept
    {
        try
        {
            try
            {
                // Rethrows the exception that the calling catch block is handling, so that it can
                // be sorted by type. Called outside a catch block, this would end the process.
                throw;
            }
            catch (ErrorException& e)
            {
                LogErrorMessage<T>(in_handle, e, in_functionName);
            }
            catch (const std::bad_alloc&)
            {
                if (!in_mapBadAlloc)
                {
                    // Leaves the inner try for the outer catch, so with in_mapBadAlloc false a
                    // std::bad_alloc takes the same "GenErr1" path as an unknown exception.
                    throw;
                }
                LogErrorMessage<T>(in_handle, DIAG_MEM_ALLOC_ERR, L"MemAllocErr", in_functionName);
            }
        }
        catch (...)
        {
            try
            {
                // The current exception is still the original one here, and its text becomes the
                // message's single parameter.
                const std::vector<kolvo_wstring> params(1, ErrorException::GetCurrentExceptionMessage(nullptr, std::string()));
                ErrorException error(DIAG_GENERAL_ERROR, ODBC_ERROR, kolvo_wstring(L"GenErr1"), params);
                LogErrorMessage<T>(in_handle, error, in_functionName);
            }
            catch (...)
            {
                try
                {
                    // The current exception is now the one thrown while "GenErr1" was being built,
                    // not the original, so that is what gets logged and traced.
                    ErrorException::LogCurrentException(Driver::GetDriver()->GetDSILog(), "", "CInterface", in_functionName);
                    if (kolvo_trace_mode != 0)
                    {
                        const std::string text =
                            ErrorException::GetCurrentExceptionAsErrorException(0).ToString().GetAsAnsiString(ENC_UTF8);
                        kolvo_trace(1, in_functionName, kolvo_trace_src, __LINE__, "Exception: %s", text.c_str());
                    }
                }
                catch (...)
                {
                }
                // The last resort is a fixed key without parameters, which needs nothing from the
                // exception.
                LogErrorMessage<T>(in_handle, DIAG_GENERAL_ERROR, L"GenErr", in_functionName);
            }
        }
        return SQL_ERROR;
    }

// The template bodies live in this .cpp, so other files can link to them only for the kinds
// instantiated here. A new kind needs its own HandleKind members and a line below.
#define KOLVO_HANDLE_KIND(T) \
    template HandleUse<T> GetHandleObject<T>(void*, const char*, Driver*); \
    template void LogErrorMessage<T>(void*, ErrorException&, const char*) noexcept; \
    template void LogErrorMessage<T>(void*, DiagState, const wchar_t*, const char*) noexcept; \
    template short MapEntryException<T>(void*, const char*, bool) noexcept
    KOLVO_HANDLE_KIND(Environment);
    KOLVO_HANDLE_KIND(Connection);
    KOLVO_HANDLE_KIND(Statement);
    KOLVO_HANDLE_KIND(Descriptor);
#undef KOLVO_HANDLE_KIND
}
}
