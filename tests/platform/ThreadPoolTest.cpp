/*
 * Runs real threads through the pool and the Thread class and checks when workers are made,
 * reused, reported and ended, what Stop guarantees, and which signal mask a new thread gets. Tasks
 * record their thread and can be held at a Gate, so a test can freeze the pool in a known state,
 * look at its counts and then let the tasks go on. What happens on other threads is awaited with
 * Eventually or read after a join or Stop. Thread events reach a test through a handler installed
 * on the process pool and a global pointer to that test's log or watch.
 */
#include "ExceptionMatchers.h"
#include "support/ThreadTestHelpers.h"

#include "platform/INotifiable.h"
#include "support/SingletonWrapperT.h"
#include "platform/threading/ITask.h"
#include "platform/threading/Thread.h"
#include "platform/threading/ThreadPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <pthread.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "ForbidThreadCreation.h"
#include "SignalMasks.h"

using namespace Kolvo::Support;

namespace
{
    // A task that records the thread it ran on and, optionally, waits at a
    // gate first.
    class RecordingTask : public ITask
    {
    public:
        // The task keeps plain pointers and whatever the callback captured by reference, so the
        // gate and those objects must outlive the run.
        explicit RecordingTask(Gate* in_gate = nullptr, std::function<void()> in_then = nullptr) :
            m_gate(in_gate), m_then(in_then)
        {
        }

        void Run() override
        {
            // Stored before m_started is set, so a test that has seen m_started may read the
            // thread id at once.
            m_threadId = Thread::GetThreadId();
            m_started = true;
            if (m_gate != nullptr)
            {
                m_gate->Pass();
            }
            if (m_then)
            {
                m_then();
            }
            m_done = true;
        }

        std::atomic<bool> m_started{ false };
        std::atomic<bool> m_done{ false };
        std::atomic<unsigned int> m_threadId{ 0 };

    private:
        Gate* m_gate;
        std::function<void()> m_then;
    };

    // What the process pool's thread-event handler was told, in order, with
    // the thread each event came from; the tasks add their own entries.
    struct EventLog
    {
        std::mutex m_mutex;
        std::vector<std::pair<int, unsigned int>> m_entries;

        // Stamps the entry with the calling thread's id, so it must be called on the thread that
        // the event is about.
        void Add(int in_what)
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_entries.emplace_back(in_what, Thread::GetThreadId());
        }

        size_t Count(int in_what)
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            return std::count_if(m_entries.begin(), m_entries.end(),
                [in_what](const std::pair<int, unsigned int>& in_entry) { return in_entry.first == in_what; });
        }
    };

    // That many tasks posted, each waiting at the gate.
    std::vector<std::unique_ptr<RecordingTask>> PostTasksBehind(ThreadPool& io_pool, Gate& io_gate, size_t in_count)
    {
        // The pool is handed raw pointers while the vector keeps ownership: the caller must hold
        // on to the result until the tasks have run.
        std::vector<std::unique_ptr<RecordingTask>> tasks;
        for (size_t i = 0; i < in_count; ++i)
        {
            tasks.emplace_back(new RecordingTask(&io_gate));
            io_pool.PostTask(tasks.back().get());
        }
        return tasks;
    }

    // Shares one int with the thread events in the log, so it must differ from their ids and from
    // the -1 below.
    const int TASK_ENTRY = 100;

    // The handler is a plain function and cannot capture anything, so it finds the log of the
    // running test here.
    EventLog* g_eventLog = nullptr;

    void LogThreadEvent(ThreadEventID in_event, void* in_data)
    {
        // Events are expected to carry no data. If a begin event did, the -1 would come ahead of
        // it and break the check of the thread's first entry.
        if (in_data != nullptr)
        {
            g_eventLog->Add(-1);
        }
        g_eventLog->Add(in_event);
    }

    // Installs the pool as the process pool with a thread-event handler
    // (by default the logging one) for one test, and removes it again.
    class ProcessPoolScope
    {
    public:
        // Create the scope before the pool makes a worker; a begin event raised earlier would not
        // reach this handler.
        ProcessPoolScope(ThreadPool& io_pool, ThreadEventHandler in_handler)
        {
            io_pool.SetThreadEventHandler(in_handler);
            SingletonWrapperT<ThreadPool>::s_instance = &io_pool;
        }

        // The delegated constructor installs the handler before g_eventLog is set, and the handler
        // dereferences that pointer: another reason why no worker may exist yet.
        ProcessPoolScope(ThreadPool& io_pool, EventLog& io_log) : ProcessPoolScope(io_pool, &LogThreadEvent)
        {
            g_eventLog = &io_log;
        }

        // The tests declare the scope after the pool and the log, so the singleton is cleared
        // before either is destroyed.
        ~ProcessPoolScope() { SingletonWrapperT<ThreadPool>::s_instance = nullptr; }
    };
}

