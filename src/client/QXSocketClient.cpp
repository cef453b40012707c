/*
 * Talks to one server host: logs in, and sends statements and pings, each over a TCP connection of
 * its own. A log-in reads its answer here and then drops the connection, while sendQuery and
 * sendPing hand the open socket to the caller, who reads the answer from it. Failures are sorted
 * by whose they are: a QXLocalFailure passes through, a host's failure becomes a false or 1
 * result, and a caller's cancel or time limit makes sendQuery throw. The serialised log-in request
 * and the message it came from are wiped after use, since they hold the password.
 */
#include "client/QXSocketClient.h"

#include "client/QXClientException.h"
#include "client/net/QXLocalFailure.h"
#include "client/net/SocketBuffer.h"
#include "client/tools/Deadline.h"
#include "client/tools/QXException.h"
#include "protocol/PelloxMessages.pb.h"

#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace PelloxData {

using PelloxDataMessage::Query;
using PelloxDataMessage::Request;
using PelloxDataMessage::Respond;

namespace {

// Wipes and frees a block that may hold the password.
void releaseBlock(char*& block, std::uint64_t size)
{
    if (block != nullptr) {
        // explicit_bzero, because a plain memset just before free may be optimised away. The size
        // must cover the whole block; the pointer is nulled below, so a second call does nothing.
        explicit_bzero(block, size);
        std::free(block);
        block = nullptr;
    }
}

// Wipes the request's copy of the password when the request goes.
class PasswordWipe {
public:
    explicit PasswordWipe(Request& request) : m_request(request) {}
    ~PasswordWipe()
    {
        // Asked first, because mutable_connect would create the part if it were absent. An empty
        // password is fine below: the wipe then covers zero bytes.
        if (m_request.has_connect()) {
            std::string* password = m_request.mutable_connect()->mutable_password();
            explicit_bzero(&(*password)[0], password->size());
        }
    }
    PasswordWipe(const PasswordWipe&) = delete;
    PasswordWipe& operator=(const PasswordWipe&) = delete;

private:
    Request& m_request;
};

// A request that carries a statement: a query, or a ping.
Request statementRequest(Request::RequestType type, const std::string& sessionId, const std::string& sql,
                         const std::string& hosts)
{
    Request request;
    request.set_type(type);
    Query* query = request.mutable_query();
    query->set_format(Query::SQL);
    query->set_sqlquery(sql);
    query->set_outputformat(Query::CSV);
    request.set_sessionid(sessionId);
    request.set_hosts(hosts);
    return request;
}

// The request's bytes.
std::vector<char> serialise(const Request& request)
{
    std::vector<char> bytes(request.ByteSizeLong());
    if (!request.SerializeToArray(bytes.data(), static_cast<int>(bytes.size()))) {
        throw std::runtime_error("the request could not be serialised");
    }
    return bytes;
}

// A new connection to the client's host with the request sent on it, within
// the connect time-out.
std::unique_ptr<TCPSocket> openAndSend(const QXSocketClient& client, const Request& request)
{
    auto connection = std::make_unique<TCPSocket>();
    // Seconds become milliseconds, 5 giving 5000. The largest 16-bit time-out, 65535 s, gives
    // 65535000, which still fits 32 bits.
    connection->connectWithin(client.hostName(), client.port(), static_cast<std::int32_t>(client.connectTimeout()) * 1000);
    const std::vector<char> bytes = serialise(request);
    SocketBuffer::send(*connection, bytes.data(), bytes.size(), true, 0);
    return connection;
}

// The display text of the exception being handled.
std::string currentFailureText()
{
    // Rethrows the exception in flight to learn its type, so this may only be called from within a
    // catch handler; elsewhere the bare throw would terminate the process.
    try {
        throw;
    } catch (const std::exception& e) {
        return QXException::getDisplayMessage(e);
    } catch (...) {
        return "unknown failure";
    }
}

// Reads the connect answer into the block (grown as needed) and parses it.
// Throws the frame error, or QXClientException when it does not parse.
Respond readConnectAnswer(const std::string& hostName, char*& block, std::uint64_t& capacity, TCPSocket& socket,
                          const Deadline& deadline, const std::atomic<bool>* stop = nullptr)
{
    const std::atomic<bool> neverStopped{false};
    const std::atomic<bool>& closeFlag = (stop != nullptr) ? *stop : neverStopped;
    bool last = false;
    std::uint32_t spare = 0;
    const std::uint64_t length = SocketBuffer::receive(socket, block, capacity, last, spare, closeFlag, deadline);
    if (closeFlag.load()) {
        // Stopped before a whole answer came: none to judge.
        throw std::runtime_error("the connect was stopped before its answer");
    }
    Respond answer;
    if (!answer.ParseFromArray(block, static_cast<int>(length))) {
        throw QXClientException("Error from server : " + hostName + " , error in protobuf");
    }
    return answer;
}

// Takes the session id and server version of an answer that accepted;
// throws QXClientException with the server's reason for a refusal.
void acceptConnectAnswer(const std::string& hostName, const Respond& answer, std::string& sessionId,
                         std::string& serverVersion)
{
    // Judged before the outputs are assigned, so that a refusal leaves the caller's session id and
    // server version as they were.
    if (answer.status() == Respond::FAILURE) {
        throw QXClientException("Error from server " + hostName + ", " + answer.error().errormessage());
    }
    sessionId = answer.sessionid();
    serverVersion = answer.serverversion();
}

} // namespace

