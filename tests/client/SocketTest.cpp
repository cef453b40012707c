// TCPSocket and TCPServerSocket on loopback: connect outcomes, bounded reads,
// complete writes, waits through signals, addresses and byte order.

#include "FailureText.h"
#include "Interruptions.h"
#include "RawPeer.h"
#include "client/net/TCPServerSocket.h"
#include "client/net/TCPSocket.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <thread>

using namespace PelloxData;
using namespace ClientTest;

TEST(TCPSocket, NameThatDoesNotResolveFailsBeforeConnecting)
{
    TCPSocket socket;
    EXPECT_EQ(failureText([&] { socket.connect("no-such-host.invalid", 2048, 1); }),
              "Unable to resolve name no-such-host.invalid");
}

TEST(TCPSocket, RefusedConnectRaisesAConnectText)
{
    std::uint16_t port;
    {
        RawPeer closed("127.0.0.5"); // a port that was free a moment ago
        port = closed.port();
    }
    TCPSocket socket;
    std::string text = failureText([&] { socket.connect("127.0.0.5", port, 1); });
    // The host's own answer, not a time-out.
    EXPECT_EQ(text, "Connect failed: Connection refused");
}

namespace {

// Connects to the listener (made with backlog 0) until a connect gets no
// answer: a listener whose accept queue is full drops further SYNs. Answers
// that connect's failure text; `queued` keeps the connections the queue holds.
std::string fillAcceptQueue(const RawPeer& full, std::vector<std::unique_ptr<TCPSocket>>& queued)
{
    for (int i = 0; i < 8; ++i) {
        auto s = std::make_unique<TCPSocket>();
        const std::string text = failureText([&] { s->connect(full.address(), full.port(), 1); });
        if (!text.empty()) {
            return text;
        }
        queued.push_back(std::move(s));
    }
    return "";
}

bool synSent(const TCPSocket& socket)
{
    tcp_info info{};
    socklen_t size = sizeof info;
    return ::getsockopt(socket.descriptor(), IPPROTO_TCP, TCP_INFO, &info, &size) == 0 &&
           info.tcpi_state == TCP_SYN_SENT;
}

} // namespace

TEST(TCPSocket, SilentHostTimesOut)
{
    RawPeer full("127.0.0.5", 0);
    std::vector<std::unique_ptr<TCPSocket>> queued;
    const std::string text = fillAcceptQueue(full, queued);
    EXPECT_TRUE(startsWith(text, "Connect failed after timeout: ")) << text;
}

// A handler installed without SA_RESTART makes a blocking call fail with
// EINTR whenever its signal comes. The wait of a read and that of a connect
// go on through such signals, however many, until the peer answers.
TEST(TCPSocket, WaitsGoOnThroughSignals)
{
    {
        SCOPED_TRACE("read");
        RawPeer peer;
        TCPSocket socket;
        socket.connect(peer.address(), peer.port(), 1);
        const int fd = peer.accept();
        char buffer[16];
        bool timedOut = false;
        std::int64_t got = 0;
        unsigned asked = 0;
        const std::string text = failureText([&] {
            Interruptions signals([&] {
                if (++asked < 100) {
                    return false;
                }
                writeAll(fd, "abc");
                return true;
            });
            got = socket.recvWithTimeOut(buffer, sizeof buffer, 60000, timedOut);
        });
        EXPECT_EQ(text, "");
        EXPECT_EQ(got, 3);
        EXPECT_FALSE(timedOut);
    }
    {
        SCOPED_TRACE("connect");
        RawPeer full("127.0.0.5", 0);
        std::vector<std::unique_ptr<TCPSocket>> queued;
        ASSERT_NE(fillAcceptQueue(full, queued), "");
        TCPSocket socket;
        const std::string text = failureText([&] {
            // Once the connect's SYN was dropped, the queue makes room: the
            // SYN sent again is taken.
            Interruptions signals([&] {
                if (!synSent(socket)) {
                    return false;
                }
                for (std::size_t i = 0; i < queued.size(); ++i) {
                    full.accept();
                }
                return true;
            });
            socket.connect(full.address(), full.port(), 60);
        });
        EXPECT_EQ(text, "");
    }
}

TEST(TCPSocket, ConnectedSocketBlocksAndReadsWithALimit)
{
    RawPeer peer;
    TCPSocket socket;
    socket.connect(peer.address(), peer.port(), 1);
    EXPECT_EQ(::fcntl(socket.descriptor(), F_GETFL) & O_NONBLOCK, 0);
    int fd = peer.accept();
    ASSERT_GE(fd, 0);

    char buffer[16];
    bool timedOut = false;
    EXPECT_EQ(socket.recvWithTimeOut(buffer, sizeof buffer, 20, timedOut), 0);
    EXPECT_TRUE(timedOut);

    writeAll(fd, "abc");
    EXPECT_EQ(socket.recvWithTimeOut(buffer, sizeof buffer, 5000, timedOut), 3);
    EXPECT_FALSE(timedOut);
    EXPECT_EQ(std::string(buffer, 3), "abc");

    EXPECT_EQ(socket.getForeignAddress(), peer.address());
    EXPECT_EQ(socket.getForeignPort(), peer.port());
    EXPECT_EQ(socket.getLocalAddress(), "127.0.0.1");
    EXPECT_NE(socket.getLocalPort(), 0);

    peer.close(fd);
    EXPECT_EQ(failureText([&] { socket.recvWithTimeOut(buffer, sizeof buffer, 5000, timedOut); }),
              "The remote peer closed socket");
}

