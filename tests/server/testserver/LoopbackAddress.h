// Parsing of "ADDRESS[:PORT]" for the test server's listeners, which bind
// only to IPv4 loopback addresses (127.0.0.0/8; "localhost" is 127.0.0.1).
#pragma once

#include <cstdint>
#include <string>

namespace PelloxTest {

struct LoopbackEndpoint {
    std::string address;
    std::uint16_t port = 0;
};

// Throws std::invalid_argument for another address or a bad port.
LoopbackEndpoint parseLoopbackEndpoint(const std::string& text);

// Throws std::invalid_argument unless the address is an IPv4 loopback address.
std::string checkLoopbackAddress(const std::string& address);

} // namespace PelloxTest
