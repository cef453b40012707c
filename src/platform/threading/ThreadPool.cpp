#include "platform/threading/ThreadPool.h"

#include "platform/StepUtilities.h"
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
    // A worker: a joinable thread that runs the pool's worker body. Whoever
    // destroys it waits for its thread to end.
    class ThreadPool::Worker : public Thread
    {
    public:
        explicit Worker(ThreadPool* in_pool) : Thread(nullptr, "a task worker"), m_pool(in_pool) {}

        ~Worker() override
        {
            try
            {
                Join();
            }
            catch (...)
            {
                // A destructor cannot report it; the thread stays unjoined.
            }
        }

    protected:
        void Run() override { RunTaskThreadFunction(m_pool); }

    private:
        ThreadPool* m_pool;
    };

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
        void* const channel = StepUtilities::CurrentChannel();
        CriticalSectionGuard guard(*m_queueCondition);
        m_taskQueue.push_back(QueuedTask{ in_task, channel });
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
        std::unique_ptr<Worker> worker;
        try
        {
            worker.reset(new Worker(this));
            m_workers.reserve(m_workers.size() + 1);
            worker->Start();
        }
        catch (...)
        {
            // No worker can have taken it meanwhile: the lock is still held.
            // Left queued, it could run later, after its owner has given it up.
            m_taskQueue.pop_back();
            throw;
        }
        m_workers.push_back(std::move(worker));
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

    ThreadPool::QueuedTask ThreadPool::GetNextTask()
    {
        CriticalSectionGuard guard(*m_queueCondition);
        ++m_idleCount;
        QueuedTask task{ nullptr, nullptr };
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
        // Every worker leaves once the queue is empty. Until then a task
        // may post more, and so start more workers: they are joined in turn.
        for (;;)
        {
            std::vector<std::unique_ptr<Worker>> leaving;
            {
                CriticalSectionGuard guard(*m_queueCondition);
                if (m_workers.empty())
                {
                    m_stopping = false;
                    return;
                }
                leaving.swap(m_workers);
            }
            // Joined without the lock, which the workers take to leave; a
            // worker counts until its thread has ended.
            const uint32_t joined = static_cast<uint32_t>(leaving.size());
            leaving.clear();
            CriticalSectionGuard guard(*m_queueCondition);
            m_workerCount -= joined;
        }
    }

    void ThreadPool::RunTaskThreadFunction(void* in_pool)
    {
        ThreadPool* pool = static_cast<ThreadPool*>(in_pool);
        AutoThreadEventHandler events;
        for (QueuedTask task = pool->GetNextTask(); task.Task != nullptr; task = pool->GetNextTask())
        {
            StepUtilities::SetCurrentChannel(task.Channel);
            StepUtilities::SendStepMessage("BeginTask_RunTaskThreadFunction");
            task.Task->Run();
            StepUtilities::SetCurrentChannel(nullptr);
        }
    }
}
}
