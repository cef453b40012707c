// Every fault the test server injects, seen from a frame-level client.

#include "server/TestClient.h"
#include "server/testserver/TestServer.h"

#include <gtest/gtest.h>

#include <cerrno>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace PelloxDataMessage;
using namespace ServerTest;
using PelloxTest::Faults;
using PelloxTest::ScriptedAnswer;
using PelloxTest::TestServer;
using Clock = std::chrono::steady_clock;

namespace {

// Switches faults on by name for one host and checks what a client then receives, frame by frame:
// how many frames, their flags, their bytes, and how the connection ends. The fixture gives each
// test a fresh server with a five-row table, and an undisturbed query on it yields four frames,
// the figure the tests return to when a fault is off or out of scope. A fault stays in force until
// it is switched off, cleared or scoped away, so steps within a test build on each other. Where no
// reply arrives to synchronise on, the tests wait on the server's recorder or its count of open
// connections.
const char kSelect[] = "SELECT id FROM t";

class Fault : public ::testing::Test {
protected:
    void SetUp() override
    {
        server.database().execute("CREATE TABLE t(id INTEGER); INSERT INTO t VALUES (1), (2), (3), (4), (5);");
        // Five rows in batches of two split into 2, 2 and 1.
        server.setBatchSize(2); // a description and three row frames
        server.addHost("127.0.0.2");
    }
    // Faults add up: setting one leaves the earlier ones in place. Setting the same name again
    // replaces its value.
    void fault(const std::string& name, const std::string& value = "") { server.applyHostFault(0, name, value); }
    // Each call opens a new connection and sends the same SELECT. Force is on by default, so a
    // busy fault limited to non-force requests does not touch a plain query().
    Exchange query(bool force = true, std::chrono::milliseconds timeout = std::chrono::seconds(20))
    {
        return roundTrip(server.endpoint(0), queryRequest(kSelect, force), timeout);
    }
    // Tells how the server says it handled the latest request, or gives an empty string if nothing
    // was recorded.
    std::string lastAnswer()
    {
        auto records = server.recorder().records();
        return records.empty() ? "" : records.back().answer;
    }

