// The client library's locks, events, threads and semaphore.

#include "client/tools/MutexExcp.h"
#include "client/tools/QXRWLock.h"
#include "client/tools/Semaphore.h"
#include "client/tools/xEvent.h"
#include "client/tools/xGlobalMutex.h"
#include "client/tools/xGlobalMutexLock.h"
#include "client/tools/xMutexLock.h"
#include "client/tools/xMutexRWLock.h"
#include "client/tools/xMutexTry.h"
#include "client/tools/xThread.h"
#include "platform/ForbidThreadCreation.h"
#include "platform/ForkedProcess.h"
#include "platform/SignalMasks.h"
#include "support/SteppedWallClock.h"

#include <gtest/gtest.h>

#include <sys/sem.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace PelloxData;
using Clock = std::chrono::steady_clock;

namespace {

// Records the order in which threads got through.
class Journal {
public:
    void add(const std::string& entry)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_entries.push_back(entry);
        m_changed.notify_all();
    }
    std::vector<std::string> entries()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Returns a copy made under the lock, so the caller can compare it while other threads go
        // on adding.
        return m_entries;
    }
    bool waitFor(std::size_t count)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(10), [&] { return m_entries.size() >= count; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::string> m_entries;
};

// Waits until `users` shows that n tickets have been drawn.
void awaitTickets(QXRWTicket& t, std::uint32_t n)
{
    // The limit of ten seconds turns a thread that never draws its ticket into a failed assertion
    // instead of a hang.
    const auto end = Clock::now() + std::chrono::seconds(10);
    while (t.users.load() < n && Clock::now() < end) {
        std::this_thread::yield();
    }
    ASSERT_GE(t.users.load(), n);
}

} // namespace

TEST(QXRWLock, TicketsAreServedInOrder)
{
    QXRWTicket t;
    QXRWLock::init(&t);
    Journal journal;
    QXRWLock::rdlock(&t); // the first reader
    QXRWLock::rdlock(&t); // a second reader shares the lock
    EXPECT_EQ(t.users.load(), 2u);

    std::thread writer([&] {
        QXRWLock::wrlock(&t);
        journal.add("writer");
        QXRWLock::wrunlock(&t);
    });
    // The two readers hold tickets one and two, so a count of three shows that the writer has
    // drawn its own. Starting the late reader before that would leave the order of the two to
    // chance.
    awaitTickets(t, 3);
    std::thread reader([&] {
        QXRWLock::rdlock(&t); // drew its ticket after the writer: waits behind it
        journal.add("late reader");
        QXRWLock::rdunlock(&t);
    });
    // With four tickets drawn both threads are in the queue, so an empty journal below means that
    // they are held back, not that they have yet to start.
    awaitTickets(t, 4);
    EXPECT_TRUE(journal.entries().empty());
    QXRWLock::rdunlock(&t);
    EXPECT_TRUE(journal.entries().empty()); // one reader still holds it
    QXRWLock::rdunlock(&t);
    writer.join();
    reader.join();
    // The writer makes its entry before it unlocks, so the late reader's entry cannot come first
    // if the tickets are kept in order.
    EXPECT_EQ(journal.entries(), (std::vector<std::string>{"writer", "late reader"}));
}

TEST(QXRWLock, TryOperations)
{
    QXRWTicket t;
    QXRWLock::init(&t);
    QXRWLock::rdlock(&t);
    // The try operations answer 0 when they take the lock and 1 when they are refused, the reverse
    // of what a bool would suggest.
    EXPECT_EQ(QXRWLock::trywrlock(&t), 1);
    EXPECT_EQ(t.users.load(), 1u); // no ticket drawn
    EXPECT_EQ(QXRWLock::tryrdlock(&t), 0);
    // Two releases: one for the rdlock, one for the tryrdlock that joined it. The write try that
    // follows succeeds only when both are gone.
    QXRWLock::rdunlock(&t);
    QXRWLock::rdunlock(&t);
    EXPECT_EQ(QXRWLock::trywrlock(&t), 0);
    EXPECT_EQ(QXRWLock::tryrdlock(&t), 1);
    QXRWLock::wrunlock(&t);
    // Succeeds only if the refused tryrdlock above left nothing behind that would still count as a
    // reader.
    EXPECT_EQ(QXRWLock::trywrlock(&t), 0);
    QXRWLock::wrunlock(&t);
}

