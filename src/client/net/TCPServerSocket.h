// A listening IPv4 TCP socket on every local address.
#pragma once

#include "client/net/TCPSocket.h"

#include <cstdint>
#include <memory>

namespace PelloxData {

class TCPServerSocket {
public:
    // Binds to the port (0: any free port) and listens. Throws QXException,
    // with the system's reason when no socket could be made.
    TCPServerSocket(std::uint16_t port, std::int32_t backlog);
    ~TCPServerSocket();
    TCPServerSocket(const TCPServerSocket&) = delete;
    TCPServerSocket& operator=(const TCPServerSocket&) = delete;

    void setLocalPort(std::uint16_t port);
    void setListen(std::int32_t backlog);
    // Waits for one connection; throws QXException when none could be taken.
    std::unique_ptr<TCPSocket> accept();
    bool setTimeout(std::int64_t seconds);
    // The port bound (the system's choice when 0 was asked).
    std::uint16_t getLocalPort();

private:
    int m_descriptor;
};

} // namespace PelloxData
