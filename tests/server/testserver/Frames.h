// Frame reading and writing of the test server: a 12-byte header (payload
// length and flags as big-endian 32-bit words, then a spare word written as 0)
// followed by the payload. Written independently of the client library so
// that a mistake shared by both cannot hide.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace PelloxTest {

constexpr std::size_t kFrameHeaderSize = 12;
constexpr std::uint32_t kLastFrameFlag = 2;

struct Frame {
    std::string payload;
    std::uint32_t flags = 0;
    bool last() const { return (flags & kLastFrameFlag) != 0; }
};

enum class ReadStatus {
    Ok,
    Closed,   // the peer closed before the first header byte
    TooLarge, // the header announced more than the caller accepts
    Broken,   // error, or end of stream inside a frame
    Idle      // no byte came for the idle time
};

std::array<unsigned char, kFrameHeaderSize> encodeFrameHeader(std::uint32_t payloadLength, bool last);

// Sends every byte of the pieces, in order, with MSG_NOSIGNAL. False when the
// connection is over (EPIPE, ECONNRESET, shutdown): the caller just ends it.
bool sendPieces(int fd, std::string_view a, std::string_view b = {}, std::string_view c = {});

// One frame: header and payload. The payload is the concatenation of the two
// pieces (the second is optional), so shared pre-encoded bodies need no copy.
bool sendFrame(int fd, std::string_view payload, bool last, std::string_view payloadTail = {});

// Reads exactly one frame, looping on partial reads. The payload grows as its
// bytes arrive, never ahead of them by more than one read: a header alone
// announces, it does not allocate. idleMs bounds every wait for the next bytes
// (< 0: no limit).
ReadStatus readFrame(int fd, Frame& frame, std::size_t maxPayload, int idleMs = -1);

} // namespace PelloxTest