TEST(xMutexRWLock, ModesSkipAndTry)
{
    xMutexRW rw;
    QXRWTicket& t = *rw.ticket();
    {
        // The last argument, true, makes the guard leave the lock alone: no ticket is drawn on
        // entry, and the write count checked after the scope shows no release on exit.
        xMutexRWLock skipped(&rw, RW_WRITE, true);
        EXPECT_EQ(t.users.load(), 0u);
    }
    EXPECT_EQ(t.write.load(), 0u); // nothing released either
    {
        xMutexRWLock held(&rw, RW_WRITE, false);
        // isLocked() answers false here although the write lock is held, as the two refused tries
        // below show. It cannot be used to ask whether a plain RW_WRITE guard holds the lock.
        EXPECT_FALSE(held.isLocked());
        xMutexRWLock tried(&rw, RW_TRY_WRITE, false);
        EXPECT_FALSE(tried.isLocked());
        xMutexRWLock triedRead(&rw, RW_TRY_READ, false);
        EXPECT_FALSE(triedRead.isLocked());
    } // the failed tries release nothing
    {
        // This try gets through only because the guard of the block before gave up its write lock
        // at the end of its scope.
        xMutexRWLock tried(&rw, RW_TRY_WRITE, false);
        EXPECT_TRUE(tried.isLocked());
    }
    {
        xMutexRWLock reader(&rw, RW_READ, false);
        xMutexRWLock triedRead(&rw, RW_TRY_READ, false);
        EXPECT_TRUE(triedRead.isLocked());
    }
    // Asks the ticket directly, without a guard: a write try is refused while any reader or writer
    // remains, so 0 shows that every guard above gave back what it took.
    EXPECT_EQ(QXRWLock::trywrlock(&t), 0); // everything was released
    QXRWLock::wrunlock(&t);
    // A mode value the guard does not accept ends in an exception from the constructor, so no
    // guard comes into being and no destructor runs.
    EXPECT_THROW(xMutexRWLock(&rw, static_cast<RWMode>(4), false), MutexExcp);
}

TEST(Semaphore, StartsAtTheSmallerCountAndWaitsAtTheMaximum)
{
    // The first argument is the maximum, the second the count to start at. Five is more than
    // three, so running() starts at 3 and the next lock() has to wait.
    Semaphore capped(3, 5);
    EXPECT_EQ(capped.running(), 3u);
    std::atomic<bool> took{false};
    std::thread taker([&] {
        capped.lock();
        took = true;
    });
    // It cannot take a unit until one comes back.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(took.load());
    capped.unlock();
    taker.join();
    EXPECT_TRUE(took.load());
    // The unlock took the count from 3 to 2 and the taker's lock brought it back to 3.
    EXPECT_EQ(capped.running(), 3u);
}

TEST(Semaphore, BoundedQueueShape)
{
    // Starting from 0 of 100, exactly one hundred locks pass without waiting; one more in this
    // loop would block the test for good.
    Semaphore empty(100, 0);
    for (int i = 0; i < 100; ++i) {
        empty.lock();
    }
    EXPECT_EQ(empty.running(), 100u);
    std::atomic<int> taken{0};
    std::vector<std::thread> takers;
    for (int i = 0; i < 2; ++i) {
        takers.emplace_back([&] {
            empty.waitForAvailable();
            ++taken;
        });
    }
    // Two units come back for two takers, so both can finish even if each wait uses one up. The
    // count keeps the units, so it does not matter whether a taker is already waiting.
    empty.unlock();
    empty.unlock();
    for (std::thread& t : takers) {
        t.join();
    }
    EXPECT_EQ(taken.load(), 2);

    Semaphore over(2, 2);
    over.increaseLock(); // above the maximum without waiting
    EXPECT_EQ(over.running(), 3u);
    // From 3, one unlock gives 2, which is still the maximum, and a lock would wait. The second
    // gives 1, so the lock below passes at once and ends at 2.
    over.unlock();
    over.unlock();
    over.lock();
    EXPECT_EQ(over.running(), 2u);
}

