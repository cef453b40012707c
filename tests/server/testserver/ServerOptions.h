// The command line of pellox-testserver.
#pragma once

#include "LoopbackAddress.h"
#include "ServerConfig.h"

#include <optional>
#include <string>
#include <vector>

namespace PelloxTest {

struct ServerOptions {
    ServerConfig config;
    std::vector<LoopbackEndpoint> hosts;           // default: 127.0.0.1:0
    std::optional<LoopbackEndpoint> control;
    std::string portsFile;
    std::string database = ":memory:";
    std::vector<std::string> sqlFiles;
    std::vector<std::string> scriptFiles;
    std::vector<std::pair<std::string, std::string>> faults; // host ("all" or index), NAME[=VALUE]
    std::string recordFile;
    bool help = false;
};

// Throws std::invalid_argument with a message for the user.
ServerOptions parseServerOptions(const std::vector<std::string>& args);

std::string serverUsageText();

} // namespace PelloxTest
