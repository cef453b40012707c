// QXSocketClient against the test server (and a raw peer where the answer
// must be one the server never gives): connect, refusals, answers that do not
// parse, the bounded wait for a connect answer, and query requests.

#include "FailureText.h"
#include "HostWaitSteps.h"
#include "RawPeer.h"
#include "client/QXClientException.h"
#include "client/QXSocketClient.h"
#include "client/net/SocketBuffer.h"
#include "server/testserver/TestServer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <utility>
#include <vector>

using namespace PelloxData;
using namespace ClientTest;
using PelloxTest::TestServer;

namespace {

const char kDriverVersion[] = "ODBC version: 3.8.0.0";

class SocketClient : public ::testing::Test {
protected:
    void SetUp() override { server.addHost("127.0.0.2"); }

    QXSocketClient client(std::uint16_t timeout = 5) const { return QXSocketClient("127.0.0.2", server.port(0), timeout); }
    bool connect(const QXSocketClient& c, const std::string& password = "pellox")
    {
        return c.connect(sessionId, serverVersion, "pellox", "pellox", password, kDriverVersion);
    }
    std::string connectFailure(const QXSocketClient& c)
    {
        return failureText([&] { connect(c); });
    }
    PelloxTest::RequestRecord lastRecord()
    {
        auto records = server.recorder().records();
        return records.empty() ? PelloxTest::RequestRecord() : records.back();
    }

    TestServer server;
    std::string sessionId = "1";
    std::string serverVersion = "old";
};

} // namespace

TEST_F(SocketClient, ConnectOpensASessionAndSendsTheLogIn)
{
    ASSERT_TRUE(connect(client()));
    EXPECT_EQ(sessionId, "S1");
    EXPECT_EQ(serverVersion, "PelloxServer 3.4.0 - rev 1");
    PelloxTest::RequestRecord r = lastRecord();
    EXPECT_EQ(r.kind, "CONNECT");
    EXPECT_EQ(r.sessionId, "1");
    EXPECT_EQ(r.instanceName, "pellox");
    EXPECT_EQ(r.userName, "pellox");
    EXPECT_EQ(r.password, "pellox");
    EXPECT_EQ(r.driverVersion, kDriverVersion);
    EXPECT_FALSE(r.hasHosts);
    EXPECT_EQ(r.requestMode, "");
    // The connection is closed after the one answer.
    EXPECT_TRUE(server.waitForOpenConnections(0, std::chrono::seconds(10)));
}

TEST_F(SocketClient, ReconnectKeepsTheSessionIdAndTakesTheVersion)
{
    sessionId = "S77";
    server.setServerVersion("PelloxServer 3.10.0 - rev 9");
    EXPECT_TRUE(client().reconnect(sessionId, serverVersion, "pellox", "pellox", "pellox", kDriverVersion));
    EXPECT_EQ(sessionId, "S77");
    EXPECT_EQ(serverVersion, "PelloxServer 3.10.0 - rev 9");
    EXPECT_EQ(lastRecord().sessionId, "S77");

    server.applyHostFault(0, "refuse-login", "No");
    EXPECT_FALSE(client().reconnect(sessionId, serverVersion, "pellox", "pellox", "pellox", kDriverVersion));
}

// Only the server's refusal of the log-in raises; a host whose answer does
// not parse, that closes the connection or that does not answer within the
// limit gives false with its reason, as an unreachable one does.
TEST_F(SocketClient, OnlyARefusalRaisesEveryOtherFailureIsFalseWithItsReason)
{
    struct Case {
        std::vector<std::pair<const char*, const char*>> faults;
        bool refused;
        std::string text;
        bool prefix;
    };
    const Case cases[] = {
        {{{"refuse-login", "Login refused: bad day"}}, true, "Error from server 127.0.0.2, Login refused: bad day", false},
        {{{"garbage", ""}}, false, "Error from server : 127.0.0.2 , error in protobuf", false},
        {{{"empty-payload", ""}}, false, "Error from server : 127.0.0.2 , error in protobuf", false},
        // Closed once the request has been read: the frame error's display
        // text. (Closed before, the request may not be sent whole: see below.)
        {{{"on", "connect"}, {"close-after-accept", ""}}, false, "[] Socket Buffer receive: failed, reason: ", true},
        {{{"on", "connect"}, {"never-answer", ""}}, false, "no answer within 1000 ms", false},
    };
    for (const Case& c : cases) {
        server.applyHostFault(0, "clear");
        for (const auto& fault : c.faults) {
            server.applyHostFault(0, fault.first, fault.second);
        }
        const char* name = c.faults.back().first;
        sessionId = "1";
        std::string failure = "untouched";
        std::string text;
        try {
            EXPECT_FALSE(client(1).connect(sessionId, serverVersion, "pellox", "pellox", "pellox", kDriverVersion, Deadline(),
                                           &failure))
                << name;
            text = failure;
            EXPECT_FALSE(c.refused) << name << ": no exception";
        } catch (const QXClientException& e) {
            text = e.what();
            EXPECT_TRUE(c.refused) << name << ": " << text;
            EXPECT_EQ(failure, "untouched") << name;
        }
        EXPECT_TRUE(c.prefix ? startsWith(text, c.text) : text == c.text) << name << ": " << text;
        EXPECT_EQ(sessionId, "1");
    }
    server.applyHostFault(0, "clear");
    EXPECT_EQ(connectFailure(client()).size(), 0u);
    EXPECT_EQ(failureText([&] { connect(client(), "wrong"); }),
              "Error from server 127.0.0.2, Login failed for user 'pellox'");
}