TEST(ThreadPoolTest, BlockedTasksEachGetAWorkerAndIdleWorkersAreReused)
{
    const size_t count = 4;
    ThreadPool pool;
    EventLog log;
    ProcessPoolScope scope(pool, log);
    pool.Start();

    Gate gate;
    std::vector<std::unique_ptr<RecordingTask>> tasks = PostTasksBehind(pool, gate, count);
    // All four tasks must be inside Run at the same time. As each blocks at the gate, a pool that
    // queued one behind another instead of making a worker would never get there.
    ASSERT_TRUE(Eventually([&] {
        return std::all_of(tasks.begin(), tasks.end(), [](const std::unique_ptr<RecordingTask>& t) { return t->m_started.load(); });
    }));
    EXPECT_EQ(count, pool.GetWorkerCount());
    std::set<unsigned int> workers;
    for (const auto& task : tasks)
    {
        workers.insert(task->m_threadId);
    }
    EXPECT_EQ(count, workers.size());

    gate.Open();
    // Waits until all four are idle; posted earlier, the further task might find no free worker
    // and rightly get a fifth.
    ASSERT_TRUE(Eventually([&] { return pool.GetIdleCount() == count; }));
    RecordingTask further;
    pool.PostTask(&further);
    ASSERT_TRUE(Eventually([&] { return further.m_done.load(); }));
    // The further task ran on one of the four known threads, so it was a reuse and not a
    // replacement.
    EXPECT_EQ(1u, workers.count(further.m_threadId));
    EXPECT_EQ(count, pool.GetWorkerCount());
    EXPECT_EQ(count, log.Count(THREAD_EVENT_BEGIN));

    pool.Stop();
    EXPECT_EQ(0u, pool.GetWorkerCount());
    EXPECT_TRUE(pool.IsStopped());
    ASSERT_TRUE(Eventually([&] { return log.Count(THREAD_EVENT_END) == count; }));
}

TEST(ThreadPoolTest, WithALimitOfOneTasksRunInPostingOrderOnOneWorker)
{
    ThreadPool pool(1);
    pool.Start();
    std::mutex orderMutex;
    std::vector<int> order;
    auto record = [&](int in_which) {
        // in_which is captured by value because the outer call has returned by the time the task
        // runs; the mutex and the vector live in the test and are captured by reference.
        return [&, in_which] {
            std::lock_guard<std::mutex> lock(orderMutex);
            order.push_back(in_which);
        };
    };
    Gate gate;
    RecordingTask first(&gate, record(1));
    RecordingTask second(nullptr, record(2));
    RecordingTask third(nullptr, record(3));
    pool.PostTask(&first);
    // Once the only worker is held inside the first task, the other two are certain to queue.
    ASSERT_TRUE(Eventually([&] { return first.m_started.load(); }));
    pool.PostTask(&second);
    pool.PostTask(&third);
    EXPECT_EQ(1u, pool.GetWorkerCount());
    gate.Open();
    ASSERT_TRUE(Eventually([&] { return third.m_done.load(); }));
    // The third task sets m_done after recording its number, so the vector is complete and no
    // longer written when it is read here without the mutex.
    EXPECT_EQ((std::vector<int>{ 1, 2, 3 }), order);
    EXPECT_EQ(first.m_threadId.load(), second.m_threadId.load());
    EXPECT_EQ(first.m_threadId.load(), third.m_threadId.load());
    pool.Stop();
}

namespace
{
    // Follows workers to the very end of their threads: each carries a
    // thread-specific value from its begin event on, whose destructor runs
    // once nothing of the thread's own function is left to run. A worker
    // that reports its end while the pool already counts no worker is held
    // there until the test lets it go.
    struct EndWatch
    {
        ThreadPool* m_pool = nullptr;
        // The key's destructor is CountThreadEnd, which the system calls at thread exit for
        // threads that hold a non-null value.
        pthread_key_t m_key;
        std::mutex m_mutex;
        std::condition_variable m_changed;
        // Guarded by m_mutex, like m_ended; changes to either are announced through m_changed.
        bool m_letGo = false;
        size_t m_ended = 0;
    };

