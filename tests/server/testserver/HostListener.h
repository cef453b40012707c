// A listening socket on one loopback address with its own accept thread. It
// can stop listening and listen again on the same address and port (clients
// then see their connects refused in between).
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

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

    void stop();
    // Listens again on the same address and port. Throws std::runtime_error.
    void start();
    bool listening() const;

    const std::string& address() const { return m_address; }
    std::uint16_t port() const { return m_port; }
    std::string endpoint() const { return m_address + ":" + std::to_string(m_port); }

private:
    void acceptLoop(int listenFd, int wakeFd, const std::string& endpoint);

    std::string m_address;
    std::uint16_t m_port;
    AcceptHandler m_onAccept;
    mutable std::mutex m_mutex;
    int m_listenFd = -1;
    int m_wakeFd = -1;
    std::thread m_thread;
};

} // namespace PelloxTest
