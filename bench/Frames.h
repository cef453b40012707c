// The frames a benchmark exchanges with the test server by hand, without the
// protocol's generated classes (a program that loads the driver must not
// register them twice): the header's big-endian words, a payload framed as
// the last frame, and reading frames.
#pragma once

#include <sys/socket.h>

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace PelloxBench {

inline std::uint32_t bigEndian(const unsigned char* p)
{
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

// The payload behind its 12-byte header, flagged last.
inline std::string lastFrame(const std::string& payload)
{
    std::string frame(12, '\0');
    const auto n = static_cast<std::uint32_t>(payload.size());
    frame[0] = static_cast<char>(n >> 24);
    frame[1] = static_cast<char>(n >> 16);
    frame[2] = static_cast<char>(n >> 8);
    frame[3] = static_cast<char>(n);
    frame[7] = 2;
    return frame + payload;
}

// Reads frames from the socket through the buffer (grown for a longer
// frame) until the one flagged last, handing each payload to
// onFrame(const unsigned char*, std::uint32_t); returns the bytes read.
template <typename OnFrame>
std::int64_t readFrames(int fd, std::vector<unsigned char>& buffer, OnFrame onFrame)
{
    std::size_t have = 0;
    std::size_t pos = 0;
    std::int64_t bytes = 0;
    for (;;) {
        while (have - pos >= 12) {
            const std::uint32_t length = bigEndian(&buffer[pos]);
            const bool last = (bigEndian(&buffer[pos + 4]) & 2) != 0;
            if (have - pos < 12 + std::size_t{length}) {
                break;
            }
            onFrame(&buffer[pos + 12], length);
            pos += 12 + length;
            if (last) {
                return bytes + static_cast<std::int64_t>(pos);
            }
        }
        // Keep the unfinished frame at the front and make room for the rest.
        bytes += static_cast<std::int64_t>(pos);
        std::memmove(buffer.data(), buffer.data() + pos, have - pos);
        have -= pos;
        pos = 0;
        if (have >= 12 && 12 + std::size_t{bigEndian(&buffer[0])} > buffer.size()) {
            buffer.resize(12 + bigEndian(&buffer[0]));
        }
        const ssize_t n = ::recv(fd, buffer.data() + have, buffer.size() - have, 0);
        if (n <= 0) {
            throw std::runtime_error("the stream ended early");
        }
        have += static_cast<std::size_t>(n);
    }
}

} // namespace PelloxBench
