/*
 * Queues the answer streams of one statement and reads them one after another, recycling the
 * messages it hands out. Each stream yields the response read at dispatch, then frames parsed from
 * its socket into messages from a shared spare list. A message's deleter puts it back on that list
 * on whichever thread drops it last, hence the list's own mutex and shared ownership.
 */
#include "client/PelloxProtobufResultSet.h"

#include <mutex>
#include <vector>

namespace PelloxData {

// Shared by the result set and the deleters of the responses it handed out,
// which may outlive it.
class PelloxProtobufResultSet::SpareResponses : public std::enable_shared_from_this<SpareResponses> {
public:
    std::shared_ptr<PelloxDataMessage::Respond> take()
    {
        std::unique_ptr<PelloxDataMessage::Respond> message;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (!m_spares.empty()) {
                message = std::move(m_spares.back());
                m_spares.pop_back();
            }
        }
        if (!message) {
            message = std::make_unique<PelloxDataMessage::Respond>();
        }
        // Held by the deleter, so that giveBack still finds the list after the result set has
        // gone.
        std::shared_ptr<SpareResponses> self = shared_from_this();
        return std::shared_ptr<PelloxDataMessage::Respond>(
            message.release(), [self](PelloxDataMessage::Respond* given) { self->giveBack(given); });
    }

    // No response is kept from now on: those given back later are freed.
    void retire()
    {
        // Declared before the lock and so destroyed after it: the spares are freed with the mutex
        // already released.
        std::vector<std::unique_ptr<PelloxDataMessage::Respond>> dropped;
        std::lock_guard<std::mutex> lock(m_mutex);
        m_retired = true;
        dropped.swap(m_spares);
    }

private:
    void giveBack(PelloxDataMessage::Respond* message)
    {
        std::unique_ptr<PelloxDataMessage::Respond> owned(message);
        if (isRetired()) {
            return;
        }
        // Cleared by its last reader, in whose cache its cells still are,
        // rather than by the thread that parses into it next.
        owned->Clear();
        // Asked again under the lock, because retire may have run during the unlocked Clear; the
        // message is then freed when owned goes.
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_retired) {
            m_spares.push_back(std::move(owned));
        }
    }

    bool isRetired()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_retired;
    }

    std::mutex m_mutex;
    bool m_retired = false;
    std::vector<std::unique_ptr<PelloxDataMessage::Respond>> m_spares;
};

PelloxProtobufResultSet::PelloxProtobufResultSet() : m_spares(std::make_shared<SpareResponses>())
{
}

PelloxProtobufResultSet::~PelloxProtobufResultSet()
{
    m_spares->retire();
}

void PelloxProtobufResultSet::addTcpSocketResults(std::unique_ptr<TCPSocket> socket,
                                                  std::unique_ptr<PelloxDataMessage::Respond> first, bool last)
{
    auto stream = std::make_unique<SocketInf>();
    stream->socket = std::move(socket);
    // This message gets the ordinary deleter, so it is freed after use and does not join the
    // spares.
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
        std::shared_ptr<PelloxDataMessage::Respond> next = m_spares->take();
        receiveResponse(*stream.socket, stream.buffer, *next, lastFrame, closeFlag, "getNextMsg");
        response = std::move(next);
    }
    // The position moves on only at a last frame. With two streams, the first one's end makes it 1
    // and the spares stay; the second one's makes it 2, equal to the size, and they are retired.
    if (lastFrame && static_cast<std::size_t>(++m_readPosition) == m_streams.size()) {
        m_spares->retire();
    }
    return response;
}

} // namespace PelloxData
