// Talks to one server host. Every exchange opens a new TCP connection: the
// connect exchange opens or joins a session and closes its connection after
// the one answer; the query exchange sends a statement and hands the open
// connection to the caller, who reads the answer frames.
#pragma once

#include "client/net/TCPSocket.h"
#include "client/tools/Deadline.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace PelloxData {

// The end of a wait that the caller's stop flag (Stopped) or deadline
// (TimedOut) brought: QXException "<what> stopped: the statement was
// canceled" or "... the time limit passed". The host did not fail.
[[noreturn]] void throwCallerGaveUp(const std::string& what, WaitEnd end, const char* function, const char* file,
                                    int line);

class QXSocketClient {
public:
    // 0 asks for NonForce (a busy server may refuse); any other value Force.
    enum ClientMessagePriority : int { PRIORITY_NON_FORCE = 0, PRIORITY_FORCE = 1 };

    // The connect answer is awaited as long as the TCP connect may take.
    QXSocketClient(std::string hostName, std::uint16_t port, std::uint16_t connectTimeoutSeconds);

    // True when the server accepted: sessionId and serverVersion are then
    // replaced by the answer's. Throws QXClientException when the server
    // refused the log-in (its FAILURE answer). False, with the reason in
    // `failure` when one is given, when the host cannot be used now: it
    // cannot be reached, the request could not be sent, no answer came in
    // time, the connection broke, or the answer does not parse.
    // The TCP connect and the answer together take at most the connect
    // time-out, and end by the given deadline when that comes first. A
    // failure of this process (QXLocalFailure: no socket could be made, say)
    // is thrown as it is: it tells nothing of the host.
    bool connect(std::string& sessionId, std::string& serverVersion, const std::string& instanceName,
                 const std::string& userName, const std::string& password, const std::string& driverVersion,
                 const Deadline& deadline = Deadline(), std::string* failure = nullptr,
                 const std::atomic<bool>* stop = nullptr) const;
    // As connect, but the caller's session id is kept; a refusal gives false
    // as well, and so does a set stop flag, which ends the waits early. A
    // QXLocalFailure is thrown as connect throws it.
    bool reconnect(const std::string& sessionId, std::string& serverVersion, const std::string& instanceName,
                   const std::string& userName, const std::string& password, const std::string& driverVersion,
                   const std::atomic<bool>* stop = nullptr) const;

    // Builds, serialises and sends the connect request; the block (malloc)
    // is left to the caller (null when none was allocated).
    void sendConnectRequest(char*& block, std::uint64_t& size, const std::string& sessionId,
                            const std::string& instanceName, const std::string& userName,
                            const std::string& password, const std::string& driverVersion, TCPSocket& socket) const;
    // Reads and judges the connect answer, awaited at most limitMs (0: the
    // connect time-out); true, or throws QXClientException.
    bool receiveConnectResponse(std::string& sessionId, std::string& serverVersion, char*& block,
                                std::uint64_t& capacity, TCPSocket& socket, std::int32_t limitMs = 0) const;

    // A connect to the host that its caller stopped waiting for before the
    // host answered it, and the end of the host's own time-out for it.
    struct UnansweredConnect {
        std::unique_ptr<TCPSocket> socket;
        Deadline until;
    };

    // 0 when the request was sent (socket then holds the connection); 1 when
    // the host failed (socket then empty): it refused or reset the connect,
    // made none within the connect time-out, or the request could not be
    // sent. The caller's deadline and stop flag (null: none) end the waits
    // for the connect and for room to send; the host did not fail then, and
    // QXException is thrown instead. A connect the caller so gave up on
    // before the host answered it is left in `unanswered` (when given), still
    // under way, for the caller to learn the host's answer later. `step`
    // (null: none) is told "WaitForHost_sendQuery" as either wait begins. A
    // failure of this process is no failure of the host: QXLocalFailure is
    // thrown, the host's connect not begun or given up.
    int sendQuery(const std::string& sessionId, const std::string& sql, const std::string& hosts,
                  std::unique_ptr<TCPSocket>& socket, int priority, const Deadline& deadline = Deadline(),
                  const std::atomic<bool>* stop = nullptr, void (*step)(const char*) = nullptr,
                  UnansweredConnect* unanswered = nullptr) const;
    // As sendQuery without a deadline or stop flag; throws only a
    // QXLocalFailure.
    int sendPing(const std::string& hosts, std::unique_ptr<TCPSocket>& socket) const;

    const std::string& hostName() const { return m_hostName; }
    std::uint16_t port() const { return m_port; }
    std::uint16_t connectTimeout() const { return m_connectTimeout; }

private:
    std::string m_hostName;
    std::uint16_t m_port;
    std::uint16_t m_connectTimeout;
};

} // namespace PelloxData
