#include "platform/threading/ThreadPool.h"

#include "platform/threading/AutoThreadEventHandler.h"
#include "platform/threading/ITask.h"
#include "platform/threading/Thread.h"
#include "support/CriticalSectionGuard.h"
#include "support/Trace.h"

KOLVO_TRACE_FILE("platform/threading/ThreadPool");

namespace Kolvo
{
namespace Support
{
    ThreadPool::ThreadPool() : ThreadPool(0)
    {
    }

    ThreadPool::ThreadPool(uint32_t in_threadLimit) :
        m_workerCount(0),
        m_idleCount(0),
        m_queueCondition(new ConditionVariable()),
        m_userCount(0),
        m_threadLimit(in_threadLimit),
        m_stopping(false),
        m_threadEventHandler(nullptr)
    {
    }

    ThreadPool::~ThreadPool()
    {
    }

    void ThreadPool::Start()
    {
        KOLVO_ENTRANCE();
        CriticalSectionGuard guard(m_startStopLock);
        ++m_userCount;
    }

    void ThreadPool::Stop()
    {
        KOLVO_ENTRANCE();
        CriticalSectionGuard guard(m_startStopLock);
        if (--m_userCount == 0)
        {
            StopThreads();
        }
    }

    bool ThreadPool::IsStopped() const
    {
        return (m_userCount.load() == 0) && !m_stopping.load();
    }

    void ThreadPool::PostTask(ITask* in_task)
    {
        KOLVO_ENTRANCE();
        CriticalSectionGuard guard(*m_queueCondition);
        m_taskQueue.push_back(in_task);
        if (m_idleCount != 0)
        {
            m_queueCondition->Notify();
            return;
        }
        if ((m_threadLimit != 0) && (m_workerCount.load() >= m_threadLimit))
        {
            // A busy worker takes it when its task is done.
            return;
        }
        try
        {
            Thread::StartDetachedThread(&ThreadPool::RunTaskThreadFunction, this);
        }
        catch (...)
        {
            // No worker can have taken it meanwhile: the lock is still held.
            // Left queued, it could run later, after its owner has given it up.
            m_taskQueue.pop_back();
            throw;
        }
        ++m_workerCount;
        if (m_idleCount != 0)
        {
            m_queueCondition->Notify();
        }
    }

    uint32_t ThreadPool::GetWorkerCount() const
    {
        CriticalSectionGuard guard(*m_queueCondition);
        return m_workerCount;
    }

    uint32_t ThreadPool::GetIdleCount() const
    {
        CriticalSectionGuard guard(*m_queueCondition);
        return m_idleCount;
    }

    void ThreadPool::SetThreadEventHandler(ThreadEventHandler in_handler)
    {
        m_threadEventHandler = in_handler;
    }

    ThreadEventHandler ThreadPool::GetThreadEventHandler() const
    {
        return m_threadEventHandler;
    }

    ITask* ThreadPool::GetNextTask()
    {
        CriticalSectionGuard guard(*m_queueCondition);
        ++m_idleCount;
        ITask* task = nullptr;
        for (;;)
        {
            // The queue first: a stopping pool still runs every queued task.
            if (!m_taskQueue.empty())
            {
                task = m_taskQueue.front();
                m_taskQueue.pop_front();
                break;
            }
            if (m_stopping)
            {
                break;
            }
            m_queueCondition->Wait();
        }
        if ((task == nullptr) && m_stopping)
        {
            if (--m_workerCount == 0)
            {
                // Still under the queue lock, which StopThreads takes once
                // more before it returns: the pool outlives this notification.
                CriticalSectionGuard goneGuard(m_workersGone);
                m_workersGone.NotifyAll();
            }
        }
        --m_idleCount;
        return task;
    }

    void ThreadPool::StopThreads()
    {
        KOLVO_ENTRANCE();
        {
            CriticalSectionGuard guard(*m_queueCondition);
            m_stopping = true;
            m_queueCondition->NotifyAll();
        }
        {
            CriticalSectionGuard guard(m_workersGone);
            while (m_workerCount.load() != 0)
            {
                m_workersGone.Wait();
            }
        }
        CriticalSectionGuard guard(*m_queueCondition);
        m_stopping = false;
    }

    void ThreadPool::RunTaskThreadFunction(void* in_pool)
    {
        ThreadPool* pool = static_cast<ThreadPool*>(in_pool);
        AutoThreadEventHandler events;
        for (ITask* task = pool->GetNextTask(); task != nullptr; task = pool->GetNextTask())
        {
            task->Run();
        }
    }
}
}
