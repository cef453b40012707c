// What a peer that holds connections without using them gets: closed after
// the idle time, and refused beyond the connection cap.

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

TEST(ConnectionLimits, IdleConnectionsAreClosed)
{
    ServerConfig config;
    config.idleTimeoutMs = 200;
    TestServer server(config);
    server.addHost("127.0.0.2");
    // One sends nothing, one stops inside the header, one inside the payload.
    const std::string request = [] {
        std::string payload = connectRequest().SerializeAsString();
        const std::uint32_t length = static_cast<std::uint32_t>(payload.size());
        const char header[12] = {0, 0, static_cast<char>(length >> 8), static_cast<char>(length), 0, 0, 0, 2};
        return std::string(header, 12) + payload;
    }();
    for (std::size_t sent : {std::size_t(0), std::size_t(5), request.size() - 3}) {
        SCOPED_TRACE(sent);
        int fd = connectTo(server.endpoint(0));
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::send(fd, request.data(), sent, MSG_NOSIGNAL), static_cast<ssize_t>(sent));
        Exchange e = readFrames(fd, std::chrono::seconds(20));
        EXPECT_TRUE(e.frames.empty());
        EXPECT_TRUE(e.closedEarly);
        EXPECT_FALSE(e.timedOut);
        ::close(fd);
    }
    EXPECT_TRUE(server.waitForOpenConnections(0, std::chrono::seconds(20)));
    // A request sent in time is answered as before.
    EXPECT_EQ(roundTrip(server.endpoint(0), connectRequest()).respond(0).status(), Respond_Status_SUCCESS);
}

TEST(ConnectionLimits, ConnectionsBeyondTheCapAreRefused)
{
    ServerConfig config;
    config.maxConnections = 2;
    TestServer server(config);
    server.addHost("127.0.0.2");
    // Two connections held open: the host accepts in order, so both count
    // by the time the third comes.
    int first = connectTo(server.endpoint(0));
    int second = connectTo(server.endpoint(0));
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    Exchange refused = roundTrip(server.endpoint(0), connectRequest());
    ASSERT_EQ(refused.frames.size(), 1u);
    EXPECT_TRUE(refused.endedWithLast);
    Respond r = refused.respond(0);
    EXPECT_EQ(r.status(), Respond_Status_FAILURE);
    EXPECT_EQ(r.error().errormessage(), "Too many connections: this server takes at most 2");
    EXPECT_EQ(server.recorder().count(), 0u);

    // Once one ends, the next is served.
    ::close(first);
    ASSERT_TRUE(server.waitForOpenConnections(1, std::chrono::seconds(20)));
    EXPECT_EQ(roundTrip(server.endpoint(0), connectRequest()).respond(0).status(), Respond_Status_SUCCESS);
    ::close(second);
}

} // namespace
