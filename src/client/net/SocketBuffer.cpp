#include "client/net/SocketBuffer.h"

#include "client/net/QXFrameException.h"
#include "client/net/QXLocalFailure.h"
#include "client/tools/Deadline.h"
#include "client/tools/QXException.h"

#include <climits>
#include <cstdlib>
#include <cstring>

namespace PelloxData {

namespace {

const char* const kBufferFile = "SocketBuffer";

void putBigEndian(unsigned char* at, std::uint32_t value)
{
    at[0] = static_cast<unsigned char>(value >> 24);
    at[1] = static_cast<unsigned char>(value >> 16);
    at[2] = static_cast<unsigned char>(value >> 8);
    at[3] = static_cast<unsigned char>(value);
}

std::uint32_t getBigEndian(const unsigned char* at)
{
    return (static_cast<std::uint32_t>(at[0]) << 24) | (static_cast<std::uint32_t>(at[1]) << 16) |
           (static_cast<std::uint32_t>(at[2]) << 8) | static_cast<std::uint32_t>(at[3]);
}

[[noreturn]] void innerError(const char* function, int line, const char* format, unsigned long long value)
{
    throw QXException(UserMessage(),
                      TechMessage(PelloxLog::SEVERITY_ERROR, PelloxLog::CATEGORY_SOCKET_BUFFER, format, value),
                      function, kBufferFile, line);
}

// How far a frame has come: the bytes of it read, and whether its
// connection ended or failed on the way.
struct FrameProgress {
    std::uint64_t arrived = 0;
    bool connectionLost = false;
};

// Throws the error; when the connection was lost, as the frame error that
// tells how far the frame came.
[[noreturn]] void throwFrameError(const QXException& error, const FrameProgress& progress)
{
    if (!progress.connectionLost) {
        throw error;
    }
    const FrameFault fault = progress.arrived == 0                            ? FrameFault::NoFrame
                             : progress.arrived < SocketBuffer::HEADER_SIZE ? FrameFault::CutHeader
                                                                            : FrameFault::CutPayload;
    throw QXFrameException(fault, error);
}

// Rethrows whatever the current exception is as the frame error of
// `function`, with the caught exception as its cause; a failure of this
// process (QXLocalFailure) goes on as it is, for no caller to take it for the
// host's.
[[noreturn]] void rethrowAs(const char* function, const char* format, const FrameProgress& progress = FrameProgress())
{
    try {
        throw;
    } catch (const QXLocalFailure&) {
        throw;
    } catch (const std::exception& e) {
        const std::string reason = QXException::getDisplayMessage(e);
        throwFrameError(QXException(UserMessage(),
                                    TechMessage(PelloxLog::SEVERITY_ERROR, PelloxLog::CATEGORY_SOCKET_BUFFER, format,
                                                reason.c_str()),
                                    function, kBufferFile, __LINE__, const_cast<std::exception*>(&e)),
                        progress);
    } catch (...) {
        throwFrameError(QXException(UserMessage(),
                                    TechMessage(PelloxLog::SEVERITY_ERROR, PelloxLog::CATEGORY_SOCKET_BUFFER, format, ""),
                                    function, kBufferFile, __LINE__),
                        progress);
    }
}

// One read of what has arrived, at most `room` bytes; a connection that
// ends or fails is noted in the progress.
std::uint64_t readSome(TCPSocket& socket, char* into, std::uint64_t room, std::int32_t slice, FrameProgress& progress)
{
    const auto chunk = static_cast<std::int32_t>(room > INT_MAX ? INT_MAX : room);
    bool timedOut = false;
    try {
        return static_cast<std::uint64_t>(socket.recvWithTimeOut(into, chunk, slice, timedOut));
    } catch (...) {
        progress.connectionLost = true;
        throw;
    }
}

// Calls read(slice) until it says the bytes are in. False when the close
// flag stopped it; throws once the deadline has passed.
template <typename Read>
bool readUntil(const std::atomic<bool>& closeFlag, const Deadline& deadline, Read read)
{
    const WaitEnd end = waitInSlices(deadline, &closeFlag, SocketBuffer::WAIT_SLICE_MS, read);
    if (end == WaitEnd::TimedOut) {
        innerError("receive", __LINE__, "The remote peer sent no complete frame within %llu ms",
                   static_cast<unsigned long long>(deadline.limitMs()));
    }
    return end == WaitEnd::Done;
}

// Reads `size` bytes of the frame into `into`. False when the close flag stopped it.
bool readFully(TCPSocket& socket, char* into, std::uint64_t size, const std::atomic<bool>& closeFlag,
               const Deadline& deadline, FrameProgress& progress)
{
    std::uint64_t got = 0;
    return size == 0 || readUntil(closeFlag, deadline, [&](std::int32_t slice) {
               const std::uint64_t n = readSome(socket, into + got, size - got, slice, progress);
               got += n;
               progress.arrived += n;
               return got >= size;
           });
}

// The payload's length from a frame header (refused above the limit), with
// its last-frame flag and spare word.
std::uint64_t decodeHeader(const unsigned char* header, bool& lastFrame, std::uint32_t& spare)
{
    const std::uint64_t length = getBigEndian(header);
    if (length > SocketBuffer::MAX_PAYLOAD_LENGTH) {
        innerError("receive", __LINE__, "frame length %llu is above the limit", length);
    }
    lastFrame = (getBigEndian(header + 4) & SocketBuffer::LAST_FRAME_FLAG) != 0;
    std::memcpy(&spare, header + 8, sizeof spare);
    return length;
}

// Grows the block to `size` bytes for a payload of `payloadLength`, keeping
// what it holds.
void growBlock(char*& block, std::uint64_t& capacity, std::uint64_t size, std::uint64_t payloadLength)
{
    char* grown = static_cast<char*>(std::realloc(block, size));
    if (grown == nullptr) {
        innerError("receive", __LINE__, "[] Socket Buffer receive: malloc failed, size: %llu", payloadLength);
    }
    block = grown;
    capacity = size;
}

// Makes the block hold `size` bytes from `start` on: moves the bytes not
// yet handed out to the front when the room behind them is short, and grows
// the block when it is.
void makeRoom(SocketBuffer::ReadAhead& ahead, std::uint64_t size)
{
    if (ahead.capacity - ahead.start >= size) {
        return;
    }
    if (ahead.capacity < size) {
        growBlock(ahead.block, ahead.capacity, size, size - SocketBuffer::HEADER_SIZE);
    }
    std::memmove(ahead.block, ahead.block + ahead.start, ahead.end - ahead.start);
    ahead.end -= ahead.start;
    ahead.start = 0;
}

// Reads until `size` bytes from `start` on are in, each read taking what
// has arrived up to the end of the block. False when the close flag stopped it.
bool fillAhead(TCPSocket& socket, SocketBuffer::ReadAhead& ahead, std::uint64_t size,
               const std::atomic<bool>& closeFlag, const Deadline& deadline, FrameProgress& progress)
{
    makeRoom(ahead, size);
    return ahead.end - ahead.start >= size || readUntil(closeFlag, deadline, [&](std::int32_t slice) {
               ahead.end += readSome(socket, ahead.block + ahead.end, ahead.capacity - ahead.end, slice, progress);
               progress.arrived = ahead.end - ahead.start;
               return ahead.end - ahead.start >= size;
           });
}

} // namespace

void SocketBuffer::send(TCPSocket& socket, const void* payload, std::uint64_t length, bool lastFrame,
                        std::uint32_t spare)
{
    send(socket, payload, length, lastFrame, spare, Deadline(), nullptr);
}

WaitEnd SocketBuffer::send(TCPSocket& socket, const void* payload, std::uint64_t length, bool lastFrame,
                           std::uint32_t spare, const Deadline& deadline, const std::atomic<bool>* stop,
                           const std::function<void()>& waiting)
{
    try {
        if (length > static_cast<std::uint64_t>(INT_MAX)) {
            innerError("send", __LINE__, "payload of %llu bytes is too large for one frame", length);
        }
        unsigned char header[HEADER_SIZE];
        putBigEndian(header, static_cast<std::uint32_t>(length));
        putBigEndian(header + 4, lastFrame ? LAST_FRAME_FLAG : 0);
        std::memcpy(header + 8, &spare, sizeof spare);
        return socket.send(header, HEADER_SIZE, payload, static_cast<std::int32_t>(length), deadline, stop, waiting);
    } catch (...) {
        rethrowAs("send", "[] Socket Buffer send: failed, reason: %s");
    }
}

std::uint64_t SocketBuffer::receive(TCPSocket& socket, char*& buffer, std::uint64_t& capacity, bool& lastFrame,
                                    std::uint32_t& spare, const std::atomic<bool>& closeFlag, std::int32_t limitMs)
{
    return receive(socket, buffer, capacity, lastFrame, spare, closeFlag, Deadline(limitMs));
}

std::uint64_t SocketBuffer::receive(TCPSocket& socket, char*& buffer, std::uint64_t& capacity, bool& lastFrame,
                                    std::uint32_t& spare, const std::atomic<bool>& closeFlag, const Deadline& deadline)
{
    FrameProgress progress;
    try {
        unsigned char header[HEADER_SIZE] = {};
        if (!closeFlag.load() &&
            !readFully(socket, reinterpret_cast<char*>(header), HEADER_SIZE, closeFlag, deadline, progress)) {
            return 0;
        }
        const std::uint64_t length = decodeHeader(header, lastFrame, spare);
        if (length > capacity) {
            growBlock(buffer, capacity, length, length);
        }
        if (length != 0 && !readFully(socket, buffer, length, closeFlag, deadline, progress)) {
            return 0;
        }
        return length;
    } catch (...) {
        rethrowAs("receive", "[] Socket Buffer receive: failed, reason: %s", progress);
    }
}

std::uint64_t SocketBuffer::receiveAhead(TCPSocket& socket, ReadAhead& ahead, const char*& payload, bool& lastFrame,
                                         std::uint32_t& spare, const std::atomic<bool>& closeFlag, std::int32_t limitMs)
{
    FrameProgress progress;
    try {
        payload = nullptr;
        lastFrame = false;
        if (ahead.start == ahead.end) {
            ahead.start = ahead.end = 0;
        }
        progress.arrived = ahead.end - ahead.start;
        const Deadline deadline(limitMs);
        if (closeFlag.load() || !fillAhead(socket, ahead, HEADER_SIZE, closeFlag, deadline, progress)) {
            return 0;
        }
        const std::uint64_t length =
            decodeHeader(reinterpret_cast<const unsigned char*>(ahead.block + ahead.start), lastFrame, spare);
        if (!fillAhead(socket, ahead, HEADER_SIZE + length, closeFlag, deadline, progress)) {
            return 0;
        }
        payload = ahead.block + ahead.start + HEADER_SIZE;
        ahead.start += HEADER_SIZE + length;
        return length;
    } catch (...) {
        rethrowAs("receive", "[] Socket Buffer receive: failed, reason: %s", progress);
    }
}

} // namespace PelloxData
