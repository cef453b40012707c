/*
 * Spreads queries over a list of hosts and keeps track of which of them can be reached.
 * insertHosts fills the list, createNewSession connects to it and starts a background thread, and
 * from then on do_query picks the next active host and moves on to others when one fails or is
 * busy. A host marked inactive by a query comes back when the thread's tryReconnect reaches it.
 * The host list, the session id and the current index are shared under m_mutex; methods ending in
 * Locked expect the caller to hold it. Login and reconnect attempts run outside it.
 */
#include "client/HostPool.h"

#include "client/ResponseFrames.h"
#include "client/net/QXLocalFailure.h"
#include "client/tools/QXException.h"
#include "client/tools/PelloxLog.h"
#include "client/tools/xMutexLock.h"
#include "client/tools/xThread.h"
#include "client/tools/xxGeneral.h"

#include <algorithm>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <iostream>
#include <mutex>

namespace PelloxData {

using PelloxDataMessage::Respond;

// What the pool and its reconnect thread share; the pool keeps it until the
// thread has ended.
struct HostPool::ReconnectControl {
    HostPool* pool = nullptr;
    std::chrono::milliseconds sleep{0};
    // Atomic because tryReconnect reads it between hosts, and hands it to a running connect,
    // without holding the mutex below. The destructor still sets it under that mutex, for the sake
    // of the thread's timed wait.
    std::atomic<bool> stop{false};
    std::atomic<bool> finished{false};
    std::atomic<unsigned> passes{0};
    std::function<void(const char*)> stepObserver;
    std::mutex mutex;
    std::condition_variable changed;
};

namespace {

const char* const kLocalHostError =
    "While working in cluster it is not allowed to configure local host values, such as: localhost, 127.0.0.1";

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The port text's characters up to the first blank or tab after the leading
// ones: digits, a sign as the very first character, ',' anywhere else.
bool portTextIsNumber(const std::string& text)
{
    // A sign counts at index 0 alone, so "+9000" passes while " +9000" does not. The scan ends at
    // the next blank, so "9000 x" passes too, and portValue stops reading at the same place.
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i])) {
        ++i;
    }
    for (; i < text.size() && !isBlank(text[i]); ++i) {
        const char c = text[i];
        const bool digit = c >= '0' && c <= '9';
        const bool sign = (c == '+' || c == '-') && i == 0;
        const bool comma = c == ',' && i != 0;
        if (!digit && !sign && !comma) {
            return false;
        }
    }
    return true;
}

// The port text read as atoi reads it, without overflow (large values clamp).
long long portValue(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size() && std::strchr(" \t\n\v\f\r", text[i]) != nullptr) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        // Once the value exceeds INT_MAX it no longer grows, and the last step before that still
        // fits in 64 bits. "99999999999" stays at 9999999999 after ten digits, which the caller's
        // range check then refuses.
        value = value > INT_MAX ? value : value * 10 + (text[i] - '0');
    }
    return negative ? -value : value;
}

void note(PelloxLog::Severity_E severity, PelloxLog::Category_E category, const std::string& text)
{
    // The text goes in as an argument, not as the format, because a query may hold percent signs
    // that would otherwise be read as conversions.
    PelloxLog::LogMessage(severity, category, "%s", text.c_str());
}

} // namespace

HostPool::HostPool(std::string instanceName, std::string userName, std::string password, std::string driverVersion,
                   std::chrono::milliseconds reconnectSleep, std::uint16_t connectTimeoutSeconds)
    : m_instanceName(std::move(instanceName)),
      m_userName(std::move(userName)),
      m_password(std::move(password)),
      m_driverVersion(std::move(driverVersion)),
      m_reconnectSleep(reconnectSleep),
      m_connectTimeout(connectTimeoutSeconds),
      m_random(std::random_device()())
{
}