    TestServer server;
};

TEST_F(Fault, BusyToNonForceOnlyOrAlways)
{
    fault("busy", "nonforce");
    Exchange busy = query(false);
    ASSERT_EQ(busy.frames.size(), 1u);
    // The length 4 is passed because the second byte is zero and would otherwise end the string.
    // The bytes set field 1 to 0 and field 3 to 2, and nothing else.
    EXPECT_EQ(busy.frames[0].payload, std::string("\x08\x00\x18\x02", 4));
    EXPECT_EQ(busy.frames[0].flags, 2u);
    EXPECT_EQ(lastAnswer(), "busy");
    EXPECT_EQ(query(true).frames.size(), 4u);

    fault("busy", "always");
    EXPECT_EQ(query(true).respond(0).status(), Respond_Status_SERVER_BUSY);

    // Scoped to connects, the busy fault leaves queries alone.
    fault("on", "connect");
    // busy is still set to "always" here, so the four frames are due to the scope.
    EXPECT_EQ(query(true).frames.size(), 4u);
}

TEST_F(Fault, CloseRightAfterAccept)
{
    fault("close-after-accept");
    Exchange e = query();
    EXPECT_TRUE(e.frames.empty());
    EXPECT_TRUE(e.closedEarly);
    // No partial bytes: the connection ended without even the start of a header.
    EXPECT_EQ(e.partialBytes, 0u);
    EXPECT_EQ(server.recorder().count(), 0u); // the request was never read
}

TEST_F(Fault, CloseAfterAcceptScopedToOneRequestKind)
{
    // Scoped to queries: connects are answered, a query is read and its
    // connection closed unanswered.
    fault("close-after-accept");
    // With a scope, the server has to read the request to learn its kind before it can close. That
    // is why these requests are recorded as "closed", while the unscoped fault records nothing.
    fault("on", "query");
    EXPECT_EQ(roundTrip(server.endpoint(0), connectRequest()).respond(0).status(), Respond_Status_SUCCESS);
    Exchange closed = query();
    EXPECT_TRUE(closed.frames.empty());
    EXPECT_TRUE(closed.closedEarly);
    EXPECT_EQ(lastAnswer(), "closed");

    fault("on", "connect");
    EXPECT_TRUE(roundTrip(server.endpoint(0), connectRequest()).frames.empty());
    EXPECT_EQ(lastAnswer(), "closed");
    // The new scope replaced the old one, so queries are answered again.
    EXPECT_EQ(query().frames.size(), 4u);
}

TEST_F(Fault, AcceptAndNeverAnswer)
{
    fault("never-answer");
    int fd = connectTo(server.endpoint(0));
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(sendRequest(fd, queryRequest(kSelect)));
    // There is no reply to wait for, so the recorder shows when the request has been read. Without
    // this wait, lastAnswer() could run too early.
    ASSERT_TRUE(server.recorder().waitForCount(1, std::chrono::seconds(20)));
    EXPECT_EQ(lastAnswer(), "none");
    Exchange e = readFrames(fd, std::chrono::milliseconds(100)); // nothing comes
    EXPECT_TRUE(e.timedOut);
    EXPECT_EQ(e.partialBytes, 0u);
    // The server keeps the connection open although it will send nothing, which sets this fault
    // apart from a close.
    EXPECT_EQ(server.openConnections(), 1u);
    ::close(fd); // the client gives up: the connection ends on the server too
    EXPECT_TRUE(server.waitForOpenConnections(0, std::chrono::seconds(20)));
}

TEST_F(Fault, GarbageAndEmptyPayloads)
{
    fault("garbage");
    Exchange garbage = query();
    ASSERT_EQ(garbage.frames.size(), 1u);
    EXPECT_TRUE(garbage.frames[0].last());
    Respond r;
    // The partial parse does not ask for required fields, so its failure means that the bytes
    // themselves are malformed.
    EXPECT_FALSE(r.ParsePartialFromString(garbage.frames[0].payload));
    EXPECT_EQ(lastAnswer(), "garbage");

    // garbage is switched off first so that only the empty payload is in force.
    fault("garbage", "off");
    fault("empty-payload");
    Exchange empty = roundTrip(server.endpoint(0), connectRequest());
    ASSERT_EQ(empty.frames.size(), 1u);
    EXPECT_EQ(empty.frames[0].length, 0u);
    EXPECT_TRUE(empty.frames[0].last());
    // Zero bytes are well-formed but lack the required fields, so the full parse refuses them.
    EXPECT_FALSE(r.ParseFromString(empty.frames[0].payload));
}

TEST_F(Fault, DelayBeforeTheFirstFrameAndSilenceBetweenFrames)
{
    fault("delay", "60");
    auto start = Clock::now();
    Exchange e = query();
    // Only a lower bound is checked, so a slow machine cannot fail the test.
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(60));
    EXPECT_EQ(e.frames.size(), 4u);

    // The delay is removed so that the time measured next comes from the silences alone.
    fault("delay", "0");
    fault("silence", "30");
    start = Clock::now();
    e = query();
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(90)); // three silences between four frames
    EXPECT_EQ(e.frames.size(), 4u);
    EXPECT_TRUE(e.endedWithLast);
}

TEST_F(Fault, StallAfterKBatchesHoldsTheRestUntilTheClientCloses)
{
    fault("stall-after", "1");
    int fd = connectTo(server.endpoint(0));
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(sendRequest(fd, queryRequest(kSelect)));
    // The read has to run into its timeout, since the server neither sends more nor closes. One
    // second is therefore both the cost of this step and the time allowed for the two frames to
    // arrive.
    Exchange e = readFrames(fd, std::chrono::seconds(1)); // the description and one batch, then nothing
    EXPECT_TRUE(e.timedOut);
    ASSERT_EQ(e.frames.size(), 2u);
    // Flags 0 means the frame is not marked as the last, so the client can tell that the result is
    // incomplete.
    EXPECT_EQ(e.frames[1].flags, 0u);
    EXPECT_EQ(e.respond(1).rows().size(), 2);
    ::close(fd);
    EXPECT_TRUE(server.waitForOpenConnections(0, std::chrono::seconds(20)));

    // A negative count switches the stall off; 0 would be a valid number of batches, as
    // error-after shows below.
    fault("stall-after", "-1");
    EXPECT_EQ(query().frames.size(), 4u);
}

