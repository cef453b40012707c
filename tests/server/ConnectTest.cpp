// Connect exchanges: log-in checks, the session-id rules and the reply frame.

#include "server/TestClient.h"
#include "server/testserver/TestServer.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

using namespace PelloxDataMessage;
using namespace ServerTest;
using PelloxTest::ServerConfig;
using PelloxTest::TestServer;

namespace {

TEST(Connect, AcceptedWithOneFrameCarryingSessionAndVersion)
{
    TestServer server;
    server.addHost("127.0.0.2");
    Exchange e = roundTrip(server.endpoint(0), connectRequest("1"));
    ASSERT_EQ(e.frames.size(), 1u);
    EXPECT_TRUE(e.endedWithLast);
    EXPECT_EQ(e.frames[0].flags, 2u);
    Respond r = e.respond(0);
    EXPECT_EQ(r.type(), Respond_RespontType_CONNECTED);
    EXPECT_EQ(r.status(), Respond_Status_SUCCESS);
    EXPECT_EQ(r.sessionid(), "S1");
    // This text is 26 characters long and takes 28 bytes with its key and length. Session id S1
    // takes 4, type and status 2 each, which gives the 36 bytes expected below.
    EXPECT_EQ(r.serverversion(), "PelloxServer 3.4.0 - rev 1");
    // The reply is exactly the golden connect reply.
    EXPECT_EQ(e.frames[0].payload.size(), 36u);
}

struct RefusalCase {
    const char* name;
    const char* instance;
    const char* user;
    const char* password;
    const char* text;
};

TEST(Connect, RefusedWithATextForWrongInstanceUserOrPassword)
{
    // Each row spoils one of instance, user and password and leaves the others at "pellox". A
    // wrong user and a wrong password get the same wording, which names only the user that was
    // sent.
    const RefusalCase cases[] = {
        {"instance", "other", "pellox", "pellox", "Unknown instance 'other'"},
        {"user", "pellox", "bob", "pellox", "Login failed for user 'bob'"},
        {"password", "pellox", "pellox", "wrong", "Login failed for user 'pellox'"},
        {"empty password", "pellox", "pellox", "", "Login failed for user 'pellox'"},
    };
    TestServer server;
    server.addHost("127.0.0.2");
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        Exchange e = roundTrip(server.endpoint(0), connectRequest("1", c.instance, c.user, c.password));
        ASSERT_EQ(e.frames.size(), 1u);
        EXPECT_TRUE(e.endedWithLast);
        Respond r = e.respond(0);
        EXPECT_EQ(r.status(), Respond_Status_FAILURE);
        EXPECT_TRUE(r.has_error());
        EXPECT_EQ(r.error().errormessage(), c.text);
        EXPECT_FALSE(r.has_sessionid());
    }
    // The refused requests sent session id "1", which opens a session when the log-in succeeds. An
    // empty list therefore shows that a refusal creates none.
    EXPECT_TRUE(server.sessions().sessionIds().empty());
}

TEST(Connect, ConfiguredCredentialsVersionAndRefuseLoginFault)
{
    ServerConfig config;
    config.instanceName = "db1";
    config.userName = "u";
    config.password = "p";
    config.serverVersion = "PelloxServer 3.2.9 - rev 7";
    TestServer server(config);
    server.addHost("127.0.0.2");
    Respond ok = roundTrip(server.endpoint(0), connectRequest("1", "db1", "u", "p")).respond(0);
    EXPECT_EQ(ok.status(), Respond_Status_SUCCESS);
    EXPECT_EQ(ok.serverversion(), "PelloxServer 3.2.9 - rev 7");

    // The credentials sent next are still the right ones, so the failure comes from the fault
    // alone, and its value becomes the error text.
    server.applyHostFault(0, "refuse-login", "Maintenance window");
    Respond refused = roundTrip(server.endpoint(0), connectRequest("1", "db1", "u", "p")).respond(0);
    EXPECT_EQ(refused.status(), Respond_Status_FAILURE);
    EXPECT_EQ(refused.error().errormessage(), "Maintenance window");

    // Faults scoped to queries leave connects alone.
    server.applyHostFault(0, "on", "query");
    // refuse-login has not been cleared, so this success rests on the scope alone.
    EXPECT_EQ(roundTrip(server.endpoint(0), connectRequest("1", "db1", "u", "p")).respond(0).status(),
              Respond_Status_SUCCESS);
}

