// A counting semaphore: `count` units of `max` are taken. lock() takes one,
// waiting (asleep, not spinning) while all are taken; unlock() returns one.
#pragma once

#include <atomic>
#include <cstdint>

namespace PelloxData {

class Semaphore {
public:
    // count starts at the smaller of the initial count and the maximum.
    Semaphore(unsigned int max, unsigned int initialCount);
    ~Semaphore() = default;
    Semaphore(const Semaphore&) = delete;
    Semaphore& operator=(const Semaphore&) = delete;

    void init(unsigned int max, unsigned int initialCount);
    void lock(bool unused = false);
    void waitForAvailable(bool unused = false); // the same as lock: takes a unit
    void unlock();                              // no check against 0
    void increaseLock();                        // takes a unit without waiting or checking max
    unsigned int running();

private:
    unsigned int m_max;
    std::atomic<std::uint32_t> m_count{0};
};

} // namespace PelloxData
