// Frames over a real connection to a raw peer: header fields, buffer growth,
// pieces arriving slowly, the close flag, early closes and the length cap.

#include "FailureText.h"
#include "RawPeer.h"
#include "client/net/SocketBuffer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

using namespace PelloxData;
using namespace ClientTest;

namespace {

// Connects a client socket to a raw peer and keeps the variables a receive updates as members, so
// that tests can see them before and after each call. Tests write bytes at fd and read them back
// through receive().
class Frames : public ::testing::Test {
protected:
    void SetUp() override
    {
        socket.connect(peer.address(), peer.port(), 1);
        fd = peer.accept();
        ASSERT_GE(fd, 0);
        // Comes from malloc to match the free in TearDown. Eight bytes are few enough for a
        // nine-byte payload to force growth.
        buffer = static_cast<char*>(std::malloc(capacity));
    }
    void TearDown() override { std::free(buffer); }

    std::uint64_t receive(std::int32_t limitMs = 0)
    {
        // The buffer and its capacity are passed as members because a receive may replace the
        // block by a larger one; later calls and TearDown must use the current one.
        return SocketBuffer::receive(socket, buffer, capacity, last, spare, closeFlag, limitMs);
    }
    std::string payload(std::uint64_t length) const { return std::string(buffer, length); }

    RawPeer peer;
    TCPSocket socket;
    int fd = -1;
    std::uint64_t capacity = 8;
    char* buffer = nullptr;
    bool last = false;
    std::uint32_t spare = 0;
    std::atomic<bool> closeFlag{false};
};

} // namespace

TEST_F(Frames, SentFrameHasTheHeaderAndPayload)
{
    SocketBuffer::send(socket, "hello", 5, true, 0);
    // In a little-endian machine's memory 0x04030201 lies as 01 02 03 04, which is the order
    // expected on the wire below.
    SocketBuffer::send(socket, "", 0, false, 0x04030201);
    std::string bytes(12 + 5 + 12, '\0');
    std::size_t got = 0;
    // TCP keeps no message boundaries, so the 29 bytes of both frames may come in several pieces.
    while (got < bytes.size()) {
        ssize_t n = ::recv(fd, &bytes[got], bytes.size() - got, 0);
        ASSERT_GT(n, 0);
        got += static_cast<std::size_t>(n);
    }
    // The explicit length 17 is needed because the literal contains zero bytes. It covers length
    // 5, flags 2, a zero spare word and the five payload bytes.
    EXPECT_EQ(bytes.substr(0, 17), std::string("\0\0\0\x05\0\0\0\x02\0\0\0\0hello", 17));
    // The spare word goes out in this machine's byte order.
    EXPECT_EQ(bytes.substr(17), std::string("\0\0\0\0\0\0\0\0\x01\x02\x03\x04", 12));
}

TEST_F(Frames, HeaderFieldsAndBufferGrowth)
{
    struct Case {
        std::string payload;
        std::uint32_t flags;
        std::string spare;
        bool last;
        std::uint64_t capacityAfter;
    };
    // The rows share one connection and one buffer, so their order matters: the capacity goes 8,
    // 8, 9, 9. Only bit 1 of the flags means last, hence 2 and 3 do and 0 and 1 do not.
    const Case cases[] = {
        {"", 2, std::string("\0\0\0\0", 4), true, 8},               // length 0: nothing read, nothing grown
        {"12345678", 0, std::string("\x01\x02\x03\x04", 4), false, 8}, // exactly the capacity
        {"123456789", 3, std::string("\xff\0\0\0", 4), true, 9},     // one byte more: grown to the length
        {"abc", 1, std::string("\0\0\0\x07", 4), false, 9},          // bit 0 is not the last flag; never shrinks
    };
    for (const Case& c : cases) {
        writeAll(fd, frameHeader(static_cast<std::uint32_t>(c.payload.size()), c.flags, c.spare) + c.payload);
        // Starts from the wrong value, so the check passes only if the receive sets the flag
        // itself.
        last = !c.last;
        const std::uint64_t length = receive();
        EXPECT_EQ(length, c.payload.size());
        EXPECT_EQ(payload(length), c.payload);
        EXPECT_EQ(last, c.last) << c.payload;
        EXPECT_EQ(capacity, c.capacityAfter) << c.payload;
        // Copying the four bytes as they lie in memory makes the comparison independent of the
        // machine's byte order.
        std::uint32_t raw;
        std::memcpy(&raw, c.spare.data(), 4);
        EXPECT_EQ(spare, raw) << "the spare word is handed back as it arrived";
    }
}