// A connection closed right after the accept, before the request was read:
// the close may reach the client while it still sends or while it waits for
// the answer; either way the host cannot be used (false), and never is the
// close taken for an answer.
TEST_F(SocketClient, ACloseBeforeTheRequestIsReadIsNeverAnAnswer)
{
    server.applyHostFault(0, "close-after-accept");
    for (int i = 0; i < 50; ++i) {
        sessionId = "1";
        bool connected = true;
        EXPECT_EQ(failureText([&] { connected = connect(client()); }), "");
        EXPECT_FALSE(connected);
        EXPECT_EQ(sessionId, "1");
    }
}

TEST_F(SocketClient, UnreachableHostGivesFalse)
{
    server.stopHost(0);
    std::string failure;
    EXPECT_FALSE(client().connect(sessionId, serverVersion, "pellox", "pellox", "pellox", kDriverVersion, Deadline(), &failure));
    EXPECT_TRUE(startsWith(failure, "Connect failed")) << failure;
    EXPECT_FALSE(connect(QXSocketClient("", 2048, 5))); // no name: resolution fails
    EXPECT_EQ(sessionId, "1");
    EXPECT_EQ(serverVersion, "old");
}

// The TCP connect and the wait for the answer share one limit. The peer's
// queue of connections is full until it accepts the first one, so the
// client's connect is taken only when its SYN is sent again (about one, then
// three seconds after the first); the peer then never answers.
TEST_F(SocketClient, TheTcpConnectAndTheAnswerShareOneLimit)
{
    RawPeer peer("127.0.0.6", 0);
    const int filler = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(peer.port());
    ::inet_pton(AF_INET, peer.address().c_str(), &addr.sin_addr);
    ASSERT_EQ(::connect(filler, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    std::thread acceptor([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        peer.accept(); // the filler: the client's next SYN gets in
    });
    std::string failure;
    bool connected = true;
    const auto start = std::chrono::steady_clock::now();
    const std::string thrown = failureText([&] {
        connected = QXSocketClient(peer.address(), peer.port(), 4)
                        .connect(sessionId, serverVersion, "pellox", "pellox", "pellox", kDriverVersion, Deadline(), &failure);
    });
    const auto took = std::chrono::steady_clock::now() - start;
    acceptor.join();
    ::close(filler);
    EXPECT_EQ(thrown, "");
    EXPECT_FALSE(connected);
    EXPECT_EQ(failure, "no answer within 4000 ms");
    // Four seconds in all, not the connect's seconds and four more.
    EXPECT_LT(took, std::chrono::milliseconds(5500));
}

TEST_F(SocketClient, AnswersTheServerNeverGives)
{
    // An accepting answer without session id or version, and a FAILURE
    // without an error part.
    RawPeer peer("127.0.0.6");
    QXSocketClient raw(peer.address(), peer.port(), 5);
    struct Case {
        std::string answer;
        bool accepted;
        std::string text;
    };
    PelloxDataMessage::Respond bare;
    bare.set_type(PelloxDataMessage::Respond::CONNECTED);
    bare.set_status(PelloxDataMessage::Respond::SERVER_BUSY); // any status but FAILURE accepts
    PelloxDataMessage::Respond failure;
    failure.set_type(PelloxDataMessage::Respond::STATUS);
    const Case cases[] = {
        {bare.SerializeAsString(), true, ""},
        {failure.SerializeAsString(), false, "Error from server 127.0.0.6, General error"},
    };
    for (const Case& c : cases) {
        sessionId = "S5";
        serverVersion = "old";
        std::thread answerer([&] {
            int fd = peer.accept();
            readFramePayload(fd);
            writeAll(fd, frame(c.answer, true));
        });
        const std::string text = failureText([&] { EXPECT_EQ(connect(raw), c.accepted); });
        answerer.join();
        EXPECT_EQ(text, c.text);
        if (c.accepted) {
            EXPECT_EQ(sessionId, "");
            EXPECT_EQ(serverVersion, "");
        }
    }
}

TEST_F(SocketClient, QueryRequests)
{
    server.database().execute("CREATE TABLE t(id INTEGER); INSERT INTO t VALUES (1);");
    std::unique_ptr<TCPSocket> socket;
    struct Case {
        int priority;
        std::string hosts;
        const char* mode;
    };
    const Case cases[] = {{2, "", "Force"}, {1, "a:1;b:2", "Force"}, {0, "", "NonForce"}};
    for (const Case& c : cases) {
        ASSERT_EQ(client().sendQuery("S1", "SELECT id FROM t", c.hosts, socket, c.priority), 0);
        ASSERT_TRUE(socket);
        char* buffer = nullptr;
        std::uint64_t capacity = 0;
        bool last = false;
        std::uint32_t spare = 0;
        const std::atomic<bool> never{false};
        // The server records a request before it answers.
        EXPECT_GT(SocketBuffer::receive(*socket, buffer, capacity, last, spare, never), 0u);
        std::free(buffer);
        PelloxTest::RequestRecord r = lastRecord();
        EXPECT_EQ(r.kind, "QUERY");
        EXPECT_EQ(r.sql, "SELECT id FROM t");
        EXPECT_EQ(r.sessionId, "S1");
        EXPECT_EQ(r.requestMode, c.mode);
        EXPECT_TRUE(r.hasHosts) << "the hosts field is always present";
        EXPECT_EQ(r.hosts, c.hosts);
    }

    server.stopHost(0);
    EXPECT_EQ(client().sendQuery("S1", "SELECT 1", "", socket, 1), 1);
    EXPECT_FALSE(socket) << "a failed send leaves the pointer empty";
}

// Who ended a statement's send decides whose failure it is. A host that
// refuses the connect, or makes none within its own time-out, failed (1),
// whatever its caller did meanwhile. A caller whose deadline or stop flag
// ends its wait for a connect the host has not answered, or for room to send
// to a host that reads nothing, gave up itself: that throws, and the host's
// answer to the connect is left to learn later.
TEST_F(SocketClient, AQuerysSendTellsTheHostsFailureFromTheCallersGiveUp)
{
    std::unique_ptr<TCPSocket> socket;
    QXSocketClient::UnansweredConnect unanswered;
    const auto send = [&](const QXSocketClient& c, const std::string& sql, const Deadline& deadline, bool stop) {
        raisedAtHostWait = false;
        return c.sendQuery("S1", sql, "", socket, 1, deadline, &raisedAtHostWait, stop ? &raiseAtHostWait : nullptr,
                           &unanswered);
    };

    server.stopHost(0);
    raisedAtHostWait = true;
    EXPECT_EQ(client().sendQuery("S1", "SELECT 1", "", socket, 1, Deadline(), &raisedAtHostWait), 1);
    const Deadline passed(1);
    while (!passed.passed()) {
    }
    EXPECT_EQ(client().sendQuery("S1", "SELECT 1", "", socket, 1, passed), 1);

    server.holdConnects(0);
    int result = -1;
    EXPECT_EQ("Connecting to 127.0.0.2 stopped: the time limit passed\n",
              failureText([&] { result = send(client(), "SELECT 1", Deadline(100), false); }));
    EXPECT_EQ("Connecting to 127.0.0.2 stopped: the statement was canceled\n",
              failureText([&] { result = send(client(), "SELECT 1", Deadline(), true); }));
    EXPECT_EQ(result, -1);
    ASSERT_TRUE(unanswered.socket) << "the connect under way is handed back";
    EXPECT_TRUE(unanswered.until.limited());
    EXPECT_FALSE(unanswered.until.passed());
    unanswered.socket.reset();
    EXPECT_EQ(send(client(1), "SELECT 1", Deadline(3000), false), 1) << "its own limit came first";
    EXPECT_FALSE(unanswered.socket);
    EXPECT_FALSE(socket);

    // A statement larger than what the system buffers, to a host that reads
    // nothing.
    server.startHost(0);
    server.applyHostFault(0, "read-nothing");
    const std::string large = "SELECT '" + std::string(8u << 20, 'x') + "'";
    EXPECT_EQ("Sending to 127.0.0.2 stopped: the time limit passed\n",
              failureText([&] { result = send(client(), large, Deadline(300), false); }));
    EXPECT_EQ("Sending to 127.0.0.2 stopped: the statement was canceled\n",
              failureText([&] { result = send(client(), large, Deadline(), true); }));
    EXPECT_EQ(result, -1);
    EXPECT_FALSE(unanswered.socket);
    server.applyHostFault(0, "clear");
    EXPECT_EQ(send(client(), large, Deadline(), false), 0);
    ASSERT_TRUE(server.recorder().waitForCount(1, std::chrono::seconds(30)));
    EXPECT_EQ(lastRecord().sql.size(), large.size());
}

TEST_F(SocketClient, Ping)
{
    std::unique_ptr<TCPSocket> socket;
    ASSERT_EQ(client().sendPing("h:2048", socket), 0);
    ASSERT_TRUE(server.recorder().waitForCount(1, std::chrono::seconds(10)));
    PelloxTest::RequestRecord r = lastRecord();
    EXPECT_EQ(r.kind, "PING");
    EXPECT_EQ(r.sql, "d");
    EXPECT_EQ(r.sessionId, "");
    EXPECT_EQ(r.hosts, "h:2048");
    server.stopHost(0);
    EXPECT_EQ(client().sendPing("", socket), 1);
    EXPECT_FALSE(socket);
}
