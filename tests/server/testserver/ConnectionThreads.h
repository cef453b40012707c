// One thread per accepted connection. Stopping shuts every open socket down,
// which ends blocked reads and writes at once, and joins the threads, so a
// stop takes bounded time as long as the handlers wait only on sockets and
// on the server's StopSignal.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace PelloxTest {

class ConnectionThreads {
public:
    ConnectionThreads() = default;
    ~ConnectionThreads();
    ConnectionThreads(const ConnectionThreads&) = delete;
    ConnectionThreads& operator=(const ConnectionThreads&) = delete;

    // Runs handler(fd) on a new thread; the socket is closed after it returns.
    // After stopAll() the socket is closed at once. With maxOpen connections
    // open already, nothing runs and false is returned: the socket stays the
    // caller's.
    bool spawn(int fd, std::function<void(int)> handler, std::size_t maxOpen = SIZE_MAX);

    std::size_t openCount() const;
    // Waits until at most n connections are open; false on time-out.
    bool waitForOpenCount(std::size_t n, std::chrono::milliseconds timeout) const;

    void stopAll();

private:
    struct Entry {
        int fd = -1;
        bool done = false;
        std::thread thread;
    };
    void reapFinished(std::vector<std::thread>& finished);
    // Under the lock: the entry and its thread.
    void start(int fd, std::function<void(int)> handler);

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::map<std::uint64_t, Entry> m_entries;
    std::uint64_t m_next = 0;
    std::size_t m_open = 0;
    bool m_stopped = false;
};

} // namespace PelloxTest
