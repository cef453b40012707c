// The "sock" tool unit: TCP clients and listeners, socket options, readiness
// waits, addresses, local pipes with descriptor passing, socket pairs, UDP
// and descriptor-set helpers.
#include "support/tools/sock.h"
#include "support/Descriptor.h"
#include "support/NameCase.h"
#include "support/NumberToTextHelpers.h"
#include "support/SystemText.h"
#include "support/Trace.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

// Wraps Linux TCP, UDP and local sockets in C functions that return a descriptor, byte count or
// flag on success and a negative value on failure. Many failures pass through getSockErr, which
// turns errno into the result, so cleanup on the way must leave errno as the failed call set it.
// Host texts become numeric addresses through host_ip before a socket is bound or connected, and
// new sockets take their settings through sock_setopt, which the s_opts table drives. The
// descriptor-set helpers at the end stand apart: they treat arrays of 32-bit words as bitmaps, and
// the sync variants change each word atomically.
KOLVO_TRACE_FILE("support/tools/sock");

// Tool-unit sites hold their calls to the level part of the trace mode,
// read first so that option bits never open a site of a higher level.
#define SOCK_TRACE(level, ...) \
    do { \
        if ((kolvo_trace_mode & KOLVO_TRACE_LEVEL_MASK) == KOLVO_TRACE_NOT_READ) \
        { \
            _kolvo_trace_check(); \
        } \
        if ((kolvo_trace_mode & KOLVO_TRACE_LEVEL_MASK) >= (level)) \
        { \
            kolvo_trace((level), __func__, kolvo_trace_src, __LINE__, __VA_ARGS__); \
        } \
    } while (0)

// Repeats a system call while a signal interrupts it; errno is cleared first.
#define SOCK_RETRY(result, call) \
    do { \
        errno = 0; \
        (result) = (call); \
    } while ((result) < 0 && errno == EINTR)

namespace
{
    const int LISTEN_BACKLOG = 128;
    const int PIPE_BACKLOG = 5;
    // As an array, its sizeof counts the ending null (9 characters + 1 = 10), so host_ip can copy
    // the whole text with one memcpy.
    const char LOOPBACK[] = "127.0.0.1";

    // How an option index reaches the system: a socket option at a level,
    // a descriptor flag, or nothing at all.
    enum OptionKind
    {
        OPT_SOCKET,
        // Status flags belong to the open file description, so F_SETFL also affects duplicates of
        // the descriptor; the close-on-exec flag below belongs to one descriptor and needs
        // F_SETFD.
        OPT_STATUS_FLAG,
        OPT_DESCRIPTOR_FLAG,
        OPT_LINGER,
        // Setting or reading such an option traces a line and returns 0, so callers see success
        // although the socket is unchanged.
        OPT_UNIMPLEMENTED
    };

    // One row describes both directions because an option may be written and read under different
    // names. For the two flag kinds the name fields hold the flag bit and the levels are unused.
    struct OptionEntry
    {
        OptionKind kind;
        int setLevel;
        int setName;
        int getLevel;
        int getName;
    };

    // Indexed like sock_optname. Keep-alive is switched at the socket level
    // and read back as the TCP keep-alive idle time.
    const OptionEntry s_opts[SOCK_OPT_COUNT] = {
        { OPT_SOCKET, SOL_SOCKET, SO_KEEPALIVE, IPPROTO_TCP, TCP_KEEPIDLE },
        { OPT_SOCKET, IPPROTO_TCP, TCP_NODELAY, IPPROTO_TCP, TCP_NODELAY },
        { OPT_UNIMPLEMENTED, 0, 0, 0, 0 },
        { OPT_STATUS_FLAG, 0, O_NONBLOCK, 0, O_NONBLOCK },
        { OPT_DESCRIPTOR_FLAG, 0, FD_CLOEXEC, 0, FD_CLOEXEC },
        { OPT_SOCKET, SOL_SOCKET, SO_RCVBUF, SOL_SOCKET, SO_RCVBUF },
        { OPT_SOCKET, SOL_SOCKET, SO_SNDBUF, SOL_SOCKET, SO_SNDBUF },
        { OPT_SOCKET, SOL_SOCKET, SO_ERROR, SOL_SOCKET, SO_ERROR },
        { OPT_LINGER, SOL_SOCKET, SO_LINGER, SOL_SOCKET, SO_LINGER },
        { OPT_UNIMPLEMENTED, 0, 0, 0, 0 },
        { OPT_SOCKET, SOL_SOCKET, SO_REUSEADDR, SOL_SOCKET, SO_REUSEADDR },
    };

    // The shared failure result: -2 would block, -1 other errors, 0 none.
    int getSockErr()
    {
        // errno is copied before the trace call, which may itself change it; the result is decided
        // from the copy.
        const int e = errno;
        SOCK_TRACE(4, "err = %d", e);
        // On Linux EWOULDBLOCK has the same value as EAGAIN, so one test covers both. EINPROGRESS
        // is not included and gives -1.
        if (e == EAGAIN)
        {
            return -2;
        }
        return (e != 0) ? -1 : 0;
    }

    // Closes a descriptor without losing the errno of the failure at hand.
    void CloseKeepErrno(int in_fd)
    {
        // close may overwrite errno, while callers still have to pass the first failure to
        // getSockErr or leave it for their own caller. Negative descriptors are skipped, so a
        // socket that was never opened can be handed in.
        const int saved = errno;
        if (in_fd >= 0)
        {
            close(in_fd);
        }
        errno = saved;
    }

    // Null and empty hosts count as the local machine. The null test must come first because
    // strlen follows it.
    bool IsLocalName(const char* in_host)
    {
        return in_host == nullptr || in_host[0] == '\0' || Kolvo::Support::NameCase::Equal(in_host, strlen(in_host), "localhost", 9);
    }

    // The family of a numeric address text, or AF_UNSPEC.
    int NumericFamily(const char* in_text)
    {
        // Sized for the larger IPv6 form, 16 bytes, so the same scratch buffer serves both
        // attempts; the parsed bytes themselves are dropped.
        unsigned char addr[sizeof(struct in6_addr)];
        if (in_text == nullptr)
        {
            return AF_UNSPEC;
        }
        if (inet_pton(AF_INET, in_text, addr) == 1)
        {
            return AF_INET;
        }
        if (inet_pton(AF_INET6, in_text, addr) == 1)
        {
            return AF_INET6;
        }
        return AF_UNSPEC;
    }