HostPool::~HostPool()
{
    // The record exists only after the thread was started, so a pool without one has nothing to
    // join.
    if (m_reconnect) {
        {
            // The flag is set under the mutex that the thread waits with. Otherwise the change and
            // the notify could fall between the thread's test of the flag and its sleep, and the
            // join would last a whole sleep period.
            std::lock_guard<std::mutex> lock(m_reconnect->mutex);
            m_reconnect->stop = true;
        }
        m_reconnect->changed.notify_all();
        // Joined, not only told: no code of the library may run once the
        // pool is gone, for the application may unload the library next.
        if (m_stepObserver) {
            m_stepObserver("joining the reconnect thread");
        }
        xThread::WaitForTermination(m_reconnectThread);
    }
    // A plain memset just before the string dies could be optimized away; explicit_bzero is not.
    explicit_bzero(&m_password[0], m_password.size());
}

// Parses "name:port" items separated by ';' and adds a host for each, then checks the list as a
// whole. Parsing stops at the first bad item, and the hosts ahead of it stay in the pool. An empty
// list adds nothing and is not an error here; createNewSession reports it.
bool HostPool::insertHosts(const std::string& hostList, bool active)
{
    {
        xMutexLock lock(&m_mutex);
        m_hostList = hostList;
    }
    std::size_t pos = 0;
    while (pos < hostList.size()) {
        const std::size_t end = hostList.find(';', pos);
        const std::string item = hostList.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        // A ';' at the very end brings the position to the list's size and ends the loop, so
        // "a:9000;" is one host. Two in a row, as in "a:9000;;b:9001", yield an empty item and
        // fail.
        pos = end == std::string::npos ? hostList.size() : end + 1;
        if (item.empty()) {
            m_lastError = "couldn't parse host list";
            return false;
        }
        const std::size_t colon = item.find(':');
        std::string name = item.substr(0, colon);
        std::string portText;
        if (colon != std::string::npos) {
            const std::size_t second = item.find(':', colon + 1);
            // Text after a second colon is dropped: "a:9000:x" gives the port text "9000". Without
            // any colon the port text stays empty and the next test refuses the item.
            portText = item.substr(colon + 1, second == std::string::npos ? std::string::npos : second - colon - 1);
        }
        if (portText.find_first_not_of(" \t") == std::string::npos) {
            m_lastError = "no port given for host " + name;
            return false;
        }
        if (!portTextIsNumber(portText)) {
            m_lastError = "port value isn't number";
            return false;
        }
        const long long port = portValue(portText);
        if (port < 1024 || port > 65535) {
            m_lastError = "Port number should be between 1024 and 65535";
            return false;
        }
        Host host;
        host.name = name;
        host.port = static_cast<std::uint16_t>(port);
        host.client = std::make_unique<QXSocketClient>(name, host.port, m_connectTimeout);
        host.active = active;
        host.lastConnectTime = qx_get_time();
        // Taken just for the append, after the client has been built, so parsing does not hold up
        // other users of the pool.
        xMutexLock lock(&m_mutex);
        m_hosts.push_back(std::move(host));
    }
    return hostNameValidity();
}

// Looks at all hosts in the pool, including those of earlier insertHosts calls. A single host may
// be local; with two or more, a local name is refused, as is a repeated name and port. Names are
// compared as text, so two spellings of one machine count as different hosts.
bool HostPool::hostNameValidity()
{
    xMutexLock lock(&m_mutex);
    if (m_hosts.size() == 1) {
        return true;
    }
    for (const Host& host : m_hosts) {
        if (host.name == "localhost" || host.name == "127.0.0.1") {
            m_lastError = kLocalHostError;
            return false;
        }
    }
    for (std::size_t i = 0; i < m_hosts.size(); ++i) {
        for (std::size_t j = i + 1; j < m_hosts.size(); ++j) {
            if (m_hosts[i].name == m_hosts[j].name && m_hosts[i].port == m_hosts[j].port) {
                m_lastError = "It is not allowed to use 2 same host:port servers in hosts list";
                return false;
            }
        }
    }
    return true;
}