TEST(Connect, SessionIdRules)
{
    TestServer server;
    server.addHost("127.0.0.2");
    // Opens a new connection for each call, so whatever carries over between calls is kept by the
    // server. A refused connect would yield an empty id.
    auto sessionOf = [&](const std::string& sent) {
        return roundTrip(server.endpoint(0), connectRequest(sent)).respond(0).sessionid();
    };
    EXPECT_EQ(sessionOf("1"), "S1");   // "1" opens a new session
    EXPECT_EQ(sessionOf("1"), "S2");
    EXPECT_EQ(sessionOf("S1"), "S1");  // a known id joins it
    EXPECT_EQ(sessionOf("S77"), "S77"); // an unknown id is adopted (reconnect after a restart)
    // An empty id opens a new session just as "1" does. The number is S3, not S78: adopting S77
    // did not move the counter.
    EXPECT_EQ(sessionOf(""), "S3");
    EXPECT_TRUE(server.sessions().known("S77"));

    ServerConfig strict;
    strict.acceptUnknownSessions = false;
    // The configuration is replaced while the server runs. Known sessions survive that, as joining
    // S2 below shows, while an id not seen before is now refused instead of adopted.
    server.setConfig(strict);
    Respond r = roundTrip(server.endpoint(0), connectRequest("S99")).respond(0);
    EXPECT_EQ(r.status(), Respond_Status_FAILURE);
    EXPECT_EQ(r.error().errormessage(), "Unknown session id 'S99'");
    EXPECT_EQ(sessionOf("S2"), "S2");
}

TEST(Connect, InvalidAndUnsupportedRequestsGetAFailure)
{
    TestServer server;
    server.addHost("127.0.0.2");

    Request slave;
    slave.set_type(Request_RequestType_EXTERNAL_DATASOURCE_QUERY);
    slave.set_sessionid("S1");
    Respond r = roundTrip(server.endpoint(0), slave).respond(0);
    EXPECT_EQ(r.status(), Respond_Status_FAILURE);
    EXPECT_EQ(r.error().errormessage(), "Unsupported request type EXTERNAL_DATASOURCE_QUERY");

    // Type and session id are set, so the request parses and gets as far as the missing log-in
    // data.
    Request noLogin;
    noLogin.set_type(Request_RequestType_CONNECT);
    noLogin.set_sessionid("1");
    EXPECT_EQ(roundTrip(server.endpoint(0), noLogin).respond(0).error().errormessage(),
              "Connect request without log-in data");

    // A payload that is no Request.
    int fd = connectTo(server.endpoint(0));
    ASSERT_GE(fd, 0);
    // The header is twelve bytes: the length 2 in big-endian order, flags 2, then four zero bytes.
    const char frame[] = {0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 0, 0x08, 0x01}; // type only, no sessionId
    ASSERT_EQ(::send(fd, frame, sizeof frame, MSG_NOSIGNAL), static_cast<ssize_t>(sizeof frame));
    Exchange e = readFrames(fd, std::chrono::seconds(20));
    ::close(fd);
    EXPECT_EQ(e.respond(0).error().errormessage(), "Invalid request");
    // The two round trips above were recorded first, so the unparsable request is the third
    // record, at index 2.
    ASSERT_TRUE(server.recorder().waitForCount(3, std::chrono::seconds(20)));
    EXPECT_EQ(server.recorder().records()[2].kind, "INVALID");
}

} // namespace
