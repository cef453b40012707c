// PelloxProtobufResultSet: the responses of a statement in order, up to the
// frame flagged last, over streams opened against the test server; failures
// of partial frames, empty payloads and early closes; the close flag.

#include "FailureText.h"
#include "RawPeer.h"
#include "client/HostPool.h"
#include "client/PelloxProtobufResultSet.h"
#include "client/QXSocketClient.h"
#include "server/testserver/TestServer.h"

#include <gtest/gtest.h>

#include <sys/socket.h>

#include <chrono>
#include <future>
#include <set>
#include <thread>

using namespace PelloxData;
using namespace ClientTest;
using PelloxDataMessage::Respond;
using PelloxTest::TestServer;

namespace {

const char kSelect[] = "SELECT id FROM t";
// The index of an address here is also the host number given to the server, as used by open() and
// server.port().
const char* const kAddresses[] = {"127.0.0.2", "127.0.0.3"};

// Runs a test server with two hosts and a small table. Tests open streams through the real client,
// or connect to a raw peer with openRaw when they need exact bytes, and then drain the result set.
class ResultSet : public ::testing::Test {
protected:
    void SetUp() override
    {
        server.database().execute("CREATE TABLE t(id INTEGER); INSERT INTO t VALUES (1), (2), (3), (4), (5);"
                                  "CREATE TABLE empty(id INTEGER);");
        // Five rows in batches of two make frames of 2, 2 and 1 rows. With the description in
        // front, a full select has serial numbers 1 to 4.
        server.setBatchSize(2); // a description and three row frames
        for (const char* address : kAddresses) {
            server.addHost(address);
        }
    }
    // Sends the statement to a host and adds its stream, as a dispatch does.
    void open(PelloxProtobufResultSet& results, const std::string& sql, std::size_t host = 0)
    {
        QXSocketClient client(kAddresses[host], server.port(host), 5);
        std::unique_ptr<TCPSocket> socket;
        ASSERT_EQ(client.sendQuery("S1", sql, "", socket, QXSocketClient::PRIORITY_FORCE), 0);
        auto first = std::make_unique<Respond>();
        bool last = false;
        // Takes the first response off the socket, so the result set receives it ready parsed and
        // reads the socket only for what follows. The last flag has to travel with it: when it is
        // set, no further frame will come.
        ASSERT_EQ(verifyQueryFirstMessage(*socket, *first, last), 0);
        results.addTcpSocketResults(std::move(socket), std::move(first), last);
    }
    // The serial numbers of every response up to the end, and the last flags.
    std::vector<std::pair<int, bool>> readAll(PelloxProtobufResultSet& results)
    {
        // Stops at the null response that marks the end of the streams. The pair is recorded after
        // each call, so its flag belongs to that very response.
        std::vector<std::pair<int, bool>> seen;
        bool last = false;
        while (auto response = results.getNextMsg(last, closeFlag)) {
            seen.emplace_back(response->serialno(), last);
        }
        return seen;
    }

    TestServer server;
    std::atomic<bool> closeFlag{false};
};

using Seen = std::vector<std::pair<int, bool>>;

// Adds a stream connected to the raw peer, whose first response (not the
// last) is already in; returns the peer's end of the connection.
int openRaw(PelloxProtobufResultSet& results, RawPeer& peer)
{
    // The connection completes in the listening socket's backlog, so connect can return before
    // accept is called on the same thread. The first response is made here and never crosses the
    // wire; its serial number is left at the default 0, which is why lists from a raw peer begin
    // with 0.
    auto socket = std::make_unique<TCPSocket>();
    socket->connect(peer.address(), peer.port(), 5);
    auto first = std::make_unique<Respond>();
    first->set_type(Respond::RESULT_METADATA);
    results.addTcpSocketResults(std::move(socket), std::move(first), false);
    return peer.accept();
}

} // namespace

TEST_F(ResultSet, WithoutStreamsThereIsNothing)
{
    PelloxProtobufResultSet results;
    bool last = false;
    EXPECT_EQ(results.getNextMsg(last, closeFlag), nullptr);
    EXPECT_FALSE(last);
}

