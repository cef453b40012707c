#include "HostListener.h"

#include "LoopbackAddress.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <stdexcept>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace PelloxTest {

HostListener::HostListener(const std::string& address, std::uint16_t port, AcceptHandler onAccept)
    : m_address(checkLoopbackAddress(address)), m_port(port), m_onAccept(std::move(onAccept))
{
    start();
}

HostListener::~HostListener()
{
    stop();
}

bool HostListener::listening() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_listenFd >= 0;
}

void HostListener::start()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_listenFd >= 0) {
        return;
    }
    int fd;
    if (m_heldFd >= 0) {
        // The held socket listens on with room: the connects that waited on
        // it are made as their requests come again, as when a host that had
        // stopped answering catches up. Closing it instead would reset those
        // whose handshake had begun.
        fd = m_heldFd;
        m_heldFd = -1;
        for (int filler : m_fillers) {
            ::close(filler);
        }
        m_fillers.clear();
        if (::listen(fd, 128) != 0) {
            ::close(fd);
            throw std::runtime_error("cannot listen on " + endpoint() + ": " + std::strerror(errno));
        }
    } else {
        fd = listenSocket(128);
    }
    int wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wake < 0) {
        ::close(fd);
        throw std::runtime_error("eventfd failed");
    }
    m_listenFd = fd;
    m_wakeFd = wake;
    m_thread = std::thread([this, fd, wake, endpoint = endpoint()] { acceptLoop(fd, wake, endpoint); });
}

void HostListener::stop()
{
    std::thread thread;
    int fd, wake;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        releaseHeldLocked();
        if (m_listenFd < 0) {
            return;
        }
        fd = m_listenFd;
        wake = m_wakeFd;
        m_listenFd = m_wakeFd = -1;
        thread = std::move(m_thread);
    }
    std::uint64_t one = 1;
    [[maybe_unused]] ssize_t n = ::write(wake, &one, sizeof one);
    thread.join();
    ::close(fd);
    ::close(wake);
}

void HostListener::holdConnects()
{
    stop();
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_listenFd >= 0 || m_heldFd >= 0) {
        return;
    }
    m_heldFd = listenSocket(1);
    try {
        fillHeldBacklogLocked();
    } catch (...) {
        releaseHeldLocked();
        throw;
    }
}

void HostListener::fillHeldBacklogLocked()
{
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(m_port);
    ::inet_pton(AF_INET, m_address.c_str(), &addr.sin_addr);
    // The system drops a connection request while more connections than the
    // backlog wait to be accepted. Each filler is counted before the next
    // one comes, so none of them meets a full queue itself.
    for (int pauses = 0; pauses < 10000;) {
        tcp_info info{};
        socklen_t size = sizeof info;
        ::getsockopt(m_heldFd, IPPROTO_TCP, TCP_INFO, &info, &size);
        // For a listening socket: the connections waiting, and the backlog.
        const std::size_t waiting = info.tcpi_unacked;
        if (waiting > info.tcpi_sacked) {
            return;
        }
        if (waiting == m_fillers.size()) {
            const int filler = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (filler < 0) {
                throw std::runtime_error(std::string("socket: ") + std::strerror(errno));
            }
            m_fillers.push_back(filler);
            if (::connect(filler, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
                throw std::runtime_error("cannot fill the backlog of " + endpoint() + ": " + std::strerror(errno));
            }
        } else {
            // The handshake's last step reaches the listening socket just
            // after the filler's connect has returned.
            ::poll(nullptr, 0, 1);
            ++pauses;
        }
    }
    throw std::runtime_error("the backlog of " + endpoint() + " did not fill");
}

int HostListener::listenSocket(int backlog)
{
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        throw std::runtime_error(std::string("socket: ") + std::strerror(errno));
    }
    int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(m_port);
    ::inet_pton(AF_INET, m_address.c_str(), &addr.sin_addr);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, backlog) != 0) {
        std::string reason = std::strerror(errno);
        ::close(fd);
        throw std::runtime_error("cannot listen on " + endpoint() + ": " + reason);
    }
    socklen_t length = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length);
    m_port = ntohs(addr.sin_port);
    return fd;
}

void HostListener::releaseHeldLocked()
{
    for (int filler : m_fillers) {
        ::close(filler);
    }
    m_fillers.clear();
    if (m_heldFd >= 0) {
        ::close(m_heldFd);
        m_heldFd = -1;
    }
}

void HostListener::acceptLoop(int listenFd, int wakeFd, const std::string& endpoint)
{
    for (;;) {
        pollfd p[2] = {{listenFd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
        if (::poll(p, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        if (p[1].revents != 0) {
            return;
        }
        int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                // Out of descriptors: give connections a moment to end instead of spinning.
                pollfd w{wakeFd, POLLIN, 0};
                ::poll(&w, 1, 50);
            }
            continue;
        }
        int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        m_onAccept(fd, endpoint);
    }
}

} // namespace PelloxTest
