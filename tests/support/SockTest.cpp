/*
 * Exercises the socket helpers over real loopback sockets and over Unix sockets in a temporary
 * directory, with both ends held by one thread. Small holder types open descriptors in their
 * constructors and close them in their destructors, so a test that closes an end early sets it to
 * -1. TCP and UDP data is usually awaited with sock_ready before it is received. Failures are
 * checked through the return value together with errno, which is mostly cleared beforehand. The
 * last test drives the trace output through process-wide variables and resets them around each
 * run.
 */
#include "support/tools/sock.h"
#include "support/tools/tools.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <netinet/in.h>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

// Every socket here lives on the loopback interface.
namespace
{
    // A listener on the loopback address with the port the system chose.
    struct Listener
    {
        int fd = -1;
        int port = 0;

        Listener()
        {
            // Port 0 asks the system for an unused port, and sock_addr reads back which one it
            // gave; the null arguments are outputs not wanted here.
            fd = sock_bind("127.0.0.1", 0);
            if (fd >= 0)
            {
                sock_addr(fd, nullptr, &port, nullptr, 0);
            }
        }
        ~Listener() { sock_close(fd); }
    };

    // A connected pair through a loopback listener: client and server end.
    struct Connection
    {
        // Declared before the two ends, so it is built before the constructor body uses its port
        // and destroyed after both ends are closed.
        Listener listener;
        int client = -1;
        int server = -1;

        Connection()
        {
            client = sock_connect("127.0.0.1", listener.port, 0);
            // The kernel completes the handshake for a listening socket by itself, so a blocking
            // connect returns before accept is called and one thread suffices. Without a
            // connection accept would wait, hence the check.
            if (client >= 0)
            {
                server = sock_accept(listener.fd);
            }
        }
        ~Connection()
        {
            sock_close(client);
            sock_close(server);
        }
    };

    // A UDP port that was free a moment ago.
    int FreeUdpPort()
    {
        int s = socket(AF_INET, SOCK_DGRAM, 0);
        struct sockaddr_in a;
        memset(&a, 0, sizeof(a));
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(s, reinterpret_cast<struct sockaddr*>(&a), sizeof(a));
        socklen_t len = sizeof(a);
        getsockname(s, reinterpret_cast<struct sockaddr*>(&a), &len);
        close(s);
        return ntohs(a.sin_port);
    }

    class TempDir : public ::testing::Test
    {
    protected:
        std::string m_dir;

        void SetUp() override
        {
            char name[] = "/tmp/kolvo_sock_XXXXXX";
            ASSERT_NE(nullptr, mkdtemp(name));
            m_dir = name;
        }
        void TearDown() override { systemf("rm -rf '%s'", m_dir.c_str()); }
    };
}

TEST(Sock, HostIp)
{
    struct Case
    {
        const char* host;
        const char* ip;
    };
    const Case cases[] = {
        { "10.1.2.3", "10.1.2.3" }, { "::1", "::1" },           { "fe80::1:2", "fe80::1:2" },
        { nullptr, "127.0.0.1" },   { "", "127.0.0.1" },         { "localhost", "127.0.0.1" },
        { "LocalHost", "127.0.0.1" },
    };
    for (const Case& c : cases)
    {
        char ip[SOCK_IP_CAPACITY] = "unchanged";
        EXPECT_EQ(0, host_ip(c.host, 80, ip)) << (c.host ? c.host : "(null)");
        EXPECT_STREQ(c.ip, ip);
    }
}

TEST(Sock, LocalNamesListenOnLoopbackOnly)
{
    for (const char* host : { static_cast<const char*>(nullptr), "", "localhost", "127.0.0.1" })
    {
        int fd = sock_bind(host, 0);
        ASSERT_GE(fd, 0);
        char ip[SOCK_IP_CAPACITY];
        int port = 0;
        EXPECT_EQ(0, sock_addr(fd, ip, &port, nullptr, 0));
        EXPECT_STREQ("127.0.0.1", ip) << (host ? host : "(null)");
        EXPECT_GT(port, 0);
        EXPECT_EQ(1, sock_getopt(fd, SOCK_OPT_EXCLOSE));
        EXPECT_EQ(1, sock_getopt(fd, SOCK_OPT_REUSEADDR));
        sock_close(fd);
    }
    // Clearing errno first ties the EINVAL to this call; 70000 exceeds the highest port, 65535.
    errno = 0;
    EXPECT_EQ(-1, sock_bind("not-an-address-at-all.invalid", 70000));
    EXPECT_EQ(EINVAL, errno);
}

