// Settings of a test server; every field can also be changed while it runs.
#pragma once

#include <cstddef>
#include <string>

namespace PelloxTest {

struct ServerConfig {
    std::string instanceName = "pellox";
    std::string userName = "pellox";
    std::string password = "pellox";
    std::string serverVersion = "PelloxServer 3.4.0 - rev 1";
    int timestampFormat = -1;                   // 1 or 2; -1: the one the version text selects
    std::size_t batchSize = 1000;               // rows per row frame
    bool acceptUnknownSessions = true;          // a connect with an unknown session id joins it
    std::size_t maxRequestBytes = 16u << 20;    // larger request frames are refused
    int idleTimeoutMs = 60000;                  // a connection that sends nothing for this long is closed
    std::size_t maxConnections = 1000;          // open connections; more are refused
};

} // namespace PelloxTest
