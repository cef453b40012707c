// A bounded first-in first-out queue between one producer and one consumer
// thread. push waits while the queue is full, pop while it is empty; both
// sleep on a condition variable. close() ends the exchange for good: every
// waiter wakes, later pushes are dropped and pops answer false, so neither
// side can be left waiting for a partner that has gone.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <utility>

namespace PelloxData {

template <typename T>
class LockQueue {
public:
    // A capacity of 0 counts as 1.
    explicit LockQueue(std::size_t capacity) : m_capacity(capacity == 0 ? 1 : capacity) {}
    ~LockQueue() = default;
    LockQueue(const LockQueue&) = delete;
    LockQueue& operator=(const LockQueue&) = delete;

    // Called by push with the lock held, once there is room and before the
    // value goes in (for tests that hold the producer there). Set before the
    // producer starts.
    void setPushObserver(std::function<void()> observer) { m_pushObserver = std::move(observer); }

    // Appends the value, waiting while the queue is full. False, with
    // nothing appended and the value as it was, once the queue is closed.
    bool push(T&& value)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_notFull.wait(lock, [this] { return m_closed || m_entries.size() < m_capacity; });
        if (m_closed) {
            return false;
        }
        if (m_pushObserver) {
            m_pushObserver();
        }
        m_entries.push_back(std::move(value));
        lock.unlock();
        m_notEmpty.notify_one();
        return true;
    }

    bool push(const T& value) { return push(T(value)); }

    // Takes the oldest entry, waiting while the queue is empty. False, with
    // out untouched, once the queue is closed.
    bool pop(T& out)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_notEmpty.wait(lock, [this] { return m_closed || !m_entries.empty(); });
        return takeFront(lock, out);
    }

    enum class PopOutcome { Taken, Closed, TimedOut, Empty };

    // Takes the oldest entry without waiting: Empty when there is none and
    // the queue is open.
    PopOutcome tryPop(T& out)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (!m_closed && m_entries.empty()) {
            return PopOutcome::Empty;
        }
        return takeFront(lock, out) ? PopOutcome::Taken : PopOutcome::Closed;
    }

    // As pop, but waits at most `limit` for an entry (a limit of 0 or less:
    // no limit).
    PopOutcome popFor(T& out, std::chrono::milliseconds limit)
    {
        if (limit.count() <= 0) {
            return pop(out) ? PopOutcome::Taken : PopOutcome::Closed;
        }
        std::unique_lock<std::mutex> lock(m_mutex);
        if (!m_notEmpty.wait_for(lock, limit, [this] { return m_closed || !m_entries.empty(); })) {
            return PopOutcome::TimedOut;
        }
        return takeFront(lock, out) ? PopOutcome::Taken : PopOutcome::Closed;
    }

    // Wakes every waiter and drops the entries; irreversible.
    void close()
    {
        std::deque<T> dropped;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_closed = true;
            dropped.swap(m_entries);
        }
        m_notEmpty.notify_all();
        m_notFull.notify_all();
    }

    bool closed() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_closed;
    }
    std::size_t size() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_entries.size();
    }
    std::size_t capacity() const { return m_capacity; }

private:
    // After a wait that ended: the oldest entry, or false once closed.
    bool takeFront(std::unique_lock<std::mutex>& lock, T& out)
    {
        if (m_closed) {
            return false;
        }
        out = std::move(m_entries.front());
        m_entries.pop_front();
        lock.unlock();
        m_notFull.notify_one();
        return true;
    }

    const std::size_t m_capacity;
    mutable std::mutex m_mutex;
    std::condition_variable m_notEmpty;
    std::condition_variable m_notFull;
    std::deque<T> m_entries;
    bool m_closed = false;
    std::function<void()> m_pushObserver;
};

} // namespace PelloxData
