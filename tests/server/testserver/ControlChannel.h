// A line-based control channel on a loopback TCP port, through which tests
// and scripts steer a running test server: each command is one line, each
// reply one line, "OK[ text]" or "ERR text". See controlHelpText().
#pragma once

#include "ConnectionThreads.h"
#include "HostListener.h"
#include "StopSignal.h"

#include <functional>
#include <memory>
#include <string>

namespace PelloxTest {

class TestServer;

class ControlChannel {
public:
    // Listens at once. onShutdown runs (on a control thread) for "shutdown".
    ControlChannel(TestServer& server, const std::string& address, std::uint16_t port,
                   std::function<void()> onShutdown);
    ~ControlChannel();
    ControlChannel(const ControlChannel&) = delete;
    ControlChannel& operator=(const ControlChannel&) = delete;

    std::string endpoint() const { return m_listener->endpoint(); }

    // One command line to its reply line (no line end).
    std::string execute(const std::string& line);

    static std::string controlHelpText();

private:
    void serve(int fd);
    std::vector<std::size_t> hostsOf(const std::string& which) const;

    TestServer& m_server;
    std::function<void()> m_onShutdown;
    StopSignal m_stop;
    ConnectionThreads m_connections;
    std::unique_ptr<HostListener> m_listener;
};

} // namespace PelloxTest