    EndWatch* g_endWatch = nullptr;

    void CountThreadEnd(void*)
    {
        // The notification is sent with the lock held: the waiting test cannot see the last count
        // and destroy the watch while this thread still uses it.
        std::lock_guard<std::mutex> lock(g_endWatch->m_mutex);
        ++g_endWatch->m_ended;
        g_endWatch->m_changed.notify_all();
    }

    void WatchThreadEvent(ThreadEventID in_event, void*)
    {
        if (in_event == THREAD_EVENT_BEGIN)
        {
            // The value only has to be non-null for the destructor to run; a worker that missed
            // this step would end uncounted.
            pthread_setspecific(g_endWatch->m_key, g_endWatch);
        }
        else if (g_endWatch->m_pool->GetWorkerCount() == 0)
        {
            // A Stop that waited only for the worker count to reach zero would return while this
            // worker is held, and the test would find m_ended too low.
            std::unique_lock<std::mutex> lock(g_endWatch->m_mutex);
            g_endWatch->m_changed.wait(lock, [] { return g_endWatch->m_letGo; });
        }
    }
}

// Stop returns only once every worker has ended, its end event and all that
// follows it on its thread included: no code of the pool runs after the last
// environment is freed, for the application may unload the library next.
TEST(ThreadPoolTest, StopReturnsOnlyOnceEveryWorkerHasEnded)
{
    const size_t count = 3;
    ThreadPool pool;
    EndWatch watch;
    watch.m_pool = &pool;
    ASSERT_EQ(0, pthread_key_create(&watch.m_key, &CountThreadEnd));
    g_endWatch = &watch;
    ProcessPoolScope scope(pool, &WatchThreadEvent);
    pool.Start();
    Gate gate;
    std::vector<std::unique_ptr<RecordingTask>> tasks = PostTasksBehind(pool, gate, count);
    // All three workers must exist before the gate opens. Otherwise one could finish early and
    // take another's task, leaving Stop fewer threads to wait for.
    ASSERT_TRUE(Eventually([&] { return pool.GetWorkerCount() == count; }));
    gate.Open();

    pool.Stop();
    // Looked at straight after Stop, without waiting: a worker still on its way out would leave
    // the number below 3.
    std::unique_lock<std::mutex> lock(watch.m_mutex);
    EXPECT_EQ(count, watch.m_ended);
    // Workers that Stop left behind are let go, and seen to end.
    watch.m_letGo = true;
    watch.m_changed.notify_all();
    // Waits even when the expectation above has failed, because the remaining threads still use
    // the watch and the pool, which are about to go out of scope.
    watch.m_changed.wait(lock, [&] { return watch.m_ended == count; });
    // Only now, since the destructor of a deleted key is no longer called and a worker ending
    // later would not be counted.
    pthread_key_delete(watch.m_key);
}

TEST(ThreadPoolTest, StopRunsEveryQueuedTaskAndWaitsForEveryWorker)
{
    ThreadPool pool(1);
    // Each Start adds a user, so it takes two calls of Stop to stop this pool.
    pool.Start();
    pool.Start();
    Gate gate;
    std::atomic<int> ran(0);
    auto count = [&] { ++ran; };
    RecordingTask blocking(&gate, count);
    RecordingTask queued1(nullptr, count);
    RecordingTask queued2(nullptr, count);
    pool.PostTask(&blocking);
    pool.PostTask(&queued1);
    pool.PostTask(&queued2);

    // The first Stop leaves a user: nothing stops.
    pool.Stop();
    EXPECT_FALSE(pool.IsStopped());

    // -1 and 99 are values that no correct run stores, so a result that was never written cannot
    // pass for a good one.
    std::atomic<int> ranWhenStopReturned(-1);
    std::atomic<unsigned int> workersWhenStopReturned(99);
    // This Stop cannot return while the blocking task is held, so it runs on a thread of its own
    // and leaves this one free to open the gate.
    std::thread stopper([&] {
        pool.Stop();
        ranWhenStopReturned = ran.load();
        workersWhenStopReturned = pool.GetWorkerCount();
    });
    ASSERT_TRUE(Eventually([&] { return blocking.m_started.load(); }));
    // The stopper may or may not have entered Stop by now; in both cases all three tasks must have
    // run when it returns.
    gate.Open();
    stopper.join();
    EXPECT_EQ(3, ranWhenStopReturned.load());
    EXPECT_EQ(0u, workersWhenStopReturned.load());
    EXPECT_TRUE(pool.IsStopped());
}

