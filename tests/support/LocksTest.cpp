/*
 * Exercises the recursive lock, its guard and the condition variable with real threads. The
 * condition variable is its own lock: a guard enters it, and waiting, notifying and reading its
 * counters happen while it is held. Tests that need a blocked thread first poll the waiter count
 * until that thread is inside its wait, then notify and join. Short sleeps before a check that
 * nothing happened give a wrong wake-up time to show; a slow machine cannot make those checks
 * fail.
 */
#include "support/ConditionVariable.h"
#include "support/CriticalSection.h"
#include "support/CriticalSectionGuard.h"
#include "support/SteppedWallClock.h"
#include "support/ThreadTestHelpers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <thread>
#include <vector>

using namespace Kolvo::Support;

namespace
{
    // Needs the lock itself, so a count of 1 also means that the waiter has given the lock up
    // inside Wait and that a later notification will find it.
    int Waiters(ConditionVariable& in_cv)
    {
        CriticalSectionGuard guard(in_cv);
        return in_cv.GetWaiterCount();
    }

    // Signals that were sent to waiters but not yet taken by them.
    int Pending(ConditionVariable& in_cv)
    {
        CriticalSectionGuard guard(in_cv);
        return in_cv.GetPendingSignalCount();
    }
}

TEST(CriticalSectionTest, RecursiveEntryThenAnotherThreadEnters)
{
    CriticalSection section;
    section.Enter();
    section.Enter();
    std::atomic<bool> entered(false);
    std::thread other([&] {
        CriticalSectionGuard guard(section);
        entered = true;
    });
    section.Leave();
    // Still held once: the other thread must wait.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(entered);
    // The second Leave matches the second Enter; the first one brought the depth from 2 to 1.
    section.Leave();
    other.join();
    EXPECT_TRUE(entered);
}

// The timed waits of this layer end by their own time whatever the wall
// clock does: with the wall clock five seconds off, a wait of 100 ms on a
// section another thread holds (or on a condition nobody notifies) still
// ends within a second.
TEST(CriticalSectionTest, TimedWaitsAreNotMeasuredByTheWallClock)
{
    CriticalSection section;
    ConditionVariable condition;
    Gate release;
    std::thread holder([&] {
        CriticalSectionGuard guard(section);
        release.Pass();
    });
    // Waits until the holder has the section. While it is free the try succeeds and is undone at
    // once; the first failure means that the holder is inside and stays there until the gate
    // opens. Without this the waits below could get the section themselves.
    while (section.TryEnterFor(1))
    {
        section.Leave();
    }
    const std::function<bool()> waits[] = {
        [&] { return section.TryEnterFor(100); },
        [&] {
            CriticalSectionGuard guard(condition);
            return condition.Wait(100);
        },
    };
    {
        KolvoTest::SteppedWallClock step(std::chrono::seconds(5));
        for (const std::function<bool()>& wait : waits)
        {
            // Measured by the steady clock, since the wall clock is the one being moved.
            const auto start = std::chrono::steady_clock::now();
            EXPECT_FALSE(wait());
            EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
        }
    }
    // Must come after the waits: once the holder leaves, TryEnterFor would succeed instead of
    // running out.
    release.Open();
    holder.join();
}

TEST(CriticalSectionTest, GuardsExcludeEachOtherAndSurviveExceptions)
{
    CriticalSection section;
    // Deliberately not atomic: the total is right only if the guards keep the threads apart.
    long long counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
    {
        threads.emplace_back([&] {
            for (int i = 0; i < 20000; ++i)
            {
                try
                {
                    CriticalSectionGuard guard(section);
                    CriticalSectionGuard again(section);
                    ++counter;
                    if (i % 1000 == 0)
                    {
                        // Thrown with the section entered twice, 20 times per thread. Unwinding
                        // must leave it twice; otherwise the other threads would block and the
                        // joins would not return. The increment comes first, so the total is still
                        // 160000.
                        throw 1;
                    }
                }
                catch (int)
                {
                }
            }
        });
    }
    for (std::thread& t : threads)
    {
        t.join();
    }
    EXPECT_EQ(8 * 20000, counter);
}