    // Numeric text and port of a socket address.
    int AddressText(const struct sockaddr* in_addr, socklen_t in_length, char* out_ip, int* out_port)
    {
        // Both texts are built locally and copied out only after success, so a failure leaves the
        // caller's buffers as they were. The caller's out_ip needs room for SOCK_IP_CAPACITY
        // bytes.
        char ip[SOCK_IP_CAPACITY] = "";
        char service[NI_MAXSERV] = "";
        int rc = getnameinfo(in_addr, in_length, ip, sizeof(ip), service, sizeof(service), NI_NUMERICHOST | NI_NUMERICSERV);
        if (rc != 0)
        {
            // getnameinfo sets errno only for EAI_SYSTEM. Other codes are mapped to EINVAL, since
            // getSockErr would otherwise judge an old errno and could return 0 for a failure.
            errno = (rc == EAI_SYSTEM) ? errno : EINVAL;
            return getSockErr();
        }
        if (out_ip)
        {
            memcpy(out_ip, ip, strlen(ip) + 1);
        }
        if (out_port)
        {
            *out_port = atoi(service);
        }
        return 0;
    }

    // Fills a socket address from a numeric address text and a port.
    socklen_t FillAddress(int in_family, const char* in_ip, int in_port, struct sockaddr_storage& out_addr)
    {
        // Clearing the whole storage also zeroes the IPv6 flow label and scope, which are not set
        // below.
        memset(&out_addr, 0, sizeof(out_addr));
        if (in_family == AF_INET6)
        {
            struct sockaddr_in6* a = reinterpret_cast<struct sockaddr_in6*>(&out_addr);
            a->sin6_family = AF_INET6;
            a->sin6_port = htons(static_cast<uint16_t>(in_port));
            // The inet_pton result is not checked: callers must first have matched in_ip to
            // in_family with NumericFamily, as LocalAddress and udp_send do.
            inet_pton(AF_INET6, in_ip, &a->sin6_addr);
            return sizeof(*a);
        }
        struct sockaddr_in* a = reinterpret_cast<struct sockaddr_in*>(&out_addr);
        a->sin_family = AF_INET;
        // Ports travel in network byte order: 8080 is 0x1F90 and is stored as the bytes 1F 90.
        a->sin_port = htons(static_cast<uint16_t>(in_port));
        inet_pton(AF_INET, in_ip, &a->sin_addr);
        return sizeof(*a);
    }

    // The numeric address of a host to bind at the port, as text and as a
    // socket address; a port out of range, or a text that is no numeric
    // address, fails with EINVAL.
    int LocalAddress(const char* in_host, int in_port, char* out_ip, struct sockaddr_storage& out_addr,
                     socklen_t& out_length)
    {
        // The check has to precede the conversions to uint16_t further on, where 65536 would
        // silently become 0, the port that asks the system to choose one.
        if (in_port < 0 || in_port > 65535)
        {
            errno = EINVAL;
            return getSockErr();
        }
        // A resolver failure comes back here as its own negative code and is passed on unchanged,
        // without going through errno.
        int rc = host_ip(in_host, in_port, out_ip);
        if (rc != 0)
        {
            return rc;
        }
        // host_ip may succeed with a text that inet_pton rejects, such as a link-local IPv6
        // address to which getnameinfo appended a scope like %eth0. That case ends in EINVAL.
        const int family = NumericFamily(out_ip);
        if (family == AF_UNSPEC)
        {
            errno = EINVAL;
            return getSockErr();
        }
        out_length = FillAddress(family, out_ip, in_port, out_addr);
        return 0;
    }

    // Address reuse and close-on-exec. Linux has no per-socket switch for
    // the broken-pipe signal: every send here passes MSG_NOSIGNAL instead.
    bool StandardSetUp(int in_socket)
    {
        // Failing to set address reuse is tolerated; the result depends on close-on-exec alone.
        sock_setopt(in_socket, SOCK_OPT_REUSEADDR, 1);
        return sock_setopt(in_socket, SOCK_OPT_EXCLOSE, 1) == 0;
    }

    // A connect that a signal interrupted goes on in the background: wait
    // for it instead of starting it again.
    int ConnectRetrying(int in_socket, const struct sockaddr* in_addr, socklen_t in_length)
    {
        // Returns 0 once connected and -1 with errno set otherwise. On a non-blocking socket the
        // usual outcome is -1 with EINPROGRESS, which the callers accept as a connection under
        // way.
        errno = 0;
        if (connect(in_socket, in_addr, in_length) == 0)
        {
            return 0;
        }
        if (errno != EINTR)
        {
            return -1;
        }
        // The socket becomes writable when the attempt ends, whether it succeeded or failed. The
        // timeout of -1 waits without limit, and further signals just repeat the poll.
        struct pollfd p = { in_socket, POLLOUT, 0 };
        int r;
        SOCK_RETRY(r, poll(&p, 1, -1));
        if (r < 0)
        {
            return -1;
        }
        // Writability does not tell success from failure, so the outcome is read from SO_ERROR. It
        // is then placed in errno, where callers look for it just as after a plain connect.
        int error = 0;
        socklen_t size = sizeof(error);
        if (getsockopt(in_socket, SOL_SOCKET, SO_ERROR, &error, &size) < 0)
        {
            return -1;
        }
        errno = error;
        return (error == 0) ? 0 : -1;
    }

    // The strict comparison leaves room for the ending null: with the 108-byte sun_path of Linux,
    // a path may have up to 107 characters.
    bool SocketPathFits(const char* in_path)
    {
        return in_path != nullptr && strlen(in_path) < sizeof(sockaddr_un::sun_path);
    }

