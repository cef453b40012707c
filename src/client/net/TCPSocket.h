// An IPv4 TCP connection: name resolution, connect with a time-out, complete
// writes, reads bounded to a number of milliseconds, local and peer
// addresses. A signal that interrupts a wait or a read ends neither: each
// goes on within its limit. Every failure throws a QXException carrying the
// system's text: a QXLocalFailure when the socket could not be made, or a
// call on it failed for a shortage of this process or system (descriptors,
// buffers, memory), which is no failure of the host.
#pragma once

#include "client/tools/Deadline.h"

#include <netinet/in.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

namespace PelloxData {

class TCPSocket {
public:
    // A new stream socket without Nagle's delay: every request is written
    // whole and then waited on. A failed creation leaves -1 and keeps its
    // error, which the connect then throws as QXLocalFailure.
    TCPSocket();
    // Wraps an existing descriptor.
    explicit TCPSocket(unsigned int descriptor);
    ~TCPSocket();
    TCPSocket(const TCPSocket&) = delete;
    TCPSocket& operator=(const TCPSocket&) = delete;

    void close();

    // Waits at most timeoutSeconds for the TCP connection; the socket is
    // blocking again afterwards.
    void connect(const std::string& host, std::uint16_t port, std::uint16_t timeoutSeconds);
    // The same, waiting at most limitMs milliseconds (below 0: no limit); a
    // stop flag, when given, is looked at in slices and ends the wait with a
    // failure.
    void connectWithin(const std::string& host, std::uint16_t port, std::int32_t limitMs,
                       const std::atomic<bool>* stop = nullptr);
    // Connect without a time-out.
    void connect(const std::string& host, std::uint16_t port);
    // The two halves of connectWithin, for a caller that may leave a connect
    // under way when it stops waiting. beginConnect starts it and answers
    // whether it is made already (on loopback, as a rule); it throws when
    // the connect fails at once. awaitConnect waits for a connect begun, at
    // most limitMs (0: only a look, below 0: no limit) and until the stop
    // flag (null: none) is set: Done when it is made, Stopped or TimedOut
    // when it is still under way; it throws with the host's reason (a
    // refusal, a reset) when the host answered with a failure. A made
    // connect leaves the socket blocking.
    bool beginConnect(const std::string& host, std::uint16_t port);
    WaitEnd awaitConnect(std::int32_t limitMs, const std::atomic<bool>* stop = nullptr);

    // Writes all `length` bytes (continuing partial writes, retrying
    // interrupted ones); a closed peer is an error, never a signal.
    void send(const void* data, std::int32_t length);
    // The two parts written as one stream of bytes through one call where
    // the system takes them whole, so a frame's header and payload leave in
    // one segment.
    void send(const void* head, std::int32_t headLength, const void* data, std::int32_t length);
    // The same, a wait for room ending by the deadline (none: no limit) or
    // at the stop flag (null: none): Stopped or TimedOut then, the peer
    // holding part of the bytes. `waiting`, when set, is called once, as the
    // write first has to wait.
    WaitEnd send(const void* head, std::int32_t headLength, const void* data, std::int32_t length,
                 const Deadline& deadline, const std::atomic<bool>* stop, const std::function<void()>& waiting = {});
    // One blocking read; 0 at the end of the stream.
    std::int32_t recv(void* buffer, std::int32_t size);
    // Reads what has arrived, waiting at most limitMs when nothing has: 0 with
    // timedOut set when nothing came; throws when the peer has closed.
    std::int64_t recvWithTimeOut(void* buffer, std::int32_t size, std::int32_t limitMs, bool& timedOut);

    std::string getLocalAddress();
    std::uint16_t getLocalPort();
    std::string getForeignAddress();
    std::uint16_t getForeignPort();
    // Receive time-out option (SO_RCVTIMEO); true when it was set.
    bool setTimeout(std::int64_t seconds);

    static std::uint64_t convHtonl(std::uint64_t value);
    static std::uint64_t convNtohl(std::uint64_t value);

    int descriptor() const { return m_descriptor; }

private:
    int m_descriptor;
    int m_creationError = 0;
};

// Resolves host (IPv4, first address) into addr with the port. Throws
// "Unable to resolve name <host>".
void fillAddr(const std::string& host, std::uint16_t port, sockaddr_in& addr);

} // namespace PelloxData
