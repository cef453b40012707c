// The server hosts behind one connection: parses the host list, opens the
// session on every host, keeps whether each host is usable, dispatches each
// statement to one host (Force), and runs a reconnect thread that brings
// lost hosts back and refreshes connections older than an hour.
#pragma once

#include "client/PelloxProtobufResultSet.h"
#include "client/QXSocketClient.h"
#include "client/tools/Deadline.h"
#include "client/tools/xMutex.h"
#include "protocol/PelloxMessages.pb.h"

#include <pthread.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace PelloxData {

class HostPool {
public:
    struct Host {
        std::string name;
        std::uint16_t port = 0;
        std::unique_ptr<QXSocketClient> client;
        bool active = false;
        double lastConnectTime = 0; // seconds since the epoch
        // A statement's connect that its caller gave up on before the host
        // answered it: the host stays active, behind the others, until the
        // connect is made (in use as before) or fails or outlasts the
        // host's own time-out (inactive, as a failed send makes it).
        QXSocketClient::UnansweredConnect unanswered;
    };
    struct ReconnectControl;

    static constexpr std::uint16_t CONNECT_TIMEOUT_SECONDS = 5;
    static constexpr double REFRESH_AFTER_SECONDS = 3600.0;
    // Pause of the reconnect thread between two passes.
    static constexpr std::chrono::milliseconds DEFAULT_RECONNECT_SLEEP{20000};

    HostPool(std::string instanceName, std::string userName, std::string password, std::string driverVersion,
             std::chrono::milliseconds reconnectSleep = DEFAULT_RECONNECT_SLEEP,
             std::uint16_t connectTimeoutSeconds = CONNECT_TIMEOUT_SECONDS);
    // Stops the reconnect thread and joins it; wipes the password.
    virtual ~HostPool();
    HostPool(const HostPool&) = delete;
    HostPool& operator=(const HostPool&) = delete;

    // "name:port" items separated by ';'. False with the last error set on a
    // bad item; hosts before it stay.
    bool insertHosts(const std::string& hostList, bool active);
    bool hostNameValidity();
    // Connects every host in list order; true when at least one accepted.
    // A host that cannot be reached, does not answer within its limit, breaks
    // the connection or answers something unreadable stays inactive (the
    // reconnect thread tries it again); when no host accepted, the last
    // error names each host with its reason. A refusal of the log-in throws
    // the client's QXClientException at once: every host shares the
    // credentials. So does a failure of this process (QXLocalFailure: no
    // socket could be made, say), which is no host's: no further host is
    // tried, and none is counted as unreachable for it.
    bool createNewSession();
    // Ends createNewSession by the deadline (none: no bound beyond
    // CONNECT_TIMEOUT_SECONDS for each host, which always holds); hosts not
    // tried in time count as unreachable.
    void setLoginDeadline(const Deadline& deadline) { m_loginDeadline = deadline; }

    // How long a dispatch waits, for the pool's lock, for the TCP connect to
    // a host, for room to send it the statement and for its first frame:
    // until the cancel flag (none: never) is set, or until the deadline
    // (none: no limit) has passed; the wait then throws, as a broken frame
    // does, and the host stays active. One deadline serves every wait of the
    // dispatch, and once it has ended no further host is tried. A connect
    // also ends after the host's own time-out, and its host is then taken
    // for lost, as is one that refuses or resets the connect, whatever the
    // caller did meanwhile. A failure of this process (QXLocalFailure: no
    // socket could be made, say) ends the dispatch as it comes, every host
    // left as it was.
    struct FirstFrameWait {
        const std::atomic<bool>* cancel = nullptr;
        Deadline deadline;
        // Told "WaitForHost_sendQuery" on the dispatching thread, the pool's
        // lock held, as a connect to a host that is not made at once, or a
        // send of the statement that the system does not take whole at once,
        // begins to wait, and "WaitForFirstFrame_verifyQueryFirstMessage" as
        // the wait for a host's first answer begins, the statement sent (null:
        // nothing), for tests that hold the dispatch there.
        void (*step)(const char*) = nullptr;
    };

    // Holds the pool's lock for one dispatch. A statement queued behind
    // another one waits for it no longer than the dispatch's wait allows:
    // once the cancel flag is set or the deadline has passed it throws, as
    // the first frame's wait does.
    class DispatchLock {
    public:
        static constexpr int WAIT_SLICE_MS = 100;
        DispatchLock(xMutex& mutex, const FirstFrameWait& wait);
        ~DispatchLock();
        DispatchLock(const DispatchLock&) = delete;
        DispatchLock& operator=(const DispatchLock&) = delete;

    private:
        xMutex& m_mutex;
    };

