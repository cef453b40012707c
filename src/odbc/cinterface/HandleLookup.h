// Finding the object behind an application's handle, and reporting an error
// on a handle, for the four kinds of handle: the lookup of the entry frames
// and of the dispatcher (GetHandleObject) and the one error record they post
// (LogErrorMessage).
#ifndef KOLVO_ODBC_HANDLELOOKUP_H
#define KOLVO_ODBC_HANDLELOOKUP_H

#include "odbc/handles/HandleUse.h"
#include "support/DiagState.h"
#include "support/kolvo_wstring.h"

namespace Kolvo
{
namespace Support
{
    class CriticalSection;
    class ErrorException;
}

namespace ODBC
{
    class DiagManager;
    class Driver;
    class EventHandlerHelper;

    // What the frames need of one kind of handle; defined for Environment,
    // Connection, Statement and Descriptor.
    template <typename T>
    struct HandleKind
    {
        // The object registered under the handle, held for the call (see
        // HandleUse), or empty; nothing logged.
        static HandleUse<T> Lookup(Driver& in_driver, void* in_handle);
        // "Invalid statement handle." and its siblings.
        static const char* InvalidHandleText();
        // A failure at the entry, posted as the handle's frames post: under
        // their locks, as the call's one record, and on a statement only
        // while no other call is in it (running, or posted and not
        // collected), whose records they are (see Connection::RecordsOfCall).
        // Never throws.
        static void PostEntryError(T& in_object, Support::ErrorException& in_error) noexcept;
        // The begin event of a call on the handle.
        static void Begin(EventHandlerHelper& io_events, T& in_object);
    };

    // The object held for the call, or empty after logging the kind's
    // "Invalid ... handle." error line under the calling function's name. A
    // descriptor lookup also traces and logs the caller's entrance. A null
    // driver: the process's.
    template <typename T>
    HandleUse<T> GetHandleObject(void* in_handle, const char* in_functionName, Driver* in_driver = nullptr);

    // Logs the error, then, when the handle is still registered, posts it
    // (HandleKind::PostEntryError). Never throws.
    template <typename T>
    void LogErrorMessage(void* in_handle, Support::ErrorException& in_error, const char* in_functionName) noexcept;
    // The same for an error of component 1 without parameters.
    template <typename T>
    void LogErrorMessage(
        void* in_handle, Support::DiagState in_state, const wchar_t* in_msgKey, const char* in_functionName) noexcept;

    // Inside a catch block of an entry point: the exception as the handle's
    // one record. An ErrorException as itself; std::bad_alloc as
    // "MemAllocErr" when in_mapBadAlloc is set; anything else (and
    // std::bad_alloc otherwise) as "GenErr1" with its text, or at worst
    // "GenErr". Returns SQL_ERROR.
    template <typename T>
    short MapEntryException(void* in_handle, const char* in_functionName, bool in_mapBadAlloc) noexcept;
}
}

#endif