TEST_F(ResultSet, FirstResponseThenFramesUpToTheLast)
{
    PelloxProtobufResultSet results;
    open(results, kSelect);
    EXPECT_EQ(readAll(results), (Seen{{1, false}, {2, false}, {3, false}, {4, true}}));
    // The position moves past a stream once its last frame has been handed out, so it is 1 after
    // the single stream. Where a stream breaks off, it stays at 0.
    EXPECT_EQ(results.readPosition(), 1);
    bool last = false;
    // Asking again after the end gives null once more instead of waiting on the socket.
    EXPECT_EQ(results.getNextMsg(last, closeFlag), nullptr);
}

TEST_F(ResultSet, FirstResponseThatIsAlsoTheLast)
{
    PelloxProtobufResultSet results;
    // Without rows the description is the whole answer and carries the last flag itself. The
    // stream counts as finished although the result set read nothing from its socket.
    open(results, "SELECT id FROM empty");
    bool last = false;
    auto first = results.getNextMsg(last, closeFlag);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->type(), Respond::RESULT_METADATA);
    EXPECT_TRUE(last);
    EXPECT_EQ(results.readPosition(), 1);
    EXPECT_EQ(results.getNextMsg(last, closeFlag), nullptr);
}

TEST_F(ResultSet, StreamsAreReadOneAfterTheOther)
{
    PelloxProtobufResultSet results;
    open(results, kSelect, 0);
    // Rows 4 and 5 fit in one batch, so this stream has two frames. Serial numbers start again at
    // 1, and the last flag appears at the end of each stream, not just at the end of the result.
    open(results, "SELECT id FROM t WHERE id > 3", 1);
    EXPECT_EQ(results.streamCount(), 2u);
    EXPECT_EQ(readAll(results), (Seen{{1, false}, {2, false}, {3, false}, {4, true}, {1, false}, {2, true}}));
}

TEST_F(ResultSet, FramesLargerThanTheBufferAreRead)
{
    // The fault is set before the stream opens. Serial numbers and flags must come out just as
    // they do without it.
    server.applyHostFault(0, "oversize", "3000000:2");
    PelloxProtobufResultSet results;
    open(results, kSelect);
    EXPECT_EQ(readAll(results), (Seen{{1, false}, {2, false}, {3, false}, {4, true}}));
}

TEST_F(ResultSet, FramesSentTogetherAroundALargeOneAreReadInOrder)
{
    // Arriving together, the frames behind a frame larger than the usual
    // buffer are read ahead with it and must survive its buffer being
    // given back.
    RawPeer peer("127.0.0.6");
    PelloxProtobufResultSet results;
    const int end = openRaw(results, peer);
    // Small and large frames alternate, so a small one follows each large one closely. Serial
    // numbers run from 2 to 6, after the 0 of the ready-made first response.
    const std::size_t sizes[] = {10, 3000000, 10, 1500000, 10};
    std::string bytes;
    for (std::size_t i = 0; i < sizeof sizes / sizeof sizes[0]; ++i) {
        Respond response;
        response.set_type(Respond::RESULT);
        response.set_serialno(static_cast<int>(i) + 2);
        response.set_sessionid(std::string(sizes[i], 's'));
        bytes += frame(response.SerializeAsString(), i + 1 == sizeof sizes / sizeof sizes[0]);
    }
    // About 4.5 MB can be more than the socket buffers hold. Written on this thread, it could
    // block for ever, since nobody would be reading; a thread of its own lets the reads below
    // drain it.
    auto writer = std::async(std::launch::async, [&] { writeAll(end, bytes); });
    Seen seen = readAll(results);
    // Waits for the writer and rethrows its exception, if the write failed.
    writer.get();
    EXPECT_EQ(seen, (Seen{{0, false}, {2, false}, {3, false}, {4, false}, {5, false}, {6, true}}));
}