TEST_F(Frames, BackToBackFramesAreReadOneAtATime)
{
    // Both frames go out in one write, so the first receive must stop at its own end and leave the
    // second in the socket.
    writeAll(fd, frame("first", false) + frame("second", true));
    EXPECT_EQ(payload(receive()), "first");
    EXPECT_FALSE(last);
    EXPECT_EQ(payload(receive()), "second");
    EXPECT_TRUE(last);
}

TEST_F(Frames, PiecesWithQuietGapsAreAssembled)
{
    const std::string bytes = frame("slow payload", true);
    // The frame is 12 + 12 = 24 bytes, sent in pieces of 5, 7, 3 and 9.
    const std::size_t cuts[] = {0, 5, 12, 15, bytes.size()}; // inside the header, at its end, in the payload
    std::thread writer([&] {
        for (std::size_t i = 0; i + 1 < sizeof cuts / sizeof cuts[0]; ++i) {
            writeAll(fd, bytes.substr(cuts[i], cuts[i + 1] - cuts[i]));
            std::this_thread::sleep_for(std::chrono::milliseconds(150)); // longer than one wait slice
        }
    });
    // An expectation that does not abort is used while the writer runs, because leaving the test
    // without join would destroy a running thread and terminate the program.
    EXPECT_EQ(payload(receive()), "slow payload");
    EXPECT_TRUE(last);
    writer.join();
}

TEST_F(Frames, CloseFlagSetBeforeReadsNothing)
{
    writeAll(fd, frame("unread", true));
    closeFlag = true;
    // Set to true so that the check below shows the receive clearing it, even when it reads
    // nothing.
    last = true;
    EXPECT_EQ(receive(), 0u);
    EXPECT_FALSE(last);
    EXPECT_EQ(capacity, 8u);
    closeFlag = false;
    EXPECT_EQ(payload(receive()), "unread"); // the frame stayed in the socket
}

TEST_F(Frames, CloseFlagStopsABlockedRead)
{
    // Nine of the 100 announced bytes arrive, so the reader waits for 91 that never come.
    writeAll(fd, frameHeader(100, 2) + "only part");
    std::thread closer([&] {
        // Gives the reader time to block; the read must end either way.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        closeFlag = true;
    });
    // A stop by the close flag is reported as length 0, not as an exception, even in the middle of
    // a frame.
    EXPECT_EQ(receive(), 0u);
    closer.join();
}

TEST_F(Frames, PeerClosingInsideAFrameFails)
{
    const std::string prefix = "[] Socket Buffer receive: failed, reason: ";
    // The same partial frame as in the close flag test, but here the connection ends, and that has
    // to throw.
    writeAll(fd, frameHeader(100, 2) + "only part");
    peer.close(fd);
    EXPECT_EQ(failureText([&] { receive(); }), prefix + "The remote peer closed socket");
}

TEST_F(Frames, PeerClosingInsideTheHeaderFails)
{
    // Seven of the twelve header bytes: the length is known by then, the header is not complete.
    writeAll(fd, frameHeader(5, 2).substr(0, 7));
    peer.close(fd);
    EXPECT_EQ(failureText([&] { receive(); }),
              "[] Socket Buffer receive: failed, reason: The remote peer closed socket");
}

TEST_F(Frames, LengthAboveTheCapIsRefusedWithoutAllocating)
{
    // Only a header is sent. The length in the message, 268435457, is one above the cap of 2^28,
    // so the refusal must come from the header alone, without waiting for payload.
    writeAll(fd, frameHeader(static_cast<std::uint32_t>(SocketBuffer::MAX_PAYLOAD_LENGTH + 1), 2));
    EXPECT_EQ(failureText([&] { receive(); }),
              "[] Socket Buffer receive: failed, reason: frame length 268435457 is above the limit");
    EXPECT_EQ(capacity, 8u);
}

