#include "client/LoadBalancingHostPool.h"

#include "client/ResponseFrames.h"
#include "client/tools/PelloxLog.h"
#include "client/tools/xMutexLock.h"

namespace PelloxData {

namespace {

// Notes go to the log as plain text; they are only composed when it writes.
void note(const std::string& text)
{
    PelloxLog::LogMessage(PelloxLog::SEVERITY_INFO, PelloxLog::CATEGORY_CLIENT, "%s", text.c_str());
}

} // namespace

bool LoadBalancingHostPool::do_query(const std::string& sql, PelloxProtobufResultSet& results, bool sendHosts,
                                     const FirstFrameWait& wait)
{
    // One lock for both passes, so that what the NonForce pass learns of the
    // hosts holds for the forced one: each host is tried once a call.
    DispatchLock lock(m_mutex, wait);
    settleUnansweredLocked();
    const std::string hosts = sendHosts ? m_hostList : std::string();
    const int startIndex = nextActiveAfter(m_currentHost);
    m_currentHost = startIndex;
    // A single host gets no offer: the forced pass is all it needs.
    const std::vector<int> offers =
        m_hosts.size() >= 2 ? passHostsLocked(startIndex, QXSocketClient::PRIORITY_NON_FORCE) : std::vector<int>();
    bool first = true;
    if (offers.size() >= 2) {
        for (int index : offers) {
            Host& host = m_hosts[static_cast<std::size_t>(index)];
            auto response = std::make_unique<PelloxDataMessage::Respond>();
            bool last = false;
            std::unique_ptr<TCPSocket> socket;
            int outcome = sendWithin(host, sql, hosts, socket, QXSocketClient::PRIORITY_NON_FORCE, wait, first);
            first = false;
            if (outcome == 0) {
                outcome = verifyQueryFirstMessage(*socket, *response, last, wait);
            }
            if (outcome == 2) {
                if (PelloxLog::isInit()) {
                    note("Server " + peerAddress(*socket) + " is fully loaded, skipping query : \"" + sql +
                         "\" to the next server");
                }
                continue;
            }
            if (outcome == 1) {
                host.active = false;
                if (PelloxLog::isInit()) {
                    note("Failed to connect to server: " + host.name + ", skipping to next server");
                }
                continue;
            }
            if (PelloxLog::isInit()) {
                note("The query \"" + sql + "\" is running on server: " + peerAddress(*socket));
            }
            results.addTcpSocketResults(std::move(socket), std::move(response), last);
            return true;
        }
    }
    // The hosts that failed are inactive now, and so skipped; the busy ones
    // are forced, from the start index on.
    return forceLocked(sql, results, hosts, startIndex, wait, first);
}

} // namespace PelloxData
