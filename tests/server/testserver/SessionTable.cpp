/*
 * Hands out and looks up session ids in one set; each method holds the mutex throughout, so two
 * hosts cannot create or adopt the same id at once.
 */
#include "SessionTable.h"

namespace PelloxTest {

SessionTable::Result SessionTable::connect(const std::string& requestedId, bool acceptUnknown)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (requestedId.empty() || requestedId == "1") {
        std::string id;
        // Adopted ids may have the same form: if a client brought "S1" before the counter reached
        // it, the next new session becomes "S2".
        do {
            id = "S" + std::to_string(m_next++);
        } while (m_ids.count(id) != 0);
        m_ids.insert(id);
        return {Outcome::Created, id};
    }
    if (m_ids.count(requestedId) != 0) {
        return {Outcome::Joined, requestedId};
    }
    if (!acceptUnknown) {
        return {Outcome::Refused, requestedId};
    }
    m_ids.insert(requestedId);
    return {Outcome::Adopted, requestedId};
}

bool SessionTable::known(const std::string& sessionId) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_ids.count(sessionId) != 0;
}

std::vector<std::string> SessionTable::sessionIds() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return {m_ids.begin(), m_ids.end()};
}

} // namespace PelloxTest
