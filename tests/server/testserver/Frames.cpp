/*
 * Moves length-prefixed frames over a stream socket and copes with signals and partial transfers.
 * Outgoing data goes from sendFrame, which builds the header, to sendPieces, which hands header
 * and payload to the socket together. Incoming data goes through readFrame, which has recvUpTo
 * fetch the header and then the payload in steps, while awaitBytes bounds each wait. Nothing is
 * kept between calls, so frames stay whole only if one thread at a time writes to a socket and one
 * at a time reads from it.
 */
#include "Frames.h"

#include <algorithm>
#include <cerrno>
#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>

namespace PelloxTest {

namespace {

void putBigEndian(unsigned char* out, std::uint32_t v)
{
    out[0] = static_cast<unsigned char>(v >> 24);
    out[1] = static_cast<unsigned char>(v >> 16);
    out[2] = static_cast<unsigned char>(v >> 8);
    out[3] = static_cast<unsigned char>(v);
}

std::uint32_t getBigEndian(const unsigned char* in)
{
    return (std::uint32_t{in[0]} << 24) | (std::uint32_t{in[1]} << 16) | (std::uint32_t{in[2]} << 8) |
           std::uint32_t{in[3]};
}

// The most payload bytes taken in one step: the payload is grown by this much
// at most before the bytes are there.
constexpr std::size_t kReadStep = 64 * 1024;

// Waits up to idleMs (< 0: no limit) for fd to become readable; false when
// the time passed first.
bool awaitBytes(int fd, int idleMs)
{
    if (idleMs < 0) {
        return true;
    }
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        const int n = ::poll(&p, 1, idleMs);
        // A poll error other than EINTR also returns true, so that the recv after it reports the
        // failure. An interrupted poll starts again with the full idleMs.
        if (n >= 0 || errno != EINTR) {
            return n != 0;
        }
    }
}

// Reads exactly size bytes. Returns the number read before EOF, an error or
// an idle wait (idle set).
std::size_t recvUpTo(int fd, unsigned char* data, std::size_t size, int idleMs, bool& failed, bool& idle)
{
    std::size_t done = 0;
    failed = false;
    idle = false;
    while (done < size) {
        if (!awaitBytes(fd, idleMs)) {
            idle = true;
            break;
        }
        ssize_t n = ::recv(fd, data + done, size - done, 0);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n == 0) {
            // End of stream sets neither flag; the caller knows it by the short count alone.
            break;
        } else if (errno != EINTR) {
            failed = true;
            break;
        }
    }
    return done;
}

} // namespace

std::array<unsigned char, kFrameHeaderSize> encodeFrameHeader(std::uint32_t payloadLength, bool last)
{
    std::array<unsigned char, kFrameHeaderSize> header{};
    putBigEndian(header.data(), payloadLength);
    // Bytes 8 to 11 keep the zeros of the initialisation. A length of 300 is sent as 00 00 01 2C.
    putBigEndian(header.data() + 4, last ? kLastFrameFlag : 0);
    return header;
}

bool sendPieces(int fd, std::string_view a, std::string_view b, std::string_view c)
{
    iovec iov[3];
    int count = 0;
    for (std::string_view piece : {a, b, c}) {
        if (!piece.empty()) {
            iov[count].iov_base = const_cast<char*>(piece.data());
            iov[count].iov_len = piece.size();
            ++count;
        }
    }
    int first = 0;
    while (first < count) {
        msghdr msg{};
        msg.msg_iov = iov + first;
        msg.msg_iovlen = static_cast<std::size_t>(count - first);
        ssize_t n = ::sendmsg(fd, &msg, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        auto left = static_cast<std::size_t>(n);
        // A short send can end inside any piece. With pieces of 12 and 100 bytes and 50 sent, the
        // first is dropped, 38 remain, and the second goes on at offset 38 with 62 bytes to go.
        while (first < count && left >= iov[first].iov_len) {
            left -= iov[first].iov_len;
            ++first;
        }
        if (first < count) {
            iov[first].iov_base = static_cast<char*>(iov[first].iov_base) + left;
            iov[first].iov_len -= left;
        }
    }
    return true;
}

bool sendFrame(int fd, std::string_view payload, bool last, std::string_view payloadTail)
{
    auto header = encodeFrameHeader(static_cast<std::uint32_t>(payload.size() + payloadTail.size()), last);
    return sendPieces(fd, std::string_view(reinterpret_cast<const char*>(header.data()), header.size()),
                      payload, payloadTail);
}

ReadStatus readFrame(int fd, Frame& frame, std::size_t maxPayload, int idleMs)
{
    unsigned char header[kFrameHeaderSize];
    bool failed = false;
    bool idle = false;
    std::size_t got = recvUpTo(fd, header, sizeof header, idleMs, failed, idle);
    if (idle) {
        return ReadStatus::Idle;
    }
    // Only an end of stream before the first byte is a clean close; a header cut short, or an
    // error, is Broken.
    if (got == 0 && !failed) {
        return ReadStatus::Closed;
    }
    if (got < sizeof header) {
        return ReadStatus::Broken;
    }
    std::uint32_t length = getBigEndian(header);
    frame.flags = getBigEndian(header + 4);
    // The payload is left unread here, so the stream no longer stands at the start of a frame and
    // cannot be read on with readFrame.
    if (length > maxPayload) {
        return ReadStatus::TooLarge;
    }
    frame.payload.clear();
    while (frame.payload.size() < length) {
        const std::size_t before = frame.payload.size();
        // A payload of 150000 bytes is read in steps of 65536, 65536 and 18928. A length of 0
        // skips the loop and gives Ok with an empty payload.
        const std::size_t step = std::min<std::size_t>(length - before, kReadStep);
        frame.payload.resize(before + step);
        got = recvUpTo(fd, reinterpret_cast<unsigned char*>(&frame.payload[before]), step, idleMs, failed, idle);
        if (got < step) {
            // Cuts off the zeros that resize added, so that the payload holds just the bytes that
            // came.
            frame.payload.resize(before + got);
            return idle ? ReadStatus::Idle : ReadStatus::Broken;
        }
    }
    return ReadStatus::Ok;
}

} // namespace PelloxTest
