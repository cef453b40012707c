// What the end-to-end tests of waits share: the environment server's host
// endpoints, and a call on another thread that the test waits to see blocked
// in the driver before it cancels it once.
#ifndef KOLVO_TESTS_E2E_WAITING_H
#define KOLVO_TESTS_E2E_WAITING_H

#include "DriverManager.h"
#include "Endpoints.h"

#include <gtest/gtest.h>

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <future>
#include <iterator>
#include <string>
#include <thread>

namespace KolvoE2E
{
    constexpr auto WAIT_WATCHDOG = std::chrono::seconds(60);
    // The rows of the first batch of the scripted "stall_probe", after which
    // the server sends nothing more.
    const long long STALL_PROBE_ROWS = 1000;

    // Whether the thread sleeps (state S in /proc): blocked in a call.
    inline bool Asleep(pid_t in_thread)
    {
        std::ifstream stat("/proc/self/task/" + std::to_string(in_thread) + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        const size_t end = text.rfind(')');
        return end != std::string::npos && end + 2 < text.size() && text[end + 2] == 'S';
    }

    // Waits until the condition holds and the thread, once it has published
    // its id, sleeps in its call.
    template <typename Condition>
    bool WaitUntilBlocked(const std::atomic<pid_t>& in_thread, Condition in_condition)
    {
        const auto until = std::chrono::steady_clock::now() + WAIT_WATCHDOG;
        while (std::chrono::steady_clock::now() < until)
        {
            const pid_t thread = in_thread.load();
            const bool asleep = in_condition() && thread != 0 && Asleep(thread);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            // Still asleep: blocked, not just passing a lock.
            if (asleep && Asleep(thread))
            {
                return true;
            }
        }
        return false;
    }

    inline bool WaitUntilBlocked(const std::atomic<pid_t>& in_thread)
    {
        return WaitUntilBlocked(in_thread, [] { return true; });
    }

    // Runs the call on another thread, which publishes its id first.
    template <typename Call>
    auto OnAnotherThread(std::atomic<pid_t>& out_thread, Call in_call)
    {
        out_thread = 0;
        return std::async(std::launch::async, [&out_thread, in_call] {
            out_thread = static_cast<pid_t>(syscall(SYS_gettid));
            return in_call();
        });
    }

    // Sends one SQLCancel to the statement whose call, on the other thread,
    // is seen waiting, and expects it to end the call. The waits look at the
    // cancel every 100 ms, but a loaded machine may not run the call for
    // seconds: it has until WAIT_WATCHDOG. A call that does not end by then
    // is a failure; it is then cancelled again until it ends, only so that
    // the test does not hang.
    template <typename Result>
    void CancelOnce(SQLHSTMT in_statement, std::future<Result>& io_call)
    {
        DriverManager& dm = DriverManager::Get();
        EXPECT_EQ(SQL_SUCCESS, dm.SQLCancel(in_statement)) << Records(SQL_HANDLE_STMT, in_statement);
        if (io_call.wait_for(WAIT_WATCHDOG) == std::future_status::ready)
        {
            return;
        }
        ADD_FAILURE() << "one SQLCancel did not end the waiting call";
        const auto until = std::chrono::steady_clock::now() + WAIT_WATCHDOG;
        while (io_call.wait_for(std::chrono::seconds(1)) != std::future_status::ready && std::chrono::steady_clock::now() < until)
        {
            dm.SQLCancel(in_statement);
        }
        ASSERT_EQ(std::future_status::ready, io_call.wait_for(std::chrono::seconds(0))) << "the call did not end";
    }

    // Fetches row by row until a fetch does not succeed: its return code
    // and the rows fetched before it; io_fetched follows the count.
    struct FetchEnd
    {
        SQLRETURN Code;
        long long Rows;
    };
    inline FetchEnd FetchUntilEnd(SQLHSTMT in_statement, std::atomic<long long>* io_fetched = nullptr)
    {
        FetchEnd end{ SQL_SUCCESS, 0 };
        while ((end.Code = DriverManager::Get().SQLFetch(in_statement)) == SQL_SUCCESS)
        {
            ++end.Rows;
            if (io_fetched != nullptr)
            {
                *io_fetched = end.Rows;
            }
        }
        return end;
    }

    inline std::string FirstState(SQLSMALLINT in_type, SQLHANDLE in_handle)
    {
        return Records(in_type, in_handle).substr(0, 5);
    }
}

#endif
