// Reading one response frame of an answer: shared by the dispatch, which
// reads the first frame of a query, and the response streams.
#pragma once

#include "client/net/TCPSocket.h"
#include "protocol/PelloxMessages.pb.h"

#include <atomic>
#include <string>

namespace PelloxData {

// The peer's dotted address, or "" when the connection no longer has one.
std::string peerAddress(TCPSocket& socket);

// Receives one frame into a fresh 1 MiB buffer and parses it into `response`
// (cleared first); sets lastFrame from the header. Throws the frame error, or
// a QXException "Error - protobuf parse respond failure from server: " and
// the peer's address recorded under `function`. A read that the close flag
// stopped throws as well (its bytes are incomplete), and so does one that
// has not completed the frame within limitMs milliseconds (0: no limit).
void receiveResponse(TCPSocket& socket, PelloxDataMessage::Respond& response, bool& lastFrame,
                     const std::atomic<bool>& closeFlag, const char* function, std::int32_t limitMs = 0);

} // namespace PelloxData
