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
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 128) != 0) {
        std::string reason = std::strerror(errno);
        ::close(fd);
        throw std::runtime_error("cannot listen on " + endpoint() + ": " + reason);
    }
    socklen_t length = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length);
    m_port = ntohs(addr.sin_port);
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
