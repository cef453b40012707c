#include "client/ResponseFrames.h"

#include "client/net/SocketBuffer.h"
#include "client/tools/QXException.h"

#include <cstdlib>
#include <memory>
#include <new>

namespace PelloxData {

namespace {

constexpr std::uint64_t kReceiveBufferSize = 1048576;

struct FreeBlock {
    void operator()(char* block) const { std::free(block); }
};

} // namespace

std::string peerAddress(TCPSocket& socket)
{
    try {
        return socket.getForeignAddress();
    } catch (const std::exception&) {
        return std::string();
    }
}

void receiveResponse(TCPSocket& socket, PelloxDataMessage::Respond& response, bool& lastFrame,
                     const std::atomic<bool>& closeFlag, const char* function, std::int32_t limitMs)
{
    std::uint64_t capacity = kReceiveBufferSize;
    char* block = static_cast<char*>(std::malloc(capacity));
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    std::uint32_t spare = 0;
    std::uint64_t length = 0;
    try {
        length = SocketBuffer::receive(socket, block, capacity, lastFrame, spare, closeFlag, limitMs);
    } catch (...) {
        std::free(block);
        throw;
    }
    std::unique_ptr<char, FreeBlock> owned(block);
    if (closeFlag.load()) {
        throw QXException(UserMessage::plain("Reading stopped: the result was closed"), TechMessage(), function,
                          "HostPool", __LINE__);
    }
    response.Clear();
    if (!response.ParseFromArray(block, static_cast<int>(length))) {
        throw QXException(
            UserMessage::plain("Error - protobuf parse respond failure from server: " + peerAddress(socket)),
            TechMessage(), function, "HostPool", __LINE__);
    }
}

} // namespace PelloxData
