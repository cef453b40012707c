// The process task pool on which asynchronous ODBC calls run. It keeps no
// fixed set of threads: a posted task wakes an idle worker or starts a new
// one, and workers stay (idle between tasks) until the pool stops, which
// joins them.
//
// Lock order: the start/stop lock, then the queue lock. Tasks run with no
// pool lock held, so a task may post further tasks.
#ifndef KOLVO_PLATFORM_THREADING_THREADPOOL_H
#define KOLVO_PLATFORM_THREADING_THREADPOOL_H

#include "platform/threading/ThreadEventID.h"
#include "support/AutoPtr.h"
#include "support/ConditionVariable.h"
#include "support/CriticalSection.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace Kolvo
{
namespace Support
{
    class ITask;

    class ThreadPool
    {
    public:
        // No thread limit.
        ThreadPool();
        // At most in_threadLimit workers; 0 means no limit.
        explicit ThreadPool(uint32_t in_threadLimit);

        // Tasks still queued are dropped, neither run nor deleted. Only for a
        // pool without live workers: stop it first.
        ~ThreadPool();

        ThreadPool(const ThreadPool&) = delete;
        ThreadPool& operator=(const ThreadPool&) = delete;

        // Adds a user.
        void Start();

        // Removes a user; the last one stops the workers, so this returns
        // once every queued task has run and every worker thread has ended:
        // no code of the pool runs after it.
        void Stop();

        // No users and not stopping.
        bool IsStopped() const;

        // Queues the task (borrowed) and makes sure a worker will run it,
        // whether or not the pool was started; the worker reports the task's
        // steps on the posting thread's step channel. When no worker can be
        // made, the task is taken off the queue again and
        // "ThreadCreationFailed" ("a task worker" and the system's reason) or
        // "ThreadAttributeCreationFailed" is raised.
        void PostTask(ITask* in_task);

        // For diagnostics and tests: workers alive (started, not yet
        // joined), and those waiting for a task.
        uint32_t GetWorkerCount() const;
        uint32_t GetIdleCount() const;

        // Set once at start-up, before any worker exists; null for none.
        void SetThreadEventHandler(ThreadEventHandler in_handler);
        ThreadEventHandler GetThreadEventHandler() const;

    private:
        class Worker;

        // A task and the step channel of the thread that posted it.
        struct QueuedTask
        {
            ITask* Task;
            void* Channel;
        };

        // The next task, waiting while the queue is empty; a null task when
        // the worker must leave.
        QueuedTask GetNextTask();

        void StopThreads();

        // The worker body; the argument is the pool.
        static void RunTaskThreadFunction(void* in_pool);

        // Guarded by the queue condition's lock.
        std::deque<QueuedTask> m_taskQueue;
        // Workers started and not yet taken for joining; guarded by the
        // queue condition's lock.
        std::vector<std::unique_ptr<Worker>> m_workers;
        // Changed under the queue lock.
        std::atomic<uint32_t> m_workerCount;
        uint32_t m_idleCount;
        AutoPtr<ConditionVariable> m_queueCondition;

        CriticalSection m_startStopLock;
        std::atomic<int32_t> m_userCount;

        const uint32_t m_threadLimit;
        // Changed under the queue lock; read without it by IsStopped.
        std::atomic<bool> m_stopping;
        std::atomic<ThreadEventHandler> m_threadEventHandler;
    };
}
}

#endif
