// The frame of an exported function that calls its handle object directly:
// entry and exit logged, the handle looked up (SQL_INVALID_HANDLE and an
// error line, never a record, for a handle the driver does not hold), the
// begin event sent, the body run, and every exception turned into the
// handle's one record and SQL_ERROR.
#ifndef KOLVO_ODBC_ENTRYFRAME_H
#define KOLVO_ODBC_ENTRYFRAME_H

#include "odbc/cinterface/EventHandlerHelper.h"
#include "odbc/cinterface/HandleLookup.h"
#include "odbc/cinterface/ProfileLogger.h"
#include "odbc/tasks/ODBCTaskContainer.h"

#include <sql.h>

#include <cstdint>
#include <type_traits>

namespace Kolvo
{
namespace ODBC
{
    enum EntryFlags
    {
        ENTRY_PLAIN = 0,
        // std::bad_alloc is "MemAllocErr" (the ANSI forms, whose temporary
        // buffers may not be had), not "GenErr1".
        ENTRY_MAP_BAD_ALLOC = 1,
        // A statement call refused with HY010 while an asynchronous call on
        // the statement is not collected.
        ENTRY_REFUSE_WHILE_PENDING = 2
    };

    // "FuncSeqErr" (HY010) when the handle has a task not yet collected.
    void ThrowIfTaskPending(bool in_pending);

    // in_body(T&) returns the call's SQLRETURN.
    template <typename T, typename Body>
    SQLRETURN RunDirect(const char* in_functionName, uint64_t in_functionId, void* in_handle, int in_flags, Body&& in_body)
    {
        ProfileLogger logger(in_functionName);
        EventHandlerHelper events(in_functionId);
        try
        {
            HandleUse<T> object = GetHandleObject<T>(in_handle, in_functionName, logger.GetDriver());
            if (!object)
            {
                return SQL_INVALID_HANDLE;
            }
            HandleKind<T>::Begin(events, *object);
            if constexpr (std::is_base_of<ODBCTaskContainer, T>::value)
            {
                if ((in_flags & ENTRY_REFUSE_WHILE_PENDING) != 0)
                {
                    ThrowIfTaskPending(object->HasPendingTask());
                }
            }
            return in_body(*object);
        }
        catch (...)
        {
            return MapEntryException<T>(in_handle, in_functionName, (in_flags & ENTRY_MAP_BAD_ALLOC) != 0);
        }
    }
}
}

#endif