TEST(Sock, ConnectSendReceiveAndPeerAddresses)
{
    Connection c;
    ASSERT_GE(c.client, 0);
    ASSERT_GE(c.server, 0);
    EXPECT_EQ(1, sock_getopt(c.client, SOCK_OPT_NODELAY));
    EXPECT_EQ(1, sock_getopt(c.server, SOCK_OPT_NODELAY));
    EXPECT_EQ(1, sock_getopt(c.client, SOCK_OPT_EXCLOSE));
    EXPECT_EQ(0, sock_getopt(c.client, SOCK_OPT_NOWAIT));

    EXPECT_EQ(5, sock_send(c.client, "hello", 5));
    char buf[16] = "";
    EXPECT_EQ(1, sock_ready(c.server, 0, 5));
    // Peeking leaves the bytes queued, so the receive after it still returns all 5.
    EXPECT_EQ(3, sock_peek(c.server, buf, 3));
    EXPECT_EQ(5, sock_recv(c.server, buf, sizeof(buf)));
    EXPECT_EQ(0, memcmp("hello", buf, 5));

    char ip[SOCK_IP_CAPACITY];
    int port = 0;
    EXPECT_EQ(0, sock_peer(c.client, ip, &port, nullptr, 0));
    EXPECT_STREQ("127.0.0.1", ip);
    EXPECT_EQ(c.listener.port, port);
    char name[256] = "x";
    EXPECT_EQ(0, sock_addr(c.server, ip, &port, name, sizeof(name)));
    EXPECT_EQ(c.listener.port, port);
}

TEST(Sock, ConnectToAClosedPortIsRefused)
{
    int port;
    {
        // The inner scope closes the listener, which leaves a port number that nothing listens on.
        Listener l;
        port = l.port;
    }
    errno = 0;
    EXPECT_EQ(-1, sock_connect("127.0.0.1", port, 0));
    EXPECT_EQ(ECONNREFUSED, errno);
}

TEST(Sock, NonBlockingConnectThenWritable)
{
    Listener l;
    int fd = sock_connect("localhost", l.port, 1);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(1, sock_getopt(fd, SOCK_OPT_NOWAIT));
    // A failed connect makes the socket writable too, so the pending error has to be read as well;
    // 0 means the connection stands.
    EXPECT_EQ(1, sock_ready(fd, 1, 5));
    EXPECT_EQ(0, sock_getopt(fd, SOCK_OPT_ERRNO));
    sock_close(fd);
}

TEST(Sock, ReceiveAfterCloseAndWithoutData)
{
    Connection c;
    ASSERT_GE(c.server, 0);
    char buf[4];
    ASSERT_EQ(0, sock_setopt(c.server, SOCK_OPT_NOWAIT, 1));
    // -2 means nothing to read yet on a non-blocking socket, kept apart from -1 for an error and 0
    // for a peer that has closed.
    EXPECT_EQ(-2, sock_recv(c.server, buf, sizeof(buf)));
    EXPECT_EQ(-2, sock_peek(c.server, buf, sizeof(buf)));
    EXPECT_EQ(0, sock_ready(c.server, 0, 0));
    sock_close(c.client);
    c.client = -1;
    EXPECT_EQ(1, sock_ready(c.server, 0, 5));
    EXPECT_EQ(0, sock_recv(c.server, buf, sizeof(buf)));
}

// Without the no-signal send the broken pipe would end this process.
TEST(Sock, SendToAPeerThatHasGoneFailsWithoutASignal)
{
    Connection c;
    ASSERT_GE(c.server, 0);
    sock_close(c.server);
    c.server = -1;
    int rc = 0;
    // The first send can succeed, since the bytes need only reach the local kernel; the peer's
    // reset makes a later one fail. Up to 100 tries, 1 ms apart, give it time to arrive.
    for (int i = 0; i < 100 && rc >= 0; ++i)
    {
        rc = sock_send(c.client, "x", 1);
        usleep(1000);
    }
    EXPECT_EQ(-1, rc);
    EXPECT_TRUE(errno == EPIPE || errno == ECONNRESET) << errno;
}

