#include "client/net/TCPSocket.h"

#include "client/net/QXLocalFailure.h"
#include "client/tools/Deadline.h"
#include "client/tools/QXException.h"
#include "client/tools/xDescriptor.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace PelloxData {

namespace {

const char* const kSocketFile = "Socket";
// How often a connect that a stop flag may end looks at it.
const std::int32_t kStopSliceMs = 100;

[[noreturn]] void fail(const char* operation, int line, const char* format, const std::string& detail,
                       PelloxLog::Severity_E severity = PelloxLog::SEVERITY_TRACE)
{
    throw QXException(UserMessage(), TechMessage(severity, PelloxLog::CATEGORY_SOCKETS, format, detail.c_str()),
                      operation, kSocketFile, line);
}

// Every failure of a system call on the socket, by its error number: a
// shortage of this process or system is the process's failure, not the
// host's (QXLocalFailure); any other is the connection's. The text is `what`
// with the system's text after it.
[[noreturn]] void failWith(const char* operation, int line, const char* what, int error)
{
    if (xDescriptor::isLocalShortage(error)) {
        throw QXLocalFailure(what, error, operation, line);
    }
    fail(operation, line, "%s", std::string(what) + ": " + xDescriptor::systemText(error));
}

// This end's address, or the peer's.
bool endpointOf(int fd, bool peer, sockaddr_in& addr)
{
    socklen_t size = sizeof addr;
    auto* a = reinterpret_cast<sockaddr*>(&addr);
    return (peer ? ::getpeername(fd, a, &size) : ::getsockname(fd, a, &size)) == 0;
}

void setBlocking(int fd, bool blocking)
{
    int flags = ::fcntl(fd, F_GETFL, 0);
    ::fcntl(fd, F_SETFL, blocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK));
}

// Makes the system call again for as long as a signal interrupts it: a
// handler installed without SA_RESTART (Python's, Perl's POSIX::sigaction)
// fails a blocking call with EINTR whenever its signal comes.
template <typename Call>
auto uninterrupted(Call call)
{
    auto result = call();
    while (result < 0 && errno == EINTR) {
        result = call();
    }
    return result;
}

// Polls the socket for the events for at most limitMs (0: only a look, below
// 0: no limit), as poll answers. After a signal the wait goes on for what is
// left of the limit, never past it.
int pollFor(int fd, short events, std::int32_t limitMs)
{
    pollfd p{fd, events, 0};
    const Deadline deadline(limitMs);
    bool again = false;
    return uninterrupted([&] {
        const std::int32_t wait = again && deadline.limited() ? deadline.leftMs() : limitMs;
        again = true;
        return ::poll(&p, 1, wait);
    });
}

ssize_t receiveSome(int fd, void* buffer, std::int32_t size, int flags)
{
    return uninterrupted([&] { return ::recv(fd, buffer, static_cast<std::size_t>(size), flags); });
}

} // namespace

void fillAddr(const std::string& host, std::uint16_t port, sockaddr_in& addr)
{
    std::memset(&addr, 0, sizeof addr);
    addr.sin_family = AF_INET;
    addrinfo hints;
    std::memset(&hints, 0, sizeof hints);
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* answer = nullptr;
    if (::getaddrinfo(host.c_str(), nullptr, &hints, &answer) != 0 || answer == nullptr) {
        fail("fillAddr", __LINE__, "Unable to resolve name %s", host, PelloxLog::SEVERITY_ERROR);
    }
    addr.sin_addr = reinterpret_cast<const sockaddr_in*>(answer->ai_addr)->sin_addr;
    ::freeaddrinfo(answer);
    addr.sin_port = htons(port);
}

