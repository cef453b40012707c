// Reading one response frame of an answer: shared by the dispatch, which
// reads the first frame of a query, and the response streams.
#pragma once

#include "client/net/TCPSocket.h"
#include "protocol/PelloxMessages.pb.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace PelloxData {

// The peer's dotted address, or "" when the connection no longer has one.
std::string peerAddress(TCPSocket& socket);

// The buffer frames are received into, kept from one frame to the next of a
// stream. Only a buffer of the usual size is kept: one that a larger frame
// made grow is given back after that frame.
class ReceiveBuffer {
public:
    static constexpr std::uint64_t USUAL_SIZE = 1048576;

    ReceiveBuffer() = default;
    ReceiveBuffer(const ReceiveBuffer&) = delete;
    ReceiveBuffer& operator=(const ReceiveBuffer&) = delete;
    ~ReceiveBuffer() { std::free(m_block); }

    // The block for the next frame; throws std::bad_alloc.
    char*& block();
    std::uint64_t& capacity() { return m_capacity; }
    // After a frame: drops a block that grew beyond the usual size.
    void trim();

private:
    char* m_block = nullptr;
    std::uint64_t m_capacity = 0;
};

// Receives one frame into a 1 MiB buffer (grown as the frame needs) and parses it into `response`
// (cleared first); sets lastFrame from the header. Throws the frame error, or
// a QXException "Error - protobuf parse respond failure from server: " and
// the peer's address recorded under `function`. A read that the close flag
// stopped throws as well (its bytes are incomplete), and so does one that
// has not completed the frame within limitMs milliseconds (0: no limit).
void receiveResponse(TCPSocket& socket, PelloxDataMessage::Respond& response, bool& lastFrame,
                     const std::atomic<bool>& closeFlag, const char* function, std::int32_t limitMs = 0);
// The same into the stream's own buffer, kept for its next frame.
void receiveResponse(TCPSocket& socket, ReceiveBuffer& buffer, PelloxDataMessage::Respond& response, bool& lastFrame,
                     const std::atomic<bool>& closeFlag, const char* function, std::int32_t limitMs = 0);

} // namespace PelloxData