TEST_F(Frames, TimeLimitEndsASilentWait)
{
    // Four of ten payload bytes arrive and then nothing, with the connection still open, so the
    // limit is what ends the wait.
    writeAll(fd, frameHeader(10, 2) + "part");
    EXPECT_EQ(failureText([&] { receive(300); }),
              "[] Socket Buffer receive: failed, reason: The remote peer sent no complete frame within 300 ms");
}

TEST_F(Frames, SendToAClosedPeerFails)
{
    peer.close(fd);
    const std::string block(1 << 20, 'x');
    std::string text;
    // The first sends can succeed, since the kernel accepts data before it learns that the peer is
    // gone. The loop repeats until a send fails, at most 50 times.
    for (int i = 0; i < 50 && text.empty(); ++i) {
        text = failureText([&] { SocketBuffer::send(socket, block.data(), block.size(), true, 0); });
    }
    // Only the beginning is compared, because the system's reason for the failure can differ, for
    // instance a broken pipe or a reset.
    EXPECT_TRUE(startsWith(text, "[] Socket Buffer send: failed, reason: Send failed: ")) << text;
}

namespace {

// The read-ahead receive over a small block, so that frames straddle its end,
// get moved to its front and make it grow.
class FramesAhead : public Frames {
protected:
    void SetUp() override
    {
        // The base connects the sockets first; the read-ahead block is separate from the base's
        // buffer, which these tests leave unused.
        Frames::SetUp();
        ahead.block = static_cast<char*>(std::malloc(32));
        ahead.capacity = 32;
    }
    void TearDown() override
    {
        // Frees the pointer as it stands now, which may be a larger block than the one allocated
        // in SetUp.
        std::free(ahead.block);
        Frames::TearDown();
    }
    std::string receiveAhead(std::int32_t limitMs = 0)
    {
        const char* at = nullptr;
        const std::uint64_t length = SocketBuffer::receiveAhead(socket, ahead, at, last, spare, closeFlag, limitMs);
        // A null position means that no frame was handed out, which sets it apart from a frame
        // with an empty payload. The payload is copied at once, because the next receive may move
        // or grow the block.
        return at == nullptr ? std::string("<none>") : std::string(at, length);
    }

    SocketBuffer::ReadAhead ahead;
};

} // namespace

TEST_F(FramesAhead, FramesSentTogetherAreHandedOutOneAtATime)
{
    // In bytes, the first two frames take 15 + 12 = 27, which leaves 5 of the 32 for the third
    // frame's header. That frame needs 27 and fits once moved. The fourth needs 12 + 40 = 52, the
    // new capacity, and the last two need 16 + 15 = 31.
    struct Case {
        std::string payload;
        bool last;
        std::uint64_t capacityAfter;
    };
    // 32 bytes of block: the first two frames arrive in one read, the third
    // straddles the end and moves to the front, the fourth makes it grow to
    // its header and payload, the rest fit behind it.
    const Case cases[] = {
        {"one", false, 32},
        {"", false, 32},
        {"three-is-longer", false, 32},
        {std::string(40, 'x'), false, 52},
        {"five", false, 52},
        {"six", true, 52},
    };
    std::string bytes;
    for (const Case& c : cases) {
        bytes += frame(c.payload, c.last);
    }
    // Everything is written before the first receive, so reading ahead has later frames to pick
    // up.
    writeAll(fd, bytes);
    for (const Case& c : cases) {
        last = !c.last;
        EXPECT_EQ(receiveAhead(), c.payload);
        EXPECT_EQ(last, c.last) << c.payload;
        EXPECT_EQ(ahead.capacity, c.capacityAfter) << c.payload;
    }
    EXPECT_EQ(ahead.start, ahead.end) << "nothing was read beyond the last frame";
}

