// The end of a wait on the monotonic clock (never the wall clock, which may
// be stepped), or none. A wait that must also watch a flag goes in slices
// that never reach past the deadline: WaitInSlices.
#ifndef KOLVO_SUPPORT_DEADLINE_H
#define KOLVO_SUPPORT_DEADLINE_H

#include <atomic>
#include <chrono>
#include <cstdint>

namespace Kolvo
{
namespace Support
{
    class Deadline
    {
    public:
        // None: a wait without a limit.
        Deadline() = default;
        // in_milliseconds from now, or from in_from (at most about 31
        // years); 0 or less: none.
        explicit Deadline(int64_t in_milliseconds);
        Deadline(std::chrono::steady_clock::time_point in_from, int64_t in_milliseconds);

        bool IsSet() const { return m_set; }
        // Less than a millisecond left.
        bool HasPassed() const { return m_set && (0 == LeftMs()); }
        // The whole milliseconds left, 0 once passed; INT32_MAX without a
        // limit or beyond it.
        int32_t LeftMs() const;
        // For a wait that takes milliseconds and reads 0 as no limit: 0
        // without a limit, else what is left rounded up (at most INT32_MAX),
        // so that such a wait never ends before the deadline.
        int32_t WaitMs() const;

    private:
        bool m_set = false;
        std::chrono::steady_clock::time_point m_end;
    };

    enum class WaitEnd
    {
        DONE,
        STOPPED,
        TIMED_OUT
    };

    // Calls in_tryFor(ms) with slices of at most in_sliceMs, cut to what is
    // left of the deadline, until it answers true (DONE). Before each slice
    // in_stopped() answering true ends the wait (STOPPED), and so does a
    // passed deadline (TIMED_OUT).
    template <typename Stopped, typename TryFor>
    WaitEnd WaitInSlicesUntil(const Deadline& in_deadline, Stopped in_stopped, int32_t in_sliceMs, TryFor in_tryFor)
    {
        for (;;)
        {
            if (in_stopped())
            {
                return WaitEnd::STOPPED;
            }
            const int32_t left = in_deadline.LeftMs();
            if (left <= 0)
            {
                return WaitEnd::TIMED_OUT;
            }
            if (in_tryFor((left < in_sliceMs) ? left : in_sliceMs))
            {
                return WaitEnd::DONE;
            }
        }
    }

    // The same with a stop flag (null: none).
    template <typename TryFor>
    WaitEnd WaitInSlices(const Deadline& in_deadline, const std::atomic<bool>* in_stop, int32_t in_sliceMs, TryFor in_tryFor)
    {
        return WaitInSlicesUntil(in_deadline, [in_stop] { return (in_stop != nullptr) && in_stop->load(); }, in_sliceMs, in_tryFor);
    }
}
}

#endif
