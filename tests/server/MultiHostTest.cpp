// Several hosts on 127.0.0.2-127.0.0.4 sharing one session table and one
// database, and the record of every request (in memory and as JSON lines).

#include "server/TestClient.h"
#include "server/testserver/TestServer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <unistd.h>

using namespace PelloxDataMessage;
using namespace ServerTest;
using PelloxTest::RequestRecord;
using PelloxTest::TestServer;

namespace {

// Runs one TestServer that listens on three loopback addresses and checks what the hosts share and
// what they keep apart. A request goes to one host's endpoint through roundTrip, and the test then
// checks the decoded answer, the recorder's list or the JSON file. Session ids and tables created
// through one host must be visible through the others, while an injected fault must stay on its
// own host. Records are read only after waitForCount has seen the expected number of requests. The
// last test needs no server and passes a hand-made record straight to toJson.
class MultiHost : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* address : {"127.0.0.2", "127.0.0.3", "127.0.0.4"}) {
            server.addHost(address);
        }
    }
    TestServer server;
};

TEST_F(MultiHost, HostsListenOnTheirOwnAddressesWithAssignedPorts)
{
    ASSERT_EQ(server.hostCount(), 3u);
    std::string expected;
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NE(server.port(i), 0);
        EXPECT_EQ(server.endpoint(i), "127.0.0." + std::to_string(i + 2) + ":" + std::to_string(server.port(i)));
        // Builds the list by hand with ";" between the endpoints and none in front of the first,
        // which is the separator hostList() uses when it gets no argument.
        expected += (i ? ";" : "") + server.endpoint(i);
    }
    EXPECT_EQ(server.hostList(), expected);
    EXPECT_EQ(server.hostList(","), server.endpoint(0) + "," + server.endpoint(1) + "," + server.endpoint(2));
    // The same port on another loopback address is another host.
    EXPECT_EQ(connectTo("127.0.0.5:" + std::to_string(server.port(0))), -1);
}

TEST_F(MultiHost, OneSessionAcrossHostsAndOneDatabase)
{
    // A pool connects host after host, passing on the id the previous one gave.
    std::string session = "1";
    // The first host is sent "1" and answers "S1"; the second and third are sent "S1" and must
    // give it back. A host with a session table of its own would hand out an id the others do not
    // know.
    for (std::size_t i = 0; i < 3; ++i) {
        Respond r = roundTrip(server.endpoint(i), connectRequest(session)).respond(0);
        ASSERT_EQ(r.status(), Respond_Status_SUCCESS);
        session = r.sessionid();
    }
    EXPECT_EQ(session, "S1");
    EXPECT_EQ(server.sessions().sessionIds(), std::vector<std::string>{"S1"});

    const std::string hosts = server.hostList();
    // The second argument of queryRequest chooses the request mode: true is recorded as "Force"
    // and false as "NonForce", as records 3 and 4 show below.
    EXPECT_EQ(roundTrip(server.endpoint(0), queryRequest("CREATE TABLE shared(x VARCHAR(10))", true, session, hosts))
                  .respond(0)
                  .status(),
              Respond_Status_SUCCESS);
    // The answer is not looked at here; the SELECT through the third host fails the test if the
    // row did not arrive.
    roundTrip(server.endpoint(1), queryRequest("INSERT INTO shared VALUES ('from 3')", false, session, hosts));
    EXPECT_EQ(decodeResult(roundTrip(server.endpoint(2), queryRequest("SELECT x FROM shared", true, session, hosts)))
                  .rows,
              (std::vector<std::vector<std::string>>{{"from 3"}}));

    // What each host received, in order.
    ASSERT_TRUE(server.recorder().waitForCount(6, std::chrono::seconds(20)));
    std::vector<RequestRecord> records = server.recorder().records();
    // Three connects and three queries make six. The exact count also catches a request recorded
    // twice, and the assertion must stop the test before records[5] is read.
    ASSERT_EQ(records.size(), 6u);
    // sessionId is the id the client sent, answerSessionId the one the server gave back, so the
    // two differ only in the first record.
    const char* sentIds[] = {"1", "S1", "S1"};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(records[i].kind, "CONNECT");
        EXPECT_EQ(records[i].hostIndex, i);
        EXPECT_EQ(records[i].host, server.endpoint(i));
        EXPECT_EQ(records[i].sessionId, sentIds[i]);
        EXPECT_EQ(records[i].answerSessionId, "S1");
        EXPECT_FALSE(records[i].hasHosts);
        EXPECT_EQ(records[i].instanceName, "pellox");
        EXPECT_EQ(records[i].userName, "pellox");
        EXPECT_EQ(records[i].password, "pellox");
        EXPECT_EQ(records[i].driverVersion, "ODBC version: 3.8.0.0");
        EXPECT_EQ(records[i].answer, "connected");
    }
    EXPECT_EQ(records[3].kind, "QUERY");
    EXPECT_EQ(records[3].sql, "CREATE TABLE shared(x VARCHAR(10))");
    EXPECT_EQ(records[3].requestMode, "Force");
    EXPECT_EQ(records[3].answer, "no-result");
    EXPECT_EQ(records[4].requestMode, "NonForce");
    EXPECT_EQ(records[4].hostIndex, 1u);
    EXPECT_TRUE(records[5].hasHosts);
    EXPECT_EQ(records[5].hosts, hosts);
    EXPECT_EQ(records[5].sessionId, "S1");
    EXPECT_EQ(records[5].answer, "result");
    // One sequence runs across all hosts without gaps. Times are only required not to go
    // backwards, since two requests can fall on the same clock tick.
    for (std::size_t i = 1; i < records.size(); ++i) {
        EXPECT_EQ(records[i].sequence, records[i - 1].sequence + 1);
        EXPECT_GE(records[i].time, records[i - 1].time);
    }
}

