// What the benchmarks tell the tools they may run under: the stretches
// callgrind counts (started with --collect-atstart=no, see
// bench/callgrind-calls.sh), and the locks liblockcount.so counted for the
// calling thread. Without the tool, or without the preload, these cost
// nothing and count nothing.
#pragma once

#include <dlfcn.h>

#include <cstdint>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define PELLOX_TOGGLE_COLLECT() CALLGRIND_TOGGLE_COLLECT
#else
#define PELLOX_TOGGLE_COLLECT() ((void)0)
#endif

namespace PelloxBench {

// Callgrind counts the calling thread while one is alive.
class Counted {
public:
    Counted() { PELLOX_TOGGLE_COLLECT(); }
    ~Counted() { PELLOX_TOGGLE_COLLECT(); }
    Counted(const Counted&) = delete;
    Counted& operator=(const Counted&) = delete;
};

// One call's answer, the call counted and nothing around it.
template <typename Call>
auto counted(Call call)
{
    Counted counting;
    return call();
}

// The calling thread's counts of liblockcount.so: every acquisition, those
// that found the lock taken, and of those the ones whose caller lies in the
// driver's library; all -1 without the preload.
struct LockCounts {
    std::int64_t locks = -1;
    std::int64_t waits = -1;
    std::int64_t driverWaits = -1;

    static LockCounts now()
    {
        using Counter = std::uint64_t (*)();
        static const auto locks = reinterpret_cast<Counter>(::dlsym(RTLD_DEFAULT, "pellox_lock_count"));
        static const auto waits = reinterpret_cast<Counter>(::dlsym(RTLD_DEFAULT, "pellox_lock_waits"));
        static const auto driverWaits = reinterpret_cast<Counter>(::dlsym(RTLD_DEFAULT, "pellox_lock_driver_waits"));
        LockCounts c;
        if (locks != nullptr && waits != nullptr && driverWaits != nullptr) {
            c.locks = static_cast<std::int64_t>(locks());
            c.waits = static_cast<std::int64_t>(waits());
            c.driverWaits = static_cast<std::int64_t>(driverWaits());
        }
        return c;
    }

    bool counted() const { return locks >= 0; }

    LockCounts operator-(const LockCounts& earlier) const
    {
        LockCounts d;
        if (counted() && earlier.counted()) {
            d.locks = locks - earlier.locks;
            d.waits = waits - earlier.waits;
            d.driverWaits = driverWaits - earlier.driverWaits;
        }
        return d;
    }

    LockCounts& operator+=(const LockCounts& other)
    {
        if (other.counted()) {
            const bool had = counted();
            locks = (had ? locks : 0) + other.locks;
            waits = (had ? waits : 0) + other.waits;
            driverWaits = (had ? driverWaits : 0) + other.driverWaits;
        }
        return *this;
    }
};

} // namespace PelloxBench