// Tries each host in turn and succeeds when at least one connects. The mutex is held just to copy
// values out and to store each outcome, so a slow connect does not block the other methods.
bool HostPool::createNewSession()
{
    std::string sessionId;
    std::string serverVersion;
    std::size_t count;
    {
        xMutexLock lock(&m_mutex);
        count = m_hosts.size();
        sessionId = m_sessionId;
        serverVersion = m_serverVersion;
    }
    if (count == 0) {
        m_lastError = "the host list names no host";
        return false;
    }
    bool anyConnected = false;
    std::string failures;
    for (std::size_t i = 0; i < count; ++i) {
        QXSocketClient* client;
        {
            xMutexLock lock(&m_mutex);
            // The client is owned through a pointer of its own, so this address stays good even if
            // the vector of hosts grows while the connect runs unlocked.
            client = m_hosts[i].client.get();
        }
        // Each host is sent the id that the last successful connect returned.
        std::string failure = "not tried: the login timeout had passed";
        const bool connected =
            !m_loginDeadline.passed() && client->connect(sessionId, serverVersion, m_instanceName, m_userName,
                                                         m_password, m_driverVersion, m_loginDeadline, &failure);
        xMutexLock lock(&m_mutex);
        m_hosts[i].active = connected;
        if (connected) {
            m_hosts[i].lastConnectTime = qx_get_time();
            m_sessionId = sessionId;
            m_serverVersion = serverVersion;
            anyConnected = true;
        } else {
            failures += (failures.empty() ? "" : "; ") + m_hosts[i].name + ":" + std::to_string(m_hosts[i].port) + ": " +
                        failure;
        }
    }
    if (!anyConnected) {
        m_lastError = failures;
        xMutexLock lock(&m_mutex);
        // With no host reached, an id from an earlier connect is not kept.
        m_sessionId = "1";
        return false;
    }
    if (m_reconnect) {
        m_lastError = "reconnected Thread is already running";
        return false;
    }
    startReconnectThread();
    xMutexLock lock(&m_mutex);
    // Comes after the loop because the choice depends on the active flags set there.
    pickRandomHostLocked();
    return true;
}

void HostPool::startReconnectThread()
{
    auto control = std::make_unique<ReconnectControl>();
    control->pool = this;
    control->sleep = m_reconnectSleep;
    control->stepObserver = m_stepObserver;
    // The thread gets the record's bare address, which stays the same when ownership moves to
    // m_reconnect below. Storing it after Begin means that a thread that failed to start with an
    // exception leaves m_reconnect null, and the destructor does not try to join it.
    m_reconnectThread =
        xThread::Begin(&HostPool::executeReconnectedThread, control.get(), 0, true, "the connection's reconnect thread");
    m_reconnect = std::move(control);
}

void HostPool::executeReconnectedThread(void* record)
{
    ReconnectControl* control = static_cast<ReconnectControl*>(record);
    if (control->stepObserver) {
        control->stepObserver("reconnect thread begins");
    }
    while (!control->stop.load()) {
        try {
            control->pool->tryReconnect(control->stop);
        } catch (...) {
            // a failed pass (this process short of descriptors, say) leaves
            // the hosts as they were; the next pass tries again
        }
        // Failed passes count as well, so the number tells how often the thread has gone round,
        // not how often it reconnected a host.
        ++control->passes;
        std::unique_lock<std::mutex> lock(control->mutex);
        // Sleeps between passes but wakes at once when the pool is being destroyed. The predicate
        // also covers a stop that was set before the wait began, and sends the thread back to
        // sleep after a spurious wakeup.
        control->changed.wait_for(lock, control->sleep, [control] { return control->stop.load(); });
    }
    control->finished = true;
    if (control->stepObserver) {
        control->stepObserver("reconnect thread ends");
    }
}