    // Dispatch from the current host on (start index -1), waiting for the
    // first frame without a limit.
    virtual bool do_query(const std::string& sql, PelloxProtobufResultSet& results, bool sendHosts);
    virtual bool do_query(const std::string& sql, PelloxProtobufResultSet& results, bool sendHosts,
                          const FirstFrameWait& wait);
    // Forced dispatch: each active host in turn from the start index, until
    // one accepts; a host that fails or answers busy becomes inactive. Hosts
    // with an unanswered connect come after the others. The first frame's
    // errors, and the end of the wait, propagate.
    virtual bool do_query(const std::string& sql, PelloxProtobufResultSet& results, bool sendHosts, int startIndex);
    virtual bool do_query(const std::string& sql, PelloxProtobufResultSet& results, bool sendHosts, int startIndex,
                          const FirstFrameWait& wait);

    // Active hosts from the start index on, wrapping once around the list.
    std::vector<int> validHosts(int startIndex);
    static void executeReconnectedThread(void* record);
    void tryReconnect(const std::atomic<bool>& stop);

    int getNumActiveHosts();
    void randomHost();
    bool attachSession(const std::string& sessionId, bool startThread);
    int nextValidhostIdx(int index);
    void printHostPool(std::ostringstream& out);
    bool do_multiCastQuery(const std::string& sql, PelloxProtobufResultSet& results);
    bool do_ping(PelloxProtobufResultSet& results, bool unused);

    std::string getSessionId();
    std::string getServerVersion();
    std::string getLastError();
    std::string getHostList();
    int getCurrentHost();
    std::size_t hostCount();
    bool isHostActive(std::size_t index);
    // Whether the host has a connect that its caller gave up on and whose
    // answer is not known yet.
    bool hasUnansweredConnect(std::size_t index);
    double lastConnectTime(std::size_t index);
    std::string hostName(std::size_t index);
    std::uint16_t hostPort(std::size_t index);
    bool reconnectThreadRunning();
    // Reconnect passes completed so far.
    unsigned reconnectPasses();
    // For tests that hold the reconnect thread: told "reconnect thread
    // begins" on that thread, the first thing it does, and "reconnect thread
    // ends", the last; "HoldPoolLock_tryReconnect" at
    // the start of each pass, while the pass holds the pool's lock; and
    // "joining the reconnect thread" in the destructor, before it waits for
    // the thread's end. Set before createNewSession.
    void setStepObserver(std::function<void(const char*)> observer) { m_stepObserver = std::move(observer); }

protected:
    // Sends the statement to the host within the dispatch's wait (see
    // QXSocketClient::sendQuery), keeping what the host's connect tells of
    // it; a call's further tries (not `first`) end, throwing, once its wait
    // has ended. Caller holds m_mutex.
    int sendWithin(Host& host, const std::string& sql, const std::string& hosts, std::unique_ptr<TCPSocket>& socket,
                   int priority, const FirstFrameWait& wait, bool first);
    // The forced dispatch over the pass's hosts from the start index on,
    // each tried once. Caller holds m_mutex.
    bool forceLocked(const std::string& sql, PelloxProtobufResultSet& results, const std::string& hosts,
                     int startIndex, const FirstFrameWait& wait, bool first);
    // The hosts a pass of a dispatch (NonForce offers or forced) tries: the
    // active ones from the start index on, wrapping once. A host with an
    // unanswered connect would hold the statement until the caller's limit,
    // so the NonForce offers leave it out, and the forced pass tries it only
    // after every other. Caller holds m_mutex.
    std::vector<int> passHostsLocked(int startIndex, QXSocketClient::ClientMessagePriority pass) const;
    // Learns, without waiting, the answers of the connects that callers gave
    // up on. Caller holds m_mutex.
    void settleUnansweredLocked();
    // The next active host after index (index itself last), or -1. Caller holds m_mutex.
    int nextActiveAfter(int index) const;
    std::vector<int> validHostsLocked(int startIndex) const;
    void startReconnectThread();
    // The current host: a random one, moved on to an active one. Caller holds m_mutex.
    void pickRandomHostLocked();

    std::string m_sessionId = "1";
    const std::string m_instanceName;
    const std::string m_userName;
    std::string m_password;
    const std::string m_driverVersion;
    std::string m_serverVersion;
    std::vector<Host> m_hosts;
    int m_currentHost = 0;
    std::unique_ptr<ReconnectControl> m_reconnect;
    pthread_t m_reconnectThread{};
    std::string m_hostList;
    xMutex m_mutex;
    std::string m_lastError;
    const std::chrono::milliseconds m_reconnectSleep;
    const std::uint16_t m_connectTimeout;
    Deadline m_loginDeadline;
    std::minstd_rand m_random;
    std::function<void(const char*)> m_stepObserver;
};

// 2 when the first frame says the server is busy, 0 otherwise (the frame is
// then the first response of the result). Throws frame and parse errors.
int verifyQueryFirstMessage(TCPSocket& socket, PelloxDataMessage::Respond& response, bool& lastFrame);
// The same, the wait bounded as the dispatch asks.
int verifyQueryFirstMessage(TCPSocket& socket, PelloxDataMessage::Respond& response, bool& lastFrame,
                            const HostPool::FirstFrameWait& wait);

} // namespace PelloxData
