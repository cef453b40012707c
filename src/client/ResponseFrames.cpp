/*
 * Turns the bytes of one frame into a parsed response, by two routes that end in the same parse
 * step. The one-shot route reads into a buffer of its own that dies with the call; the stream
 * route reads through the caller's buffer, where bytes of later frames may wait between calls. A
 * close flag found set before the parse ends either route with an exception.
 */
#include "client/ResponseFrames.h"

#include "client/net/QXFrameException.h"
#include "client/net/SocketBuffer.h"
#include "client/tools/QXException.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

namespace PelloxData {

std::string peerAddress(TCPSocket& socket)
{
    // Called while an error text is built, so a failed lookup gives an empty address and does not
    // replace the error being reported.
    try {
        return socket.getForeignAddress();
    } catch (const std::exception&) {
        return std::string();
    }
}

SocketBuffer::ReadAhead& ReceiveBuffer::ahead()
{
    if (m_ahead.block == nullptr) {
        m_ahead.block = static_cast<char*>(std::malloc(USUAL_SIZE));
        if (m_ahead.block == nullptr) {
            throw std::bad_alloc();
        }
        m_ahead.capacity = USUAL_SIZE;
        m_ahead.start = m_ahead.end = 0;
    }
    return m_ahead;
}

void ReceiveBuffer::trim()
{
    const std::uint64_t kept = m_ahead.end - m_ahead.start;
    if (m_ahead.capacity <= USUAL_SIZE || kept > USUAL_SIZE) {
        return;
    }
    // The kept bytes move to the front first, because the shrinking realloc preserves only the
    // first 1 MiB. With start at 2.5 MiB and end at 3 MiB, the last 0.5 MiB would otherwise be
    // lost.
    std::memmove(m_ahead.block, m_ahead.block + m_ahead.start, kept);
    m_ahead.start = 0;
    m_ahead.end = kept;
    // Shrinking in place; should it fail, the larger block serves on.
    if (char* shrunk = static_cast<char*>(std::realloc(m_ahead.block, USUAL_SIZE))) {
        m_ahead.block = shrunk;
        m_ahead.capacity = USUAL_SIZE;
    }
}

namespace {

void parseResponse(TCPSocket& socket, const char* payload, std::uint64_t length, PelloxDataMessage::Respond& response,
                   const std::atomic<bool>& closeFlag, const char* function)
{
    // A receive that the flag stopped returns length 0, so the flag is checked first; a closed
    // result could otherwise pass for an empty frame.
    if (closeFlag.load()) {
        throw QXException(UserMessage::plain("Reading stopped: the result was closed"), TechMessage(), function,
                          "HostPool", __LINE__);
    }
    response.Clear();
    if (!response.ParseFromArray(payload, static_cast<int>(length))) {
        throw QXFrameException(
            length == 0 ? FrameFault::EmptyPayload : FrameFault::Unparsable,
            QXException(UserMessage::plain("Error - protobuf parse respond failure from server: " + peerAddress(socket)),
                        TechMessage(), function, "HostPool", __LINE__));
    }
}

} // namespace

void receiveResponse(TCPSocket& socket, PelloxDataMessage::Respond& response, bool& lastFrame,
                     const std::atomic<bool>& closeFlag, const char* function, const Deadline& deadline)
{
    // One frame and no more: the bytes behind it belong to whoever reads the
    // socket next.
    ReceiveBuffer buffer;
    SocketBuffer::ReadAhead& block = buffer.ahead();
    std::uint32_t spare = 0;
    const std::uint64_t length =
        SocketBuffer::receive(socket, block.block, block.capacity, lastFrame, spare, closeFlag, deadline);
    parseResponse(socket, block.block, length, response, closeFlag, function);
}

void receiveResponse(TCPSocket& socket, ReceiveBuffer& buffer, PelloxDataMessage::Respond& response, bool& lastFrame,
                     const std::atomic<bool>& closeFlag, const char* function, std::int32_t limitMs)
{
    // A block grown for this frame is given back however the frame ends.
    struct Trim {
        ReceiveBuffer& buffer;
        // Runs after the parse, which still reads the payload inside this block; trimming earlier
        // could move those bytes.
        ~Trim() { buffer.trim(); }
    } trim{buffer};
    std::uint32_t spare = 0;
    const char* payload = nullptr;
    const std::uint64_t length =
        SocketBuffer::receiveAhead(socket, buffer.ahead(), payload, lastFrame, spare, closeFlag, limitMs);
    parseResponse(socket, payload, length, response, closeFlag, function);
}

} // namespace PelloxData