// Makes one pass over the hosts, trying the inactive ones and those whose last connect is too old.
// A failed attempt leaves the active flag alone, so an active host that misses a refresh still
// receives queries until a query or an unanswered connect marks it inactive.
void HostPool::tryReconnect(const std::atomic<bool>& stop)
{
    const double now = qx_get_time();
    std::string sessionId;
    std::size_t count;
    {
        xMutexLock lock(&m_mutex);
        if (m_stepObserver) {
            m_stepObserver("HoldPoolLock_tryReconnect");
        }
        // Done before the loop so that a host whose pending connect has just failed or run out of
        // time is already inactive and gets tried in this same pass.
        settleUnansweredLocked();
        sessionId = m_sessionId;
        count = m_hosts.size();
    }
    for (std::size_t i = 0; i < count && !stop.load(); ++i) {
        QXSocketClient* client;
        {
            xMutexLock lock(&m_mutex);
            const Host& host = m_hosts[i];
            // The age is measured against the time at which the pass began, and a successful
            // reconnect stores that same time.
            if (host.active && now - host.lastConnectTime <= REFRESH_AFTER_SECONDS) {
                continue;
            }
            client = host.client.get();
        }
        // The pool's session id and server version stay as they are.
        std::string serverVersion;
        // The stop flag ends the attempt with the pool, so that closing a
        // connection does not wait out a silent host's limit.
        if (client->reconnect(sessionId, serverVersion, m_instanceName, m_userName, m_password, m_driverVersion,
                              &stop)) {
            xMutexLock lock(&m_mutex);
            m_hosts[i].active = true;
            m_hosts[i].lastConnectTime = now;
        }
    }
}

// Searches in a ring and tests the given index last, so a lone active host is found again. With
// three hosts, index 2 tries 0, 1, 2, and any negative index does the same. Returns -1 when no
// host is active or the list is empty. The caller holds m_mutex.
int HostPool::nextActiveAfter(int index) const
{
    const int count = static_cast<int>(m_hosts.size());
    for (int step = 1; step <= count; ++step) {
        const int candidate = ((index < 0 ? -1 : index) + step) % count;
        if (m_hosts[static_cast<std::size_t>(candidate)].active) {
            return candidate;
        }
    }
    return -1;
}

// Lists the active hosts in ring order, the start included: with three active hosts, start 2 gives
// 2, 0, 1. A start outside the list gives an empty result, which is how the -1 of nextActiveAfter
// ends in a query that tries no host.
std::vector<int> HostPool::validHostsLocked(int startIndex) const
{
    std::vector<int> result;
    const int count = static_cast<int>(m_hosts.size());
    if (startIndex < 0 || startIndex >= count) {
        return result;
    }
    for (int step = 0; step < count; ++step) {
        const int index = (startIndex + step) % count;
        if (m_hosts[static_cast<std::size_t>(index)].active) {
            result.push_back(index);
        }
    }
    return result;
}

std::vector<int> HostPool::validHosts(int startIndex)
{
    xMutexLock lock(&m_mutex);
    return validHostsLocked(startIndex);
}

std::vector<int> HostPool::passHostsLocked(int startIndex, QXSocketClient::ClientMessagePriority pass) const
{
    std::vector<int> order = validHostsLocked(startIndex);
    const auto answered = [this](int index) { return !m_hosts[static_cast<std::size_t>(index)].unanswered.socket; };
    if (!std::all_of(order.begin(), order.end(), answered)) {
        // Moves hosts with a connect still unanswered behind the others and keeps the ring order
        // within both groups. If host 2 is unanswered, 2, 0, 1 becomes 0, 1, 2. A non-force pass
        // leaves such hosts out; a forced one tries them last.
        const auto unanswered = std::stable_partition(order.begin(), order.end(), answered);
        if (pass == QXSocketClient::PRIORITY_NON_FORCE) {
            order.erase(unanswered, order.end());
        }
    }
    return order;
}

void HostPool::settleUnansweredLocked()
{
    for (Host& host : m_hosts) {
        QXSocketClient::UnansweredConnect& unanswered = host.unanswered;
        if (!unanswered.socket) {
            continue;
        }
        bool failed = false;
        WaitEnd end = WaitEnd::TimedOut;
        try {
            // A limit of 0 asks for the present state without waiting, since the pool's mutex is
            // held here.
            end = unanswered.socket->awaitConnect(0);
        } catch (const QXLocalFailure&) {
            // This process's failure tells nothing of the host: the connect
            // is forgotten, the host left as it was.
            unanswered.socket.reset();
            continue;
        } catch (...) {
            failed = true; // refused or reset
        }
        // An answer proves the host reachable, so the probe is dropped and the host keeps its
        // flag. While neither an answer, a failure nor the end of its time has come, the connect
        // is kept for the next look.
        if (end == WaitEnd::Done) {
            unanswered.socket.reset();
        } else if (failed || unanswered.until.passed()) {
            host.active = false;
            unanswered.socket.reset();
        }
    }
}

