// The dispatcher of the ODBC calls that may run on the task pool. Under the
// handle's asynchronous-task lock it collects a posted call, or runs the new
// call at once, or, when the call's kind allows it and the handle has
// asynchronous execution on, posts it as a task and answers
// SQL_STILL_EXECUTING. When no task is posted and the call is not to be
// posted, it runs the call at once without that lock.
//
// While a task is not collected, only a call of the same kind reaches it
// (answered SQL_STILL_EXECUTING until the task is done, then the task's
// return code, once); any other dispatched call on the handle gets HY010 and
// leaves the task alone. A task that cannot be posted is taken back and
// deleted before the error is reported.
#ifndef KOLVO_ODBC_DOTASK_H
#define KOLVO_ODBC_DOTASK_H

#include "odbc/cinterface/HandleLookup.h"
#include "odbc/cinterface/ProfileLogger.h"
#include "odbc/statement/Statement.h"
#include "odbc/tasks/AsyncConfig.h"
#include "odbc/tasks/ODBCTask.h"
#include "odbc/tasks/ODBCTaskBase.h"
#include "support/AutoPtr.h"
#include "support/CriticalSectionGuard.h"

#include <sql.h>

#include <type_traits>

namespace Kolvo
{
namespace ODBC
{
    // Held while a collected call's output is finished: the lock under
    // which the handle's frames clear its records, post and answer from
    // them (a connection's records lock, a statement's own lock).
    class CollectedCallFrame
    {
    public:
        explicit CollectedCallFrame(Connection& io_connection);
        explicit CollectedCallFrame(Statement& io_statement);
        ~CollectedCallFrame();
        CollectedCallFrame(const CollectedCallFrame&) = delete;
        CollectedCallFrame& operator=(const CollectedCallFrame&) = delete;

    private:
        Support::FutexLock* m_records = nullptr;
        Support::CriticalSection* m_statement = nullptr;
    };

    // Posts the task to the process's task pool.
    void PostToTaskPool(ODBCTaskBase* in_task);
    // "FuncSeqErr" (HY010): a call of another kind while a task waits.
    [[noreturn]] void ThrowOtherTaskPending();

    // Whether the call runs on the task pool: its kind allows it and the
    // handle has asynchronous execution on. A task class that must never
    // run there says so with NEVER_ASYNC.
    template <typename Task>
    bool ShouldRunAsynchronously(typename Task::HandleType* in_handle, const typename Task::TaskParameters&)
    {
        if constexpr (Task::NEVER_ASYNC)
        {
            (void)in_handle;
            return false;
        }
        else
        {
            return AsyncConfig::s_asyncConfig.IsAllowed(Task::KIND) && in_handle->IsAsyncEnabled();
        }
    }

    namespace Impl
    {
        // The result a finished task gives the call that collects it: the
        // kinds with outputs of their own copy them into the collecting
        // call's buffers; every other kind gives its return code.
        template <typename Task, typename = void>
        struct Collect
        {
            static SQLRETURN Results(ODBCTaskBase& io_task, typename Task::TaskParameters&, typename Task::HandleType&)
            {
                return io_task.GetReturnCode();
            }
        };

        template <typename Task>
        struct Collect<Task, std::void_t<decltype(&Task::GetResults)>>
        {
            static SQLRETURN Results(ODBCTaskBase& io_task, typename Task::TaskParameters& io_parameters, typename Task::HandleType& io_handle)
            {
                Task* same = dynamic_cast<Task*>(&io_task);
                if (same == nullptr)
                {
                    return io_task.GetReturnCode();
                }
                // A cut of an output posts its 01004 as a frame would, where
                // no other call is between its clear and its answer.
                const CollectedCallFrame frame(io_handle);
                return same->GetResults(io_parameters);
            }
        };

        // Posts the call as a task: SQL_STILL_EXECUTING. Under the handle's
        // asynchronous-task lock.
        template <typename Task>
        SQLRETURN Post(typename Task::HandleType& io_handle, typename Task::TaskParameters& io_parameters)
        {
            {
                const RecordsOutsideFrame records(io_handle);
                io_handle.GetDiagManager().Clear();
            }
            Support::AutoPtr<ODBCTaskBase> task(new Task(io_handle, io_parameters));
            ODBCTaskBase* posted = task.Get();
            io_handle.SetPendingTask(std::move(task));
            try
            {
                PostToTaskPool(posted);
            }
            catch (...)
            {
                // Never entered the queue: nothing will ever finish it.
                io_handle.SetPendingTask(Support::AutoPtr<ODBCTaskBase>());
                throw;
            }
            return SQL_STILL_EXECUTING;
        }

        // A statement's asynchronous call begins as it enters, as a
        // synchronous one does, before its task is built (its texts copied or
        // converted): a cancel meanwhile reaches it, its query timeout counts
        // from here, and the task goes on as that call.
        template <typename Task>
        SQLRETURN BeginAndPost(Connection& io_connection, typename Task::TaskParameters& io_parameters)
        {
            return Post<Task>(io_connection, io_parameters);
        }
        template <typename Task>
        SQLRETURN BeginAndPost(Statement& io_statement, typename Task::TaskParameters& io_parameters)
        {
            const Statement::CallStart call(io_statement);
            return io_statement.RunBegunCall(call, TaskReplacesText<Task>::value, Task::CLASS_NAME, "DoTask",
                [&]() { return Post<Task>(io_statement, io_parameters); });
        }
    }

    template <typename Task>
    SQLRETURN DoTask(const char* in_functionName, void* in_handle, typename Task::TaskParameters& io_parameters)
    {
        typedef typename Task::HandleType Handle;
        ProfileLogger logger(in_functionName);
        try
        {
            HandleUse<Handle> object = GetHandleObject<Handle>(in_handle, in_functionName, logger.GetDriver());
            if (!object)
            {
                return SQL_INVALID_HANDLE;
            }
            // The common case, no task posted and none to post, runs without
            // the asynchronous-task lock: the handle's own lock orders it
            // against a task another thread posts meanwhile.
            if (!object->HasPendingTask() && !ShouldRunAsynchronously<Task>(object.Get(), io_parameters))
            {
                return Task::DoSynchronously(*object, io_parameters);
            }
            Support::CriticalSectionGuard guard(object->GetAsyncTaskLock());
            if (ODBCTaskBase* pending = object->GetPendingTask())
            {
                if (pending->GetKind() != Task::KIND)
                {
                    ThrowOtherTaskPending();
                }
                if (!pending->IsDone())
                {
                    return SQL_STILL_EXECUTING;
                }
                const SQLRETURN result = Impl::Collect<Task>::Results(*pending, io_parameters, *object);
                object->SetPendingTask(Support::AutoPtr<ODBCTaskBase>());
                return result;
            }
            if (ShouldRunAsynchronously<Task>(object.Get(), io_parameters))
            {
                return Impl::BeginAndPost<Task>(*object, io_parameters);
            }
            return Task::DoSynchronously(*object, io_parameters);
        }
        catch (...)
        {
            return MapEntryException<Handle>(in_handle, in_functionName, true);
        }
    }
}
}

#endif
