// Small synchronisation helpers for the tests of locks, threads and the task pool.
#ifndef KOLVO_TESTS_SUPPORT_THREADTESTHELPERS_H
#define KOLVO_TESTS_SUPPORT_THREADTESTHELPERS_H

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

// Polls until the condition holds; false after a long time, so that a
// broken pool fails the test instead of hanging it.
inline bool Eventually(const std::function<bool()>& in_condition)
{
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!in_condition())
    {
        if (std::chrono::steady_clock::now() > giveUp)
        {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Closed until Open; Pass waits while it is closed.
class Gate
{
public:
    void Open()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open = true;
        m_condition.notify_all();
    }

    void Pass()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_condition.wait(lock, [this] { return m_open; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_condition;
    bool m_open = false;
};

#endif