TEST_F(FramesAhead, PiecesWithQuietGapsAreAssembled)
{
    const std::string bytes = frame("slow payload", false) + frame("next", true);
    // The first frame ends at byte 24. The piece from 15 to 26 therefore carries its tail and two
    // bytes of the next header, which the first receive must keep for the second. The cut at 30
    // falls inside that header too.
    const std::size_t cuts[] = {0, 5, 12, 15, 26, 30, bytes.size()};
    std::thread writer([&] {
        for (std::size_t i = 0; i + 1 < sizeof cuts / sizeof cuts[0]; ++i) {
            writeAll(fd, bytes.substr(cuts[i], cuts[i + 1] - cuts[i]));
            std::this_thread::sleep_for(std::chrono::milliseconds(150)); // longer than one wait slice
        }
    });
    EXPECT_EQ(receiveAhead(), "slow payload");
    EXPECT_EQ(receiveAhead(), "next");
    EXPECT_TRUE(last);
    writer.join();
}

TEST_F(FramesAhead, FailuresAreThoseOfAOneFrameReceive)
{
    const std::string prefix = "[] Socket Buffer receive: failed, reason: ";
    struct Case {
        const char* name;
        std::string bytes;
        bool peerCloses;
        std::int32_t limitMs;
        std::string text;
        std::uint64_t capacityAfter;
    };
    // Every row starts with a good frame, so the bad one may already be partly in the block. The
    // block grows to 12 + 100 = 112 for the first row; the silent peer's 12 + 10 = 22 bytes fit in
    // 32, and a cut header announces nothing to grow for.
    const Case cases[] = {
        // Grown for the announced frame before its payload is waited for.
        {"cut in the payload", frame("whole", false) + frameHeader(100, 2) + "only part", true, 0,
         prefix + "The remote peer closed socket", 112},
        {"cut in the header", frame("whole", false) + frameHeader(5, 2).substr(0, 7), true, 0,
         prefix + "The remote peer closed socket", 32},
        // Refused without allocating.
        {"length above the cap",
         frame("whole", false) + frameHeader(static_cast<std::uint32_t>(SocketBuffer::MAX_PAYLOAD_LENGTH + 1), 2),
         false, 0, prefix + "frame length 268435457 is above the limit", 32},
        {"silent peer", frame("whole", false) + frameHeader(10, 2) + "part", false, 300,
         prefix + "The remote peer sent no complete frame within 300 ms", 32},
    };
    // Each case has a connection and a block of its own, because a failed receive leaves the
    // stream in the middle of a frame.
    for (const Case& c : cases) {
        RawPeer other;
        TCPSocket client;
        client.connect(other.address(), other.port(), 1);
        const int end = other.accept();
        ASSERT_GE(end, 0);
        writeAll(end, c.bytes);
        if (c.peerCloses) {
            other.close(end);
        }
        SocketBuffer::ReadAhead own;
        own.block = static_cast<char*>(std::malloc(32));
        own.capacity = 32;
        const char* at = nullptr;
        // The good frame must be delivered in full, whatever arrived behind it; the failure is
        // kept for the next call.
        EXPECT_EQ(SocketBuffer::receiveAhead(client, own, at, last, spare, closeFlag, c.limitMs), 5u) << c.name;
        EXPECT_EQ(std::string(at, 5), "whole") << c.name;
        EXPECT_EQ(failureText([&] { SocketBuffer::receiveAhead(client, own, at, last, spare, closeFlag, c.limitMs); }),
                  c.text)
            << c.name;
        EXPECT_EQ(own.capacity, c.capacityAfter) << c.name;
        std::free(own.block);
    }
}

TEST_F(FramesAhead, CloseFlagStopsReading)
{
    writeAll(fd, frame("unread", true));
    closeFlag = true;
    EXPECT_EQ(receiveAhead(), "<none>");
    // The frame must still be in the socket, since it is read below once the flag is cleared.
    EXPECT_EQ(ahead.end, 0u) << "nothing taken from the socket";
    closeFlag = false;
    // Five header bytes follow the unread frame, so a receive can take them in along with it.
    writeAll(fd, frameHeader(100, 2).substr(0, 5));
    std::thread closer([&] {
        // Gives the reader time to block; the read must end either way.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        closeFlag = true;
    });
    // This frame is already complete and returns at once, well before the closer's 200 ms are
    // over.
    EXPECT_EQ(receiveAhead(), "unread");
    // Blocks on the incomplete header until the flag is set, then reports no frame instead of
    // throwing.
    EXPECT_EQ(receiveAhead(), "<none>");
    closer.join();
}
