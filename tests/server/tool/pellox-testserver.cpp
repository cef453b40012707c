// pellox-testserver: the test server as a process, for end-to-end tests, the
// demo and benchmarks. See --help.

#include "server/testserver/ControlChannel.h"
#include "server/testserver/ScriptFile.h"
#include "server/testserver/ServerOptions.h"
#include "server/testserver/TestServer.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <unistd.h>

namespace {

// Read end and write end of the pipe that ends the wait in run; -1 until main creates it.
int g_wakePipe[2] = {-1, -1};

// write may be called from a signal handler, so onSignal and the control channel can share this
// function.
void wake()
{
    const char byte = 1;
    [[maybe_unused]] ssize_t n = ::write(g_wakePipe[1], &byte, 1);
}

extern "C" void onSignal(int)
{
    wake();
}

void waitForWake()
{
    char byte;
    // A signal can interrupt the read; the retry then gets the byte its handler wrote. A byte
    // written before the wait stays in the pipe, so an early signal is not lost.
    while (::read(g_wakePipe[0], &byte, 1) < 0 && errno == EINTR) {
    }
}

void writeFileAtomically(const std::string& path, const std::string& text)
{
    // Written beside the target and then renamed, so a process polling for the path does not find
    // half a file. The result of fclose counts because buffered output may fail only there.
    const std::string temporary = path + ".tmp";
    std::FILE* f = std::fopen(temporary.c_str(), "w");
    if (f == nullptr || std::fwrite(text.data(), 1, text.size(), f) != text.size() || std::fclose(f) != 0 ||
        std::rename(temporary.c_str(), path.c_str()) != 0) {
        throw std::runtime_error("cannot write the ports file " + path);
    }
}

std::vector<std::size_t> hostIndexes(const std::string& which, std::size_t count)
{
    std::vector<std::size_t> hosts;
    for (std::size_t i = 0; i < count; ++i) {
        // Indexes match as text: "1" is host 1, while "01" matches no host and throws.
        if (which == "all" || which == std::to_string(i)) {
            hosts.push_back(i);
        }
    }
    if (hosts.empty()) {
        throw std::invalid_argument("--fault: no host '" + which + "'");
    }
    return hosts;
}

int run(const PelloxTest::ServerOptions& options)
{
    using namespace PelloxTest;
    TestServer server(options.config, options.database);
    for (const std::string& file : options.sqlFiles) {
        server.database().executeFile(file);
    }
    for (const std::string& file : options.scriptFiles) {
        server.addScriptedAnswers(loadScriptFile(file));
    }
    if (!options.recordFile.empty()) {
        server.recorder().setFile(options.recordFile);
    }
    for (const LoopbackEndpoint& host : options.hosts) {
        server.addHost(host.address, host.port);
    }
    for (const auto& [which, spec] : options.faults) {
        for (std::size_t h : hostIndexes(which, server.hostCount())) {
            // Needs the hosts added above. Starting from the host's present faults lets several
            // specs for one host add up.
            Faults faults = server.hostFaults(h);
            applyFaultSpec(faults, spec);
            server.setHostFaults(h, faults);
        }
    }
    std::unique_ptr<ControlChannel> control;
    if (options.control) {
        control = std::make_unique<ControlChannel>(server, options.control->address, options.control->port, wake);
    }

    std::string lines;
    for (std::size_t i = 0; i < server.hostCount(); ++i) {
        lines += "host " + std::to_string(i) + " " + server.endpoint(i) + "\n";
    }
    if (control) {
        lines += "control " + control->endpoint() + "\n";
    }
    lines += "hosts " + server.hostList() + "\nready\n";
    // The file is in place before "ready" appears on standard output, and the flush sends the
    // lines out before the process blocks.
    if (!options.portsFile.empty()) {
        writeFileAtomically(options.portsFile, lines);
    }
    std::cout << lines << std::flush;

    waitForWake();
    // Server first: it ends waits that control commands may be blocked in.
    server.stop();
    control.reset();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    PelloxTest::ServerOptions options;
    try {
        options = PelloxTest::parseServerOptions(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::exception& ex) {
        std::cerr << "pellox-testserver: " << ex.what() << "\n";
        return 2;
    }
    if (options.help) {
        std::cout << PelloxTest::serverUsageText();
        return 0;
    }
    // The pipe must exist before the handlers are installed, since they write to it.
    if (::pipe2(g_wakePipe, O_CLOEXEC) != 0) {
        std::perror("pellox-testserver: pipe");
        return 1;
    }
    // The flags stay zero, without SA_RESTART, hence the EINTR loop in waitForWake.
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
    // Writing to a connection that the peer has closed now returns an error instead of ending the
    // process.
    std::signal(SIGPIPE, SIG_IGN);
    try {
        return run(options);
    } catch (const std::exception& ex) {
        std::cerr << "pellox-testserver: " << ex.what() << "\n";
        return 1;
    }
}