TEST(Semaphore, ManyProducersAndConsumers)
{
    // The bounded queue's pair: items taken by consumers, slots by producers.
    Semaphore slots(4, 0);
    // Starts at its maximum, so consumers wait until a producer unlocks it, while `slots` starts
    // at 0 and lets four producers' locks through first.
    Semaphore items(4, 4);
    std::atomic<int> queued{0};
    std::atomic<int> consumed{0};
    std::vector<std::thread> threads;
    for (int p = 0; p < 3; ++p) {
        threads.emplace_back([&] {
            for (int i = 0; i < 2000; ++i) {
                slots.lock();
                // The slot is taken before the count goes up, and consumers lower the count before
                // they return the slot. With those two orders `queued` cannot pass 4; returning
                // the slot first could let a producer raise it to 5.
                EXPECT_LE(++queued, 4);
                items.unlock();
            }
        });
        threads.emplace_back([&] {
            for (int i = 0; i < 2000; ++i) {
                items.lock();
                --queued;
                ++consumed;
                slots.unlock();
            }
        });
    }
    for (std::thread& t : threads) {
        t.join();
    }
    // Three producers and three consumers of 2000 rounds each give 6000. Every lock on either
    // semaphore is matched by an unlock, so both counts end where they began.
    EXPECT_EQ(consumed.load(), 6000);
    EXPECT_EQ(slots.running(), 0u);
    EXPECT_EQ(items.running(), 4u);
}

TEST(xEvent, ManualResetAndTimeouts)
{
    xEvent event;
    EXPECT_FALSE(event.Wait(30));
    event.Signal();
    // A timeout of 0 means no limit, not a mere look at the state: it returns at once here because
    // the event is set, and blocks further down when it is not.
    EXPECT_TRUE(event.Wait(0)); // at once, and again: a wait does not clear it
    EXPECT_TRUE(event.Wait(0));
    event.Reset();
    EXPECT_FALSE(event.isSet());
    // Answers true on the first call after a Reset and false when repeated without one.
    EXPECT_TRUE(event.releaseTriger());
    EXPECT_FALSE(event.releaseTriger());
    event.Reset();

    std::thread signaller([&] { event.Signal(); });
    // If the signal comes before this wait begins, the event stays set and the wait still ends, so
    // the thread's start needs no further ordering.
    EXPECT_TRUE(event.Wait(0)); // blocks until the signal
    signaller.join();
    event.Reset();

    const auto start = Clock::now();
    EXPECT_FALSE(event.Wait(250));
    // Ten milliseconds less than the wait asked for, to allow for rounding between timers.
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(240));

    std::vector<std::thread> waiters;
    std::atomic<int> woken{0};
    for (int i = 0; i < 3; ++i) {
        waiters.emplace_back([&] {
            event.Wait(0);
            ++woken;
        });
    }
    // Some of the three may not have reached Wait yet, so the joins can be counted on to end only
    // if Broadcast leaves the event set for latecomers.
    event.Broadcast();
    for (std::thread& t : waiters) {
        t.join();
    }
    EXPECT_EQ(woken.load(), 3);
}

TEST(xMutex, LockAndTry)
{
    xMutex mutex;
    {
        xMutexTry first(&mutex);
        EXPECT_TRUE(first.isLocked());
        std::thread other([&] {
            xMutexTry second(&mutex);
            EXPECT_FALSE(second.isLocked());
        });
        // Joined inside the scope, so that `first` still holds the mutex while the other thread
        // tries it.
        other.join();
    }
    xMutexLock lock(&mutex);
    std::thread other([&] { EXPECT_FALSE(xMutexTry(&mutex).isLocked()); });
    other.join();
}

