/*
 * Binds a listening IPv4 socket and hands out one connected TCPSocket per accepted peer. The
 * constructor makes the descriptor, then binds, then listens, so a finished object is ready for
 * accept. Failing system calls go through one helper that turns errno into a QXException; only
 * setTimeout reports by its return value.
 */
#include "client/net/TCPServerSocket.h"

#include "client/tools/QXException.h"
#include "client/tools/xDescriptor.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace PelloxData {

namespace {

// Reads errno itself, so call it directly after the failed call, before anything else can
// overwrite it.
[[noreturn]] void fail(const char* operation, int line, const char* format)
{
    const std::string text = xDescriptor::systemText(errno);
    throw QXException(UserMessage(), TechMessage(PelloxLog::SEVERITY_ERROR, PelloxLog::CATEGORY_SOCKETS, format, text.c_str()),
                      operation, "Socket", line);
}

} // namespace

TCPServerSocket::TCPServerSocket(std::uint16_t port, std::int32_t backlog)
    : m_descriptor(xDescriptor::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP))
{
    if (m_descriptor == -1) {
        fail("TCPServerSocket", __LINE__, "Socket creation failed: %s");
    }
    // A constructor that throws gets no destructor call, so the descriptor has to be closed here.
    try {
        setLocalPort(port);
        setListen(backlog);
    } catch (...) {
        ::close(m_descriptor);
        throw;
    }
}

TCPServerSocket::~TCPServerSocket()
{
    if (m_descriptor != -1) {
        ::close(m_descriptor);
        m_descriptor = -1;
    }
}

void TCPServerSocket::setLocalPort(std::uint16_t port)
{
    int on = 1;
    // Must precede bind, which is where address reuse is decided.
    if (::setsockopt(m_descriptor, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) < 0) {
        fail("setLocalPort", __LINE__, "set local port failed: %s");
    }
    sockaddr_in addr;
    std::memset(&addr, 0, sizeof addr);
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_ANY);
    addr.sin_port = htons(port);
    if (::bind(m_descriptor, reinterpret_cast<sockaddr*>(&addr), sizeof addr) < 0) {
        fail("setLocalPort", __LINE__, "bind local port failed: %s");
    }
}

void TCPServerSocket::setListen(std::int32_t backlog)
{
    if (::listen(m_descriptor, backlog) < 0) {
        fail("setListen", __LINE__, "Listen socket failed: %s");
    }
}

std::unique_ptr<TCPSocket> TCPServerSocket::accept()
{
    // The new descriptor passes to the TCPSocket, whose destructor closes it; the listening one
    // stays open for further calls.
    int fd = xDescriptor::accept(m_descriptor);
    if (fd == -1) {
        fail("accept", __LINE__, "Accept failed: %s");
    }
    return std::make_unique<TCPSocket>(static_cast<unsigned int>(fd));
}

bool TCPServerSocket::setTimeout(std::int64_t seconds)
{
    timeval limit;
    // Zero seconds means no time limit.
    limit.tv_sec = static_cast<time_t>(seconds);
    limit.tv_usec = 0;
    return ::setsockopt(m_descriptor, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit) == 0;
}

std::uint16_t TCPServerSocket::getLocalPort()
{
    sockaddr_in addr;
    socklen_t size = sizeof addr;
    // Asks the system, because after binding to port 0 only it knows the number chosen.
    if (::getsockname(m_descriptor, reinterpret_cast<sockaddr*>(&addr), &size) < 0) {
        fail("getLocalPort", __LINE__, "Unable to get local port: %s");
    }
    return ntohs(addr.sin_port);
}

} // namespace PelloxData