TEST(ThreadPoolTest, RestartedPoolMakesNewWorkersAndUnstartedPoolStillRuns)
{
    ThreadPool pool;
    // Never started: the task runs all the same.
    RecordingTask early;
    pool.PostTask(&early);
    ASSERT_TRUE(Eventually([&] { return early.m_done.load(); }));

    // The worker that the early post made is still there: this pair of calls must end it although
    // it is older than the Start.
    pool.Start();
    pool.Stop();
    EXPECT_EQ(0u, pool.GetWorkerCount());
    EXPECT_TRUE(pool.IsStopped());

    pool.Start();
    RecordingTask late;
    pool.PostTask(&late);
    ASSERT_TRUE(Eventually([&] { return late.m_done.load(); }));
    EXPECT_EQ(1u, pool.GetWorkerCount());
    // A different thread shows that the late task got a worker made after the restart.
    EXPECT_NE(early.m_threadId.load(), late.m_threadId.load());
    pool.Stop();
    EXPECT_EQ(0u, pool.GetWorkerCount());
}

TEST(ThreadPoolTest, EachWorkerReportsOneBeginBeforeItsFirstTaskAndOneEndAfterItsLast)
{
    ThreadPool pool;
    EventLog log;
    ProcessPoolScope scope(pool, log);
    pool.Start();
    Gate gate;
    std::vector<std::unique_ptr<RecordingTask>> tasks;
    // Round 0 posts three tasks behind the gate. Round 1 posts three more just as the first are
    // let go, so they may reuse a worker or get a new one. The number of workers is therefore not
    // fixed, and the test takes it from the log.
    for (int round = 0; round < 2; ++round)
    {
        for (int i = 0; i < 3; ++i)
        {
            tasks.emplace_back(new RecordingTask(round == 0 ? &gate : nullptr, [&] { log.Add(TASK_ENTRY); }));
            pool.PostTask(tasks.back().get());
        }
        gate.Open();
    }
    // Six entries in all, three for each round; stopping comes after the last so that the end
    // events follow every task.
    ASSERT_TRUE(Eventually([&] { return log.Count(TASK_ENTRY) == tasks.size(); }));
    pool.Stop();
    size_t begins = log.Count(THREAD_EVENT_BEGIN);
    ASSERT_TRUE(Eventually([&] { return log.Count(THREAD_EVENT_END) == begins; }));

    // Read without the log's mutex: Stop has returned and every begin has its end, so nobody adds
    // entries any more.
    std::map<unsigned int, std::vector<int>> perThread;
    for (const auto& entry : log.m_entries)
    {
        perThread[entry.second].push_back(entry.first);
    }
    // One group for each begin. A task logged on a thread that had reported no begin would add a
    // group and break the equality.
    EXPECT_EQ(begins, perThread.size());
    for (const auto& thread : perThread)
    {
        const std::vector<int>& events = thread.second;
        // Begin and end must be two separate entries for the checks of the first and the last to
        // mean anything.
        ASSERT_GE(events.size(), 2u);
        EXPECT_EQ(THREAD_EVENT_BEGIN, events.front());
        EXPECT_EQ(THREAD_EVENT_END, events.back());
        EXPECT_EQ(1, std::count(events.begin(), events.end(), static_cast<int>(THREAD_EVENT_BEGIN)));
        EXPECT_EQ(1, std::count(events.begin(), events.end(), static_cast<int>(THREAD_EVENT_END)));
    }
}

TEST(ThreadPoolTest, TasksMayPostTasks)
{
    ThreadPool pool;
    pool.Start();
    RecordingTask inner;
    // The post comes from a worker in the middle of a task; a pool that ran tasks while holding
    // the lock that PostTask needs would deadlock here.
    RecordingTask outer(nullptr, [&] { pool.PostTask(&inner); });
    pool.PostTask(&outer);
    ASSERT_TRUE(Eventually([&] { return inner.m_done.load(); }));
    pool.Stop();
}