TCPSocket::TCPSocket() : m_descriptor(xDescriptor::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP))
{
    if (m_descriptor == -1) {
        m_creationError = errno;
        return;
    }
    const int on = 1;
    ::setsockopt(m_descriptor, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

TCPSocket::TCPSocket(unsigned int descriptor) : m_descriptor(static_cast<int>(descriptor)) {}

TCPSocket::~TCPSocket()
{
    close();
}

void TCPSocket::close()
{
    if (m_descriptor != -1) {
        ::close(m_descriptor);
        m_descriptor = -1;
    }
}

void TCPSocket::connect(const std::string& host, std::uint16_t port, std::uint16_t timeoutSeconds)
{
    connectWithin(host, port, static_cast<std::int32_t>(timeoutSeconds) * 1000);
}

void TCPSocket::connectWithin(const std::string& host, std::uint16_t port, std::int32_t limitMs,
                              const std::atomic<bool>* stop)
{
    if (beginConnect(host, port)) {
        return;
    }
    const WaitEnd end = awaitConnect(limitMs, stop);
    if (end == WaitEnd::Done) {
        return;
    }
    const std::string text = xDescriptor::systemText(errno);
    setBlocking(m_descriptor, true);
    if (end == WaitEnd::Stopped) {
        fail("connect", __LINE__, "Connect stopped: %s", "the caller gave up");
    }
    fail("connect", __LINE__, "Connect failed after timeout: %s", text);
}

bool TCPSocket::beginConnect(const std::string& host, std::uint16_t port)
{
    if (m_creationError != 0) {
        // Whatever the system lacked, the host was never tried.
        throw QXLocalFailure("Making a socket for host " + host + ":" + std::to_string(port) + " failed",
                             m_creationError, "connect", __LINE__);
    }
    sockaddr_in addr;
    fillAddr(host, port, addr);
    setBlocking(m_descriptor, false);
    if (::connect(m_descriptor, reinterpret_cast<sockaddr*>(&addr), sizeof addr) < 0 && errno != EINPROGRESS) {
        failWith("connect", __LINE__, "Connect failed", errno);
    }
    // A connect already made (on loopback, as a rule) needs no timed wait.
    return awaitConnect(0) == WaitEnd::Done;
}

WaitEnd TCPSocket::awaitConnect(std::int32_t limitMs, const std::atomic<bool>* stop)
{
    const auto ready = [this](std::int32_t ms) { return pollFor(m_descriptor, POLLOUT, ms) == 1; };
    WaitEnd end = WaitEnd::TimedOut;
    if (ready(0)) {
        end = WaitEnd::Done;
    } else if (limitMs != 0) {
        end = (stop == nullptr) ? (ready(limitMs) ? WaitEnd::Done : WaitEnd::TimedOut)
                                : waitInSlices(Deadline(limitMs), stop, kStopSliceMs, ready);
    }
    if (end != WaitEnd::Done) {
        return end;
    }
    int pending = 0;
    socklen_t size = sizeof pending;
    if (::getsockopt(m_descriptor, SOL_SOCKET, SO_ERROR, &pending, &size) != 0) {
        failWith("connect", __LINE__, "Connect failed", errno);
    }
    if (pending != 0) {
        // The host answered: its reason (a refusal, say) is the socket's
        // pending error, not the thread's "in progress".
        failWith("connect", __LINE__, "Connect failed", pending);
    }
    setBlocking(m_descriptor, true);
    return WaitEnd::Done;
}

void TCPSocket::connect(const std::string& host, std::uint16_t port)
{
    // Not a blocking ::connect: one that a signal interrupts goes on without
    // its caller, whereas this wait goes on after signals.
    connectWithin(host, port, -1);
}

void TCPSocket::send(const void* data, std::int32_t length)
{
    send(nullptr, 0, data, length);
}

void TCPSocket::send(const void* head, std::int32_t headLength, const void* data, std::int32_t length)
{
    send(head, headLength, data, length, Deadline(), nullptr);
}

WaitEnd TCPSocket::send(const void* head, std::int32_t headLength, const void* data, std::int32_t length,
                        const Deadline& deadline, const std::atomic<bool>* stop, const std::function<void()>& waiting)
{
    iovec parts[2] = {{const_cast<void*>(head), headLength > 0 ? static_cast<std::size_t>(headLength) : 0},
                      {const_cast<void*>(data), length > 0 ? static_cast<std::size_t>(length) : 0}};
    iovec* next = parts;
    int count = 2;
    bool waited = false;
    while (count > 0) {
        if (next->iov_len == 0) {
            ++next;
            --count;
            continue;
        }
        msghdr message{};
        message.msg_iov = next;
        message.msg_iovlen = static_cast<std::size_t>(count);
        // Never blocking: a full send queue is waited on below, within the
        // caller's limits.
        ssize_t n = uninterrupted([&] { return ::sendmsg(m_descriptor, &message, MSG_NOSIGNAL | MSG_DONTWAIT); });
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!waited && waiting) {
                waiting();
            }
            waited = true;
            const WaitEnd end = waitInSlices(deadline, stop, kStopSliceMs,
                                             [this](std::int32_t ms) { return pollFor(m_descriptor, POLLOUT, ms) != 0; });
            if (end != WaitEnd::Done) {
                return end;
            }
            continue;
        }
        if (n < 0) {
            failWith("send", __LINE__, "Send failed", errno);
        }
        // Past what was written, part by part.
        while (n > 0) {
            const std::size_t taken = std::min(static_cast<std::size_t>(n), next->iov_len);
            next->iov_base = static_cast<char*>(next->iov_base) + taken;
            next->iov_len -= taken;
            n -= static_cast<ssize_t>(taken);
            if (next->iov_len == 0) {
                ++next;
                --count;
            }
        }
    }
    return WaitEnd::Done;
}