void throwCallerGaveUp(const std::string& what, WaitEnd end, const char* function, const char* file, int line)
{
    // An end other than Stopped is worded as the time limit, so a caller passes only Stopped or
    // TimedOut.
    throw QXException(UserMessage::plain(what + " stopped: " +
                                         (end == WaitEnd::Stopped ? "the statement was canceled" : "the time limit passed")),
                      TechMessage(), function, file, line);
}

QXSocketClient::QXSocketClient(std::string hostName, std::uint16_t port, std::uint16_t connectTimeoutSeconds)
    : m_hostName(std::move(hostName)), m_port(port), m_connectTimeout(connectTimeoutSeconds)
{
}

// True once the server accepted. False, with the reason in failure if given, when the host could
// not be reached, did not answer in time or sent something unreadable. A refusal throws
// QXClientException instead.
bool QXSocketClient::connect(std::string& sessionId, std::string& serverVersion, const std::string& instanceName,
                             const std::string& userName, const std::string& password,
                             const std::string& driverVersion, const Deadline& limit, std::string* failure,
                             const std::atomic<bool>* stop) const
{
    // One limit for the TCP connect and the answer together.
    const Deadline own(static_cast<std::int32_t>(m_connectTimeout) * 1000);
    // With a time-out of 5 s and 2 s left of the caller's limit, 2 s serve both steps: a connect
    // that takes 1.5 s leaves 0.5 s for the answer.
    const Deadline& deadline = Deadline::earlier(own, limit);
    TCPSocket socket;
    // Serves twice, first for the serialised request and then for the answer; size follows it, so
    // that releaseBlock can wipe all of it on each way out.
    char* block = nullptr;
    std::uint64_t size = 0;
    Respond answer;
    try {
        socket.connectWithin(m_hostName, m_port, deadline.waitMs(), stop);
        sendConnectRequest(block, size, sessionId, instanceName, userName, password, driverVersion, socket);
        answer = readConnectAnswer(m_hostName, block, size, socket, deadline, stop);
    } catch (const QXLocalFailure&) {
        // Caught ahead of the general handler, which would return false and so blame the host.
        releaseBlock(block, size);
        throw;
    } catch (...) {
        releaseBlock(block, size);
        // Once the deadline has passed, the text names the limit, whatever exception ended the
        // wait.
        if (failure != nullptr) {
            *failure = deadline.passed() ? "no answer within " + std::to_string(deadline.limitMs()) + " ms"
                                         : currentFailureText();
        }
        return false;
    }
    // Released before the answer is judged, as a refusal throws from the next call. That call
    // stands outside the try, where the general handler would turn the refusal into false.
    releaseBlock(block, size);
    acceptConnectAnswer(m_hostName, answer, sessionId, serverVersion);
    return true;
}

