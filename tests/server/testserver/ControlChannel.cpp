/*
 * Reads command lines from control connections and carries each one out on the TestServer,
 * answering with one line. The listener passes each accepted socket to m_connections, whose thread
 * runs serve; serve cuts the byte stream into lines and gives them to execute. Errors travel as
 * exceptions up to execute, which turns them into ERR replies, so a bad command does not end the
 * connection. Stopping raises m_stop first, then stops the listener, then joins the threads.
 */
#include "ControlChannel.h"

#include "Frames.h"
#include "ScriptFile.h"
#include "TestServer.h"
#include "TextTools.h"

#include <sstream>
#include <stdexcept>
#include <sys/socket.h>

namespace PelloxTest {

namespace {

// Limit in bytes (65536) for a line whose end has not arrived yet. serve checks it only when the
// buffer holds no line end.
constexpr std::size_t kMaxLine = 1 << 16;

// The first word and the rest of the text.
std::pair<std::string, std::string> firstWord(const std::string& s)
{
    const std::string t = trim(s);
    // "fault 0 delay=50" gives "fault" and "0 delay=50". Commands with two arguments call this
    // again on the rest. A single word leaves the rest empty.
    auto blank = t.find_first_of(" \t");
    if (blank == std::string::npos) {
        return {t, ""};
    }
    return {t.substr(0, blank), trim(t.substr(blank))};
}

// Used for counts, host indexes and milliseconds alike, with bounds of 0 and 2^40. The exception
// becomes the ERR reply in execute.
std::size_t toCount(const std::string& text)
{
    long long v = 0;
    if (!parseNumber(text, 0, 1LL << 40, v)) {
        throw std::invalid_argument("expected a number, got '" + text + "'");
    }
    return static_cast<std::size_t>(v);
}

struct Command {
    const char* name;
    const char* arguments;
    const char* help;
};

// Used for the help text only. execute compares the names itself, so a new command needs an entry
// here and a branch there.
const Command kCommands[] = {
    {"ping", "", "answers OK pong"},
    {"hosts", "", "the host list, e.g. OK 127.0.0.2:40001;127.0.0.3:40002"},
    {"fault", "HOST NAME[=VALUE]", "sets a fault of host HOST (an index or all)"},
    {"clear-faults", "HOST", "removes the faults of HOST (an index or all)"},
    {"stop-host", "HOST", "stops listening on HOST's port (connects are refused)"},
    {"start-host", "HOST", "listens on HOST's port again"},
    {"hold-connects", "HOST", "stops accepting on HOST's port, its backlog kept full: connects wait unanswered"},
    {"load-script", "PATH", "adds the scripted answers of a script file; OK <count>"},
    {"clear-scripts", "", "removes every scripted answer"},
    {"sql", "TEXT", "runs SQL on the database (set-up; no result rows)"},
    {"version", "TEXT", "sets the server version text of later connect replies"},
    {"batch-size", "N", "sets the number of rows per row frame"},
    {"records", "", "OK <number of requests recorded>"},
    {"wait-records", "N MS", "waits up to MS milliseconds for N records; OK <count> or ERR timeout <count>"},
    {"clear-records", "", "forgets the recorded requests (the record file keeps them)"},
    {"connections", "", "OK <number of open client connections>"},
    {"shutdown", "", "stops the server"},
};

} // namespace

ControlChannel::ControlChannel(TestServer& server, const std::string& address, std::uint16_t port,
                               std::function<void()> onShutdown)
    : m_server(server), m_onShutdown(std::move(onShutdown))
{
    // Created last, when m_stop and m_connections already exist, because a client may connect as
    // soon as the port listens.
    m_listener = std::make_unique<HostListener>(address, port, [this](int fd, const std::string&) {
        m_connections.spawn(fd, [this](int connection) { serve(connection); });
    });
}

ControlChannel::~ControlChannel()
{
    // Raised first so that serve loops waiting for input return, which lets stopAll join their
    // threads.
    m_stop.raise();
    m_listener->stop();
    m_connections.stopAll();
}

std::string ControlChannel::controlHelpText()
{
    std::string text;
    for (const Command& c : kCommands) {
        // The space is added only when there are arguments, so "ping" gets no trailing blank.
        text += helpLine(std::string(c.name) + (*c.arguments ? std::string(" ") + c.arguments : ""), c.help);
    }
    return text;
}

// With two hosts, "all" gives 0 and 1, "1" gives only 1, and "2" throws "no host 2". The result
// follows index order.
std::vector<std::size_t> ControlChannel::hostsOf(const std::string& which) const
{
    std::vector<std::size_t> hosts;
    if (which == "all") {
        for (std::size_t i = 0; i < m_server.hostCount(); ++i) {
            hosts.push_back(i);
        }
        return hosts;
    }
    std::size_t index = toCount(which);
    if (index >= m_server.hostCount()) {
        throw std::invalid_argument("no host " + which);
    }
    hosts.push_back(index);
    return hosts;
}

// Needs no socket, so it can also be called directly. Exceptions derived from std::exception
// become ERR replies rather than reaching the caller.
std::string ControlChannel::execute(const std::string& line)
{
    auto [command, rest] = firstWord(line);
    try {
        if (command == "ping") {
            return "OK pong";
        }
        if (command == "hosts") {
            return "OK " + m_server.hostList();
        }
        if (command == "fault") {
            auto [which, spec] = firstWord(rest);
            for (std::size_t h : hostsOf(which)) {
                // The spec is applied to a copy that is stored only afterwards, so a spec that
                // throws leaves the host's faults as they were. With "all", a bad spec already
                // throws at the first host, before any host is changed.
                Faults faults = m_server.hostFaults(h);
                applyFaultSpec(faults, spec);
                m_server.setHostFaults(h, faults);
            }
            return "OK";
        }
        if (command == "clear-faults") {
            for (std::size_t h : hostsOf(rest)) {
                m_server.setHostFaults(h, Faults());
            }
            return "OK";
        }
        if (command == "stop-host" || command == "start-host" || command == "hold-connects") {
            // Hosts are handled one by one. If one throws, those before it stay changed and those
            // after it are not touched.
            for (std::size_t h : hostsOf(rest)) {
                if (command == "stop-host") {
                    m_server.stopHost(h);
                } else if (command == "start-host") {
                    m_server.startHost(h);
                } else {
                    m_server.holdConnects(h);
                }
            }
            return "OK";
        }
        if (command == "load-script") {
            auto answers = loadScriptFile(rest);
            // Taken before the answers are moved away, since the vector's size is not to be relied
            // on afterwards.
            std::size_t n = answers.size();
            m_server.addScriptedAnswers(std::move(answers));
            return "OK " + std::to_string(n);
        }
        if (command == "clear-scripts") {
            m_server.clearScriptedAnswers();
            return "OK";
        }
        if (command == "sql") {
            m_server.database().execute(rest);
            return "OK";
        }
        if (command == "version") {
            m_server.setServerVersion(rest);
            return "OK";
        }
        if (command == "batch-size") {
            m_server.setBatchSize(toCount(rest));
            return "OK";
        }
        if (command == "records") {
            return "OK " + std::to_string(m_server.recorder().count());
        }
        if (command == "wait-records") {
            auto [n, ms] = firstWord(rest);
            // Blocks only this control connection, as each has its own thread; others can go on
            // sending commands meanwhile.
            bool reached = m_server.recorder().waitForCount(
                toCount(n), std::chrono::milliseconds(static_cast<long long>(toCount(ms))));
            // Read again after the wait, so the reply may show more than N if further requests
            // were recorded in between.
            std::string count = std::to_string(m_server.recorder().count());
            return reached ? "OK " + count : "ERR timeout " + count;
        }
        if (command == "clear-records") {
            m_server.recorder().clear();
            return "OK";
        }
        if (command == "connections") {
            return "OK " + std::to_string(m_server.openConnections());
        }
        if (command == "shutdown") {
            return "OK"; // serve() stops the server once the reply is out
        }
        return "ERR unknown command '" + command + "'";
    } catch (const std::exception& ex) {
        std::string text = ex.what();
        // A line break inside the message would look like the end of the reply and put the client
        // out of step with the replies that follow.
        for (char& c : text) {
            if (c == '\n' || c == '\r') {
                c = ' ';
            }
        }
        return "ERR " + text;
    }
}

void ControlChannel::serve(int fd)
{
    std::string buffer;
    char chunk[4096];
    for (;;) {
        // Lines already buffered are answered before more is read. After "ping\nhosts\nrec" two
        // replies go out in order, and "rec" stays until its rest arrives.
        auto eol = buffer.find('\n');
        if (eol != std::string::npos) {
            const std::string line = buffer.substr(0, eol);
            std::string reply = execute(line) + "\n";
            buffer.erase(0, eol + 1);
            const bool sent = sendPieces(fd, reply);
            // Stopping tears this channel down, so the reply goes first.
            if (reply == "OK\n" && firstWord(line).first == "shutdown" && m_onShutdown) {
                // Runs even if the reply could not be sent. It is called on a thread that the
                // destructor joins, so the callback must not destroy the channel itself.
                m_onShutdown();
            }
            if (!sent) {
                return;
            }
            continue;
        }
        if (buffer.size() > kMaxLine) {
            sendPieces(fd, "ERR line too long\n");
            return;
        }
        // Waiting here instead of in recv lets m_stop end the wait for an idle client.
        if (!m_stop.waitReadable(fd, -1)) {
            return;
        }
        ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        // 0 means the client closed its side, a negative value an error. An unfinished line in the
        // buffer is dropped without a reply.
        if (n <= 0) {
            return;
        }
        buffer.append(chunk, static_cast<std::size_t>(n));
    }
}

} // namespace PelloxTest