TEST(Sock, Options)
{
    Connection c;
    ASSERT_GE(c.client, 0);
    const int s = c.client;

    // Both options are accepted but read back as 0 even after being set to 1, so a caller cannot
    // confirm them through sock_getopt.
    EXPECT_EQ(0, sock_setopt(s, SOCK_OPT_CORK, 1));
    EXPECT_EQ(0, sock_getopt(s, SOCK_OPT_CORK));
    EXPECT_EQ(0, sock_setopt(s, SOCK_OPT_QUACK, 1));
    EXPECT_EQ(0, sock_getopt(s, SOCK_OPT_QUACK));
    errno = 0;
    EXPECT_EQ(-1, sock_setopt(s, 11, 1));
    EXPECT_EQ(EINVAL, errno);
    errno = 0;
    EXPECT_EQ(-1, sock_getopt(s, 11));
    EXPECT_EQ(EINVAL, errno);

    EXPECT_EQ(0, sock_setopt(s, SOCK_OPT_LINGER, 5));
    EXPECT_EQ(5, sock_getopt(s, SOCK_OPT_LINGER));
    EXPECT_EQ(0, sock_setopt(s, SOCK_OPT_LINGER, 0));
    EXPECT_EQ(0, sock_getopt(s, SOCK_OPT_LINGER));

    for (int option : { SOCK_OPT_NODELAY, SOCK_OPT_NOWAIT, SOCK_OPT_EXCLOSE, SOCK_OPT_REUSEADDR })
    {
        SCOPED_TRACE(sock_optname[option]);
        // Off comes first because some are already on for a connected socket, as SOCK_OPT_NODELAY
        // is; switching back on then shows a real change.
        EXPECT_EQ(0, sock_setopt(s, option, 0));
        EXPECT_EQ(0, sock_getopt(s, option));
        EXPECT_EQ(0, sock_setopt(s, option, 1));
        EXPECT_EQ(1, sock_getopt(s, option));
    }
    EXPECT_EQ(0, sock_setopt(s, SOCK_OPT_KEEPALIVE, 1));
    EXPECT_EQ(0, sock_setopt(s, SOCK_OPT_RCVSIZE, 65536));
    // Reads back 1, not 65536: for the buffer sizes the result tells no amount.
    EXPECT_EQ(1, sock_getopt(s, SOCK_OPT_RCVSIZE));
    EXPECT_EQ(1, sock_getopt(s, SOCK_OPT_SNDSIZE));

    errno = 0;
    EXPECT_EQ(-1, sock_getopt(-1, SOCK_OPT_NODELAY));
    int code = 0;
    char text[256] = "";
    sock_error(text, &code);
    EXPECT_EQ(EBADF, code);
    EXPECT_STREQ(strerror(EBADF), text);
}

TEST(Sock, ReadyRefusesDescriptorsBeyondItsSets)
{
    errno = 0;
    // FD_SETSIZE is the first number an fd_set cannot hold; setting its bit would write past the
    // set.
    EXPECT_EQ(-1, sock_ready(FD_SETSIZE, 0, 0));
    EXPECT_EQ(EINVAL, errno);
}

TEST(Sock, SelectOverSets)
{
    Connection c;
    ASSERT_GE(c.server, 0);
    sock_send(c.client, "a", 1);
    fd_set r;
    FD_ZERO(&r);
    FD_SET(c.server, &r);
    EXPECT_EQ(1, sock_select(c.server + 1, &r, nullptr, nullptr, 5));
    EXPECT_TRUE(FD_ISSET(c.server, &r));
}