bool QXSocketClient::reconnect(const std::string& sessionId, std::string& serverVersion,
                               const std::string& instanceName, const std::string& userName,
                               const std::string& password, const std::string& driverVersion,
                               const std::atomic<bool>* stop) const
{
    // connect overwrites its session id argument when the server accepts; the copy keeps the
    // caller's id unchanged. The server version is updated.
    std::string copy = sessionId;
    try {
        return connect(copy, serverVersion, instanceName, userName, password, driverVersion, Deadline(), nullptr, stop);
    } catch (const QXLocalFailure&) {
        throw;
    } catch (const std::exception&) {
        // Unlike in connect, a refusal of the log-in also ends here, as false.
        return false;
    }
}

// Overwrites block without freeing it, so it must come in null. The caller releases it afterwards,
// also when this throws.
void QXSocketClient::sendConnectRequest(char*& block, std::uint64_t& size, const std::string& sessionId,
                                        const std::string& instanceName, const std::string& userName,
                                        const std::string& password, const std::string& driverVersion,
                                        TCPSocket& socket) const
{
    Request request;
    // Declared after the request and so destroyed before it, while the password field still
    // exists; this holds for the throws below too.
    PasswordWipe wipe(request);
    request.set_type(Request::CONNECT);
    Query* query = request.mutable_query();
    query->set_format(Query::SQL);
    query->set_outputformat(Query::FORMATED);
    PelloxDataMessage::Connect* connect = request.mutable_connect();
    connect->set_instancename(instanceName);
    connect->set_username(userName);
    connect->set_password(password);
    connect->set_driverversion(driverVersion);
    request.set_sessionid(sessionId);

    const std::size_t length = request.ByteSizeLong();
    block = static_cast<char*>(std::malloc(length));
    if (block == nullptr) {
        throw QXClientException("Send buffer allocation failed");
    }
    // Set before anything further can throw, so that the caller's releaseBlock wipes the full
    // length.
    size = length;
    if (!request.SerializeToArray(block, static_cast<int>(length))) {
        throw std::runtime_error("the connect request could not be serialised");
    }
    SocketBuffer::send(socket, block, length, true, 0);
}

bool QXSocketClient::receiveConnectResponse(std::string& sessionId, std::string& serverVersion, char*& block,
                                            std::uint64_t& capacity, TCPSocket& socket, std::int32_t limitMs) const
{
    // A limit of 0 or less means the client's own time-out: 0 with a time-out of 5 s gives 5000
    // ms.
    const Deadline deadline(limitMs > 0 ? limitMs : static_cast<std::int32_t>(m_connectTimeout) * 1000);
    try {
        acceptConnectAnswer(m_hostName, readConnectAnswer(m_hostName, block, capacity, socket, deadline), sessionId,
                            serverVersion);
    } catch (const QXClientException&) {
        // Refusals and unparsable answers already have this type and keep their text; the handler
        // below converts other standard exceptions to it.
        throw;
    } catch (const std::exception& e) {
        throw QXClientException(QXException::getDisplayMessage(e));
    }
    return true;
}

