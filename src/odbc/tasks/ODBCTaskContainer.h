// The part of a connection or a statement that the dispatcher works with:
// the asynchronous-task lock it holds around every dispatched call on the
// handle, the one task posted to the task pool and not yet collected, and
// whether calls of the kinds that allow it run on the pool.
//
// The asynchronous-enabled flag and whether a task is posted are atomics, so
// that SQLCancel, the attribute setters and the release paths read them
// without taking the asynchronous-task lock inside their own locks (the
// dispatcher takes that lock first).
#ifndef KOLVO_ODBC_ODBCTASKCONTAINER_H
#define KOLVO_ODBC_ODBCTASKCONTAINER_H

#include "odbc/tasks/ODBCTaskBase.h"
#include "support/AutoPtr.h"
#include "support/CriticalSection.h"

#include <atomic>
#include <cstdint>

namespace Kolvo
{
namespace ODBC
{
    class ODBCTaskContainer
    {
    public:
        ODBCTaskContainer() : m_asyncEnabled(false), m_posted(false) {}

        ODBCTaskContainer(const ODBCTaskContainer&) = delete;
        ODBCTaskContainer& operator=(const ODBCTaskContainer&) = delete;

        Support::CriticalSection& GetAsyncTaskLock() { return m_asyncTaskLock; }

        // Null when no task waits to be collected; under the asynchronous-task
        // lock.
        ODBCTaskBase* GetPendingTask() { return m_pendingTask.Get(); }
        // Deletes the task held before; under the asynchronous-task lock.
        // The handle numbers the posted call first (see NumberPostedCall).
        void SetPendingTask(Support::AutoPtr<ODBCTaskBase> in_task)
        {
            const bool posted = !in_task.IsNull();
            const PostedCall call = NumberPostedCall(posted);
            if (posted)
            {
                in_task->SetCall(call);
            }
            m_posted = posted;
            m_pendingTask = std::move(in_task);
        }
        // A task is posted and not yet collected (running or done); read
        // without a lock.
        bool HasPendingTask() const { return m_posted.load(); }

        bool IsAsyncEnabled() const { return m_asyncEnabled.load(); }
        void SetAsyncEnabled(bool in_enabled) { m_asyncEnabled.store(in_enabled); }

    protected:
        // Never deleted through this class: the handle classes are deleted
        // as themselves. A task still held goes with the handle; the release
        // paths refuse to free a handle before its task is collected, and
        // unloading waits for the pool, so no worker still runs it then.
        ~ODBCTaskContainer() = default;

        // A call is posted (in_posted) or the posted one collected: its
        // number, which a statement registers for its cancels, and its
        // start; none for a handle whose calls are not numbered.
        virtual PostedCall NumberPostedCall(bool in_posted)
        {
            static_cast<void>(in_posted);
            return PostedCall();
        }

    private:
        Support::CriticalSection m_asyncTaskLock;
        Support::AutoPtr<ODBCTaskBase> m_pendingTask;
        std::atomic<bool> m_asyncEnabled;
        std::atomic<bool> m_posted;
    };
}
}

#endif
