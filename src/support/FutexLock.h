// A lock for a path that every call of a hot entry takes: entering and
// leaving it uncontended are one atomic instruction each, in line, and a
// thread that waits for it sleeps in the kernel (Linux futex). It is not
// recursive: the thread that holds it must not enter it again. Hold it for
// a scope through FutexLockGuard.
#ifndef KOLVO_SUPPORT_FUTEXLOCK_H
#define KOLVO_SUPPORT_FUTEXLOCK_H

#include <atomic>
#include <cstdint>

namespace Kolvo
{
namespace Support
{
    class FutexLock
    {
    public:
        FutexLock() = default;
        FutexLock(const FutexLock&) = delete;
        FutexLock& operator=(const FutexLock&) = delete;

        void Enter()
        {
            if (!TryEnter())
            {
                EnterContended();
            }
        }

        // Enters only when no thread holds it, without waiting; true when
        // it entered.
        bool TryEnter()
        {
            uint32_t free = FREE;
            return m_state.compare_exchange_strong(free, HELD, std::memory_order_acquire, std::memory_order_relaxed);
        }

        void Leave()
        {
            if (m_state.exchange(FREE, std::memory_order_release) == CONTENDED)
            {
                WakeOne();
            }
        }

    private:
        static constexpr uint32_t FREE = 0;
        static constexpr uint32_t HELD = 1;
        // Held, and a thread may be waiting.
        static constexpr uint32_t CONTENDED = 2;

        void EnterContended();
        void WakeOne();

        std::atomic<uint32_t> m_state{ FREE };
    };

    class FutexLockGuard
    {
    public:
        explicit FutexLockGuard(FutexLock& in_lock) : m_lock(in_lock) { m_lock.Enter(); }
        ~FutexLockGuard() { m_lock.Leave(); }
        FutexLockGuard(const FutexLockGuard&) = delete;
        FutexLockGuard& operator=(const FutexLockGuard&) = delete;

    private:
        FutexLock& m_lock;
    };
}
}

#endif
