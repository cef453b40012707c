/*
 * Runs each connection's handler on its own thread and keeps an entry for it until that thread is
 * joined. A thread that ends closes its socket and marks its entry done, but it cannot join
 * itself, so the next spawn or stopAll does that. m_mutex guards the entries, the open count and
 * the stop flag, and joins happen with it released.
 */
#include "ConnectionThreads.h"

#include <system_error>
#include <sys/socket.h>
#include <unistd.h>

namespace PelloxTest {

ConnectionThreads::~ConnectionThreads()
{
    stopAll();
}

// The caller holds m_mutex and joins the threads handed back after releasing it. An entry is done
// only once its socket is closed, so erasing it loses no descriptor.
void ConnectionThreads::reapFinished(std::vector<std::thread>& finished)
{
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (it->second.done) {
            finished.push_back(std::move(it->second.thread));
            it = m_entries.erase(it);
        } else {
            ++it;
        }
    }
}

// True means the socket is no longer the caller's, even if it was closed at once or no thread
// could be started.
bool ConnectionThreads::spawn(int fd, std::function<void(int)> handler, std::size_t maxOpen)
{
    std::vector<std::thread> finished;
    bool spawned = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stopped) {
            ::close(fd);
            return true;
        }
        reapFinished(finished);
        // m_open leaves out handlers that have ended, so a finished thread that is not yet joined
        // takes no place under the limit.
        if (m_open < maxOpen) {
            start(fd, std::move(handler));
            spawned = true;
        }
    }
    for (std::thread& t : finished) {
        t.join();
    }
    return spawned;
}

void ConnectionThreads::start(int fd, std::function<void(int)> handler)
{
    // The key is a running number because the system may give a closed descriptor's number to a
    // new connection while the old entry is still here.
    const std::uint64_t id = m_next++;
    Entry& entry = m_entries[id];
    entry.fd = fd;
    ++m_open;
    try {
        // spawn still holds m_mutex here, so even a handler that returns at once cannot mark the
        // entry done before its thread is stored in it.
        entry.thread = std::thread([this, id, fd, handler = std::move(handler)] {
            handler(fd);
            std::lock_guard<std::mutex> lock(m_mutex);
            // Closed under the lock, so stopAll never shuts down a reused descriptor.
            ::close(fd);
            m_entries[id].fd = -1;
            m_entries[id].done = true;
            --m_open;
            m_changed.notify_all();
        });
    } catch (const std::system_error&) {
        // No thread to be had: refuse this connection, keep serving the others.
        ::close(fd);
        m_entries.erase(id);
        --m_open;
    }
}

std::size_t ConnectionThreads::openCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_open;
}

bool ConnectionThreads::waitForOpenCount(std::size_t n, std::chrono::milliseconds timeout) const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, timeout, [&] { return m_open <= n; });
}

void ConnectionThreads::stopAll()
{
    std::vector<std::thread> threads;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Set before the sockets are shut down, so no spawn can add an entry that this stop would
        // miss.
        m_stopped = true;
        for (auto& [id, entry] : m_entries) {
            if (entry.fd >= 0) {
                ::shutdown(entry.fd, SHUT_RDWR);
            }
        }
    }
    // The threads take the lock to finish, so join outside it. Entries are
    // not erased while stopping except here.
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (auto& [id, entry] : m_entries) {
            threads.push_back(std::move(entry.thread));
        }
    }
    for (std::thread& t : threads) {
        if (t.joinable()) {
            t.join();
        }
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_entries.clear();
}

} // namespace PelloxTest
