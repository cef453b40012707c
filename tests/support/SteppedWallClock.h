// A wall clock that a test steps, to show whether a timed wait is measured by
// it. This program's own clock_gettime and gettimeofday, which the code under
// test calls, read the system's clocks and add the step to the wall clock
// (CLOCK_REALTIME) alone. A deadline taken on the wall clock then lies the
// step beyond the system's, as after a step back of the system's clock, and
// the wait lasts the step longer; one taken on the monotonic clock does not.
// Include this in exactly one source file of a test program.
#ifndef KOLVO_TESTS_SUPPORT_STEPPEDWALLCLOCK_H
#define KOLVO_TESTS_SUPPORT_STEPPEDWALLCLOCK_H

#include <sys/syscall.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>

namespace KolvoTest
{
    inline std::atomic<long long>& WallClockStepNs()
    {
        static std::atomic<long long> step{ 0 };
        return step;
    }

    // Steps the wall clock forward for the life of the object.
    class SteppedWallClock
    {
    public:
        explicit SteppedWallClock(std::chrono::nanoseconds in_step) { WallClockStepNs() = in_step.count(); }
        ~SteppedWallClock() { WallClockStepNs() = 0; }
        SteppedWallClock(const SteppedWallClock&) = delete;
        SteppedWallClock& operator=(const SteppedWallClock&) = delete;
    };
}

extern "C" int clock_gettime(clockid_t in_clock, struct timespec* out_time) noexcept
{
    const int result = static_cast<int>(syscall(SYS_clock_gettime, in_clock, out_time));
    if ((result == 0) && (in_clock == CLOCK_REALTIME))
    {
        const long long ns = out_time->tv_nsec + KolvoTest::WallClockStepNs().load();
        out_time->tv_sec += static_cast<time_t>(ns / 1000000000LL);
        out_time->tv_nsec = static_cast<long>(ns % 1000000000LL);
    }
    return result;
}

extern "C" int gettimeofday(struct timeval* out_time, void* /* in_zone */) noexcept
{
    struct timespec now;
    const int result = clock_gettime(CLOCK_REALTIME, &now);
    out_time->tv_sec = now.tv_sec;
    out_time->tv_usec = static_cast<suseconds_t>(now.tv_nsec / 1000);
    return result;
}

#endif