    // Requires a path that passed SocketPathFits, since the copy is not bounded here. The length
    // covers the family field, the path and its null: "/tmp/a" gives 2 + 6 + 1 = 9.
    socklen_t FillUnixAddress(const char* in_path, struct sockaddr_un& out_addr)
    {
        memset(&out_addr, 0, sizeof(out_addr));
        out_addr.sun_family = AF_UNIX;
        memcpy(out_addr.sun_path, in_path, strlen(in_path) + 1);
        return static_cast<socklen_t>(offsetof(struct sockaddr_un, sun_path) + strlen(in_path) + 1);
    }

    // Wall-clock time, used here just for the duration shown in a trace line; a clock adjustment
    // between two readings would distort the difference.
    long Microseconds()
    {
        struct timeval tv;
        gettimeofday(&tv, nullptr);
        return static_cast<long>(tv.tv_sec) * 1000000L + static_cast<long>(tv.tv_usec);
    }

    // Rounds up to whole 32-bit words: 32 bits give 1, 33 give 2, zero or negative counts give 0.
    // Subtracting before dividing avoids the overflow that adding 31 would cause near the largest
    // int.
    size_t WordCount(int in_bits)
    {
        return (in_bits <= 0) ? 0 : static_cast<size_t>((in_bits - 1) / 32 + 1);
    }

    // Changes one word atomically: clears in_clear, then sets in_set.
    void ChangeWord(uint32_t* io_word, uint32_t in_clear, uint32_t in_set)
    {
        // The relaxed first read is only a guess. When the exchange fails it stores the current
        // word in old, and the new value is computed again from that, so changes by other threads
        // to other bits survive. Example: word 0xE, clear 0x6, set 0x1 gives 0x8 | 0x1 = 0x9. A
        // bit in both masks ends up set.
        uint32_t old = __atomic_load_n(io_word, __ATOMIC_RELAXED);
        while (!__atomic_compare_exchange_n(
            io_word, &old, (old & ~in_clear) | in_set, true, __ATOMIC_SEQ_CST, __ATOMIC_RELAXED))
        {
        }
    }
}

