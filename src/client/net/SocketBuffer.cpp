#include "client/net/SocketBuffer.h"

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

// Rethrows whatever the current exception is as the frame error of
// `function`, with the caught exception as its cause.
[[noreturn]] void rethrowAs(const char* function, const char* format)
{
    try {
        throw;
    } catch (const std::exception& e) {
        const std::string reason = QXException::getDisplayMessage(e);
        throw QXException(UserMessage(),
                          TechMessage(PelloxLog::SEVERITY_ERROR, PelloxLog::CATEGORY_SOCKET_BUFFER, format,
                                      reason.c_str()),
                          function, kBufferFile, __LINE__, const_cast<std::exception*>(&e));
    } catch (...) {
        throw QXException(UserMessage(),
                          TechMessage(PelloxLog::SEVERITY_ERROR, PelloxLog::CATEGORY_SOCKET_BUFFER, format, ""),
                          function, kBufferFile, __LINE__);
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

// Reads `size` bytes into `into`. False when the close flag stopped it.
bool readFully(TCPSocket& socket, char* into, std::uint64_t size, const std::atomic<bool>& closeFlag,
               const Deadline& deadline)
{
    std::uint64_t got = 0;
    return size == 0 || readUntil(closeFlag, deadline, [&](std::int32_t slice) {
               const std::uint64_t missing = size - got;
               const auto chunk = static_cast<std::int32_t>(missing > INT_MAX ? INT_MAX : missing);
               bool timedOut = false;
               got += static_cast<std::uint64_t>(socket.recvWithTimeOut(into + got, chunk, slice, timedOut));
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
               const std::atomic<bool>& closeFlag, const Deadline& deadline)
{
    makeRoom(ahead, size);
    return ahead.end - ahead.start >= size || readUntil(closeFlag, deadline, [&](std::int32_t slice) {
               const std::uint64_t room = ahead.capacity - ahead.end;
               const auto chunk = static_cast<std::int32_t>(room > INT_MAX ? INT_MAX : room);
               bool timedOut = false;
               ahead.end += static_cast<std::uint64_t>(
                   socket.recvWithTimeOut(ahead.block + ahead.end, chunk, slice, timedOut));
               return ahead.end - ahead.start >= size;
           });
}

} // namespace

void SocketBuffer::send(TCPSocket& socket, const void* payload, std::uint64_t length, bool lastFrame,
                        std::uint32_t spare)
{
    try {
        if (length > static_cast<std::uint64_t>(INT_MAX)) {
            innerError("send", __LINE__, "payload of %llu bytes is too large for one frame", length);
        }
        unsigned char header[HEADER_SIZE];
        putBigEndian(header, static_cast<std::uint32_t>(length));
        putBigEndian(header + 4, lastFrame ? LAST_FRAME_FLAG : 0);
        std::memcpy(header + 8, &spare, sizeof spare);
        socket.send(header, HEADER_SIZE, payload, static_cast<std::int32_t>(length));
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
    try {
        unsigned char header[HEADER_SIZE] = {};
        if (!closeFlag.load() && !readFully(socket, reinterpret_cast<char*>(header), HEADER_SIZE, closeFlag, deadline)) {
            return 0;
        }
        const std::uint64_t length = decodeHeader(header, lastFrame, spare);
        if (length > capacity) {
            growBlock(buffer, capacity, length, length);
        }
        if (length != 0 && !readFully(socket, buffer, length, closeFlag, deadline)) {
            return 0;
        }
        return length;
    } catch (...) {
        rethrowAs("receive", "[] Socket Buffer receive: failed, reason: %s");
    }
}

std::uint64_t SocketBuffer::receiveAhead(TCPSocket& socket, ReadAhead& ahead, const char*& payload, bool& lastFrame,
                                         std::uint32_t& spare, const std::atomic<bool>& closeFlag, std::int32_t limitMs)
{
    try {
        payload = nullptr;
        lastFrame = false;
        if (ahead.start == ahead.end) {
            ahead.start = ahead.end = 0;
        }
        const Deadline deadline(limitMs);
        if (closeFlag.load() || !fillAhead(socket, ahead, HEADER_SIZE, closeFlag, deadline)) {
            return 0;
        }
        const std::uint64_t length =
            decodeHeader(reinterpret_cast<const unsigned char*>(ahead.block + ahead.start), lastFrame, spare);
        if (!fillAhead(socket, ahead, HEADER_SIZE + length, closeFlag, deadline)) {
            return 0;
        }
        payload = ahead.block + ahead.start + HEADER_SIZE;
        ahead.start += HEADER_SIZE + length;
        return length;
    } catch (...) {
        rethrowAs("receive", "[] Socket Buffer receive: failed, reason: %s");
    }
}

} // namespace PelloxData
