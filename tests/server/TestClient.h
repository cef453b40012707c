// The tests' own frame-level client for the test server: it sends one
// request frame (header and payload in two writes, as the driver does) and
// reads the answer frames. Its frame code is separate from the server's.
#pragma once

#include "protocol/PelloxMessages.pb.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace ServerTest {

struct ReceivedFrame {
    std::uint32_t length = 0;
    std::uint32_t flags = 0;
    std::string payload;
    bool last() const { return (flags & 2) != 0; }
};

struct Exchange {
    bool connected = false;       // false: the TCP connect was refused
    std::vector<ReceivedFrame> frames;
    bool endedWithLast = false;   // the last frame read was flagged last
    bool closedEarly = false;     // end of stream before a frame flagged last
    std::size_t partialBytes = 0; // bytes of an incomplete frame before the end
    bool timedOut = false;

    // Parses frame i; fails the test when it does not parse.
    PelloxDataMessage::Respond respond(std::size_t i) const;
};

PelloxDataMessage::Request connectRequest(const std::string& sessionId = "1", const std::string& instance = "pellox",
                                          const std::string& user = "pellox", const std::string& password = "pellox");
PelloxDataMessage::Request queryRequest(const std::string& sql, bool force = true, const std::string& sessionId = "S1",
                                        const std::string& hosts = "");

// Connects, sends, reads until a frame flagged last, the end of the stream,
// or `timeout` without any byte.
Exchange roundTrip(const std::string& endpoint, const PelloxDataMessage::Request& request,
                  std::chrono::milliseconds timeout = std::chrono::seconds(20));

// A connected socket, or -1 when the connect is refused.
int connectTo(const std::string& endpoint);

// Sends a request frame on an open socket.
// False when the request could not be sent whole.
bool sendRequest(int fd, const PelloxDataMessage::Request& request);

// Reads frames as roundTrip() does, from an open socket.
Exchange readFrames(int fd, std::chrono::milliseconds timeout);

// The cells of one column of a row batch, as text: "NULL" for nulls.
std::vector<std::string> cellsOf(const PelloxDataMessage::Respond& batch, int column,
                                 PelloxDataMessage::ColumnType type);

// A whole result: the first frame's columns and the rows of every later
// frame, each cell as cellsOf() writes it.
struct DecodedResult {
    std::vector<PelloxDataMessage::ColumnMetaData> columns;
    std::vector<std::vector<std::string>> rows;
};
DecodedResult decodeResult(const Exchange& exchange);

} // namespace ServerTest