#if defined(KOLVO_TEST_CAN_FORBID_THREADS)
namespace
{
    // In a child process: a busy worker, then a post that cannot start a
    // second one. Exit code 0 when all went as it should.
    int FailedPostInChild()
    {
        ThreadPool pool;
        pool.Start();
        Gate gate;
        RecordingTask busy(&gate);
        pool.PostTask(&busy);
        RecordingTask refused;
        // Collected in a lambda so that every early return still passes through the gate opening
        // and the Stop below. Each code stands for one failed step, and the parent's assertion
        // shows it.
        const int failed = [&] {
            if (!Eventually([&] { return busy.m_started.load(); }))
            {
                return 2;
            }
            // Only after the busy task has started, for its own worker is a new thread too.
            if (!ForbidThreadCreation())
            {
                return 3;
            }
            // The refusal names the thread and the system's reason.
            const std::vector<std::string> refusal = { "ThreadCreationFailed", "a task worker", "Resource temporarily unavailable" };
            if (RaisedKeyAndParams([&] { pool.PostTask(&refused); }) != refusal)
            {
                return 4;
            }
            const std::vector<std::string> detached = { "ThreadCreationFailed", "a probe", "Resource temporarily unavailable" };
            if (RaisedKeyAndParams([] { Thread::StartDetachedThread([](void*) {}, nullptr, "a probe"); }) != detached)
            {
                return 7;
            }
            // The failed start must not leave a worker in the count: only the busy one remains.
            return (pool.GetWorkerCount() != 1) ? 5 : 0;
        }();
        // The busy worker comes back for more and stopping runs whatever is
        // queued: the refused task must not be there. Also after a failure,
        // so that the child ends.
        gate.Open();
        pool.Stop();
        if (failed != 0)
        {
            return failed;
        }
        if (!busy.m_done || refused.m_started)
        {
            return 6;
        }
        return 0;
    }
}

TEST(ThreadPoolTest, TaskWhoseWorkerCannotStartIsTakenOffTheQueue)
{
    // Forked so that whatever ForbidThreadCreation changes in the process ends with the child and
    // does not reach the other tests.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        // _exit and not a return: the child must not go on with the remaining tests, nor run the
        // exit handlers and flush the output buffers it inherited from the parent.
        _exit(FailedPostInChild());
    }
    int status = 0;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    // A child killed by a signal, after a crash for instance, has no exit code, and WEXITSTATUS
    // would then mean nothing.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status));
}
#endif

namespace
{
    class CountingNotifiable : public INotifiable
    {
    public:
        void Notify() override { ++m_count; }
        std::atomic<int> m_count{ 0 };
    };

    class GatedThread : public Thread
    {
    public:
        GatedThread(INotifiable* in_notifiable, Gate* in_gate, bool in_throw) :
            Thread(in_notifiable, "a gated thread"), m_gate(in_gate), m_throw(in_throw)
        {
        }

        // Joined here and not left to the base class: by the time a base destructor runs, the
        // counters and this class's Run are gone while the thread could still be using them.
        ~GatedThread() override { Join(); }

        std::atomic<int> m_runs{ 0 };
        std::atomic<int> m_stops{ 0 };
        std::atomic<unsigned int> m_threadId{ 0 };

    protected:
        void Run() override
        {
            m_threadId = GetThreadId();
            ++m_runs;
            if (m_gate != nullptr)
            {
                m_gate->Pass();
            }
            // Thrown on the started thread as well as under Execute; in both cases the run must
            // still end with one notification.
            if (m_throw)
            {
                throw std::runtime_error("discarded");
            }
        }

        void OnStop() override { ++m_stops; }

    private:
        Gate* m_gate;
        bool m_throw;
    };
}

TEST(ThreadTest, StartJoinStopAndExecute)
{
    CountingNotifiable notifiable;
    Gate gate;
    GatedThread thread(&notifiable, &gate, true);
    // Never started: returns at once.
    thread.Join();

    thread.Start();
    // The gate keeps this first run going, so the second Start is sure to meet a running thread.
    ASSERT_TRUE(Eventually([&] { return thread.m_runs.load() == 1; }));
    EXPECT_EQ(std::vector<std::string>{ "ThreadAlreadyStarted" }, RaisedKeyAndParams([&] { thread.Start(); }));
    // Stop does not wait for the run, which is still held at the gate, and the second call does
    // not reach OnStop again.
    thread.Stop();
    thread.Stop();
    EXPECT_EQ(1, thread.m_stops.load());
    gate.Open();
    thread.Join();
    // Join has returned, so the notification has already been made although Run ended by throwing.
    EXPECT_EQ(1, notifiable.m_count.load());
    EXPECT_NE(Thread::GetThreadId(), thread.m_threadId.load());

    // Execute runs the body here; its exception is discarded.
    thread.Execute();
    EXPECT_EQ(2, thread.m_runs.load());
    // The body overwrote the id, and it is now the caller's own: Execute started no thread.
    EXPECT_EQ(Thread::GetThreadId(), thread.m_threadId.load());
    EXPECT_EQ(2, notifiable.m_count.load());

    // A finished thread can run again.
    thread.Start();
    thread.Join();
    EXPECT_EQ(3, thread.m_runs.load());
}