TEST(TCPSocket, WriteToAClosedPeerIsAnErrorNotASignal)
{
    RawPeer peer;
    TCPSocket socket;
    socket.connect(peer.address(), peer.port(), 1);
    peer.close(peer.accept());
    const std::string block(1 << 20, 'x');
    std::string text;
    for (int i = 0; i < 50 && text.empty(); ++i) { // the first writes may still be accepted
        text = failureText([&] { socket.send(block.data(), static_cast<std::int32_t>(block.size())); });
    }
    EXPECT_TRUE(startsWith(text, "Send failed: ")) << text;
}

TEST(TCPSocket, LargeWriteArrivesWhole)
{
    RawPeer peer;
    TCPSocket socket;
    socket.connect(peer.address(), peer.port(), 1);
    int fd = peer.accept();
    std::string block(8 << 20, 'x'); // far more than the socket buffers hold
    block[block.size() / 2] = 'y';
    block.back() = 'z';
    std::string received;
    std::thread reader([&] {
        char buffer[65536];
        while (received.size() < block.size()) {
            ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) {
                break;
            }
            received.append(buffer, static_cast<std::size_t>(n));
        }
    });
    socket.send(block.data(), static_cast<std::int32_t>(block.size()));
    reader.join();
    EXPECT_TRUE(received == block);
}

// A frame's header and payload in one write: in order and whole, whether the
// system takes them at once or in pieces that end inside either part.
TEST(TCPSocket, TwoPartWriteArrivesWholeAndInOrder)
{
    struct Case {
        std::size_t head;
        std::size_t body;
    };
    const Case cases[] = {{12, 30}, {12, 0}, {0, 30}, {12, 8 << 20}, {3 << 20, 5 << 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.head) + " + " + std::to_string(c.body));
        RawPeer peer;
        TCPSocket socket;
        socket.connect(peer.address(), peer.port(), 1);
        int fd = peer.accept();
        std::string head(c.head, 'h');
        std::string body(c.body, 'b');
        if (!head.empty()) {
            head.back() = 'H';
        }
        if (!body.empty()) {
            body.front() = 'B';
            body[body.size() / 2] = 'm';
        }
        const std::string expected = head + body;
        std::string received;
        std::thread reader([&] {
            char buffer[65536];
            while (received.size() < expected.size()) {
                ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
                if (n <= 0) {
                    break;
                }
                received.append(buffer, static_cast<std::size_t>(n));
            }
        });
        socket.send(head.data(), static_cast<std::int32_t>(head.size()), body.data(), static_cast<std::int32_t>(body.size()));
        reader.join();
        EXPECT_TRUE(received == expected);
        peer.close(fd);
    }
}

TEST(TCPSocket, CloseTwiceIsHarmless)
{
    TCPSocket socket;
    EXPECT_GE(socket.descriptor(), 0);
    socket.close();
    EXPECT_EQ(socket.descriptor(), -1);
    socket.close();
    EXPECT_EQ(socket.descriptor(), -1);
}

TEST(TCPSocket, ByteOrderConversion)
{
    const std::uint32_t network = static_cast<std::uint32_t>(TCPSocket::convHtonl(1));
    unsigned char bytes[4];
    std::memcpy(bytes, &network, 4);
    EXPECT_EQ(bytes[0], 0);
    EXPECT_EQ(bytes[3], 1);
    EXPECT_EQ(TCPSocket::convNtohl(TCPSocket::convHtonl(0x12345678)), 0x12345678u);
    EXPECT_EQ(TCPSocket::convHtonl(0x1122334455667788ULL), 0x88776655u); // only the low 32 bits
}

TEST(TCPServerSocket, AcceptsAConnection)
{
    TCPServerSocket server(0, 4);
    const std::uint16_t port = server.getLocalPort();
    ASSERT_NE(port, 0);
    TCPSocket client;
    client.connect("127.0.0.1", port, 1);
    std::unique_ptr<TCPSocket> accepted = server.accept();
    ASSERT_GE(accepted->descriptor(), 0);
    accepted->send("hi", 2);
    char buffer[2];
    EXPECT_EQ(client.recv(buffer, 2), 2);
    EXPECT_TRUE(server.setTimeout(1));

    EXPECT_TRUE(startsWith(failureText([&] { TCPServerSocket second(port, 4); }), "bind local port failed: "));
}
