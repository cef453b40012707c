#include "client/PelloxProtobufResultSet.h"

#include "client/ResponseFrames.h"

namespace PelloxData {

void PelloxProtobufResultSet::addTcpSocketResults(std::unique_ptr<TCPSocket> socket,
                                                  std::unique_ptr<PelloxDataMessage::Respond> first, bool last)
{
    auto stream = std::make_unique<SocketInf>();
    stream->socket = std::move(socket);
    stream->firstResponse = std::shared_ptr<PelloxDataMessage::Respond>(std::move(first));
    stream->last = last;
    m_streams.push_back(std::move(stream));
}

std::shared_ptr<const PelloxDataMessage::Respond> PelloxProtobufResultSet::getNextMsg(
    bool& lastFrame, const std::atomic<bool>& closeFlag)
{
    if (m_readPosition < 0 || static_cast<std::size_t>(m_readPosition) >= m_streams.size()) {
        return nullptr;
    }
    SocketInf& stream = *m_streams[static_cast<std::size_t>(m_readPosition)];
    std::shared_ptr<const PelloxDataMessage::Respond> response;
    if (stream.firstResponse) {
        response = std::move(stream.firstResponse);
        stream.firstResponse.reset();
        lastFrame = stream.last;
    } else {
        auto next = std::make_shared<PelloxDataMessage::Respond>();
        receiveResponse(*stream.socket, *next, lastFrame, closeFlag, "getNextMsg");
        response = std::move(next);
    }
    if (lastFrame) {
        ++m_readPosition;
    }
    return response;
}

} // namespace PelloxData
