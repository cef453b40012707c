// An in-process stand-in for a cluster of Pellox server hosts on loopback
// addresses. Every host shares one session table, one database, one set of
// scripted answers and one request record; each host has its own faults.
//
// Typical use in a test:
//
//     PelloxTest::TestServer server;
//     server.database().execute("CREATE TABLE t(id INTEGER); INSERT INTO t VALUES (1);");
//     server.addHost("127.0.0.2");              // port 0: the system picks one
//     server.addHost("127.0.0.3");
//     std::string hosts = server.hostList();    // "127.0.0.2:40001;127.0.0.3:40002"
//     server.addScriptedAnswer(PelloxTest::ScriptedAnswer::error("SELECT x", "no x"));
//     ... drive a client ...
//     server.recorder().waitForCount(3, std::chrono::seconds(10));
//     auto records = server.recorder().records();
#pragma once

#include "ConnectionThreads.h"
#include "Faults.h"
#include "HostListener.h"
#include "RequestRecorder.h"
#include "ScriptedAnswer.h"
#include "ServerConfig.h"
#include "SessionTable.h"
#include "SqliteDatabase.h"
#include "StopSignal.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace PelloxTest {

class TestServer {
public:
    // databasePath: an SQLite file, or ":memory:".
    explicit TestServer(ServerConfig config = ServerConfig(), const std::string& databasePath = ":memory:");
    ~TestServer();
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    // --- hosts -----------------------------------------------------------
    // Listens at once on a loopback address (port 0: any free port). Returns
    // the host's index. Throws std::invalid_argument for a non-loopback
    // address, std::runtime_error when the port cannot be bound.
    std::size_t addHost(const std::string& address = "127.0.0.1", std::uint16_t port = 0);
    std::size_t hostCount() const;
    std::uint16_t port(std::size_t host) const;
    std::string endpoint(std::size_t host) const;    // "127.0.0.2:40001"
    std::string hostList(const std::string& separator = ";") const;
    // Stops listening (connects are refused; open connections go on), and
    // listens again on the same address and port.
    void stopHost(std::size_t host);
    void startHost(std::size_t host);
    // Stops accepting, the port kept with a full backlog: new connects wait,
    // neither accepted nor refused (open connections go on), until
    // startHost.
    void holdConnects(std::size_t host);
    bool hostListening(std::size_t host) const;

    void setHostFaults(std::size_t host, const Faults& faults);
    Faults hostFaults(std::size_t host) const;
    // One fault by name (see faultHelpText()).
    void applyHostFault(std::size_t host, const std::string& name, const std::string& value = "");

    // --- answers ---------------------------------------------------------
    // The first answer whose pattern matches a statement is used.
    void addScriptedAnswer(ScriptedAnswer answer);
    void addScriptedAnswers(std::vector<ScriptedAnswer> answers);
    void clearScriptedAnswers();
    std::optional<ScriptedAnswer> findScriptedAnswer(const std::string& sql) const;

    SqliteDatabase& database() { return m_database; }

    // --- settings --------------------------------------------------------
    ServerConfig config() const;
    void setConfig(const ServerConfig& config);
    void setServerVersion(const std::string& version);
    void setBatchSize(std::size_t rows);
    // The timestamp encoding (1 or 2) sent now: the configured one, or the
    // one the version text selects.
    int timestampLevel() const;

    // --- observation -----------------------------------------------------
    RequestRecorder& recorder() { return m_recorder; }
    SessionTable& sessions() { return m_sessions; }
    std::size_t openConnections() const { return m_connections.openCount(); }
    bool waitForOpenConnections(std::size_t atMost, std::chrono::milliseconds timeout) const
    {
        return m_connections.waitForOpenCount(atMost, timeout);
    }

    const StopSignal& stopSignal() const { return m_stop; }

    // Stops listening, ends every connection and joins every thread. Bounded
    // in time: no wait of the server outlasts the stop signal.
    void stop();

private:
    struct Host {
        std::unique_ptr<HostListener> listener;
        Faults faults;
    };
    const Host& host(std::size_t index) const;
    // The host's listener, which lives as long as the server.
    HostListener& listenerOf(std::size_t index) const;

    mutable std::mutex m_mutex;
    ServerConfig m_config;
    std::vector<std::unique_ptr<Host>> m_hosts;
    std::vector<ScriptedAnswer> m_answers;
    SqliteDatabase m_database;
    SessionTable m_sessions;
    RequestRecorder m_recorder;
    StopSignal m_stop;
    ConnectionThreads m_connections;
};

} // namespace PelloxTest