TEST_F(MultiHost, FaultsArePerHost)
{
    server.applyHostFault(1, "busy", "always");
    server.applyHostFault(2, "refuse-login", "Host 3 is down");
    EXPECT_EQ(roundTrip(server.endpoint(0), queryRequest("SELECT 1")).respond(0).type(),
              Respond_RespontType_RESULT_METADATA);
    EXPECT_EQ(roundTrip(server.endpoint(1), queryRequest("SELECT 1")).respond(0).status(),
              Respond_Status_SERVER_BUSY);
    EXPECT_EQ(roundTrip(server.endpoint(2), connectRequest()).respond(0).error().errormessage(), "Host 3 is down");
    // The same connect request that host 2 refuses succeeds on host 0, so the refusal comes from
    // the host's fault and not from the request or the shared session table.
    EXPECT_EQ(roundTrip(server.endpoint(0), connectRequest()).respond(0).status(), Respond_Status_SUCCESS);
}

TEST_F(MultiHost, RecordFileHoldsOneJsonLinePerRequestWithoutPasswords)
{
    // mkstemp writes the generated name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char path[] = "/tmp/pellox-records-XXXXXX";
    int fd = ::mkstemp(path);
    ASSERT_GE(fd, 0);
    ::close(fd);
    server.recorder().setFile(path);
    roundTrip(server.endpoint(0), connectRequest("1", "pellox", "pellox", "pellox"));
    roundTrip(server.endpoint(1), queryRequest("SELECT 'a\"b\\c' AS q", false, "S1", "h1;h2"));
    roundTrip(server.endpoint(2), connectRequest("S1", "pellox", "intruder", "s3cret"));
    // The file is read only after the third request has been recorded, otherwise its last lines
    // could still be absent.
    ASSERT_TRUE(server.recorder().waitForCount(3, std::chrono::seconds(20)));

    std::ifstream file(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) {
        lines.push_back(line);
    }
    // The lines are in memory by now, and the ASSERT below would leave the test on failure, so the
    // file is deleted before it.
    std::remove(path);
    ASSERT_EQ(lines.size(), 3u);
    auto has = [](const std::string& line, const std::string& part) {
        return line.find(part) != std::string::npos;
    };
    EXPECT_TRUE(has(lines[0], "\"seq\":1,"));
    EXPECT_TRUE(has(lines[0], "\"kind\":\"CONNECT\""));
    EXPECT_TRUE(has(lines[0], "\"host\":\"" + server.endpoint(0) + "\""));
    EXPECT_TRUE(has(lines[0], "\"sessionId\":\"1\""));
    EXPECT_TRUE(has(lines[0], "\"answer\":\"connected\""));
    EXPECT_TRUE(has(lines[0], "\"answerSessionId\":\"S1\""));
    EXPECT_TRUE(has(lines[0], "\"driverVersion\":\"ODBC version: 3.8.0.0\""));
    EXPECT_TRUE(has(lines[0], "\"time\":\""));
    EXPECT_TRUE(has(lines[1], "\"hostIndex\":1,"));
    // The statement holds a\"b\\c only in C++ spelling; its real text is a"b\c. JSON puts a
    // backslash before the quote and the backslash, and this literal escapes each of those
    // characters once more.
    EXPECT_TRUE(has(lines[1], "\"sql\":\"SELECT 'a\\\"b\\\\c' AS q\""));
    EXPECT_TRUE(has(lines[1], "\"requestMode\":\"NonForce\""));
    EXPECT_TRUE(has(lines[1], "\"hosts\":\"h1;h2\""));
    EXPECT_TRUE(has(lines[2], "\"answer\":\"refused\""));
    EXPECT_TRUE(has(lines[2], "\"errorText\":\"Login failed for user 'intruder'\""));
    // Neither the password's value nor a key of that name may appear, not even for the refused
    // login, whose user name is written in errorText.
    for (const std::string& line : lines) {
        EXPECT_FALSE(has(line, "s3cret"));
        EXPECT_FALSE(has(line, "password"));
        EXPECT_EQ(line.front(), '{');
        EXPECT_EQ(line.back(), '}');
    }
}

TEST(RequestRecorder, JsonEscapesControlCharactersAndInvalidUtf8)
{
    RequestRecord r;
    r.kind = "QUERY";
    r.sql = std::string("a\tb\x01 Zürich \xff end");
    r.answer = "error";
    std::string json = PelloxTest::RequestRecorder::toJson(r);
    EXPECT_NE(json.find("\"sql\":\"a\\u0009b\\u0001 Zürich \\ufffd end\""), std::string::npos) << json;
}

} // namespace
