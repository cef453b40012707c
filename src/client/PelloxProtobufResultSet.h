// The open answer streams of one statement: for each host that accepted it,
// the connection, the first response already read, and whether that response
// was the last frame. getNextMsg hands the responses out in order.
//
// Responses given back by their last holder are parsed into again: a parse
// into a used message reuses its strings and arrays, which spares an
// allocation per text cell and frees nothing in the thread that read it.
// Every response given back is kept until the last stream ends: there are
// never more than the reader had out at once, which its consumer bounds, and
// a consumer whose backlog drains and fills again finds them all reused.
#pragma once

#include "client/ResponseFrames.h"
#include "client/net/TCPSocket.h"
#include "protocol/PelloxMessages.pb.h"

#include <atomic>
#include <memory>
#include <vector>

namespace PelloxData {

class PelloxProtobufResultSet {
public:
    struct SocketInf {
        std::unique_ptr<TCPSocket> socket;
        ReceiveBuffer buffer;
        std::shared_ptr<PelloxDataMessage::Respond> firstResponse; // empty once handed out
        bool last = false;
    };

    PelloxProtobufResultSet();
    ~PelloxProtobufResultSet();
    PelloxProtobufResultSet(const PelloxProtobufResultSet&) = delete;
    PelloxProtobufResultSet& operator=(const PelloxProtobufResultSet&) = delete;

    void addTcpSocketResults(std::unique_ptr<TCPSocket> socket, std::unique_ptr<PelloxDataMessage::Respond> first,
                             bool last);

    // The next response; empty when every stream has been read to its end.
    // lastFrame is set from each frame; while closeFlag is set a read stops
    // waiting and throws. Frame and parse errors throw QXException.
    std::shared_ptr<const PelloxDataMessage::Respond> getNextMsg(bool& lastFrame, const std::atomic<bool>& closeFlag);

    std::size_t streamCount() const { return m_streams.size(); }
    int readPosition() const { return m_readPosition; }

private:
    class SpareResponses;

    int m_readPosition = 0;
    std::shared_ptr<SpareResponses> m_spares;
    std::vector<std::unique_ptr<SocketInf>> m_streams;
};

} // namespace PelloxData
