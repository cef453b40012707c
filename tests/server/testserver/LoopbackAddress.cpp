/*
 * Turns endpoint text into an address and a port: parseLoopbackEndpoint cuts at the last colon and
 * has checkLoopbackAddress vet the part before it. Without a colon the port stays 0.
 */
#include "LoopbackAddress.h"

#include "TextTools.h"

#include <arpa/inet.h>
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
        long long value = 0;
        if (!parseNumber(text.substr(colon + 1), 0, 65535, value)) {
            throw std::invalid_argument("bad port in '" + text + "'");
        }
        endpoint.port = static_cast<std::uint16_t>(value);
    }
    return endpoint;
}

} // namespace PelloxTest
