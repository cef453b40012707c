/*
 * Puts threads to sleep on an atomic word and wakes them through the raw futex system call, using
 * its process-private operations, so waiter and waker must share one process.
 */
#include "client/tools/Futex_Linux.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <climits>

namespace PelloxData {

namespace {

long futex(std::atomic<std::uint32_t>& word, int op, std::uint32_t value)
{
    // The null timeout lets a wait last until a wake or an early return.
    return ::syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&word), op, value, nullptr, nullptr, 0);
}

} // namespace

void futexWait(std::atomic<std::uint32_t>& word, std::uint32_t expected)
{
    futex(word, FUTEX_WAIT_PRIVATE, expected);
}

void futexWakeOne(std::atomic<std::uint32_t>& word)
{
    futex(word, FUTEX_WAKE_PRIVATE, 1);
}

void futexWakeAll(std::atomic<std::uint32_t>& word)
{
    futex(word, FUTEX_WAKE_PRIVATE, INT_MAX);
}

} // namespace PelloxData