extern "C" {

// The body is empty, and no function here relies on it having been called.
void sock_init(void)
{
}

// Closes nothing: descriptors handed out by this unit stay with their callers until closed.
void sock_exit(void)
{
}

// Tries the cheap answers first: a numeric text is copied as it stands, a local name becomes the
// loopback address, and the resolver is asked last. Returns 0 or a negative value. out_ip needs
// SOCK_IP_CAPACITY bytes and is written only on success.
int host_ip(const char* in_host, int in_port, char* out_ip)
{
    // NumericFamily accepts null and answers AF_UNSPEC, so a null host falls through to the
    // local-name test.
    if (NumericFamily(in_host) != AF_UNSPEC)
    {
        memcpy(out_ip, in_host, strlen(in_host) + 1);
        return 0;
    }
    if (IsLocalName(in_host))
    {
        // The reserved local name stays on the loopback interface.
        memcpy(out_ip, LOOPBACK, sizeof(LOOPBACK));
        return 0;
    }
    struct addrinfo hints;
    memset(&hints, 0, sizeof(hints));
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    // The largest port text, "65535", takes 6 bytes with its null. With no positive port the
    // service stays null and the resolver looks up the host alone.
    char service[8];
    const char* servicePtr = nullptr;
    if (in_port > 0)
    {
        hints.ai_flags = AI_NUMERICSERV;
        snprintf(service, sizeof(service), "%u", static_cast<unsigned>(static_cast<uint16_t>(in_port)));
        servicePtr = service;
    }
    struct addrinfo* result = nullptr;
    int rc = getaddrinfo(in_host, servicePtr, &hints, &result);
    SOCK_TRACE(3, "getaddrinfo(%s:%d) > %d", in_host, in_port, rc);
    if (rc != 0)
    {
        // Resolver codes are negative in some C libraries and positive in others; the result is
        // made negative either way, so that 0 alone means success.
        return (rc < 0) ? rc : -rc;
    }
    char ip[SOCK_IP_CAPACITY];
    // Only the first address of the list is used; the resolver has already put its preferred one
    // in front. The list is freed right after, before the result is tested, so both outcomes
    // release it.
    rc = AddressText(result->ai_addr, result->ai_addrlen, ip, nullptr);
    freeaddrinfo(result);
    if (rc != 0)
    {
        return rc;
    }
    memcpy(out_ip, ip, strlen(ip) + 1);
    SOCK_TRACE(3, "%s:%d > %d %s:", in_host, in_port, rc, out_ip);
    return 0;
}

// Returns a socket the caller must close, or -1 on any failure; a would-block code is not told
// apart here. With in_nowait the connection may still be under way on return, and sock_ready with
// in_write set can wait for it.
int sock_connect(const char* in_host, int in_port, int in_nowait)
{
    char service[8];
    snprintf(service, sizeof(service), "%u", static_cast<unsigned>(static_cast<uint16_t>(in_port)));
    char ip[SOCK_IP_CAPACITY];
    // Name lookup happens here once. The getaddrinfo call below gets the numeric text and merely
    // builds the matching socket address, which AI_NUMERICHOST guarantees without another lookup.
    if (host_ip(in_host, in_port, ip) != 0)
    {
        return -1;
    }
    struct addrinfo hints;
    memset(&hints, 0, sizeof(hints));
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV;
    struct addrinfo* result = nullptr;
    if (getaddrinfo(ip, service, &hints, &result) != 0)
    {
        SOCK_TRACE(2, "getaddrinfo(%s,%s) failed: %d", ip, service, errno);
        return -1;
    }
    int s = Kolvo::Support::Descriptor::Socket(result->ai_family, SOCK_STREAM, IPPROTO_TCP);
    if (s < 0 || !StandardSetUp(s))
    {
        CloseKeepErrno(s);
        freeaddrinfo(result);
        return -1;
    }
    sock_setopt(s, SOCK_OPT_NODELAY, 1);
    // Non-blocking mode must be set before the connect, or the connect itself would wait.
    if (in_nowait)
    {
        sock_setopt(s, SOCK_OPT_NOWAIT, 1);
    }
    int rc = ConnectRetrying(s, result->ai_addr, result->ai_addrlen);
    freeaddrinfo(result);
    // EINPROGRESS is the normal answer of a non-blocking connect, so the socket is kept and
    // returned rather than closed.
    if (rc == 0 || errno == EAGAIN || errno == EINPROGRESS)
    {
        return s;
    }
    CloseKeepErrno(s);
    return -1;
}

// Returns a listening socket owned by the caller, or a negative value. A null or empty host binds
// to loopback, not to every interface. Port 0 lets the system pick a free port, which sock_addr
// can then report; _unpipe relies on this.
int sock_bind(const char* in_host, int in_port)
{
    char ip[SOCK_IP_CAPACITY];
    struct sockaddr_storage addr;
    socklen_t length = 0;
    int rc = LocalAddress(in_host, in_port, ip, addr, length);
    if (rc != 0)
    {
        return rc;
    }
    const int family = addr.ss_family;
    SOCK_TRACE(2, "%s:%d -> ip:%s fam:%d addrlen:%d", in_host ? in_host : "<NULL>", in_port, ip, family,
               static_cast<int>(length));
    int s = Kolvo::Support::Descriptor::Socket(family, SOCK_STREAM, 0);
    if (s < 0)
    {
        return getSockErr();
    }
    int off = 0;
    // The steps run in order and stop at the first failure. IPV6_V6ONLY has to be cleared before
    // bind; with it off, a socket bound to "::" also takes IPv4 connections.
    if (!StandardSetUp(s) ||
        (family == AF_INET6 && setsockopt(s, IPPROTO_IPV6, IPV6_V6ONLY, &off, sizeof(off)) < 0) ||
        bind(s, reinterpret_cast<struct sockaddr*>(&addr), length) < 0 || listen(s, LISTEN_BACKLOG) < 0)
    {
        CloseKeepErrno(s);
        return getSockErr();
    }
    return s;
}

// Returns the new connection, owned by the caller, or -2 when a non-blocking listener has nobody
// waiting. The two options are conveniences whose failure does not drop the connection.
int sock_accept(int in_socket)
{
    int s;
    s = Kolvo::Support::Descriptor::Accept(in_socket);
    if (s < 0)
    {
        return getSockErr();
    }
    sock_setopt(s, SOCK_OPT_REUSEADDR, 1);
    sock_setopt(s, SOCK_OPT_NODELAY, 1);
    return s;
}

// May send less than asked and returns the number of bytes taken, so the caller must continue with
// the rest. A negative length counts as 0. MSG_NOSIGNAL turns a closed peer into EPIPE, hence -1,
// instead of a signal that would by default end the process.
int sock_send(int in_socket, const void* in_buffer, int in_length)
{
    ssize_t n;
    SOCK_RETRY(n, send(in_socket, in_buffer, static_cast<size_t>(in_length < 0 ? 0 : in_length), MSG_NOSIGNAL));
    if (n < 0)
    {
        SOCK_TRACE(1, "[%d]: %d", in_length, errno);
        return getSockErr();
    }
    return static_cast<int>(n);
}

// Returns the bytes read, which may be fewer than in_size. On a stream, 0 for a nonzero size means
// the peer has finished sending; -2 means nothing has arrived on a non-blocking socket.
int sock_recv(int in_socket, void* out_buffer, int in_size)
{
    ssize_t n;
    SOCK_RETRY(n, recv(in_socket, out_buffer, static_cast<size_t>(in_size < 0 ? 0 : in_size), 0));
    if (n < 0)
    {
        return getSockErr();
    }
    return static_cast<int>(n);
}

// The value -1 is accepted as "no descriptor", so callers may close a variable that was never
// filled.
void sock_close(int in_fd)
{
    if (in_fd != -1)
    {
        close(in_fd);
    }
}

// Returns 0 or the getSockErr result. The index is checked before it reaches s_opts, and the row's
// kind then selects fcntl or setsockopt.
int sock_setopt(int in_socket, int in_option, int in_value)
{
    if (in_option < 0 || in_option >= SOCK_OPT_COUNT)
    {
        errno = EINVAL;
        return getSockErr();
    }
    const OptionEntry& o = s_opts[in_option];
    int rc = 0;
    switch (o.kind)
    {
    case OPT_UNIMPLEMENTED:
        SOCK_TRACE(2, "%s(%d): unimplemented", sock_optname[in_option], in_value);
        return 0;
    case OPT_STATUS_FLAG:
    case OPT_DESCRIPTOR_FLAG: {
        const int get = (o.kind == OPT_STATUS_FLAG) ? F_GETFL : F_GETFD;
        const int set = (o.kind == OPT_STATUS_FLAG) ? F_SETFL : F_SETFD;
        // The present flags are read first and one bit is changed, because the set command
        // replaces the whole group; writing the bit alone would drop flags such as O_APPEND.
        int flags = fcntl(in_socket, get);
        if (flags >= 0)
        {
            flags = in_value ? (flags | o.setName) : (flags & ~o.setName);
            rc = fcntl(in_socket, set, flags);
        }
        else
        {
            rc = -1;
        }
        break;
    }
    case OPT_LINGER: {
        struct linger l;
        // A positive value switches lingering on for that many seconds: 5 gives on with 5. Zero
        // and negative values switch it off, which leaves close to return at once.
        l.l_onoff = (in_value > 0) ? 1 : 0;
        l.l_linger = (in_value > 0) ? in_value : 0;
        rc = setsockopt(in_socket, o.setLevel, o.setName, &l, sizeof(l));
        break;
    }
    case OPT_SOCKET:
        rc = setsockopt(in_socket, o.setLevel, o.setName, &in_value, sizeof(in_value));
        break;
    }
    return (rc < 0) ? getSockErr() : 0;
}

// Returns a nonnegative value on success, so it cannot be confused with the -1 and -2 of
// getSockErr. Flags and socket options give 0 or 1; linger gives its seconds.
int sock_getopt(int in_socket, int in_option)
{
    if (in_option < 0 || in_option >= SOCK_OPT_COUNT)
    {
        errno = EINVAL;
        return getSockErr();
    }
    const OptionEntry& o = s_opts[in_option];
    switch (o.kind)
    {
    case OPT_UNIMPLEMENTED:
        SOCK_TRACE(2, "%s: unimplemented", sock_optname[in_option]);
        return 0;
    case OPT_STATUS_FLAG:
    case OPT_DESCRIPTOR_FLAG: {
        int flags = fcntl(in_socket, (o.kind == OPT_STATUS_FLAG) ? F_GETFL : F_GETFD);
        if (flags < 0)
        {
            return getSockErr();
        }
        return (flags & o.getName) ? 1 : 0;
    }
    case OPT_LINGER: {
        struct linger l;
        socklen_t size = sizeof(l);
        if (getsockopt(in_socket, o.getLevel, o.getName, &l, &size) < 0)
        {
            SOCK_TRACE(1, "getopt LINGER: %d:", in_socket);
            return getSockErr();
        }
        // Lingering that is off and lingering that is on with 0 seconds both read as 0.
        return l.l_onoff ? l.l_linger : 0;
    }
    case OPT_SOCKET:
        break;
    }
    int value = 0;
    socklen_t size = sizeof(value);
    if (getsockopt(in_socket, o.getLevel, o.getName, &value, &size) < 0)
    {
        return getSockErr();
    }
    return (value != 0) ? 1 : 0;
}

void sock_flush(int /*in_socket*/)
{
    SOCK_TRACE(2, "%s: unimplemented", sock_optname[SOCK_OPT_CORK]);
}

// Call it right after the failure, before another call can change errno. Either pointer may be
// null. No size is passed, so out_message must have room for the whole system text and its null.
void sock_error(char* out_message, int* out_code)
{
    // Taken before the text is built, since that work may alter errno.
    const int e = errno;
    if (out_code)
    {
        *out_code = e;
    }
    if (out_message)
    {
        const std::string text = Kolvo::Support::SystemText::Of(e);
        memcpy(out_message, text.c_str(), text.size() + 1);
    }
}

// MSG_PEEK leaves the bytes queued for the next sock_recv, and MSG_DONTWAIT makes this one call
// non-blocking whatever the socket's mode. An empty queue therefore gives -2, while 0 for a
// nonzero size means the stream has ended.
int sock_peek(int in_socket, void* out_buffer, int in_size)
{
    ssize_t n;
    SOCK_RETRY(n, recv(in_socket, out_buffer, static_cast<size_t>(in_size < 0 ? 0 : in_size), MSG_PEEK | MSG_DONTWAIT));
    SOCK_TRACE(2, "< skt=%d size=%d > %d ", in_socket, in_size, static_cast<int>(n));
    if (n < 0)
    {
        return getSockErr();
    }
    return static_cast<int>(n);
}

// Returns 1 when the socket is ready in the chosen direction, 0 on timeout or an exceptional
// condition, and a negative value on failure. Zero seconds polls once; a negative number waits
// without limit.
int sock_ready(int in_socket, int in_write, int in_seconds)
{
    // The sets live on the stack and hold FD_SETSIZE descriptors only.
    if (in_socket < 0 || in_socket >= FD_SETSIZE)
    {
        errno = (in_socket < 0) ? EBADF : EINVAL;
        return getSockErr();
    }
    int r;
    fd_set set;
    fd_set except;
    do
    {
        // The sets and the timeout are rebuilt for each attempt because select works in place: it
        // rewrites the sets, and Linux stores the remaining time in the timeout. An interrupted
        // wait thus starts again with the full number of seconds.
        FD_ZERO(&set);
        FD_ZERO(&except);
        FD_SET(in_socket, &set);
        FD_SET(in_socket, &except);
        struct timeval tv = { in_seconds, 0 };
        errno = 0;
        r = select(in_socket + 1, in_write ? nullptr : &set, in_write ? &set : nullptr, &except,
                   (in_seconds < 0) ? nullptr : &tv);
    } while (r < 0 && errno == EINTR);
    if (r < 0)
    {
        return getSockErr();
    }
    // The exceptional condition is tested first and wins even when the socket is also readable or
    // writable.
    if (r == 0 || FD_ISSET(in_socket, &except))
    {
        return 0;
    }
    return FD_ISSET(in_socket, &set) ? 1 : 0;
}

// Returns the number of ready descriptors, 0 on timeout. A failed select leaves the caller's sets
// unmodified, so they can be passed again after a signal; the timeout is rebuilt and counts from
// the start.
int sock_select(int in_count, fd_set* io_read, fd_set* io_write, fd_set* io_except, int in_seconds)
{
    int r;
    do
    {
        struct timeval tv = { in_seconds, 0 };
        errno = 0;
        r = select(in_count, io_read, io_write, io_except, (in_seconds < 0) ? nullptr : &tv);
    } while (r < 0 && errno == EINTR);
    return (r < 0) ? getSockErr() : r;
}

// Reports the socket's own address; out_ip, out_port and out_name may each be null. Failing to
// find a name is not an error: out_name is then left empty and the result is still 0.
int sock_addr(int in_socket, char* out_ip, int* out_port, char* out_name, int in_nameSize)
{
    struct sockaddr_storage addr;
    socklen_t length = sizeof(addr);
    if (getsockname(in_socket, reinterpret_cast<struct sockaddr*>(&addr), &length) < 0)
    {
        return getSockErr();
    }
    char ip[SOCK_IP_CAPACITY];
    int port = 0;
    int rc = AddressText(reinterpret_cast<struct sockaddr*>(&addr), length, ip, &port);
    if (rc != 0)
    {
        return rc;
    }
    SOCK_TRACE(1, "ip:%s port:%d", ip, port);
    if (out_name != nullptr && in_nameSize > 0)
    {
        out_name[0] = '\0';
        if (strcmp(ip, "::") == 0 || strcmp(ip, "0.0.0.0") == 0)
        {
            // A wildcard address names no host: use the machine's own.
            char host[256] = "";
            // One byte less than the zeroed buffer is offered, so the name ends in a null even if
            // it is cut off.
            gethostname(host, sizeof(host) - 1);
            struct addrinfo hints;
            memset(&hints, 0, sizeof(hints));
            hints.ai_family = addr.ss_family;
            hints.ai_flags = AI_CANONNAME;
            struct addrinfo* result = nullptr;
            int grc = getaddrinfo(host, nullptr, &hints, &result);
            if (grc != 0)
            {
                SOCK_TRACE(1, "getaddrinfo fam=%d failed: %d", static_cast<int>(addr.ss_family), grc);
            }
            else
            {
                AddressText(result->ai_addr, result->ai_addrlen, ip, nullptr);
                if (result->ai_canonname)
                {
                    snprintf(out_name, static_cast<size_t>(in_nameSize), "%s", result->ai_canonname);
                }
                SOCK_TRACE(1, "inet_ntop: aip=%p %d fam=%d type=%d proto=%d ip=%s name=%s", static_cast<void*>(result),
                           0, result->ai_family, result->ai_socktype, result->ai_protocol, ip, out_name);
                freeaddrinfo(result);
            }
        }
        else
        {
            // Without NI_NAMEREQD, an address that has no name yields its numeric text, so
            // out_name may hold an address.
            int grc = getnameinfo(reinterpret_cast<struct sockaddr*>(&addr), length, out_name,
                                  static_cast<socklen_t>(in_nameSize), nullptr, 0, 0);
            SOCK_TRACE(1, "getnameinfo(%s) > %d", ip, grc);
            if (grc != 0)
            {
                out_name[0] = '\0';
            }
        }
    }
    if (out_ip)
    {
        memcpy(out_ip, ip, strlen(ip) + 1);
    }
    if (out_port)
    {
        *out_port = port;
    }
    return 0;
}

// Like sock_addr for the other end, but the wildcard case is absent because a connected peer has a
// concrete address. Fails when the socket is not connected.
int sock_peer(int in_socket, char* out_ip, int* out_port, char* out_name, int in_nameSize)
{
    struct sockaddr_storage addr;
    socklen_t length = sizeof(addr);
    if (getpeername(in_socket, reinterpret_cast<struct sockaddr*>(&addr), &length) < 0)
    {
        return getSockErr();
    }
    int rc = AddressText(reinterpret_cast<struct sockaddr*>(&addr), length, out_ip, out_port);
    if (rc != 0)
    {
        return rc;
    }
    if (out_name != nullptr && in_nameSize > 0)
    {
        // NI_NAMEREQD makes a nameless address fail, leaving an empty name instead of the numeric
        // text; NI_NOFQDN shortens local hosts to the bare host name.
        if (getnameinfo(reinterpret_cast<struct sockaddr*>(&addr), length, out_name,
                        static_cast<socklen_t>(in_nameSize), nullptr, 0, NI_NAMEREQD | NI_NOFQDN) != 0)
        {
            out_name[0] = '\0';
        }
    }
    return 0;
}

// Returns a listening local socket owned by the caller. Closing it does not remove the path; the
// next pipe_create at the same place does that.
int pipe_create(const char* in_path)
{
    if (!SocketPathFits(in_path))
    {
        errno = EINVAL;
        return getSockErr();
    }
    // Only a stale socket is replaced; any other file at the path stays.
    struct stat st;
    // lstat does not follow links, so a symbolic link to a socket counts as another file and gives
    // EEXIST. The socket file itself has to go first, because bind refuses a path that exists.
    if (lstat(in_path, &st) == 0)
    {
        if (!S_ISSOCK(st.st_mode))
        {
            errno = EEXIST;
            return getSockErr();
        }
        unlink(in_path);
    }
    struct sockaddr_un addr;
    const socklen_t length = FillUnixAddress(in_path, addr);
    int s = Kolvo::Support::Descriptor::Socket(AF_UNIX, SOCK_STREAM, 0);
    if (s < 0)
    {
        return getSockErr();
    }
    if (!StandardSetUp(s) || bind(s, reinterpret_cast<struct sockaddr*>(&addr), length) < 0 || listen(s, PIPE_BACKLOG) < 0)
    {
        CloseKeepErrno(s);
        return getSockErr();
    }
    return s;
}

// Connects to a socket made by pipe_create. A missing path, one that is too long and one that is
// no socket all give EINVAL, so the caller cannot tell these cases apart.
int pipe_open(const char* in_path)
{
    struct stat st;
    if (!SocketPathFits(in_path) || stat(in_path, &st) != 0 || !S_ISSOCK(st.st_mode))
    {
        errno = EINVAL;
        return getSockErr();
    }
    struct sockaddr_un addr;
    const socklen_t length = FillUnixAddress(in_path, addr);
    int s = Kolvo::Support::Descriptor::Socket(AF_UNIX, SOCK_STREAM, 0);
    if (s < 0)
    {
        return getSockErr();
    }
    if (!StandardSetUp(s))
    {
        CloseKeepErrno(s);
        return getSockErr();
    }
    if (ConnectRetrying(s, reinterpret_cast<struct sockaddr*>(&addr), length) < 0 && errno != EAGAIN &&
        errno != EINPROGRESS)
    {
        CloseKeepErrno(s);
        return getSockErr();
    }
    return s;
}

// Sends one marker byte, then the optional payload, with a duplicate of in_fd attached; the caller
// still owns in_fd and must close it. Returns the payload bytes sent, so 0 is success with no
// payload, or -1 with the cause in errno. pipe_recvfd expects exactly this layout.
int pipe_sendfd(int in_socket, int in_fd, const void* in_payload, int in_length)
{
    // On a stream socket, attached descriptors need at least one byte of ordinary data to travel
    // with; the marker supplies it when there is no payload.
    char marker = 0;
    struct iovec iov[2];
    iov[0].iov_base = &marker;
    iov[0].iov_len = 1;
    size_t parts = 1;
    if (in_payload != nullptr && in_length >= 1)
    {
        iov[1].iov_base = const_cast<void*>(in_payload);
        iov[1].iov_len = static_cast<size_t>(in_length);
        parts = 2;
    }
    // The union gives the byte buffer the alignment of cmsghdr, which the CMSG macros require.
    union
    {
        char buffer[CMSG_SPACE(sizeof(int))];
        struct cmsghdr align;
    } control;
    memset(&control, 0, sizeof(control));
    struct msghdr msg;
    memset(&msg, 0, sizeof(msg));
    msg.msg_iov = iov;
    msg.msg_iovlen = parts;
    msg.msg_control = control.buffer;
    msg.msg_controllen = sizeof(control.buffer);
    struct cmsghdr* header = CMSG_FIRSTHDR(&msg);
    // CMSG_LEN leaves out the trailing padding that CMSG_SPACE counts in the buffer size; the
    // receiver compares against this exact length.
    header->cmsg_len = CMSG_LEN(sizeof(int));
    header->cmsg_level = SOL_SOCKET;
    header->cmsg_type = SCM_RIGHTS;
    memcpy(CMSG_DATA(header), &in_fd, sizeof(int));
    ssize_t n;
    SOCK_RETRY(n, sendmsg(in_socket, &msg, MSG_NOSIGNAL));
    if (n < 1)
    {
        return -1;
    }
    // The marker is taken off the count: a 10-byte payload sent whole gives n = 11 and returns 10.
    return static_cast<int>(n - 1);
}

// Accepts a message carrying exactly one descriptor and returns the payload length without the
// marker. out_fd is written only on success, and the caller then owns that descriptor. In the
// other cases the descriptors that arrived are closed and the result is negative; payload bytes
// already read are gone from the stream.
int pipe_recvfd(int in_socket, int* out_fd, void* out_payload, int in_size)
{
    char marker = 0;
    struct iovec iov[2];
    iov[0].iov_base = &marker;
    iov[0].iov_len = 1;
    size_t parts = 1;
    if (out_payload != nullptr && in_size >= 1)
    {
        iov[1].iov_base = out_payload;
        iov[1].iov_len = static_cast<size_t>(in_size);
        parts = 2;
    }
    // Room for a few descriptors, so that a surplus can be closed rather than leaked.
    union
    {
        char buffer[CMSG_SPACE(4 * sizeof(int))];
        struct cmsghdr align;
    } control;
    struct msghdr msg;
    memset(&msg, 0, sizeof(msg));
    msg.msg_iov = iov;
    msg.msg_iovlen = parts;
    msg.msg_control = control.buffer;
    msg.msg_controllen = sizeof(control.buffer);
    ssize_t n;
    // MSG_CMSG_CLOEXEC marks the descriptor close-on-exec as it is created, so no other thread can
    // start a program in between and pass it on.
    SOCK_RETRY(n, recvmsg(in_socket, &msg, MSG_CMSG_CLOEXEC));
    if (n < 0)
    {
        return getSockErr();
    }
    int received = -1;
    bool proper = true;
    int headers = 0;
    for (struct cmsghdr* h = CMSG_FIRSTHDR(&msg); h != nullptr; h = CMSG_NXTHDR(&msg, h))
    {
        ++headers;
        if (h->cmsg_level != SOL_SOCKET || h->cmsg_type != SCM_RIGHTS)
        {
            proper = false;
            continue;
        }
        // The number of descriptors follows from the data length: with a 16-byte header and 4-byte
        // ints, a length of 24 gives (24 - 16) / 4 = 2.
        const size_t count = (h->cmsg_len - CMSG_LEN(0)) / sizeof(int);
        for (size_t i = 0; i < count; ++i)
        {
            int fd;
            memcpy(&fd, CMSG_DATA(h) + i * sizeof(int), sizeof(int));
            // The length test holds only for a header with a single descriptor. A header with two
            // therefore keeps neither: both are closed here and the message is refused.
            if (received == -1 && h->cmsg_len == CMSG_LEN(sizeof(int)))
            {
                received = fd;
            }
            else
            {
                close(fd);
                proper = false;
            }
        }
    }
    // Also catches the end of the stream, where n is 0 and there are no headers, so the
    // subtraction below cannot return -1 as a count. MSG_CTRUNC means control data was dropped for
    // lack of room.
    if (!proper || headers != 1 || received < 0 || (msg.msg_flags & MSG_CTRUNC))
    {
        CloseKeepErrno(received);
        errno = ENOMSG;
        return getSockErr();
    }
    *out_fd = received;
    return static_cast<int>(n - 1);
}

// Builds a connected TCP pair over loopback: out_fds[0] is the accepted, non-blocking end and
// out_fds[1] the connecting, blocking one. Returns 0, or -1 with both entries set to -1. On
// success the caller owns both ends.
int _unpipe(int out_fds[2])
{
    out_fds[0] = -1;
    out_fds[1] = -1;
    int listener = sock_bind(LOOPBACK, 0);
    int port = 0;
    if (listener >= 0 && sock_addr(listener, nullptr, &port, nullptr, 0) == 0)
    {
        // One thread can do both sides, because the kernel completes the connection into the
        // listener's queue before anyone accepts it. The port chosen by the system had to be read
        // first.
        out_fds[1] = sock_connect(LOOPBACK, port, 0);
        if (out_fds[1] >= 0)
        {
            out_fds[0] = sock_accept(listener);
        }
    }
    // Entry 0 stays -1 unless listening, address lookup and connecting have each succeeded, so
    // this one test covers the earlier steps too.
    if (out_fds[0] < 0 || sock_setopt(out_fds[0], SOCK_OPT_NOWAIT, 1) != 0)
    {
        SOCK_TRACE(1, "%d %d:", out_fds[0], out_fds[1]);
        CloseKeepErrno(listener);
        CloseKeepErrno(out_fds[0]);
        CloseKeepErrno(out_fds[1]);
        out_fds[0] = -1;
        out_fds[1] = -1;
        return -1;
    }
    // The listener served for a single connection; closing it does not affect the accepted one.
    close(listener);
    // The wait for writability, up to one second, exists for the trace line only; its outcome does
    // not change the result.
    if ((kolvo_trace_mode & KOLVO_TRACE_LEVEL_MASK) >= 2)
    {
        const long start = Microseconds();
        int writable = sock_ready(out_fds[1], 1, 1);
        char seconds[24];
        Kolvo::Support::scaled_to_text(Microseconds() - start, 6, seconds);
        SOCK_TRACE(2, "unpipe writy:%d after %s secs", writable, seconds);
    }
    return 0;
}

// The same idea as _unpipe with a local socket pair: both ends stay blocking and are closed on
// exec. Returns the result of SocketPair, with its errno.
int unpipe(int out_fds[2])
{
    int rc = Kolvo::Support::Descriptor::SocketPair(AF_UNIX, SOCK_STREAM, 0, out_fds);
    // The options and the trace below may overwrite errno, so it is saved here and put back before
    // returning.
    const int e = errno;
    if (rc == 0)
    {
        sock_setopt(out_fds[0], SOCK_OPT_EXCLOSE, 1);
        sock_setopt(out_fds[1], SOCK_OPT_EXCLOSE, 1);
    }
    if ((kolvo_trace_mode & KOLVO_TRACE_LEVEL_MASK) >= 1)
    {
        int rcvbuf = 0;
        socklen_t size = sizeof(rcvbuf);
        if (rc == 0)
        {
            getsockopt(out_fds[0], SOL_SOCKET, SO_RCVBUF, &rcvbuf, &size);
        }
        errno = e;
        SOCK_TRACE(1, "ret=%d pair=(%d,%d) rcvbuf(0)=%d errno=%d:", rc, out_fds[0], out_fds[1], rcvbuf, e);
    }
    errno = e;
    return rc;
}

// With a nonzero port the socket is bound and can receive there. With port 0 it is returned
// unbound, the host serving only to choose between IPv4 and IPv6; the system assigns a port at the
// first send.
int udp_open(const char* in_host, int in_port)
{
    char ip[SOCK_IP_CAPACITY];
    struct sockaddr_storage addr;
    socklen_t length = 0;
    int rc = LocalAddress(in_host, in_port, ip, addr, length);
    if (rc != 0)
    {
        return rc;
    }
    int s = Kolvo::Support::Descriptor::Socket(addr.ss_family, SOCK_DGRAM, 0);
    if (s < 0)
    {
        return getSockErr();
    }
    sock_setopt(s, SOCK_OPT_EXCLOSE, 1);
    if (in_port == 0)
    {
        return s;
    }
    if (bind(s, reinterpret_cast<struct sockaddr*>(&addr), length) < 0)
    {
        CloseKeepErrno(s);
        return getSockErr();
    }
    return s;
}

// Reads one datagram; whatever exceeds in_size is discarded by the system. A result of 0 can be a
// genuine empty datagram, not an end of stream. Either address pointer may be null.
int udp_recv(int in_socket, void* out_buffer, int in_size, char* out_ip, int* out_port)
{
    struct sockaddr_storage addr;
    socklen_t length = sizeof(addr);
    ssize_t n;
    SOCK_RETRY(n, recvfrom(in_socket, out_buffer, static_cast<size_t>(in_size < 0 ? 0 : in_size), 0,
                           reinterpret_cast<struct sockaddr*>(&addr), &length));
    if (n < 0)
    {
        return getSockErr();
    }
    if (out_ip != nullptr || out_port != nullptr)
    {
        // The result is ignored because the datagram has already been taken from the queue; its
        // bytes are returned even if the sender's address cannot be written as text.
        AddressText(reinterpret_cast<struct sockaddr*>(&addr), length, out_ip, out_port);
    }
    return static_cast<int>(n);
}

// Expects a numeric address, as no name is looked up: a host name other than the local one gives
// EINVAL. The address family must also suit the socket.
int udp_send(int in_socket, const void* in_buffer, int in_length, const char* in_host, int in_port)
{
    const char* ip = IsLocalName(in_host) ? "0.0.0.0" : in_host;
    const int family = NumericFamily(ip);
    if (family == AF_UNSPEC || in_port < 0 || in_port > 65535)
    {
        errno = EINVAL;
        return getSockErr();
    }
    struct sockaddr_storage addr;
    const socklen_t length = FillAddress(family, ip, in_port, addr);
    ssize_t n;
    SOCK_RETRY(n, sendto(in_socket, in_buffer, static_cast<size_t>(in_length < 0 ? 0 : in_length), MSG_NOSIGNAL,
                         reinterpret_cast<struct sockaddr*>(&addr), length));
    return (n < 0) ? getSockErr() : static_cast<int>(n);
}

// Turns a bitmap into a list with its length in front: the word 0x5 with 32 bits gives 2, 0, 2.
// out_fds needs room for in_bits + 1 ints in case each bit is set.
void get_fds(const uint32_t* in_set, int in_bits, int* out_fds)
{
    int count = 0;
    for (int d = 0; d < in_bits; ++d)
    {
        if (in_set[d / 32] & (1u << (d % 32)))
        {
            out_fds[++count] = d;
        }
    }
    out_fds[0] = count;
}

// Removes from io_set the members of in_set. Whole words are processed, so with 33 bits the second
// word is handled in full, and both arrays must have WordCount words. Not atomic; use sync_clr_fds
// when other threads change io_set.
void clr_fds(const uint32_t* in_set, int in_bits, uint32_t* io_set)
{
    const size_t words = WordCount(in_bits);
    for (size_t i = 0; i < words; ++i)
    {
        io_set[i] &= ~in_set[i];
    }
}

// Each word changes atomically, but not the set as a whole: another thread may see some words
// cleared and later ones not yet.
void sync_clr_fds(const uint32_t* in_set, int in_bits, uint32_t* io_set)
{
    const size_t words = WordCount(in_bits);
    for (size_t i = 0; i < words; ++i)
    {
        // A word with nothing to clear is skipped, which spares an atomic write to memory that
        // other threads may be using.
        if (in_set[i] != 0)
        {
            ChangeWord(&io_set[i], in_set[i], 0);
        }
    }
}

// in_fd must not be negative and its word must lie within the array, as no size is known here.
// Descriptor 37 is word 37 / 32 = 1, bit 5, mask 0x20.
void sync_fd_set(int in_fd, uint32_t* io_set)
{
    ChangeWord(&io_set[in_fd / 32], 0, 1u << (in_fd % 32));
}

// Uses the same word and bit as sync_fd_set, with the mask in the clearing position; clearing a
// bit that is already 0 leaves the word as it was.
void sync_fd_clr(int in_fd, uint32_t* io_set)
{
    ChangeWord(&io_set[in_fd / 32], 1u << (in_fd % 32), 0);
}

} // extern "C"
