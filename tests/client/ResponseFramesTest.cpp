// Response frames that cannot be read, written by a raw peer: each tells its
// fault, through both receives, so that a reader can say why.

#include "RawPeer.h"
#include "client/ResponseFrames.h"
#include "client/net/QXFrameException.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>

using namespace PelloxData;
using namespace ClientTest;

namespace {

// The fault of the frame error that the call throws; "other" for a failure
// that names none, "" when nothing fails.
template <typename Call>
std::string frameFaultOf(Call call)
{
    static const char* const names[] = {"no frame", "cut header", "cut payload", "empty payload", "unparsable"};
    try {
        call();
    } catch (const QXFrameException& e) {
        return names[static_cast<int>(e.fault())];
    } catch (const std::exception&) {
        return "other";
    }
    return "";
}

std::string response()
{
    PelloxDataMessage::Respond message;
    message.set_type(PelloxDataMessage::Respond::STATUS);
    message.set_status(PelloxDataMessage::Respond::SUCCESS);
    return message.SerializeAsString();
}

} // namespace

// How far the frame came when the connection ended, an empty or unparsable
// payload; a time limit or a refused length is no fault of the frame. The
// read-ahead receive counts from its frame's first byte, behind a frame that
// arrived with it.
TEST(ResponseFrames, AFrameThatCannotBeReadTellsItsFault)
{
    struct Case {
        const char* name;
        std::string bytes;
        bool peerCloses;
        std::int32_t limitMs;
        const char* fault;
    };
    const Case cases[] = {
        {"closed before the frame", "", true, 0, "no frame"},
        {"cut in the header", frameHeader(5, 2).substr(0, 7), true, 0, "cut header"},
        {"cut after the header", frameHeader(100, 2), true, 0, "cut payload"},
        {"cut in the payload", frameHeader(100, 2) + "only part", true, 0, "cut payload"},
        {"empty payload", frame("", true), false, 0, "empty payload"},
        {"unparsable payload", frame("\xff\xff\xff\xff", true), false, 0, "unparsable"},
        {"silent peer", frameHeader(10, 2) + "part", false, 300, "other"},
        {"length above the cap", frameHeader(static_cast<std::uint32_t>(SocketBuffer::MAX_PAYLOAD_LENGTH + 1), 2),
         false, 0, "other"},
        {"a whole response", frame(response(), true), false, 0, ""},
    };
    for (const Case& c : cases) {
        for (const bool ahead : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (ahead ? ", read ahead" : ""));
            RawPeer peer;
            TCPSocket socket;
            socket.connect(peer.address(), peer.port(), 1);
            const int fd = peer.accept();
            ASSERT_GE(fd, 0);
            writeAll(fd, (ahead ? frame(response(), false) : std::string()) + c.bytes);
            if (c.peerCloses) {
                peer.close(fd);
            }
            PelloxDataMessage::Respond message;
            bool last = false;
            const std::atomic<bool> closeFlag{false};
            if (ahead) {
                ReceiveBuffer buffer;
                receiveResponse(socket, buffer, message, last, closeFlag, "test", c.limitMs);
                EXPECT_EQ(frameFaultOf([&] { receiveResponse(socket, buffer, message, last, closeFlag, "test", c.limitMs); }),
                          c.fault);
            } else {
                EXPECT_EQ(frameFaultOf([&] { receiveResponse(socket, message, last, closeFlag, "test", Deadline(c.limitMs)); }),
                          c.fault);
            }
        }
    }
}