TEST_F(Fault, ErrorAfterKBatches)
{
    // The value is the number of batches, a colon and the error text. One batch gives three
    // frames: the description, two rows, then the failure, which alone carries the last-frame
    // flag.
    fault("error-after", "1:Disk full");
    Exchange e = query();
    ASSERT_EQ(e.frames.size(), 3u);
    EXPECT_EQ(e.frames[0].flags, 0u);
    EXPECT_EQ(e.frames[1].flags, 0u);
    EXPECT_EQ(e.frames[2].flags, 2u);
    EXPECT_EQ(e.respond(1).rows().size(), 2);
    Respond failure = e.respond(2);
    EXPECT_EQ(failure.type(), Respond_RespontType_STATUS);
    EXPECT_EQ(failure.status(), Respond_Status_FAILURE);
    EXPECT_EQ(failure.error().errormessage(), "Disk full");

    // Without a text the earlier one is kept, so "Disk full" is expected again. Zero batches puts
    // the failure right after the description.
    fault("error-after", "0");
    e = query();
    ASSERT_EQ(e.frames.size(), 2u);
    EXPECT_EQ(e.respond(1).error().errormessage(), "Disk full");
}

TEST_F(Fault, CloseInMidFrame)
{
    // The value names a frame, counted from 0, and the part in which the connection is cut. In the
    // header the cut falls after 6 of the 12 bytes.
    fault("cut", "0:header");
    Exchange header = query();
    EXPECT_TRUE(header.frames.empty());
    EXPECT_TRUE(header.closedEarly);
    EXPECT_EQ(header.partialBytes, 6u);

    fault("cut", "2:payload");
    Exchange payload = query();
    ASSERT_EQ(payload.frames.size(), 2u);
    EXPECT_TRUE(payload.closedEarly);
    // Two whole frames arrive, then the third one's 12-byte header and at least one byte of its
    // payload.
    EXPECT_GT(payload.partialBytes, 12u);
}

TEST_F(Fault, WrongSerialNumberUnsupportedTypeAndMissingNumber)
{
    fault("serial", "2");
    EXPECT_EQ(query().respond(0).serialno(), 2);
    fault("serial", "none");
    EXPECT_FALSE(query().respond(0).has_serialno());
    // Removes the serial fault, so the next checks see only the type fault.
    fault("clear");

    fault("bad-type");
    // Only the description is falsified. The column is announced as DATE, or as the type given in
    // the value, while the row frames keep their integer values.
    Exchange e = query();
    EXPECT_EQ(e.respond(0).metadata().columnmetadata(0).type(), DATE);
    EXPECT_EQ(e.respond(1).rows().column(0).value32_size(), 2); // the rows are still INTEGER
    fault("bad-type", "DECIMAL");
    EXPECT_EQ(query().respond(0).metadata().columnmetadata(0).type(), DECIMAL);
    fault("clear");

    fault("missing-number");
    e = query();
    ASSERT_EQ(e.frames.size(), 4u);
    Respond r;
    // The full parse fails on the missing required number, and the partial parse accepts the same
    // bytes. Both are needed to show that the field is absent and the payload otherwise readable.
    EXPECT_FALSE(r.ParseFromString(e.frames[1].payload));
    ASSERT_TRUE(r.ParsePartialFromString(e.frames[1].payload));
    EXPECT_FALSE(r.rows().column(0).has_number());
    // Index 1 is the second row, with id 2, so the values are untouched.
    EXPECT_EQ(r.rows().column(0).value32(1), 2);
}