TEST(ConditionVariableTest, NotifyWithoutWaiterIsNotKept)
{
    ConditionVariable cv;
    {
        CriticalSectionGuard guard(cv);
        // With nobody waiting the signal is dropped. Were it kept, the waiter started below would
        // return at once and set woken.
        cv.Notify();
        EXPECT_EQ(0, cv.GetPendingSignalCount());
    }
    std::atomic<bool> woken(false);
    std::thread waiter([&] {
        CriticalSectionGuard guard(cv);
        cv.Wait();
        woken = true;
    });
    ASSERT_TRUE(Eventually([&] { return Waiters(cv) == 1; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(woken);
    {
        CriticalSectionGuard guard(cv);
        cv.Notify();
    }
    waiter.join();
    EXPECT_TRUE(woken);
    EXPECT_EQ(0, Waiters(cv));
    EXPECT_EQ(0, Pending(cv));
}

TEST(ConditionVariableTest, NotifyAllWakesEveryWaiterOnce)
{
    ConditionVariable cv;
    std::atomic<int> woken(0);
    std::vector<std::thread> waiters;
    for (int i = 0; i < 3; ++i)
    {
        waiters.emplace_back([&, i] {
            CriticalSectionGuard guard(cv);
            // Covers the three ways to wait: without a limit, with 0, which also means no limit,
            // and with a time far longer than the test needs. The comma expression counts the
            // first as notified once it returns.
            bool notified = (i == 0) ? (cv.Wait(), true) : cv.Wait(i == 1 ? 0u : 60000u);
            woken += notified ? 1 : 0;
        });
    }
    ASSERT_TRUE(Eventually([&] { return Waiters(cv) == 3; }));
    {
        CriticalSectionGuard guard(cv);
        cv.NotifyAll();
        // Exactly 3, because this thread still holds the lock and no waiter can have taken its
        // signal yet.
        EXPECT_EQ(3, cv.GetPendingSignalCount());
    }
    for (std::thread& t : waiters)
    {
        t.join();
    }
    EXPECT_EQ(3, woken);
    EXPECT_EQ(0, Waiters(cv));
    EXPECT_EQ(0, Pending(cv));
}

TEST(ConditionVariableTest, TimedWaitRunsOutAndLeavesNoTrace)
{
    ConditionVariable cv;
    CriticalSectionGuard guard(cv);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(cv.Wait(10));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(10));
    EXPECT_EQ(0, cv.GetWaiterCount());
    // A wait that ran out must have removed itself from the waiters, or this signal would be kept
    // for a thread that is gone.
    cv.Notify();
    EXPECT_EQ(0, cv.GetPendingSignalCount());
    // Over a second, so the deadline carries into the seconds.
    std::thread notifier([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        CriticalSectionGuard inner(cv);
        cv.Notify();
    });
    // The lock has been held since before the notifier started and is given up inside Wait, so the
    // notification cannot come too early.
    EXPECT_TRUE(cv.Wait(1999));
    notifier.join();
}

TEST(ConditionVariableTest, ZeroMillisecondsWaitsWithoutLimit)
{
    ConditionVariable cv;
    std::atomic<int> result(-1);
    std::thread waiter([&] {
        CriticalSectionGuard guard(cv);
        result = cv.Wait(0) ? 1 : 0;
    });
    ASSERT_TRUE(Eventually([&] { return Waiters(cv) == 1; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    // Still -1 means that Wait has not returned; a 0 here would mean that it timed out.
    EXPECT_EQ(-1, result);
    {
        CriticalSectionGuard guard(cv);
        cv.Notify();
    }
    waiter.join();
    EXPECT_EQ(1, result);
}

// Producers and consumers on a queue guarded by the condition variable: every
// item is taken, so no notification was lost, and each Notify released at
// most one waiter (no consumer returned without a signal to consume).
TEST(ConditionVariableTest, NoLostWakeUpUnderLoad)
{
    ConditionVariable cv;
    std::deque<int> queue;
    const int producers = 4;
    const int itemsEach = 5000;
    const int consumers = 6;
    std::atomic<int> taken(0);
    std::atomic<bool> done(false);

    std::vector<std::thread> threads;
    for (int c = 0; c < consumers; ++c)
    {
        threads.emplace_back([&, c] {
            CriticalSectionGuard guard(cv);
            for (;;)
            {
                // The condition is tested again after each return, because the wait may have timed
                // out or another consumer may have emptied the queue first.
                while (queue.empty() && !done)
                {
                    // Half the consumers use short timed waits, so time-outs
                    // race with notifications.
                    if (c % 2)
                    {
                        cv.Wait(1);
                    }
                    else
                    {
                        cv.Wait();
                    }
                }
                // The loop above ends with an empty queue only when done is set, so leaving here
                // abandons no item.
                if (queue.empty())
                {
                    return;
                }
                queue.pop_front();
                ++taken;
            }
        });
    }
    for (int p = 0; p < producers; ++p)
    {
        threads.emplace_back([&] {
            for (int i = 0; i < itemsEach; ++i)
            {
                CriticalSectionGuard guard(cv);
                queue.push_back(i);
                cv.Notify();
            }
        });
    }
    ASSERT_TRUE(Eventually([&] { return taken == producers * itemsEach; }));
    {
        CriticalSectionGuard guard(cv);
        // Set under the lock: a consumer cannot test done, find it false and then start waiting
        // after the NotifyAll.
        done = true;
        cv.NotifyAll();
    }
    for (std::thread& t : threads)
    {
        t.join();
    }
    EXPECT_EQ(0, Waiters(cv));
    EXPECT_LE(Pending(cv), consumers);
}

// A notified waiter is released even when it is the only one and other
// threads keep entering and leaving the lock around it.
TEST(ConditionVariableTest, EachNotifyReleasesOneWaiter)
{
    ConditionVariable cv;
    const int rounds = 300;
    std::atomic<int> released(0);
    std::vector<std::thread> waiters;
    for (int w = 0; w < 2; ++w)
    {
        waiters.emplace_back([&] {
            CriticalSectionGuard guard(cv);
            while (released < rounds)
            {
                cv.Wait();
                ++released;
            }
        });
    }
    for (int r = 1; r <= rounds; ++r)
    {
        // Lets the previous round finish before the next signal: the count must stand at r - 1
        // with a thread waiting again. A signal that released two waiters would push the count
        // past that and the poll would fail.
        ASSERT_TRUE(Eventually([&] { return Waiters(cv) >= 1 && released == r - 1; })) << r;
        CriticalSectionGuard guard(cv);
        cv.Notify();
    }
    ASSERT_TRUE(Eventually([&] { return released >= rounds; }));
    {
        CriticalSectionGuard guard(cv);
        cv.NotifyAll();
    }
    for (std::thread& t : waiters)
    {
        t.join();
    }
    // One waiter brings the count to 300 and leaves its loop. The other may still be waiting;
    // NotifyAll wakes it and it counts once more, which makes 301.
    EXPECT_LE(released, rounds + 1);
}
