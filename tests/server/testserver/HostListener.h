// A listening socket on one loopback address with its own accept thread. It
// can stop listening and listen again on the same address and port (clients
// then see their connects refused in between), or hold connects: keep the
// port with a full backlog and accept nothing, so that the system drops new
// connection requests and a client's connect waits, neither accepted nor
// refused, until it gives up.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace PelloxTest {

class HostListener {
public:
    // Called on the accept thread with the new socket and this listener's endpoint.
    using AcceptHandler = std::function<void(int fd, const std::string& endpoint)>;

    // Binds and listens at once (port 0: the system picks one, kept for
    // restarts). Throws std::invalid_argument for a non-loopback address and
    // std::runtime_error when binding fails.
    HostListener(const std::string& address, std::uint16_t port, AcceptHandler onAccept);
    ~HostListener();
    HostListener(const HostListener&) = delete;
    HostListener& operator=(const HostListener&) = delete;

    // Stops listening, or holding connects.
    void stop();
    // Listens again on the same address and port. Throws std::runtime_error.
    void start();
    // Stops accepting; the port stays bound with its backlog full of
    // connections of its own. start() accepts again on the same socket, so
    // the connects that waited are made, none reset. Throws
    // std::runtime_error.
    void holdConnects();
    // Accepting (not holding connects).
    bool listening() const;

    const std::string& address() const { return m_address; }
    std::uint16_t port() const { return m_port; }
    std::string endpoint() const { return m_address + ":" + std::to_string(m_port); }

private:
    void acceptLoop(int listenFd, int wakeFd, const std::string& endpoint);
    // A socket bound to the address and port, listening with the backlog.
    // Caller holds m_mutex.
    int listenSocket(int backlog);
    // Connects fillers to the held socket until its backlog is full. Caller
    // holds m_mutex.
    void fillHeldBacklogLocked();
    // Closes the held socket and its fillers. Caller holds m_mutex.
    void releaseHeldLocked();

    std::string m_address;
    std::uint16_t m_port;
    AcceptHandler m_onAccept;
    mutable std::mutex m_mutex;
    int m_listenFd = -1;
    int m_wakeFd = -1;
    std::thread m_thread;
    // While connects are held: the unaccepted listening socket and the
    // connections that fill its backlog.
    int m_heldFd = -1;
    std::vector<int> m_fillers;
};

} // namespace PelloxTest
