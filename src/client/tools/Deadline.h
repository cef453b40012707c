// The end of a wait on the monotonic clock (never the wall clock, which may
// be stepped), or none. A wait that must also watch a flag goes in slices
// that never reach past the deadline: waitInSlices.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

namespace PelloxData {

class Deadline {
public:
    // None: a wait without a limit.
    Deadline() = default;
    // limitMs from now; 0 or less: none.
    explicit Deadline(std::int32_t limitMs);

    // The one of the two that ends first.
    static const Deadline& earlier(const Deadline& a, const Deadline& b);

    bool limited() const { return m_limited; }
    // The limit it was made with (0: none), for messages.
    std::int32_t limitMs() const { return m_limitMs; }
    // Less than a millisecond left.
    bool passed() const { return m_limited && leftMs() == 0; }
    // The whole milliseconds left, 0 once passed; INT32_MAX without a limit.
    std::int32_t leftMs() const;
    // For a wait that takes milliseconds and reads 0 as no limit: 0 without
    // a limit, else what is left rounded up, so that such a wait never ends
    // before the deadline.
    std::int32_t waitMs() const;

private:
    bool m_limited = false;
    std::int32_t m_limitMs = 0;
    std::chrono::steady_clock::time_point m_end;
};

enum class WaitEnd { Done, Stopped, TimedOut };

// Calls tryFor(ms) with slices of at most sliceMs, cut to what is left of the
// deadline, until it answers true (Done). Before each slice a set stop flag
// (null: none) ends the wait (Stopped), and so does a passed deadline
// (TimedOut).
template <typename TryFor>
WaitEnd waitInSlices(const Deadline& deadline, const std::atomic<bool>* stop, std::int32_t sliceMs, TryFor tryFor)
{
    for (;;) {
        if (stop != nullptr && stop->load()) {
            return WaitEnd::Stopped;
        }
        const std::int32_t left = deadline.leftMs();
        if (left <= 0) {
            return WaitEnd::TimedOut;
        }
        if (tryFor(left < sliceMs ? left : sliceMs)) {
            return WaitEnd::Done;
        }
    }
}

} // namespace PelloxData