TEST(ThreadTest, ThreadIdsAreTheKernelNumbers)
{
    // On Linux the main thread's id equals the process id, so this holds because the test body
    // runs on the main thread.
    EXPECT_EQ(static_cast<unsigned int>(getpid()), Thread::GetThreadId());
    unsigned int other = 0;
    // Joined before other is read, so the plain variable needs no lock.
    std::thread([&] { other = Thread::GetThreadId(); }).join();
    EXPECT_NE(0u, other);
    EXPECT_NE(Thread::GetThreadId(), other);
}

TEST(ThreadTest, DetachedThreadRunsTheFunction)
{
    struct Call
    {
        std::atomic<bool> m_ran{ false };
        static void Function(void* in_call) { static_cast<Call*>(in_call)->m_ran = true; }
    } call;
    Thread::StartDetachedThread(&Call::Function, &call, "a call");
    // A detached thread cannot be joined; the test polls the flag, and call has to stay alive
    // until the function has set it.
    EXPECT_TRUE(Eventually([&] { return call.m_ran.load(); }));
}

namespace
{
    // The mask a new thread found as it began.
    struct MaskProbe
    {
        void Record()
        {
            // The mask is stored before the flag, so whoever has seen m_ran reads a finished mask.
            m_mask = OwnMask();
            m_ran = true;
        }

        static void RecordOn(void* in_probe) { static_cast<MaskProbe*>(in_probe)->Record(); }

        std::atomic<uint64_t> m_mask{ 0 };
        std::atomic<bool> m_ran{ false };
    };

    class MaskThread : public Thread
    {
    public:
        explicit MaskThread(MaskProbe* in_probe) : Thread(nullptr, "a mask probe"), m_probe(in_probe) {}

        // Joined while m_probe and this class's Run still exist, as in GatedThread.
        ~MaskThread() override { Join(); }

    protected:
        void Run() override { m_probe->Record(); }

    private:
        MaskProbe* m_probe;
    };
}

// Both starts give the new thread, from its first instruction, a mask that
// blocks every asynchronous signal and no fault; the starting thread's own
// mask, one of the application's choosing, is as it was.
TEST(ThreadTest, StartedThreadsBlockTheApplicationsSignalsAndTheStarterKeepsItsMask)
{
    // The first entry joins its thread before returning; the second returns at once, which is why
    // the loop below waits for m_ran before the probe goes out of scope.
    const std::vector<std::pair<const char*, std::function<void(MaskProbe&)>>> starts = {
        { "Start",
            [](MaskProbe& io_probe) {
                MaskThread thread(&io_probe);
                thread.Start();
                thread.Join();
            } },
        { "StartDetachedThread", [](MaskProbe& io_probe) { Thread::StartDetachedThread(&MaskProbe::RecordOn, &io_probe, "a mask probe"); } },
    };
    sigset_t own;
    sigemptyset(&own);
    // Blocking SIGUSR2 alone makes the starter's mask differ from the one its new threads should
    // get, so a start that left its own mask behind would show.
    sigaddset(&own, SIGUSR2);
    sigset_t before;
    ASSERT_EQ(0, pthread_sigmask(SIG_SETMASK, &own, &before));
    for (const auto& start : starts)
    {
        SCOPED_TRACE(start.first);
        MaskProbe probe;
        start.second(probe);
        ASSERT_TRUE(Eventually([&] { return probe.m_ran.load(); }));
        EXPECT_EQ("", DriverMaskFaults(probe.m_mask.load()));
        // Compared after each start, so that the trace names the one that changed the mask.
        EXPECT_EQ(MaskBits(own), OwnMask());
    }
    // Puts back the mask saved above, or the tests that follow would run with SIGUSR2 blocked.
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
}