// The timed waits of the client library end by their own time whatever the
// wall clock does: with the wall clock five seconds off, a wait of 100 ms on
// a mutex another thread holds, or on an event nobody sets, still ends
// within a second.
TEST(xMutex, TimedWaitsAreNotMeasuredByTheWallClock)
{
    xMutex mutex;
    xEvent event;
    xEvent held;
    xEvent release;
    std::thread holder([&] {
        xMutexLock lock(&mutex);
        held.Signal();
        release.Wait(0);
    });
    // Without this the timed lock could run before the holder has the mutex and would simply take
    // it.
    held.Wait(0);
    const std::function<bool()> waits[] = {
        [&] { return mutex.lockFor(100); },
        [&] { return event.Wait(100); },
    };
    {
        KolvoTest::SteppedWallClock step(std::chrono::seconds(5));
        for (const std::function<bool()>& wait : waits) {
            // Clock is the steady clock, so the step of the wall clock does not enter into the
            // time measured here.
            const auto start = Clock::now();
            EXPECT_FALSE(wait());
            EXPECT_LT(Clock::now() - start, std::chrono::seconds(1));
        }
    }
    // The holder keeps the mutex until this signal, so the timed lock above had to run out;
    // without the signal the join below would never return.
    release.Signal();
    holder.join();
}

namespace {

struct ThreadProbe {
    std::atomic<bool> ran{false};
    void* threadId = nullptr;
};

void probe(void* arg)
{
    auto* p = static_cast<ThreadProbe*>(arg);
    // Stored before `ran` is raised: the id is a plain pointer, and a thread that has seen `ran`
    // true may then read it. Raising `ran` is also the last use of the probe, which lives on the
    // test's stack.
    p->threadId = xThread::GetThreadId();
    p->ran = true;
}

void probeAndEnd(void* arg)
{
    probe(arg);
    // Ends the thread from within instead of returning from its function; the caller's
    // WaitForTermination must cope with either.
    xThread::End();
}

} // namespace

TEST(xThread, BeginJoinableAndDetached)
{
    ThreadProbe joined;
    pthread_t handle = xThread::Begin(probe, &joined, 0, true, "a probe");
    xThread::WaitForTermination(handle);
    EXPECT_TRUE(joined.ran.load());
    EXPECT_NE(joined.threadId, xThread::GetThreadId());

    ThreadProbe ended;
    xThread::WaitForTermination(xThread::Begin(probeAndEnd, &ended, 1 << 20, true, "a probe"));
    EXPECT_TRUE(ended.ran.load());

    ThreadProbe detached;
    xThread::Begin(probe, &detached, 0, false, "a probe");
    // A detached thread cannot be joined, so the test polls the flag, for at most ten seconds.
    const auto end = Clock::now() + std::chrono::seconds(10);
    while (!detached.ran.load() && Clock::now() < end) {
        xThread::Wait(1);
    }
    EXPECT_TRUE(detached.ran.load());

    EXPECT_EQ(xThread::GetProcessId(), static_cast<std::uint64_t>(::getpid()));
    // The id is the kernel's thread number carried in a pointer, not an address to be followed.
    EXPECT_EQ(reinterpret_cast<std::intptr_t>(xThread::GetThreadId()), static_cast<std::intptr_t>(::gettid()));
    xThread::SetThreadAffinity(pthread_self(), 1);
}

