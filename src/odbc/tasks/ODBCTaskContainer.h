// The part of a connection or a statement that the dispatcher works with:
// the API lock it holds around each call it runs on the handle, the one task
// posted to the task pool and not yet collected, and whether calls of the
// kinds that allow it run on the pool.
#ifndef KOLVO_ODBC_ODBCTASKCONTAINER_H
#define KOLVO_ODBC_ODBCTASKCONTAINER_H

#include "odbc/tasks/ODBCTask.h"
#include "support/AutoPtr.h"
#include "support/CriticalSection.h"

#include <atomic>

namespace Kolvo
{
namespace ODBC
{
    class ODBCTaskContainer
    {
    public:
        ODBCTaskContainer() : m_asyncEnabled(false) {}

        ODBCTaskContainer(const ODBCTaskContainer&) = delete;
        ODBCTaskContainer& operator=(const ODBCTaskContainer&) = delete;

        Support::CriticalSection& GetAPILock() { return m_apiLock; }

        // Null when no task waits to be collected.
        ODBCTask* GetPendingTask() { return m_pendingTask.Get(); }
        // Deletes the task held before.
        void SetPendingTask(Support::AutoPtr<ODBCTask> in_task) { m_pendingTask = std::move(in_task); }
        Support::AutoPtr<ODBCTask> TakePendingTask() { return std::move(m_pendingTask); }

        bool IsAsyncEnabled() const { return m_asyncEnabled.load(); }
        // Written under the API lock.
        void SetAsyncEnabled(bool in_enabled) { m_asyncEnabled.store(in_enabled); }

    protected:
        // Not polymorphic: the handle classes are deleted as themselves.
        ~ODBCTaskContainer() = default;

    private:
        Support::CriticalSection m_apiLock;
        Support::AutoPtr<ODBCTask> m_pendingTask;
        std::atomic<bool> m_asyncEnabled;
    };
}
}

#endif
