#include "LoopbackAddress.h"

#include <arpa/inet.h>
#include <charconv>
#include <stdexcept>

namespace PelloxTest {

std::string checkLoopbackAddress(const std::string& address)
{
    const std::string a = address == "localhost" ? "127.0.0.1" : address;
    in_addr parsed{};
    if (::inet_pton(AF_INET, a.c_str(), &parsed) != 1 || (ntohl(parsed.s_addr) >> 24) != 127) {
        throw std::invalid_argument("'" + address + "' is not an IPv4 loopback address (127.x.y.z)");
    }
    return a;
}

LoopbackEndpoint parseLoopbackEndpoint(const std::string& text)
{
    LoopbackEndpoint endpoint;
    auto colon = text.rfind(':');
    endpoint.address = checkLoopbackAddress(text.substr(0, colon));
    if (colon != std::string::npos) {
        const std::string port = text.substr(colon + 1);
        unsigned value = 0;
        auto r = std::from_chars(port.data(), port.data() + port.size(), value);
        if (port.empty() || r.ec != std::errc() || r.ptr != port.data() + port.size() || value > 65535) {
            throw std::invalid_argument("bad port in '" + text + "'");
        }
        endpoint.port = static_cast<std::uint16_t>(value);
    }
    return endpoint;
}

} // namespace PelloxTest
