// The sessions of a fake cluster, shared by all its hosts. A connect with
// session id "1" (or none) opens a new session with a fresh id; a known id
// joins its session; an unknown id is adopted by default (clients reconnect
// after a server restart with their old id) or refused.
#pragma once

#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace PelloxTest {

class SessionTable {
public:
    enum class Outcome { Created, Joined, Adopted, Refused };
    struct Result {
        Outcome outcome;
        std::string sessionId;
    };

    Result connect(const std::string& requestedId, bool acceptUnknown);
    bool known(const std::string& sessionId) const;
    std::vector<std::string> sessionIds() const;

private:
    mutable std::mutex m_mutex;
    std::set<std::string> m_ids;
    std::uint64_t m_next = 1;
};

} // namespace PelloxTest