TEST_F(Fault, UnpackedArraysCarryTheSameValues)
{
    // The rows mix negative numbers, NULLs and 1099511627776, which is 2 to the power 40 and needs
    // more than 32 bits. Both rows fit one batch, hence two frames.
    server.database().execute("CREATE TABLE n(i INTEGER, b BIGINT, r REAL, d DOUBLE);"
                              "INSERT INTO n VALUES (-7, 1099511627776, 0.5, NULL), (NULL, -2, NULL, 2.75);");
    auto run = [&] { return roundTrip(server.endpoint(0), queryRequest("SELECT * FROM n")); };
    Exchange packed = run();
    fault("unpacked");
    Exchange unpacked = run();
    ASSERT_EQ(unpacked.frames.size(), 2u);
    EXPECT_NE(unpacked.frames[1].payload, packed.frames[1].payload);
    // -7 as one unpacked value32 record: key 0x18, then a ten-byte varint.
    const std::string minusSeven("\x18\xf9\xff\xff\xff\xff\xff\xff\xff\xff\x01", 11);
    EXPECT_NE(unpacked.frames[1].payload.find(minusSeven), std::string::npos);
    // A packed array is written under key 0x1a with one length for the whole array, so the
    // sequence for a single value under key 0x18 does not occur in it.
    EXPECT_EQ(packed.frames[1].payload.find(minusSeven), std::string::npos);
    Respond p = packed.respond(1), u = unpacked.respond(1);
    // The parser accepts both encodings, and writing the parsed messages out again uses the same
    // form for both. Equal bytes here mean equal content.
    EXPECT_EQ(u.rows().column(0).SerializeAsString(), p.rows().column(0).SerializeAsString());
    EXPECT_EQ(u.SerializeAsString(), p.SerializeAsString());
    EXPECT_EQ(decodeResult(unpacked).rows, decodeResult(packed).rows);
    EXPECT_EQ(decodeResult(unpacked).rows,
              (std::vector<std::vector<std::string>>{{"-7", "1099511627776", "0.5", "NULL"},
                                                     {"NULL", "-2", "NULL", "2.75"}}));
}

TEST_F(Fault, OversizedFrame)
{
    // The value is the frame length and the index of the frame to pad. Frame 1 is the first row
    // frame; the description before it stays under 100 bytes.
    fault("oversize", "3000000:1");
    Exchange e = query();
    ASSERT_EQ(e.frames.size(), 4u);
    EXPECT_EQ(e.frames[1].length, 3000000u);
    EXPECT_EQ(e.respond(1).rows().size(), 2); // the padding is a field the reader skips
    EXPECT_LT(e.frames[0].length, 100u);
}

TEST_F(Fault, StopAndRestartAHostListenerOnTheSamePort)
{
    const std::string endpoint = server.endpoint(0);
    // An open connection outlives the stop of the listener.
    fault("never-answer");
    int open = connectTo(endpoint);
    ASSERT_GE(open, 0);
    ASSERT_TRUE(sendRequest(open, queryRequest(kSelect)));
    // The request must have been taken up under never-answer before the fault is cleared;
    // otherwise it could be answered and its connection would no longer be waiting.
    ASSERT_TRUE(server.recorder().waitForCount(1, std::chrono::seconds(20)));
    fault("clear");

    server.stopHost(0);
    EXPECT_FALSE(server.hostListening(0));
    EXPECT_EQ(connectTo(endpoint), -1);
    // Stopping a host closes its listener only; the waiting connection is still counted.
    EXPECT_EQ(server.openConnections(), 1u);

    server.startHost(0);
    EXPECT_TRUE(server.hostListening(0));
    // The port was chosen when the host was added and must stay the same, so that clients holding
    // the old address can come back.
    EXPECT_EQ(server.endpoint(0), endpoint);
    EXPECT_EQ(query().frames.size(), 4u);
    ::close(open);
}

