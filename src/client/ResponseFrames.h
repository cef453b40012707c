// Reading one response frame of an answer: shared by the dispatch, which
// reads the first frame of a query, and the response streams.
#pragma once

#include "client/net/SocketBuffer.h"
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

// The buffer a stream's frames are received into, kept from one frame to the
// next together with the bytes read ahead of them. Only a block of the usual
// size is kept: one that a larger frame made grow is given back after that
// frame, unless more than the usual size has been read ahead.
class ReceiveBuffer {
public:
    static constexpr std::uint64_t USUAL_SIZE = 1048576;

    ReceiveBuffer() = default;
    ReceiveBuffer(const ReceiveBuffer&) = delete;
    ReceiveBuffer& operator=(const ReceiveBuffer&) = delete;
    ~ReceiveBuffer() { std::free(m_ahead.block); }

    // The block and the bytes read ahead; throws std::bad_alloc.
    SocketBuffer::ReadAhead& ahead();
    // After a frame: brings a block that grew back to the usual size.
    void trim();

private:
    SocketBuffer::ReadAhead m_ahead;
};

// Receives one frame into a 1 MiB buffer (grown as the frame needs) and parses it into `response`
// (cleared first); sets lastFrame from the header. Throws the frame error, or
// a QXException "Error - protobuf parse respond failure from server: " and
// the peer's address recorded under `function`; either is a QXFrameException
// when the frame was cut, empty or unparsable. A read that the close flag
// stopped throws as well (its bytes are incomplete), and so does one that
// has not completed the frame by the deadline (none: no limit).
void receiveResponse(TCPSocket& socket, PelloxDataMessage::Respond& response, bool& lastFrame,
                     const std::atomic<bool>& closeFlag, const char* function, const Deadline& deadline = Deadline());
// The same for a stream that owns its socket: the frames that have arrived
// are read ahead into the stream's buffer, kept for its next frames; a frame
// not complete within limitMs milliseconds (0: no limit) throws.
void receiveResponse(TCPSocket& socket, ReceiveBuffer& buffer, PelloxDataMessage::Respond& response, bool& lastFrame,
                     const std::atomic<bool>& closeFlag, const char* function, std::int32_t limitMs = 0);

} // namespace PelloxData
