// A one-way "stop now" signal that sleeping and polling threads can wait on:
// every wait of the test server (delays, silences, idle connections) goes
// through it, so that stopping the server ends them at once.
#pragma once

#include <atomic>

namespace PelloxTest {

class StopSignal {
public:
    StopSignal();
    ~StopSignal();
    StopSignal(const StopSignal&) = delete;
    StopSignal& operator=(const StopSignal&) = delete;

    void raise();
    bool raised() const { return m_raised.load(); }

    // A descriptor that becomes readable once the signal is raised (for poll).
    int fd() const { return m_fd; }

    // Waits the given milliseconds; false when the signal was raised first.
    bool sleepMs(int ms) const;

    // Waits until fd is readable or the signal is raised (ms < 0: no limit).
    // True when fd is readable (or has hung up).
    bool waitReadable(int fd, int ms) const;

private:
    int m_fd;
    std::atomic<bool> m_raised{false};
};

} // namespace PelloxTest