void HostPool::pickRandomHostLocked()
{
    if (m_hosts.empty()) {
        m_currentHost = -1;
        return;
    }
    std::uniform_int_distribution<int> pick(0, static_cast<int>(m_hosts.size()) - 1);
    m_currentHost = pick(m_random);
    if (!m_hosts[static_cast<std::size_t>(m_currentHost)].active) {
        // The draw is over all hosts, so it may hit an inactive one; the next active host in the
        // ring then takes its place, or -1 if there is none. do_query steps on from this index
        // before sending: with three active hosts and a draw of 1, the first query goes to host 2.
        m_currentHost = nextActiveAfter(m_currentHost);
    }
}

// Waits for the mutex in short slices so that the caller's deadline and cancel flag are noticed
// while another query holds it. If the wait ends without the mutex, the constructor throws; the
// destructor then does not run, so a mutex that was not obtained is not unlocked.
HostPool::DispatchLock::DispatchLock(xMutex& mutex, const FirstFrameWait& wait) : m_mutex(mutex)
{
    const WaitEnd end =
        waitInSlices(wait.deadline, wait.cancel, WAIT_SLICE_MS, [this](std::int32_t slice) { return m_mutex.lockFor(slice); });
    if (end != WaitEnd::Done) {
        throwCallerGaveUp("Waiting for the connection", end, "DispatchLock", "HostPool", __LINE__);
    }
}

HostPool::DispatchLock::~DispatchLock()
{
    m_mutex.unlock();
}

bool HostPool::do_query(const std::string& sql, PelloxProtobufResultSet& results, bool sendHosts)
{
    return do_query(sql, results, sendHosts, FirstFrameWait());
}

bool HostPool::do_query(const std::string& sql, PelloxProtobufResultSet& results, bool sendHosts,
                        const FirstFrameWait& wait)
{
    return do_query(sql, results, sendHosts, -1, wait);
}

bool HostPool::do_query(const std::string& sql, PelloxProtobufResultSet& results, bool sendHosts, int startIndex)
{
    return do_query(sql, results, sendHosts, startIndex, FirstFrameWait());
}

bool HostPool::do_query(const std::string& sql, PelloxProtobufResultSet& results, bool sendHosts, int startIndex,
                        const FirstFrameWait& wait)
{
    // Held until the first frame has been received, so the host references used below stay valid
    // and other methods that need the mutex wait meanwhile.
    DispatchLock lock(m_mutex, wait);
    settleUnansweredLocked();
    if (startIndex == -1) {
        startIndex = nextActiveAfter(m_currentHost);
        // Remembering the chosen host gives round robin: from 0 with three active hosts,
        // successive calls start at 1, 2, 0. A start index given by the caller leaves this
        // position unchanged. When no host is active it becomes -1, and the next search starts
        // from the front.
        m_currentHost = startIndex;
    } else if (startIndex < -1 || startIndex >= static_cast<int>(m_hosts.size())) {
        return false; // no such host
    }
    const std::string hosts = sendHosts ? m_hostList : std::string();
    return forceLocked(sql, results, hosts, startIndex, wait, true);
}

bool HostPool::forceLocked(const std::string& sql, PelloxProtobufResultSet& results, const std::string& hosts,
                           int startIndex, const FirstFrameWait& wait, bool first)
{
    // Hosts that failed earlier in this call are inactive now, and so left out.
    for (int index : passHostsLocked(startIndex, QXSocketClient::PRIORITY_FORCE)) {
        Host& host = m_hosts[static_cast<std::size_t>(index)];
        auto response = std::make_unique<Respond>();
        bool last = false;
        std::unique_ptr<TCPSocket> socket;
        const int outcome = sendWithin(host, sql, hosts, socket, QXSocketClient::PRIORITY_FORCE, wait, first);
        first = false;
        // The order of the tests matters: outcome 1 means that the send failed, and the socket
        // must not be used then. A busy answer, 2, is treated like a failed send, so the host is
        // left out until it has been reconnected.
        if (outcome == 1 || verifyQueryFirstMessage(*socket, *response, last, wait) == 2) {
            host.active = false;
            continue;
        }
        // The socket goes to the result set together with the first frame already read from it;
        // that frame cannot be received again.
        results.addTcpSocketResults(std::move(socket), std::move(response), last);
        return true;
    }
    return false;
}

