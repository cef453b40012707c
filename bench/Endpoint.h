// A TCP connection to HOST:PORT (IPv4), without Nagle's delay, as the driver
// opens its own.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <stdexcept>
#include <string>

namespace PelloxBench {

// The caller owns the returned descriptor and must close it. Failures are thrown, so a negative
// value is never returned.
inline int connectTo(const std::string& endpoint)
{
    const auto colon = endpoint.rfind(':');
    if (colon == std::string::npos) {
        throw std::invalid_argument("expected HOST:PORT, got '" + endpoint + "'");
    }
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(std::stoi(endpoint.substr(colon + 1))));
    // Only a numeric dotted address passes; a host name such as localhost is refused, as nothing
    // is looked up.
    if (::inet_pton(AF_INET, endpoint.substr(0, colon).c_str(), &addr.sin_addr) != 1) {
        throw std::invalid_argument("not an IPv4 address: " + endpoint.substr(0, colon));
    }
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // When no socket could be made, connect is skipped, and the check below keeps close from
    // getting a negative descriptor.
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        if (fd >= 0) {
            ::close(fd);
        }
        throw std::runtime_error("cannot connect to " + endpoint);
    }
    // Small writes then go out at once instead of waiting for earlier data to be acknowledged.
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return fd;
}

} // namespace PelloxBench