// A host that holds connects drops new connection requests: a connect is
// neither accepted nor refused, and stays pending; once the host listens
// again connects are served on the same port.
TEST_F(Fault, AHostHoldingConnectsLeavesThemPending)
{
    const std::string endpoint = server.endpoint(0);
    server.holdConnects(0);
    EXPECT_FALSE(server.hostListening(0));
    const std::size_t colon = endpoint.find(':');
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(std::stoi(endpoint.substr(colon + 1))));
    ::inet_pton(AF_INET, endpoint.substr(0, colon).c_str(), &addr.sin_addr);
    // Non-blocking, so that connect returns at once with EINPROGRESS instead of waiting for a
    // handshake that does not complete.
    const int pending = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    ASSERT_GE(pending, 0);
    EXPECT_EQ(::connect(pending, reinterpret_cast<sockaddr*>(&addr), sizeof addr), -1);
    EXPECT_EQ(errno, EINPROGRESS);
    tcp_info info{};
    socklen_t size = sizeof info;
    ASSERT_EQ(::getsockopt(pending, IPPROTO_TCP, TCP_INFO, &info, &size), 0);
    // The socket has sent its SYN and is still waiting for an answer. Had the host refused, the
    // state would no longer be SYN_SENT.
    EXPECT_EQ(info.tcpi_state, TCP_SYN_SENT);
    ::close(pending);

    server.startHost(0);
    EXPECT_TRUE(server.hostListening(0));
    EXPECT_EQ(server.endpoint(0), endpoint);
    EXPECT_EQ(query().frames.size(), 4u);
}

TEST_F(Fault, StatementFaultsApplyToThatStatementOnly)
{
    Faults statement;
    statement.errorAfterBatches = 1;
    statement.errorText = "Statement fault";
    // The database still runs the statement, but the faults apply only when the statement text
    // matches.
    server.addScriptedAnswer(ScriptedAnswer::database(kSelect).withFaults(statement));
    EXPECT_EQ(query().respond(2).error().errormessage(), "Statement fault");
    Exchange other = roundTrip(server.endpoint(0), queryRequest("SELECT id FROM t WHERE id > 1"));
    // Ids 2 to 5 are four rows, so two batches follow the description. The error after one batch
    // does not appear, although both statements go to the same host.
    EXPECT_EQ(other.frames.size(), 3u);
    EXPECT_EQ(decodeResult(other).rows.size(), 4u);
}

TEST_F(Fault, ClientsThatCloseEarlyEndOnlyTheirConnection)
{
    // Two million rows make the reply far too large for the socket buffers, so the server is still
    // writing when the client closes.
    server.addScriptedAnswer(ScriptedAnswer::synthetic("SELECT many", "BIGINT, VARCHAR(200)", 2000000));
    for (int i = 0; i < 3; ++i) {
        int fd = connectTo(server.endpoint(0));
        ASSERT_GE(fd, 0);
        ASSERT_TRUE(sendRequest(fd, queryRequest("SELECT many")));
        char header[12];
        // Waiting for one whole header makes sure that the reply has begun before the connection
        // is dropped.
        ASSERT_EQ(::recv(fd, header, sizeof header, MSG_WAITALL), 12);
        if (i == 1) {
            linger reset{1, 0}; // close with RST: ECONNRESET on the server
            ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
        }
        ::close(fd); // EPIPE or ECONNRESET while the server writes
    }
    EXPECT_TRUE(server.waitForOpenConnections(0, std::chrono::seconds(20)));
    // The server still gives a full answer after the dropped connections, so a failed write ended
    // neither the process nor the host.
    EXPECT_EQ(query().frames.size(), 4u);
}

TEST_F(Fault, StopEndsWaitingConnectionsAtOnce)
{
    // 3600000 ms is one hour, so the test can finish in time only if stop() interrupts the delay.
    fault("delay", "3600000");
    int delayed = connectTo(server.endpoint(0));
    ASSERT_TRUE(sendRequest(delayed, queryRequest(kSelect)));
    fault("delay", "0");
    fault("never-answer");
    int silent = connectTo(server.endpoint(0));
    ASSERT_TRUE(sendRequest(silent, queryRequest(kSelect)));
    // Both requests must have been recorded before the stop, so that it meets one delayed and one
    // silent connection.
    ASSERT_TRUE(server.recorder().waitForCount(2, std::chrono::seconds(20)));
    EXPECT_EQ(server.openConnections(), 2u);
    server.stop(); // returns: the delay and the idle wait end with the stop
    // Checked without a wait: stop() returns only after the connections have ended.
    EXPECT_EQ(server.openConnections(), 0u);
    EXPECT_EQ(connectTo(server.endpoint(0)), -1);
    ::close(delayed);
    ::close(silent);
}

} // namespace