int HostPool::sendWithin(Host& host, const std::string& sql, const std::string& hosts,
                         std::unique_ptr<TCPSocket>& socket, int priority, const FirstFrameWait& wait, bool first)
{
    // The first host skips this test, because the deadline and the cancel flag are handed to
    // sendQuery and end its waits there.
    if (!first) {
        // The caller's limit ends its call, not only its waits: no further
        // host is tried for it.
        if (wait.cancel != nullptr && wait.cancel->load()) {
            throwCallerGaveUp("Trying another host", WaitEnd::Stopped, "sendWithin", "HostPool", __LINE__);
        }
        if (wait.deadline.passed()) {
            throwCallerGaveUp("Trying another host", WaitEnd::TimedOut, "sendWithin", "HostPool", __LINE__);
        }
    }
    // An earlier unanswered connect keeps its own, earlier, end.
    QXSocketClient::UnansweredConnect* unanswered = host.unanswered.socket ? nullptr : &host.unanswered;
    const int outcome = host.client->sendQuery(m_sessionId, sql, hosts, socket, priority, wait.deadline, wait.cancel,
                                               wait.step, unanswered);
    // The host has answered a connect now, or failed: nothing left to learn.
    host.unanswered.socket.reset();
    return outcome;
}

int verifyQueryFirstMessage(TCPSocket& socket, Respond& response, bool& lastFrame)
{
    return verifyQueryFirstMessage(socket, response, lastFrame, HostPool::FirstFrameWait());
}

int verifyQueryFirstMessage(TCPSocket& socket, Respond& response, bool& lastFrame, const HostPool::FirstFrameWait& wait)
{
    // Stands in for the cancel flag when the caller gave none; receiveResponse takes a reference
    // and so needs a flag to look at.
    const std::atomic<bool> neverClosed{false};
    if (wait.step != nullptr) {
        wait.step("WaitForFirstFrame_verifyQueryFirstMessage");
    }
    receiveResponse(socket, response, lastFrame, wait.cancel != nullptr ? *wait.cancel : neverClosed,
                    "verifyQueryFirstMessage", wait.deadline);
    // Only a status frame that says the server is busy gives 2. Other frames, including other
    // statuses, give 0 and are left to the reader of the results.
    return response.type() == Respond::STATUS && response.status() == Respond::SERVER_BUSY ? 2 : 0;
}

int HostPool::getNumActiveHosts()
{
    xMutexLock lock(&m_mutex);
    int active = 0;
    for (const Host& host : m_hosts) {
        active += host.active ? 1 : 0;
    }
    return active;
}

void HostPool::randomHost()
{
    xMutexLock lock(&m_mutex);
    m_random.seed(std::random_device()());
    pickRandomHostLocked();
}

// Takes over a session id obtained elsewhere. No connect is made here, so the hosts keep the
// active flags that insertHosts gave them.
bool HostPool::attachSession(const std::string& sessionId, bool startThread)
{
    {
        xMutexLock lock(&m_mutex);
        m_sessionId = sessionId;
    }
    if (m_reconnect) {
        m_lastError = "reconnected Thread is already running";
        return false;
    }
    if (startThread) {
        startReconnectThread();
    }
    return true;
}

int HostPool::nextValidhostIdx(int index)
{
    xMutexLock lock(&m_mutex);
    return nextActiveAfter(index);
}

void HostPool::printHostPool(std::ostringstream&)
{
}

