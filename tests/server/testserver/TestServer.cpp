/*
 * Ties the listeners, connection threads and shared state of the test server together. A
 * listener's callback hands each accepted socket to a connection thread running a
 * ConnectionHandler, or refuses it when the limit is reached. One mutex guards the hosts, settings
 * and scripted answers; getters return copies, so callers work on them without the lock. Calls
 * that start or stop a listener are made outside that mutex, because the accept callback takes it
 * through config().
 */
#include "TestServer.h"

#include "ConnectionHandler.h"
#include "Frames.h"
#include "Responses.h"
#include "VersionLevels.h"

#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace PelloxTest {

namespace {

// Answers a connection the server does not serve with a failure frame on the
// accepting thread, then reads what the client sent (briefly) so that closing
// does not reset the connection before the client has read the answer.
void refuseConnection(int fd, const std::string& text)
{
    sendFrame(fd, failurePayload(text), true);
    ::shutdown(fd, SHUT_WR);
    char buffer[4096];
    pollfd p{fd, POLLIN, 0};
    // Ends when the client has closed, a receive fails, or nothing arrives for 200 ms.
    while (::poll(&p, 1, 200) > 0 && ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT) > 0) {
    }
    ::close(fd);
}

} // namespace

TestServer::TestServer(ServerConfig config, const std::string& databasePath)
    : m_config(std::move(config)), m_database(databasePath)
{
}

TestServer::~TestServer()
{
    // The threads use this object's members, so they have to end before the members are destroyed.
    // After an explicit stop() this runs it a second time.
    stop();
}

void TestServer::stop()
{
    // Raised first, so that threads waiting on the signal wake up before anything below waits for
    // them.
    m_stop.raise();
    m_recorder.cancel();
    std::vector<HostListener*> listeners;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (auto& h : m_hosts) {
            if (h->listener) {
                listeners.push_back(h->listener.get());
            }
        }
    }
    // Done after releasing m_mutex: an accept callback may be blocked on it in config(), and
    // waiting for that callback with the lock held could deadlock. Connections are stopped last,
    // once the listeners no longer supply new ones.
    for (HostListener* l : listeners) {
        l->stop();
    }
    m_connections.stopAll();
}

// The caller must hold m_mutex, which is not recursive, so this method does not lock it. An entry
// whose listener is not yet set counts as no host and throws.
const TestServer::Host& TestServer::host(std::size_t index) const
{
    if (index >= m_hosts.size() || !m_hosts[index]->listener) {
        throw std::out_of_range("no host " + std::to_string(index));
    }
    return *m_hosts[index];
}

std::size_t TestServer::addHost(const std::string& address, std::uint16_t port)
{
    if (m_stop.raised()) {
        throw std::runtime_error("the server is stopped");
    }
    // The entry exists before the listener, whose first connection may come
    // before its constructor returns.
    std::size_t index;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        index = m_hosts.size();
        m_hosts.push_back(std::make_unique<Host>());
    }
    std::unique_ptr<HostListener> listener;
    try {
        // Built without the lock, since the callback may already run and need it. The index is
        // captured by value and stays valid because hosts are only appended once set up.
        listener = std::make_unique<HostListener>(address, port, [this, index](int fd, const std::string& endpoint) {
            // Read for each connection, so a limit changed through setConfig() applies to the next
            // one accepted.
            const std::size_t limit = config().maxConnections;
            const bool served = m_connections.spawn(
                fd,
                [this, index, endpoint](int connection) {
                    ConnectionHandler(*this, index, endpoint, connection).run();
                },
                limit);
            if (!served) {
                refuseConnection(fd, "Too many connections: this server takes at most " + std::to_string(limit));
            }
        });
    } catch (...) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_hosts.pop_back();
        throw;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_hosts[index]->listener = std::move(listener);
    return index;
}

std::size_t TestServer::hostCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Also counts a host whose listener is still being set up, which hostList() leaves out.
    return m_hosts.size();
}

std::uint16_t TestServer::port(std::size_t index) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return host(index).listener->port();
}

std::string TestServer::endpoint(std::size_t index) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return host(index).listener->endpoint();
}

std::string TestServer::hostList(const std::string& separator) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::string list;
    for (const auto& h : m_hosts) {
        if (h->listener) {
            list += (list.empty() ? "" : separator) + h->listener->endpoint();
        }
    }
    return list;
}

// The lock is released on return, so the caller operates on the listener without holding it.
HostListener& TestServer::listenerOf(std::size_t index) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return *host(index).listener;
}

void TestServer::stopHost(std::size_t index)
{
    listenerOf(index).stop();
}

void TestServer::startHost(std::size_t index)
{
    // Once the server is stopping this does nothing, so a late call cannot reopen a port.
    if (!m_stop.raised()) {
        listenerOf(index).start();
    }
}

void TestServer::holdConnects(std::size_t index)
{
    if (!m_stop.raised()) {
        listenerOf(index).holdConnects();
    }
}

bool TestServer::hostListening(std::size_t index) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return host(index).listener->listening();
}

void TestServer::setHostFaults(std::size_t index, const Faults& faults)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Called only for its check, which throws for an unknown host; the reference it returns is
    // const, hence the second lookup.
    host(index);
    m_hosts[index]->faults = faults;
}

Faults TestServer::hostFaults(std::size_t index) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Also while the host's listener is being set up.
    return index < m_hosts.size() ? m_hosts[index]->faults : Faults();
}

void TestServer::applyHostFault(std::size_t index, const std::string& name, const std::string& value)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    host(index);
    // Changes a copy, so the host keeps its old faults if applyFault throws.
    Faults faults = m_hosts[index]->faults;
    applyFault(faults, name, value);
    m_hosts[index]->faults = faults;
}

void TestServer::addScriptedAnswer(ScriptedAnswer answer)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_answers.push_back(std::move(answer));
}

void TestServer::addScriptedAnswers(std::vector<ScriptedAnswer> answers)
{
    // One lock for the whole list, so a concurrent lookup sees all of the new answers or none.
    std::lock_guard<std::mutex> lock(m_mutex);
    for (ScriptedAnswer& a : answers) {
        m_answers.push_back(std::move(a));
    }
}

void TestServer::clearScriptedAnswers()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_answers.clear();
}

std::optional<ScriptedAnswer> TestServer::findScriptedAnswer(const std::string& sql) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const ScriptedAnswer& a : m_answers) {
        if (a.matches(sql)) {
            // A copy, which stays usable after clearScriptedAnswers().
            return a;
        }
    }
    return std::nullopt;
}

ServerConfig TestServer::config() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_config;
}

void TestServer::setConfig(const ServerConfig& config)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_config = config;
}

void TestServer::setServerVersion(const std::string& version)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_config.serverVersion = version;
}

void TestServer::setBatchSize(std::size_t rows)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A batch holds at least one row, so 0 is stored as 1.
    m_config.batchSize = rows == 0 ? 1 : rows;
}

int TestServer::timestampLevel() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A configured 1 or 2 wins over the version text. With another value, such as 0, the version
    // decides, and any level other than 1 is reported as 2.
    if (m_config.timestampFormat == 1 || m_config.timestampFormat == 2) {
        return m_config.timestampFormat;
    }
    return timestampLevelOf(m_config.serverVersion) == 1 ? 1 : 2;
}

} // namespace PelloxTest