std::int32_t TCPSocket::recv(void* buffer, std::int32_t size)
{
    ssize_t n = receiveSome(m_descriptor, buffer, size, 0);
    if (n < 0) {
        failWith("recv", __LINE__, "Receive failed", errno);
    }
    return static_cast<std::int32_t>(n);
}

std::int64_t TCPSocket::recvWithTimeOut(void* buffer, std::int32_t size, std::int32_t limitMs, bool& timedOut)
{
    timedOut = false;
    // Bytes that have arrived are read at once; the wait is only for none.
    ssize_t n = receiveSome(m_descriptor, buffer, size, MSG_DONTWAIT);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        const int ready = pollFor(m_descriptor, POLLIN, limitMs);
        if (ready < 0) {
            failWith("recvWithTimeOut", __LINE__, "Select on socket failed", errno);
        }
        if (ready == 0) {
            timedOut = true;
            return 0;
        }
        n = receiveSome(m_descriptor, buffer, size, 0);
    }
    if (n < 0) {
        failWith("recvWithTimeOut", __LINE__, "Receive on socket failed", errno);
    }
    if (n == 0) {
        throw QXException(UserMessage(),
                          TechMessage(PelloxLog::SEVERITY_TRACE, PelloxLog::CATEGORY_SOCKETS,
                                      "The remote peer closed socket"),
                          "recvWithTimeOut", kSocketFile, __LINE__);
    }
    return n;
}

std::string TCPSocket::getLocalAddress()
{
    sockaddr_in addr;
    char text[INET_ADDRSTRLEN];
    if (!endpointOf(m_descriptor, false, addr) || ::inet_ntop(AF_INET, &addr.sin_addr, text, sizeof text) == nullptr) {
        failWith("getLocalAddress", __LINE__, "Unable to get local address", errno);
    }
    return text;
}

std::uint16_t TCPSocket::getLocalPort()
{
    sockaddr_in addr;
    if (!endpointOf(m_descriptor, false, addr)) {
        failWith("getLocalPort", __LINE__, "Unable to get local port", errno);
    }
    return ntohs(addr.sin_port);
}

std::string TCPSocket::getForeignAddress()
{
    sockaddr_in addr;
    char text[INET_ADDRSTRLEN];
    if (!endpointOf(m_descriptor, true, addr) || ::inet_ntop(AF_INET, &addr.sin_addr, text, sizeof text) == nullptr) {
        failWith("getForeignAddress", __LINE__, "get of foreign address failed", errno);
    }
    return text;
}

std::uint16_t TCPSocket::getForeignPort()
{
    sockaddr_in addr;
    if (!endpointOf(m_descriptor, true, addr)) {
        failWith("getForeignPort", __LINE__, "get of foreign port failed", errno);
    }
    return ntohs(addr.sin_port);
}

bool TCPSocket::setTimeout(std::int64_t seconds)
{
    timeval limit;
    limit.tv_sec = static_cast<time_t>(seconds);
    limit.tv_usec = 0;
    return ::setsockopt(m_descriptor, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit) == 0;
}

std::uint64_t TCPSocket::convHtonl(std::uint64_t value)
{
    return htonl(static_cast<std::uint32_t>(value));
}

std::uint64_t TCPSocket::convNtohl(std::uint64_t value)
{
    return ntohl(static_cast<std::uint32_t>(value));
}

} // namespace PelloxData
