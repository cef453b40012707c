// One request as the test server received it, and what it answered.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

namespace PelloxTest {

struct RequestRecord {
    std::uint64_t sequence = 0;        // 1, 2, ... in arrival order
    std::chrono::system_clock::time_point time;
    std::size_t hostIndex = 0;
    std::string host;                  // "127.0.0.2:40001"
    std::string kind;                  // CONNECT, QUERY, PING, other type names, INVALID
    std::string sessionId;
    bool hasHosts = false;
    std::string hosts;
    std::string sql;
    std::string requestMode;           // "Force", "NonForce", "" without priority
    std::string instanceName;
    std::string userName;
    std::string password;              // kept in memory only, never written to the record file
    std::string driverVersion;
    std::string answer;                // connected, refused, busy, result, no-result, error, garbage,
                                       // empty-payload, none
    std::string answerSessionId;       // the session id a connect reply gave
    std::string errorText;             // the text of a refusal or an error answer
};

} // namespace PelloxTest
