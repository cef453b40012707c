#include "client/ResponseFrames.h"

#include "client/net/SocketBuffer.h"
#include "client/tools/QXException.h"

#include <cstdlib>
#include <memory>
#include <new>

namespace PelloxData {

std::string peerAddress(TCPSocket& socket)
{
    try {
        return socket.getForeignAddress();
    } catch (const std::exception&) {
        return std::string();
    }
}

char*& ReceiveBuffer::block()
{
    if (m_block == nullptr) {
        m_block = static_cast<char*>(std::malloc(USUAL_SIZE));
        if (m_block == nullptr) {
            throw std::bad_alloc();
        }
        m_capacity = USUAL_SIZE;
    }
    return m_block;
}

void ReceiveBuffer::trim()
{
    if (m_capacity > USUAL_SIZE) {
        std::free(m_block);
        m_block = nullptr;
        m_capacity = 0;
    }
}

void receiveResponse(TCPSocket& socket, PelloxDataMessage::Respond& response, bool& lastFrame,
                     const std::atomic<bool>& closeFlag, const char* function, std::int32_t limitMs)
{
    ReceiveBuffer buffer;
    receiveResponse(socket, buffer, response, lastFrame, closeFlag, function, limitMs);
}

void receiveResponse(TCPSocket& socket, ReceiveBuffer& buffer, PelloxDataMessage::Respond& response, bool& lastFrame,
                     const std::atomic<bool>& closeFlag, const char* function, std::int32_t limitMs)
{
    // A block grown for this frame is dropped however the frame ends.
    struct Trim {
        ReceiveBuffer& buffer;
        ~Trim() { buffer.trim(); }
    } trim{buffer};
    std::uint32_t spare = 0;
    const std::uint64_t length =
        SocketBuffer::receive(socket, buffer.block(), buffer.capacity(), lastFrame, spare, closeFlag, limitMs);
    if (closeFlag.load()) {
        throw QXException(UserMessage::plain("Reading stopped: the result was closed"), TechMessage(), function,
                          "HostPool", __LINE__);
    }
    response.Clear();
    if (!response.ParseFromArray(buffer.block(), static_cast<int>(length))) {
        throw QXException(
            UserMessage::plain("Error - protobuf parse respond failure from server: " + peerAddress(socket)),
            TechMessage(), function, "HostPool", __LINE__);
    }
}

} // namespace PelloxData