TEST(Sock, SocketPairs)
{
    int tcp[2];
    ASSERT_EQ(0, _unpipe(tcp));
    EXPECT_EQ(1, sock_getopt(tcp[0], SOCK_OPT_NOWAIT));
    char ip[SOCK_IP_CAPACITY];
    int port;
    ASSERT_EQ(0, sock_peer(tcp[1], ip, &port, nullptr, 0));
    EXPECT_STREQ("127.0.0.1", ip);
    EXPECT_EQ(2, sock_send(tcp[1], "ok", 2));
    char buf[4];
    // This end does not block, so without the wait the receive could return -2.
    EXPECT_EQ(1, sock_ready(tcp[0], 0, 5));
    EXPECT_EQ(2, sock_recv(tcp[0], buf, sizeof(buf)));
    sock_close(tcp[0]);
    sock_close(tcp[1]);

    int local[2];
    ASSERT_EQ(0, unpipe(local));
    EXPECT_EQ(1, sock_getopt(local[0], SOCK_OPT_EXCLOSE));
    EXPECT_EQ(1, sock_getopt(local[1], SOCK_OPT_EXCLOSE));
    EXPECT_EQ(2, sock_send(local[0], "ok", 2));
    EXPECT_EQ(2, sock_recv(local[1], buf, sizeof(buf)));
    sock_close(local[0]);
    sock_close(local[1]);
}

TEST(Sock, Udp)
{
    errno = 0;
    EXPECT_EQ(-1, udp_open("127.0.0.1", 65536));
    EXPECT_EQ(EINVAL, errno);

    const int port = FreeUdpPort();
    int receiver = udp_open("127.0.0.1", port);
    ASSERT_GE(receiver, 0);
    EXPECT_EQ(1, sock_getopt(receiver, SOCK_OPT_EXCLOSE));
    int sender = udp_open("127.0.0.1", 0);
    ASSERT_GE(sender, 0);

    errno = 0;
    EXPECT_EQ(-1, udp_send(sender, "x", 1, "example.com", port)); // numeric addresses only
    EXPECT_EQ(EINVAL, errno);

    EXPECT_EQ(4, udp_send(sender, "ping", 4, "127.0.0.1", port));
    char buf[8];
    char ip[SOCK_IP_CAPACITY] = "";
    int from = 0;
    EXPECT_EQ(1, sock_ready(receiver, 0, 5));
    EXPECT_EQ(4, udp_recv(receiver, buf, sizeof(buf), ip, &from));
    EXPECT_EQ(0, memcmp("ping", buf, 4));
    EXPECT_STREQ("127.0.0.1", ip);
    EXPECT_GT(from, 0);
    sock_close(sender);
    sock_close(receiver);
}

TEST(Sock, DescriptorSets)
{
    uint32_t set[2] = { 0, 0 };
    // Descriptor n is bit n % 32 of word n / 32, so 33 is bit 1 of the second word and 40 is bit 8
    // there.
    sync_fd_set(1, set);
    sync_fd_set(33, set);
    sync_fd_set(40, set);
    // Element 0 receives the count and the descriptors follow in ascending order, hence 65
    // elements for up to 64 of them.
    int fds[65];
    get_fds(set, 64, fds);
    EXPECT_EQ(3, fds[0]);
    EXPECT_EQ(1, fds[1]);
    EXPECT_EQ(33, fds[2]);
    EXPECT_EQ(40, fds[3]);

    uint32_t remove[2] = { 0, 1u << 1 }; // descriptor 33
    uint32_t copy[2] = { set[0], set[1] };
    clr_fds(remove, 64, copy);
    // Both forms take 33 out of equal sets and must agree. Once 40 is cleared as well, descriptor
    // 1 alone is left, so the count and the first entry are both 1.
    sync_clr_fds(remove, 64, set);
    EXPECT_EQ(copy[0], set[0]);
    EXPECT_EQ(copy[1], set[1]);
    sync_fd_clr(40, set);
    get_fds(set, 64, fds);
    EXPECT_EQ(1, fds[0]);
    EXPECT_EQ(1, fds[1]);
}

