// The application's signals through a real driver manager. Every thread the
// driver starts (a connection's reconnect thread, a result's reader, the task
// pool's worker of an asynchronous call, any other) blocks every asynchronous
// signal and no fault, so that the process's signals run their handlers only
// on the application's threads: here the test's only thread, also while it
// blocks them for a moment, as a handler blocks its own signal while it runs.
// The calls leave the calling thread's mask as it was.
#include "DriverManagerFixture.h"
#include "Waiting.h"
#include "platform/SignalMasks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace
{
    using namespace KolvoE2E;

    // A child's end, the timers of alarms and of profilers, a user's signal
    // and a real-time one.
    std::vector<int> SentSignals()
    {
        return { SIGCHLD, SIGALRM, SIGPROF, SIGUSR1, SIGRTMIN };
    }

    // The threads the handler ran on, in the order it ran.
    const int MOST_HANDLED = 1024;
    std::atomic<int> s_slots{ 0 };
    std::atomic<int> s_handled{ 0 };
    std::atomic<pid_t> s_handledOn[MOST_HANDLED];

    void RecordThread(int)
    {
        const int saved = errno;
        const int slot = s_slots.fetch_add(1);
        if (slot < MOST_HANDLED)
        {
            s_handledOn[slot] = OwnThreadId();
        }
        ++s_handled;
        errno = saved;
    }

    class SignalTest : public DriverManagerFixture
    {
    protected:
        void SetUp() override
        {
            m_application = OwnThreadId();
            // Without SA_RESTART: the driver's waits would see EINTR.
            struct sigaction action = {};
            action.sa_handler = &RecordThread;
            sigemptyset(&action.sa_mask);
            for (const int signal : SentSignals())
            {
                struct sigaction previous = {};
                ASSERT_EQ(0, sigaction(signal, &action, &previous));
                m_previous.emplace_back(signal, previous);
            }
            // A mask of the application's own, which no call may change.
            sigset_t own;
            sigemptyset(&own);
            sigaddset(&own, SIGUSR2);
            ASSERT_EQ(0, pthread_sigmask(SIG_SETMASK, &own, &m_before));
            m_own = OwnMask();
            DriverManagerFixture::SetUp();
        }

        void TearDown() override
        {
            DriverManagerFixture::TearDown();
            EXPECT_EQ(m_own, OwnMask()) << "after the disconnect and the frees";
            pthread_sigmask(SIG_SETMASK, &m_before, nullptr);
            for (const auto& previous : m_previous)
            {
                sigaction(previous.first, &previous.second, nullptr);
            }
        }

        // The driver's threads: every thread of the process but the test's.
        std::set<pid_t> DriverThreads() const
        {
            std::set<pid_t> threads = ThreadIds();
            threads.erase(m_application);
            return threads;
        }

        // The masks of the driver's threads once none is in glibc's start of
        // a thread.
        std::map<pid_t, uint64_t> DriverMasks() const
        {
            const auto until = std::chrono::steady_clock::now() + WAIT_WATCHDOG;
            std::map<pid_t, uint64_t> masks;
            bool starting = true;
            while (starting && std::chrono::steady_clock::now() < until)
            {
                masks.clear();
                starting = false;
                for (const pid_t thread : DriverThreads())
                {
                    uint64_t blocked = 0;
                    if (BlockedSignalsOf(thread, blocked))
                    {
                        masks[thread] = blocked;
                        starting = starting || StartingAThread(blocked);
                    }
                }
                if (starting)
                {
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
            }
            return masks;
        }

        // Every driver thread's mask, the new ones among them (which the
        // phase must have started), and the test thread's.
        void ExpectMasks(const std::set<pid_t>& in_before)
        {
            bool started = false;
            for (const auto& mask : DriverMasks())
            {
                started = started || (in_before.count(mask.first) == 0);
                EXPECT_EQ("", DriverMaskFaults(mask.second)) << "driver thread " << mask.first;
            }
            EXPECT_TRUE(started) << "no driver thread was started";
            EXPECT_EQ(m_own, OwnMask()) << "the calling thread's mask";
        }

        // Whether every driver thread blocks the signals: then only the
        // test's thread can take them.
        bool OnlyTheApplicationCanTake(uint64_t in_signals) const
        {
            for (const auto& mask : DriverMasks())
            {
                if ((mask.second & in_signals) != in_signals)
                {
                    return false;
                }
            }
            return true;
        }

        // Sends each signal to the process while the test thread blocks them,
        // as a handler blocks its own signal while it runs, and lets them in
        // once they ran on other threads or no other thread can take them:
        // each handler must have run on the test thread.
        void ExpectSignalsOnTheApplicationsThread()
        {
            sigset_t sent;
            sigemptyset(&sent);
            for (const int signal : SentSignals())
            {
                sigaddset(&sent, signal);
            }
            const int first = s_handled.load();
            const int last = first + static_cast<int>(SentSignals().size());
            ASSERT_LE(last, MOST_HANDLED);
            sigset_t own;
            ASSERT_EQ(0, pthread_sigmask(SIG_BLOCK, &sent, &own));
            for (const int signal : SentSignals())
            {
                ASSERT_EQ(0, kill(getpid(), signal));
            }
            // A driver thread that the kernel chose takes its signal as it
            // wakes.
            const auto until = std::chrono::steady_clock::now() + WAIT_WATCHDOG;
            while (s_handled.load() < last && !OnlyTheApplicationCanTake(MaskBits(sent)) && std::chrono::steady_clock::now() < until)
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            // Those still pending run here as the mask lets them in.
            ASSERT_EQ(0, pthread_sigmask(SIG_SETMASK, &own, nullptr));
            ASSERT_EQ(last, s_handled.load()) << "handlers that did not run";
            for (int slot = first; slot < last; ++slot)
            {
                EXPECT_EQ(m_application, s_handledOn[slot].load()) << "a handler ran on a thread of the driver's";
            }
        }

        void SetAsync(SQLULEN in_value)
        {
            ASSERT_EQ(SQL_SUCCESS,
                DriverManager::Get().SQLSetStmtAttr(m_statement, SQL_ATTR_ASYNC_ENABLE, reinterpret_cast<SQLPOINTER>(in_value), SQL_IS_UINTEGER))
                << Records(SQL_HANDLE_STMT, m_statement);
        }

        pid_t m_application = 0;
        uint64_t m_own = 0;
        sigset_t m_before;
        std::vector<std::pair<int, struct sigaction>> m_previous;
    };
}

// Once connected (the reconnect thread), while a result streams (its reader,
// which waits for the server after the first batch of "stall_probe"), and
// while an asynchronous call waits for the server's first answer (the task
// pool's worker, then cancelled).
TEST_F(SignalTest, TheDriversThreadsLeaveTheApplicationsSignalsToItsThreads)
{
    DriverManager& dm = DriverManager::Get();
    {
        SCOPED_TRACE("connected");
        ExpectMasks({});
        ExpectSignalsOnTheApplicationsThread();
    }
    {
        SCOPED_TRACE("a result streams");
        const std::set<pid_t> before = DriverThreads();
        SQLCHAR stall[] = "SELECT * FROM stall_probe";
        ASSERT_EQ(SQL_SUCCESS, dm.SQLExecDirect(m_statement, stall, SQL_NTS)) << Records(SQL_HANDLE_STMT, m_statement);
        ExpectMasks(before);
        for (long long row = 1; row <= STALL_PROBE_ROWS; ++row)
        {
            ASSERT_EQ(SQL_SUCCESS, dm.SQLFetch(m_statement)) << Records(SQL_HANDLE_STMT, m_statement);
            if (row % (STALL_PROBE_ROWS / 4) == 0)
            {
                ExpectSignalsOnTheApplicationsThread();
            }
        }
        ExpectMasks(before);
        ASSERT_EQ(SQL_SUCCESS, dm.SQLFreeStmt(m_statement, SQL_CLOSE)) << Records(SQL_HANDLE_STMT, m_statement);
    }
    {
        SCOPED_TRACE("an asynchronous call");
        const std::set<pid_t> before = DriverThreads();
        SetAsync(SQL_ASYNC_ENABLE_ON);
        // A polled call is given the same text each time.
        SQLCHAR mute[] = "SELECT * FROM mute_probe";
        ASSERT_EQ(SQL_STILL_EXECUTING, dm.SQLExecDirect(m_statement, mute, SQL_NTS)) << Records(SQL_HANDLE_STMT, m_statement);
        ExpectMasks(before);
        ExpectSignalsOnTheApplicationsThread();
        EXPECT_EQ(SQL_SUCCESS, dm.SQLCancel(m_statement)) << Records(SQL_HANDLE_STMT, m_statement);
        SQLRETURN polled = SQL_STILL_EXECUTING;
        while ((polled = dm.SQLExecDirect(m_statement, mute, SQL_NTS)) == SQL_STILL_EXECUTING)
        {
            std::this_thread::yield();
        }
        EXPECT_EQ("HY008", FirstState(SQL_HANDLE_STMT, m_statement)) << Records(SQL_HANDLE_STMT, m_statement);
        SetAsync(SQL_ASYNC_ENABLE_OFF);
        ExpectMasks(before);
        ExpectSignalsOnTheApplicationsThread();
    }
}