// A started thread blocks every asynchronous signal from its first
// instruction, faults left open, joinable or detached; the starting thread's
// own mask, one of the application's choosing, is as it was.
TEST(xThread, BeginBlocksTheApplicationsSignalsOnTheNewThreadAlone)
{
    struct MaskProbe {
        std::atomic<uint64_t> mask{0};
        std::atomic<bool> ran{false};
    };
    sigset_t own;
    sigemptyset(&own);
    sigaddset(&own, SIGUSR2);
    sigset_t before;
    // SIG_SETMASK replaces the whole mask, so SIGUSR2 alone is blocked here. A new thread inherits
    // its creator's mask, which is why both sides are checked: the probe's mask and, after Begin,
    // this thread's own.
    ASSERT_EQ(0, pthread_sigmask(SIG_SETMASK, &own, &before));
    for (const bool joinable : {true, false}) {
        SCOPED_TRACE(joinable ? "joinable" : "detached");
        MaskProbe started;
        pthread_t handle = xThread::Begin(
            [](void* arg) {
                auto* p = static_cast<MaskProbe*>(arg);
                p->mask = OwnMask();
                p->ran = true;
            },
            &started, 0, joinable, "a mask probe");
        if (joinable) {
            xThread::WaitForTermination(handle);
        }
        // A joined thread has already raised `ran`, so this loop passes at once; it does its
        // waiting for the detached one.
        const auto end = Clock::now() + std::chrono::seconds(10);
        while (!started.ran.load() && Clock::now() < end) {
            xThread::Wait(1);
        }
        ASSERT_TRUE(started.ran.load());
        EXPECT_EQ("", DriverMaskFaults(started.mask.load()));
        EXPECT_EQ(MaskBits(own), OwnMask());
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

#if defined(KOLVO_TEST_CAN_FORBID_THREADS)
// A thread that cannot start (the process or its user may start no more)
// names itself and the system's reason in what(), where a report of any
// exception finds it, joinable or detached.
TEST(xThread, AThreadThatCannotStartIsNamedWithTheSystemsReason)
{
    // Run in a child so that the ban on new threads does not stay with the test process and the
    // tests after this one.
    const std::string report = RunInChild([] {
        if (!ForbidThreadCreation()) {
            return std::string("no filter");
        }
        std::string report;
        for (const bool joinable : {true, false}) {
            try {
                xThread::Begin([](void*) {}, nullptr, 0, joinable, "the result's reader");
                report += "started\n";
            } catch (const std::exception& e) {
                report += std::string(e.what()) + "\n";
            }
        }
        return report;
    });
    const std::string once = "could not start the result's reader: Resource temporarily unavailable\n";
    EXPECT_EQ(once + once, report);
}
#endif

TEST(xGlobalMutex, LocksAcrossHandlesOfOneName)
{
    // The process id keeps test runs going on at the same time from sharing one semaphore.
    const std::string name = "pellox-client-test-" + std::to_string(::getpid());
    std::unique_ptr<xGlobalMutex> mutex;
    try {
        mutex = std::make_unique<xGlobalMutex>(name.c_str());
    } catch (const MutexExcp&) {
        GTEST_SKIP() << "System V semaphores are not available here";
    }
    struct semid_ds info;
    // On Linux the caller has to define this union for semctl's fourth argument itself.
    union {
        int val;
        struct semid_ds* buf;
        unsigned short* array;
    } arg;
    arg.buf = &info;
    ASSERT_EQ(::semctl(mutex->id(), 0, IPC_STAT, arg), 0);
    // The low nine bits are the permissions: 0600 lets only the owner read and alter the set.
    EXPECT_EQ(info.sem_perm.mode & 0777, 0600u);
    {
        xGlobalMutexLock lock(mutex.get());
        // The semaphore's value is 0 while the mutex is held and 1 when it is free, as the check
        // after the scope shows.
        EXPECT_EQ(::semctl(mutex->id(), 0, GETVAL), 0);
    }
    EXPECT_EQ(::semctl(mutex->id(), 0, GETVAL), 1);
    mutex->Lock();
    mutex->Unlock();
    // The id is copied first because the object is gone after the reset; semctl on a removed set
    // then fails with -1.
    const int id = mutex->id();
    mutex.reset(); // removes the set
    EXPECT_EQ(::semctl(id, 0, GETVAL), -1);
}
