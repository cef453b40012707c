// Frames on a connected TCPSocket: a 12-byte header (payload length and
// flags big-endian, a spare word in the sender's byte order) and the payload.
// Flag bit 1 (value 2) marks the last frame of an answer.
#pragma once

#include "client/net/TCPSocket.h"
#include "client/tools/Deadline.h"

#include <atomic>
#include <cstdint>

namespace PelloxData {

class SocketBuffer {
public:
    static constexpr std::size_t HEADER_SIZE = 12;
    static constexpr std::uint32_t LAST_FRAME_FLAG = 2;
    // A longer payload announced by the peer is refused, not allocated.
    static constexpr std::uint64_t MAX_PAYLOAD_LENGTH = 256ULL << 20;
    // Each wait for bytes lasts at most this long, so the close flag is seen promptly.
    static constexpr std::int32_t WAIT_SLICE_MS = 100;

    // Sends one frame, whole. Throws "[] Socket Buffer send: failed, reason: ...".
    static void send(TCPSocket& socket, const void* payload, std::uint64_t length, bool lastFrame,
                     std::uint32_t spare);
    // The same, a wait for room ending by the deadline or at the stop flag
    // (TCPSocket::send): Stopped or TimedOut then, the frame sent in part.
    static WaitEnd send(TCPSocket& socket, const void* payload, std::uint64_t length, bool lastFrame,
                        std::uint32_t spare, const Deadline& deadline, const std::atomic<bool>* stop,
                        const std::function<void()>& waiting = {});

    // Reads one frame into the caller's malloc'd buffer, growing it (and the
    // capacity) to the payload length when needed, and returns the payload
    // length. While closeFlag is set it stops waiting and returns 0 (the
    // frame is then incomplete; the caller discards the connection). With a
    // limit above 0, a frame that is not complete within limitMs throws.
    // Throws "[] Socket Buffer receive: failed, reason: ...", a
    // QXFrameException telling how far the frame came when it was the
    // connection that ended or failed.
    static std::uint64_t receive(TCPSocket& socket, char*& buffer, std::uint64_t& capacity, bool& lastFrame,
                                 std::uint32_t& spare, const std::atomic<bool>& closeFlag, std::int32_t limitMs = 0);
    // The same, the frame complete by the deadline (none: no limit).
    static std::uint64_t receive(TCPSocket& socket, char*& buffer, std::uint64_t& capacity, bool& lastFrame,
                                 std::uint32_t& spare, const std::atomic<bool>& closeFlag, const Deadline& deadline);

    // The bytes a reader has taken from its socket: a malloc'd block of
    // `capacity` bytes, of which those from `start` to `end` are not yet
    // handed out.
    struct ReadAhead {
        char* block = nullptr;
        std::uint64_t capacity = 0;
        std::uint64_t start = 0;
        std::uint64_t end = 0;
    };

    // As receive, for a socket whose bytes all belong to this reader until
    // its answer ends: each read takes whatever has arrived, as far as the
    // block has room, so frames that are already there need no read of their
    // own. The payload is left at `payload`, inside the block, until the next
    // call. The block grows as receive's buffer does (with room for the
    // header); when it cannot, it stays as it was. Errors and the close flag
    // as receive.
    static std::uint64_t receiveAhead(TCPSocket& socket, ReadAhead& ahead, const char*& payload, bool& lastFrame,
                                      std::uint32_t& spare, const std::atomic<bool>& closeFlag,
                                      std::int32_t limitMs = 0);
};

} // namespace PelloxData
