// A process that has no descriptor to spare for a socket: every caller in the
// library that makes one (a statement's dispatch over one host or several,
// the log-ins of a new session, a reconnect, a ping) fails with the system's
// reason and counts nothing against a host; once descriptors are free again
// the same pool answers at once. Each case runs in a child.

#include "FailureText.h"
#include "client/HostPool.h"
#include "client/LoadBalancingHostPool.h"
#include "client/QXSocketClient.h"
#include "client/net/QXLocalFailure.h"
#include "client/net/TCPServerSocket.h"
#include "platform/DescriptorShortage.h"
#include "platform/ForkedProcess.h"
#include "server/testserver/TestServer.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <memory>
#include <string>

using namespace PelloxData;
using namespace ClientTest;
using PelloxTest::TestServer;

namespace {

const char kDriverVersion[] = "ODBC version: 3.8.0.0";

std::string activeHosts(HostPool& pool)
{
    std::string text;
    for (std::size_t i = 0; i < pool.hostCount(); ++i) {
        text += pool.isHostActive(i) && !pool.hasUnansweredConnect(i) ? "A" : "-";
    }
    return text;
}

// The call's failure text, or what it answered when it threw nothing; a
// failure that is not this process's is marked so.
std::string outcomeOf(const std::function<bool()>& call)
{
    try {
        return call() ? "true" : "false";
    } catch (const QXLocalFailure& e) {
        return QXException::getDisplayMessage(e);
    } catch (const std::exception& e) {
        return "not local: " + QXException::getDisplayMessage(e);
    }
}

bool query(HostPool& pool)
{
    PelloxProtobufResultSet results;
    return pool.do_query("SELECT id FROM t", results, true);
}

} // namespace

// Each caller under the shortage (DescriptorShortage: no descriptor above 2
// free), on a pool (or client) of hosts that all answer: "case: what the call
// gave | hosts active after it | the same call once descriptors are free".
// Before a socket's creation kept its error the calls answered false
// ("Connect failed: Bad file descriptor" as the host's reason) and a dispatch
// made every host it tried inactive, so the next statement failed too.
TEST(LocalFailure, NoDescriptorForASocketFailsTheCallAndLeavesEveryHost)
{
    const std::string text = RunInChild([] {
        TestServer server;
        server.database().execute("CREATE TABLE t(id INTEGER); INSERT INTO t VALUES (1);");
        for (const char* address : {"127.0.0.2", "127.0.0.3"}) {
            server.addHost(address);
        }
        const auto pool = [&](std::size_t hosts, bool connected) {
            auto made = std::make_unique<LoadBalancingHostPool>("pellox", "pellox", "pellox", kDriverVersion);
            made->insertHosts(hosts == 1 ? server.endpoint(0) : server.hostList(), false);
            if (connected && !made->createNewSession()) {
                made.reset();
            }
            return made;
        };
        struct Case {
            const char* name;
            std::size_t hosts;
            bool connected;
            std::function<bool(HostPool&)> call;
        };
        const Case cases[] = {
            {"statement, one host", 1, true, [](HostPool& p) { return query(p); }},
            {"statement, two hosts", 2, true, [](HostPool& p) { return query(p); }},
            {"log-in", 2, false, [](HostPool& p) { return p.createNewSession(); }},
            {"ping", 2, true,
             [](HostPool& p) {
                 PelloxProtobufResultSet results;
                 return p.do_ping(results, false);
             }},
            {"reconnect", 2, true,
             [&server](HostPool& p) {
                 std::string version;
                 return QXSocketClient("127.0.0.2", server.port(0), 5)
                     .reconnect(p.getSessionId(), version, "pellox", "pellox", "pellox", kDriverVersion);
             }},
        };
        std::string lines;
        for (const Case& c : cases) {
            auto subject = pool(c.hosts, c.connected);
            if (!subject) {
                return std::string(c.name) + ": no session\n";
            }
            std::string during;
            std::string hosts;
            {
                DescriptorShortage shortage;
                const std::string taken = shortage.Begin();
                if (!taken.empty()) {
                    return std::string(c.name) + ": " + taken + "\n";
                }
                during = outcomeOf([&] { return c.call(*subject); });
                hosts = activeHosts(*subject);
            }
            lines += std::string(c.name) + ": " + during + " | " + hosts + " | " +
                     outcomeOf([&] { return c.call(*subject); }) + "\n";
        }
        // A dispatch over two hosts begins at either.
        for (std::size_t host = 0; host < server.hostCount(); ++host) {
            for (std::size_t at; (at = lines.find(server.endpoint(host))) != std::string::npos;) {
                lines.replace(at, server.endpoint(host).size(), "HOST");
            }
        }
        {
            DescriptorShortage shortage;
            const std::string taken = shortage.Begin();
            if (!taken.empty()) {
                return lines + taken + "\n";
            }
            lines += "socket: " + failureText([] { TCPSocket().connect("127.0.0.2", 2048, 5); }) + "\n";
            lines += "listener: " + failureText([] { TCPServerSocket(0, 4); }) + "\n";
        }
        return lines;
    });
    const std::string local = "Making a socket for host HOST failed: Too many open files";
    EXPECT_EQ("statement, one host: " + local + " | A | true\n"
              "statement, two hosts: " + local + " | AA | true\n"
              "log-in: " + local + " | -- | true\n"
              "ping: " + local + " | AA | true\n"
              "reconnect: " + local + " | AA | true\n"
              "socket: Making a socket for host 127.0.0.2:2048 failed: Too many open files\n"
              "listener: Socket creation failed: Too many open files\n",
              text);
}
