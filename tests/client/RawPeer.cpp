/*
 * Gives tests a listening TCP socket whose accepted connections they drive byte by byte, together
 * with helpers that build, write and read frames. A test connects its client to address() and
 * port(), takes the other end from accept(), and passes that descriptor to writeAll or
 * readFramePayload. The peer keeps ownership of accepted descriptors and closes them in its
 * destructor unless close() did so earlier.
 */
#include "RawPeer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace ClientTest {

RawPeer::RawPeer(const std::string& address, int backlog) : m_address(address)
{
    m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr;
    std::memset(&addr, 0, sizeof addr);
    addr.sin_family = AF_INET;
    ::inet_pton(AF_INET, address.c_str(), &addr.sin_addr);
    // The destructor does not run when a constructor throws, so the socket is closed here first.
    if (::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(m_listen, backlog) != 0) {
        ::close(m_listen);
        throw std::runtime_error("raw peer: cannot listen on " + address);
    }
    // The address was zeroed, so bind saw port 0 and the system chose one; it has to be read back.
    socklen_t size = sizeof addr;
    ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &size);
    m_port = ntohs(addr.sin_port);
}

RawPeer::~RawPeer()
{
    for (int fd : m_accepted) {
        ::close(fd);
    }
    ::close(m_listen);
}

int RawPeer::accept(std::chrono::milliseconds timeout)
{
    pollfd p{m_listen, POLLIN, 0};
    // Both a time-out (0) and a poll error (-1) end up as -1.
    if (::poll(&p, 1, static_cast<int>(timeout.count())) != 1) {
        return -1;
    }
    int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd >= 0) {
        m_accepted.push_back(fd);
    }
    return fd;
}

void RawPeer::close(int fd)
{
    for (auto it = m_accepted.begin(); it != m_accepted.end(); ++it) {
        if (*it == fd) {
            // Forgotten before it is closed, so that the destructor cannot close a reused
            // descriptor number. A descriptor not in the list is left alone.
            m_accepted.erase(it);
            ::close(fd);
            return;
        }
    }
}

std::string frameHeader(std::uint32_t length, std::uint32_t flags, const std::string& spare)
{
    std::string h;
    for (std::uint32_t word : {length, flags}) {
        // Most significant byte first: length 5 becomes 00 00 00 05.
        for (int shift = 24; shift >= 0; shift -= 8) {
            h += static_cast<char>((word >> shift) & 0xff);
        }
    }
    return h + spare.substr(0, 4);
}

std::string frame(const std::string& payload, bool last)
{
    return frameHeader(static_cast<std::uint32_t>(payload.size()), last ? 2 : 0) + payload;
}

void writeAll(int fd, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE
        // that would end the test program. A short send continues from done.
        ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            throw std::runtime_error("raw peer: write failed");
        }
        done += static_cast<std::size_t>(n);
    }
}

namespace {

bool readExactly(int fd, char* out, std::size_t n)
{
    std::size_t got = 0;
    while (got < n) {
        ssize_t r = ::recv(fd, out + got, n - got, 0);
        if (r < 0 && errno == EINTR) {
            continue;
        }
        if (r <= 0) {
            return false;
        }
        got += static_cast<std::size_t>(r);
    }
    return true;
}

} // namespace

std::string readFramePayload(int fd)
{
    unsigned char header[12];
    if (!readExactly(fd, reinterpret_cast<char*>(header), sizeof header)) {
        return "";
    }
    // Only the length is decoded; flags and spare word are read and dropped. An empty frame
    // returns the same empty string as a stream that ended early.
    const std::uint32_t length = static_cast<std::uint32_t>(header[0]) << 24 |
                                 static_cast<std::uint32_t>(header[1]) << 16 |
                                 static_cast<std::uint32_t>(header[2]) << 8 | header[3];
    std::string payload(length, '\0');
    if (length > 0 && !readExactly(fd, &payload[0], length)) {
        return "";
    }
    return payload;
}

} // namespace ClientTest