// Sends the query to each active host and adds one socket per host that accepts it. One acceptance
// is enough for true, so the results may cover fewer hosts than were active. A refusal is logged
// and does not mark the host inactive.
bool HostPool::do_multiCastQuery(const std::string& sql, PelloxProtobufResultSet& results)
{
    xMutexLock lock(&m_mutex);
    note(PelloxLog::SEVERITY_INFO, PelloxLog::CATEGORY_RESOURCE_QUERIES,
         std::string("do_multiCastQuery") + "(): ENTER" + " with query: " + sql);
    bool accepted = false;
    for (Host& host : m_hosts) {
        if (!host.active) {
            continue;
        }
        note(PelloxLog::SEVERITY_INFO, PelloxLog::CATEGORY_RESOURCE_QUERIES,
             "Executing multiCastQuery request to serverAddress=" + host.name);
        auto response = std::make_unique<Respond>();
        bool last = false;
        std::unique_ptr<TCPSocket> socket;
        if (host.client->sendQuery(m_sessionId, sql, "", socket, QXSocketClient::PRIORITY_FORCE) == 0 &&
            verifyQueryFirstMessage(*socket, *response, last) == 0) {
            results.addTcpSocketResults(std::move(socket), std::move(response), last);
            accepted = true;
        } else {
            note(PelloxLog::SEVERITY_WARNING, PelloxLog::CATEGORY_RESOURCE_QUERIES,
                 "Failed to connect host: " + host.name);
        }
    }
    return accepted;
}

bool HostPool::do_ping(PelloxProtobufResultSet& results, bool)
{
    xMutexLock lock(&m_mutex);
    if (m_hosts.empty()) {
        std::cout << "HostPool::do_ping() Failure: No host provided" << std::endl;
        return false;
    }
    auto response = std::make_unique<Respond>();
    bool last = false;
    std::unique_ptr<TCPSocket> socket;
    // The ping goes to the first host of the list whatever its active flag says, and a busy answer
    // counts as failure.
    if (m_hosts.front().client->sendPing(m_hostList, socket) != 0 ||
        verifyQueryFirstMessage(*socket, *response, last) != 0) {
        return false;
    }
    results.addTcpSocketResults(std::move(socket), std::move(response), last);
    return true;
}

std::string HostPool::getSessionId()
{
    xMutexLock lock(&m_mutex);
    return m_sessionId;
}

std::string HostPool::getServerVersion()
{
    xMutexLock lock(&m_mutex);
    return m_serverVersion;
}

std::string HostPool::getHostList()
{
    xMutexLock lock(&m_mutex);
    return m_hostList;
}

std::string HostPool::getLastError()
{
    return m_lastError;
}

int HostPool::getCurrentHost()
{
    xMutexLock lock(&m_mutex);
    return m_currentHost;
}

std::size_t HostPool::hostCount()
{
    xMutexLock lock(&m_mutex);
    return m_hosts.size();
}

// An index past the end is not an error: it reads as inactive here, and as 0, false or an empty
// name in the accessors that follow.
bool HostPool::isHostActive(std::size_t index)
{
    xMutexLock lock(&m_mutex);
    return index < m_hosts.size() && m_hosts[index].active;
}

bool HostPool::hasUnansweredConnect(std::size_t index)
{
    xMutexLock lock(&m_mutex);
    return index < m_hosts.size() && m_hosts[index].unanswered.socket != nullptr;
}

double HostPool::lastConnectTime(std::size_t index)
{
    xMutexLock lock(&m_mutex);
    return index < m_hosts.size() ? m_hosts[index].lastConnectTime : 0;
}

std::string HostPool::hostName(std::size_t index)
{
    xMutexLock lock(&m_mutex);
    return index < m_hosts.size() ? m_hosts[index].name : std::string();
}

std::uint16_t HostPool::hostPort(std::size_t index)
{
    xMutexLock lock(&m_mutex);
    return index < m_hosts.size() ? m_hosts[index].port : 0;
}

bool HostPool::reconnectThreadRunning()
{
    // False both before a thread was started and after its loop has ended.
    return m_reconnect && !m_reconnect->finished.load();
}

unsigned HostPool::reconnectPasses()
{
    return m_reconnect ? m_reconnect->passes.load() : 0;
}

} // namespace PelloxData