TEST_F(TempDir, PipesPassDescriptors)
{
    const std::string path = m_dir + "/p";
    int listener = pipe_create(path.c_str());
    ASSERT_GE(listener, 0);
    int client = pipe_open(path.c_str());
    ASSERT_GE(client, 0);
    int server = sock_accept(listener);
    ASSERT_GE(server, 0);

    int carried[2];
    ASSERT_EQ(0, pipe(carried));
    EXPECT_EQ(3, pipe_sendfd(client, carried[1], "abc", 3));
    int got = -1;
    char payload[8] = "";
    EXPECT_EQ(3, pipe_recvfd(server, &got, payload, sizeof(payload)));
    EXPECT_EQ(0, memcmp("abc", payload, 3));
    ASSERT_GE(got, 0);
    // The flag belongs to a descriptor, not to the open file, so it does not travel with the
    // message and has to be set on receipt.
    EXPECT_TRUE(fcntl(got, F_GETFD) & FD_CLOEXEC);
    ASSERT_EQ(1, write(got, "z", 1)); // the passed descriptor reaches the same pipe
    char z = 0;
    ASSERT_EQ(1, read(carried[0], &z, 1));
    EXPECT_EQ('z', z);
    close(got);

    EXPECT_EQ(0, pipe_sendfd(client, carried[0], nullptr, 0));
    EXPECT_EQ(0, pipe_recvfd(server, &got, nullptr, 0));
    close(got);

    // A message without a descriptor is refused.
    EXPECT_EQ(2, sock_send(client, "no", 2));
    errno = 0;
    EXPECT_EQ(-1, pipe_recvfd(server, &got, payload, sizeof(payload)));
    EXPECT_EQ(ENOMSG, errno);

    close(carried[0]);
    close(carried[1]);
    sock_close(client);
    sock_close(server);
    // Closing a Unix socket leaves its name in the directory, which is what the next pipe_create
    // meets.
    sock_close(listener);

    // A stale socket is replaced.
    listener = pipe_create(path.c_str());
    EXPECT_GE(listener, 0);
    sock_close(listener);
}

TEST_F(TempDir, PipePathsAreChecked)
{
    const std::string file = m_dir + "/regular";
    // The temporary stream is closed at the end of the statement, so the text is in the file
    // before pipe_create looks at it.
    std::ofstream(file) << "keep me";
    errno = 0;
    EXPECT_EQ(-1, pipe_create(file.c_str()));
    EXPECT_EQ(EEXIST, errno);
    std::ifstream in(file);
    std::stringstream ss;
    ss << in.rdbuf();
    EXPECT_EQ("keep me", ss.str());

    errno = 0;
    EXPECT_EQ(-1, pipe_open(file.c_str()));
    EXPECT_EQ(EINVAL, errno);
    errno = 0;
    EXPECT_EQ(-1, pipe_open((m_dir + "/missing").c_str()));
    EXPECT_EQ(EINVAL, errno);

    // A Unix socket path holds 108 bytes on Linux with the terminating zero, so 107 characters is
    // the limit. With a 22-character directory the name gets 107 - 22 - 1 = 84 letters; one more
    // character is refused.
    const std::string longest = m_dir + "/" + std::string(107 - m_dir.size() - 1, 'n');
    ASSERT_EQ(107u, longest.size());
    int fd = pipe_create(longest.c_str());
    EXPECT_GE(fd, 0);
    sock_close(fd);
    errno = 0;
    EXPECT_EQ(-1, pipe_create((longest + "x").c_str()));
    EXPECT_EQ(EINVAL, errno);
}

// Mapped failures are traced at level 4 under "getSockErr"; level-4 sites
// stay silent below that level.
TEST(SockTrace, MappedFailuresAtLevelFour)
{
    char name[] = "/tmp/kolvo_socktrace_XXXXXX";
    int tmp = mkstemp(name);
    ASSERT_GE(tmp, 0);
    close(tmp);
    auto run = [&](const char* level) {
        std::ofstream truncate(name, std::ios::trunc);
        truncate.close();
        // Marks the settings as not read yet, so that the call below takes up the TRACE value of
        // this run and not that of the one before.
        kolvo_trace_file = nullptr;
        kolvo_trace_mode = KOLVO_TRACE_NOT_READ;
        setenv("TRACE", (std::string(level) + ":" + name).c_str(), 1);
        sock_setopt(-1, 11, 0);
        if (kolvo_trace_file)
        {
            fclose(kolvo_trace_file);
        }
        kolvo_trace_file = nullptr;
        kolvo_trace_mode = KOLVO_TRACE_NOT_READ;
        unsetenv("TRACE");
        std::ifstream in(name);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    };
    EXPECT_EQ("", run("3n"));
    // With the n the text starts with the name, 11 characters including its colon. Without it the
    // test just searches for the error, 22 being EINVAL on Linux.
    EXPECT_EQ("getSockErr:", run("4n").substr(0, 11));
    std::string text = run("4");
    EXPECT_NE(std::string::npos, text.find("\terr = 22 sock\n")) << text;
    unlink(name);
}