TEST_F(ResultSet, ResponsesGivenBackAreParsedIntoAgain)
{
    // However many the consumer held and gave back at once, the reader
    // parses into those before it makes new ones.
    RawPeer peer("127.0.0.6");
    PelloxProtobufResultSet results;
    const int end = openRaw(results, peer);
    // Twice this many frames are sent: 20 that are held together, then 20 that must land in the
    // same objects.
    constexpr int kHeld = 20;
    std::string bytes;
    for (int i = 0; i < 2 * kHeld; ++i) {
        Respond response;
        response.set_type(Respond::RESULT);
        response.set_serialno(i + 2);
        bytes += frame(response.SerializeAsString(), i + 1 == 2 * kHeld);
    }
    // These frames are tiny, so they can be written before anything reads them.
    writeAll(end, bytes);
    bool last = false;
    ASSERT_NE(results.getNextMsg(last, closeFlag), nullptr); // the first response, read by the dispatch
    std::vector<std::shared_ptr<const Respond>> held;
    // Addresses serve only for comparison here. While held keeps the first 20 responses alive
    // their addresses are distinct, so the set knows each object.
    std::set<const Respond*> made;
    for (int i = 0; i < kHeld; ++i) {
        held.push_back(results.getNextMsg(last, closeFlag));
        ASSERT_NE(held.back(), nullptr);
        made.insert(held.back().get());
    }
    // Drops the last references together, which gives the 20 responses back at once. Without this
    // the next reads would have nothing to reuse.
    held.clear();
    for (int i = 0; i < kHeld; ++i) {
        held.push_back(results.getNextMsg(last, closeFlag));
        ASSERT_NE(held.back(), nullptr);
        // The second half starts at serial number 20 + 0 + 2 = 22. The check shows that a reused
        // object holds the new response and not its earlier content.
        EXPECT_EQ(held.back()->serialno(), kHeld + i + 2);
        EXPECT_EQ(made.count(held.back().get()), 1u) << "response " << i << " was made anew";
    }
    EXPECT_TRUE(last);
}

TEST_F(ResultSet, StreamCutShortFails)
{
    server.applyHostFault(0, "cut", "2:payload");
    PelloxProtobufResultSet results;
    open(results, kSelect);
    bool last = false;
    // The first two responses still arrive whole; the failure belongs to the third call.
    ASSERT_NE(results.getNextMsg(last, closeFlag), nullptr);
    ASSERT_NE(results.getNextMsg(last, closeFlag), nullptr);
    EXPECT_EQ(failureText([&] { results.getNextMsg(last, closeFlag); }),
              "[] Socket Buffer receive: failed, reason: The remote peer closed socket");
    EXPECT_EQ(results.readPosition(), 0);
}

TEST_F(ResultSet, EmptyPayloadDoesNotParse)
{
    RawPeer peer("127.0.0.6");
    PelloxProtobufResultSet results;
    // A header announcing length 0 with the last flag set. The frame is complete as far as the
    // socket goes, so the error comes from parsing and names the server instead of a socket
    // failure.
    writeAll(openRaw(results, peer), frame("", true));
    bool last = false;
    ASSERT_NE(results.getNextMsg(last, closeFlag), nullptr);
    EXPECT_EQ(failureText([&] { results.getNextMsg(last, closeFlag); }),
              "Error - protobuf parse respond failure from server: 127.0.0.6\n");
}

TEST_F(ResultSet, CloseFlagEndsAReadOfASilentServer)
{
    server.applyHostFault(0, "silence", "600000");
    PelloxProtobufResultSet results;
    open(results, kSelect);
    bool last = false;
    ASSERT_NE(results.getNextMsg(last, closeFlag), nullptr);
    auto reader = std::async(std::launch::async, [&] {
        // The reader has a last flag of its own, as a plain bool must not be shared between
        // threads. The close flag is atomic and can be.
        bool readerLast = false;
        return failureText([&] { results.getNextMsg(readerLast, closeFlag); });
    });
    // A time-out is the wanted outcome: had the read returned already, the close flag would not be
    // what ended it.
    EXPECT_EQ(reader.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout); // it is waiting
    closeFlag = true;
    // The bound is generous for slow machines; what matters is that the read ends without any data
    // from the server.
    ASSERT_EQ(reader.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(reader.get(), "Reading stopped: the result was closed\n");
}

TEST_F(ResultSet, DestroyingUnreadStreamsClosesTheConnections)
{
    RawPeer peer("127.0.0.6");
    std::vector<int> peerEnds;
    {
        // The inner scope destroys the result set before the peer's ends are examined. Neither
        // stream has been read at that point, not even its first response.
        PelloxProtobufResultSet results;
        for (int i = 0; i < 2; ++i) {
            peerEnds.push_back(openRaw(results, peer));
        }
    }
    for (int fd : peerEnds) {
        char byte;
        // A return of 0 is an orderly end of stream. A connection left open would block here, and
        // a reset would give -1.
        EXPECT_EQ(::recv(fd, &byte, 1, 0), 0) << "the peer sees the end of the stream";
    }
}
