/*
 * Couples an atomic flag with an eventfd, so a waiting thread can both test for the stop and be
 * woken by it. The code here never reads the eventfd, so once written it stays readable and wakes
 * every present and later poll. Both waits loop around poll against a fixed deadline and look at
 * the flag on each pass.
 */
#include "StopSignal.h"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <poll.h>
#include <stdexcept>
#include <sys/eventfd.h>
#include <unistd.h>

namespace PelloxTest {

StopSignal::StopSignal() : m_fd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
    if (m_fd < 0) {
        throw std::runtime_error("eventfd failed");
    }
}

StopSignal::~StopSignal()
{
    ::close(m_fd);
}

void StopSignal::raise()
{
    // The exchange lets only the first call write. The flag is set before the write, so a woken
    // thread finds it true.
    if (!m_raised.exchange(true)) {
        std::uint64_t one = 1;
        // Cannot fail on a fresh, non-overflowing counter.
        [[maybe_unused]] ssize_t n = ::write(m_fd, &one, sizeof one);
    }
}

bool StopSignal::sleepMs(int ms) const
{
    // The deadline is fixed once, so an interrupted poll neither shortens nor lengthens the wait.
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        if (raised()) {
            return false;
        }
        const auto now = std::chrono::steady_clock::now();
        if (now >= end) {
            return true;
        }
        // Rounded up: a wait never ends early.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - now);
        pollfd p{m_fd, POLLIN, 0};
        ::poll(&p, 1, static_cast<int>(left.count()));
    }
}

bool StopSignal::waitReadable(int fd, int ms) const
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms < 0 ? 0 : ms);
    for (;;) {
        if (raised()) {
            return false;
        }
        int timeout = -1;
        if (ms >= 0) {
            const auto now = std::chrono::steady_clock::now();
            if (now >= end) {
                return false;
            }
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - now);
            timeout = static_cast<int>(left.count());
        }
        pollfd p[2] = {{fd, POLLIN, 0}, {m_fd, POLLIN, 0}};
        int n = ::poll(p, 2, timeout);
        if (n < 0 && errno != EINTR) {
            return false;
        }
        // A raised signal wins over readable data. A hang-up counts as readable, so the caller's
        // next read can find the end.
        if (n > 0 && (p[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0 && !raised()) {
            return true;
        }
    }
}

} // namespace PelloxTest
