#include "support/FutexLock.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace Kolvo
{
namespace Support
{
    static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t), "a futex word is 32 bits");

    void FutexLock::EnterContended()
    {
        // Marked contended before each sleep, so that the holder's leave
        // wakes a waiter; a wake-up may be spurious, so the word is looked
        // at again.
        while (m_state.exchange(CONTENDED, std::memory_order_acquire) != FREE)
        {
            syscall(SYS_futex, reinterpret_cast<uint32_t*>(&m_state), FUTEX_WAIT_PRIVATE, CONTENDED, nullptr, nullptr, 0);
        }
    }

    void FutexLock::WakeOne()
    {
        syscall(SYS_futex, reinterpret_cast<uint32_t*>(&m_state), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
    }
}
}