// Returns 0 with the open connection in socket, or 1 with socket empty after logging the host's
// failure. When the caller's cancel or deadline ends the wait it throws, which tells the pool that
// the host is not to blame.
int QXSocketClient::sendQuery(const std::string& sessionId, const std::string& sql, const std::string& hosts,
                              std::unique_ptr<TCPSocket>& socket, int priority, const Deadline& deadline,
                              const std::atomic<bool>* stop, void (*step)(const char*),
                              UnansweredConnect* unanswered) const
{
    socket.reset();
    // The connect waits for the earlier of the host's own time-out and the
    // caller's deadline, taken without a clock read for a call that has none.
    const std::int32_t ownMs = m_connectTimeout > 0 ? static_cast<std::int32_t>(m_connectTimeout) * 1000 : -1;
    std::int32_t limitMs = ownMs;
    if (deadline.limited()) {
        const std::int32_t leftMs = deadline.waitMs();
        limitMs = (ownMs > 0 && ownMs <= leftMs) ? ownMs : leftMs;
    }
    // Decides who is blamed for a time-out. With 5000 ms of its own and 2000 left to the caller,
    // the limit is 2000 and the end is the caller's; with 8000 left it is 5000 and the host has
    // failed. A tie counts against the host.
    const bool ownLimit = limitMs == ownMs;
    const auto waitingForHost = [step] {
        if (step != nullptr) {
            step("WaitForHost_sendQuery");
        }
    };
    const char* gaveUp = nullptr;
    WaitEnd end = WaitEnd::Done;
    try {
        Request request = statementRequest(Request::QUERY, sessionId, sql, hosts);
        request.mutable_query()->mutable_priority()->set_requestmode(
            priority == PRIORITY_NON_FORCE ? Query::QueryPriority::NonForce : Query::QueryPriority::Force);
        const std::vector<char> bytes = serialise(request);
        auto connection = std::make_unique<TCPSocket>();
        if (!connection->beginConnect(m_hostName, m_port)) {
            // Started before the wait, so the host's time-out runs from the connect's start: if
            // the caller gives up after 2 s of 5, the unanswered connect has about 3 s left.
            const Deadline own(ownMs);
            waitingForHost();
            end = connection->awaitConnect(limitMs, stop);
            if (end == WaitEnd::TimedOut && ownLimit) {
                // Caught by the general handler below, which logs it and returns 1.
                throw std::runtime_error("no connect within " + std::to_string(m_connectTimeout) + " s");
            }
            if (end != WaitEnd::Done) {
                // Whether the host answers within its own time-out is still
                // to be learnt, without this caller.
                gaveUp = "Connecting to ";
                // Hands over the pending connect with its own limit, so that its outcome can be
                // learnt later. connection is null after the move, which is why the send below is
                // skipped once gaveUp is set.
                if (unanswered != nullptr) {
                    unanswered->socket = std::move(connection);
                    unanswered->until = own;
                }
            }
        }
        if (gaveUp == nullptr) {
            end = SocketBuffer::send(*connection, bytes.data(), bytes.size(), true, 0, deadline, stop, waitingForHost);
            if (end == WaitEnd::Done) {
                socket = std::move(connection);
                return 0;
            }
            // The connection is not handed out, as the statement may have been sent only in part;
            // it goes with the end of the try block.
            gaveUp = "Sending to ";
        }
    } catch (const QXLocalFailure&) {
        throw;
    } catch (...) {
        // Whatever the caller did meanwhile, this is the host's failure.
        const std::string note =
            "Exception caught while sending query:" + sql + ", exception message is:" + currentFailureText();
        PelloxLog::LogMessage(PelloxLog::SEVERITY_ERROR, PelloxLog::CATEGORY_RESOURCE_QUERIES, "%s", note.c_str());
        return 1;
    }
    // Reached only with gaveUp set. It stands after the try, because the general handler would
    // take the throw for a failure of the host and return 1.
    throwCallerGaveUp(gaveUp + m_hostName, end, "sendQuery", "QXSocketClient", __LINE__);
}

int QXSocketClient::sendPing(const std::string& hosts, std::unique_ptr<TCPSocket>& socket) const
{
    socket.reset();
    try {
        // Assigned only once connect and send have both succeeded, so socket stays empty when 1 is
        // returned. The answer is left for the caller to read.
        socket = openAndSend(*this, statementRequest(Request::PING, "", "d", hosts));
    } catch (const QXLocalFailure&) {
        throw;
    } catch (...) {
        return 1;
    }
    return 0;
}

} // namespace PelloxData
