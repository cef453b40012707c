// A bare TCP peer on a loopback address for the client tests: it accepts
// connections and writes whatever bytes a test wants (partial frames, odd
// flags, pauses), which the test server never produces.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace ClientTest {

class RawPeer {
public:
    // Listens on the address at a port the system picks.
    explicit RawPeer(const std::string& address = "127.0.0.5", int backlog = 16);
    ~RawPeer();
    RawPeer(const RawPeer&) = delete;
    RawPeer& operator=(const RawPeer&) = delete;

    const std::string& address() const { return m_address; }
    std::uint16_t port() const { return m_port; }
    // The next connection (the peer closes it when it goes), or -1 on time-out.
    int accept(std::chrono::milliseconds timeout = std::chrono::seconds(10));
    // Closes an accepted connection now.
    void close(int fd);

private:
    std::string m_address;
    std::uint16_t m_port = 0;
    int m_listen = -1;
    std::vector<int> m_accepted;
};

// A frame header: length and flags big-endian, the spare word's four bytes as given.
std::string frameHeader(std::uint32_t length, std::uint32_t flags, const std::string& spare = std::string(4, '\0'));
std::string frame(const std::string& payload, bool last);
void writeAll(int fd, const std::string& bytes);
// Reads one whole frame and returns its payload ("" when the stream ends first).
std::string readFramePayload(int fd);

} // namespace ClientTest
