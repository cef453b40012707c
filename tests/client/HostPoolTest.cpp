// The host pool: host-list rules, sessions over several hosts, the
// load-balanced and forced dispatches with busy and failing hosts, and the
// reconnect thread, against test server hosts on 127.0.0.2-127.0.0.4.

#include "FailureText.h"
#include "HostWaitSteps.h"
#include "client/HostPool.h"
#include "client/LoadBalancingHostPool.h"
#include "client/QXClientException.h"
#include "client/tools/xMutexLock.h"
#include "client/tools/xxGeneral.h"
#include "server/testserver/TestServer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace PelloxData;
using namespace ClientTest;
using PelloxTest::RequestRecord;
using PelloxTest::TestServer;
using Clock = std::chrono::steady_clock;

namespace {

const char kDriverVersion[] = "ODBC version: 3.8.0.0";

std::unique_ptr<LoadBalancingHostPool> makePool(std::chrono::milliseconds sleep = HostPool::DEFAULT_RECONNECT_SLEEP)
{
    return std::make_unique<LoadBalancingHostPool>("pellox", "pellox", "pellox", kDriverVersion, sleep);
}

// Gives tests the host entries, as the reconnect thread sees them.
class OpenPool : public LoadBalancingHostPool {
public:
    explicit OpenPool(std::uint16_t connectTimeoutSeconds = CONNECT_TIMEOUT_SECONDS)
        : LoadBalancingHostPool("pellox", "pellox", "pellox", kDriverVersion, std::chrono::milliseconds(20),
                                connectTimeoutSeconds)
    {
    }
    void ageHost(std::size_t index, double seconds)
    {
        xMutexLock lock(&m_mutex);
        m_hosts[index].lastConnectTime = qx_get_time() - seconds;
    }
    // The next dispatch starts at the active host after this one.
    void setCurrentHost(int index)
    {
        xMutexLock lock(&m_mutex);
        m_currentHost = index;
    }
};

bool waitUntil(const std::function<bool()>& condition, std::chrono::seconds limit = std::chrono::seconds(20))
{
    const auto end = Clock::now() + limit;
    while (!condition()) {
        if (Clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

} // namespace

TEST(HostList, ParsingAndChecks)
{
    struct Case {
        std::string list;
        bool ok;
        std::string error;
        std::size_t hosts;
        std::uint16_t firstPort;
    };
    const std::string range = "Port number should be between 1024 and 65535";
    const std::string notNumber = "port value isn't number";
    const std::string local =
        "While working in cluster it is not allowed to configure local host values, such as: localhost, 127.0.0.1";
    const std::string twice = "It is not allowed to use 2 same host:port servers in hosts list";
    const Case cases[] = {
        {"h1:2048;h2:2048", true, "", 2, 2048},
        {"h1:2048;", true, "", 1, 2048},
        {"", true, "", 0, 0},
        {";h1:2048", false, "couldn't parse host list", 0, 0},
        {"h1:2048;;h2:2048", false, "couldn't parse host list", 1, 2048}, // hosts before the fault stay
        {"h1", false, "no port given for host h1", 0, 0},
        {"h1:", false, "no port given for host h1", 0, 0},
        {"h1: \t", false, "no port given for host h1", 0, 0},
        {"h1:2048;h2", false, "no port given for host h2", 1, 2048},
        {"h1:1023", false, range, 0, 0},
        {"h1:65537", false, range, 0, 0},
        {"h1:65536", false, range, 0, 0}, // refused like any other port out of range
        {"h1:99999999999999999999", false, range, 0, 0},
        {"h1:-2048", false, range, 0, 0},
        {"h1:1024", true, "", 1, 1024},
        {"h1:65535", true, "", 1, 65535},
        {"h1:12a4", false, notNumber, 0, 0},
        {"h1:+2048", true, "", 1, 2048},
        {"h1: +2048", false, notNumber, 0, 0},
        {"h1:,2048", false, notNumber, 0, 0},
        {"h1:2048,5", true, "", 1, 2048},
        {"h1:2048 and more", true, "", 1, 2048},
        {"h1:  2048", true, "", 1, 2048},
        {"h1:2048:anything", true, "", 1, 2048},
        {":2048", true, "", 1, 2048},
        {"localhost:2048", true, "", 1, 2048},
        {"localhost:2048;h2:2048", false, local, 2, 2048},
        {"h2:2048;127.0.0.1:2048", false, local, 2, 2048},
        {"LOCALHOST:2048;h2:2048", true, "", 2, 2048},
        {"h1:2048;h1:2048", false, twice, 2, 2048},
        {"h1:2048;h1:2049", true, "", 2, 2048},
        {"ab:11024;ab1:1024", true, "", 2, 11024},
    };
    for (const Case& c : cases) {
        auto pool = makePool();
        EXPECT_EQ(pool->insertHosts(c.list, false), c.ok) << c.list;
        EXPECT_EQ(pool->getLastError(), c.error) << c.list;
        EXPECT_EQ(pool->hostCount(), c.hosts) << c.list;
        EXPECT_EQ(pool->getHostList(), c.list);
        if (c.hosts > 0) {
            EXPECT_EQ(pool->hostPort(0), c.firstPort) << c.list;
            EXPECT_FALSE(pool->isHostActive(0));
        }
    }
    auto pool = makePool();
    EXPECT_TRUE(pool->insertHosts("", false));
    EXPECT_FALSE(pool->createNewSession());
    EXPECT_EQ(pool->getSessionId(), "1");
    EXPECT_FALSE(pool->reconnectThreadRunning());
}

namespace {

class Pool : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* address : {"127.0.0.2", "127.0.0.3", "127.0.0.4"}) {
            server.addHost(address);
        }
        server.database().execute("CREATE TABLE t(id INTEGER); INSERT INTO t VALUES (1), (2);");
    }
    void connect(HostPool& pool)
    {
        ASSERT_TRUE(pool.insertHosts(server.hostList(), false));
        ASSERT_TRUE(pool.createNewSession()) << pool.getLastError();
        // The thread's first pass runs at once; wait for it so that it cannot
        // revive a host a test has just seen fail.
        ASSERT_TRUE(waitUntil([&] { return pool.reconnectPasses() >= 1; }));
    }
    std::vector<RequestRecord> records(const std::string& kind)
    {
        std::vector<RequestRecord> result;
        for (const RequestRecord& r : server.recorder().records()) {
            if (r.kind == kind) {
                result.push_back(r);
            }
        }
        return result;
    }
    bool query(HostPool& pool, const std::string& sql = "SELECT id FROM t", bool sendHosts = true)
    {
        PelloxProtobufResultSet results;
        return pool.do_query(sql, results, sendHosts);
    }
    // "host:mode" of each query request after the first `skip`.
    std::vector<std::string> queryTrail(std::size_t skip = 0)
    {
        std::vector<std::string> trail;
        std::vector<RequestRecord> queries = records("QUERY");
        for (std::size_t i = skip; i < queries.size(); ++i) {
            trail.push_back(std::to_string(queries[i].hostIndex) + ":" + queries[i].requestMode);
        }
        return trail;
    }
    static std::string at(int host, const char* mode) { return std::to_string(host) + ":" + mode; }
    // A pool connected to the first host alone, the others stopped.
    std::unique_ptr<LoadBalancingHostPool> firstHostOnly()
    {
        server.stopHost(1);
        server.stopHost(2);
        auto pool = makePool();
        connect(*pool);
        return pool;
    }

    TestServer server;
};

} // namespace

TEST_F(Pool, SessionSpansEveryHost)
{
    server.setServerVersion("PelloxServer 3.4.2 - rev 7");
    auto pool = makePool();
    connect(*pool);
    std::vector<RequestRecord> connects = records("CONNECT");
    ASSERT_EQ(connects.size(), 3u);
    // The first host opens the session; the others join with the id it gave.
    const std::vector<std::string> sent = {connects[0].sessionId, connects[1].sessionId, connects[2].sessionId};
    EXPECT_EQ(sent, (std::vector<std::string>{"1", "S1", "S1"}));
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(connects[i].hostIndex, i);
        EXPECT_EQ(connects[i].driverVersion, kDriverVersion);
        EXPECT_TRUE(pool->isHostActive(i));
        EXPECT_NEAR(pool->lastConnectTime(i), qx_get_time(), 60.0);
    }
    EXPECT_EQ(pool->getSessionId(), "S1");
    EXPECT_EQ(pool->getServerVersion(), "PelloxServer 3.4.2 - rev 7");
    EXPECT_TRUE(pool->reconnectThreadRunning());
    EXPECT_GE(pool->getCurrentHost(), 0);

    // A second session on the same pool connects again but starts no thread.
    EXPECT_FALSE(pool->createNewSession());
    EXPECT_EQ(pool->getLastError(), "reconnected Thread is already running");
    EXPECT_EQ(records("CONNECT").size(), 6u);
}

TEST_F(Pool, UnreachableHostsStayInactive)
{
    server.stopHost(0);
    auto pool = makePool();
    connect(*pool);
    std::vector<RequestRecord> connects = records("CONNECT");
    ASSERT_EQ(connects.size(), 2u);
    EXPECT_EQ(connects[0].sessionId, "1"); // the first host that answers opens the session
    EXPECT_EQ(connects[1].sessionId, "S1");
    EXPECT_FALSE(pool->isHostActive(0));
    EXPECT_EQ(pool->getNumActiveHosts(), 2);
    EXPECT_NE(pool->getCurrentHost(), 0);

    for (std::size_t i = 1; i < 3; ++i) {
        server.stopHost(i);
    }
    auto none = makePool();
    ASSERT_TRUE(none->insertHosts(server.hostList(), false));
    EXPECT_FALSE(none->createNewSession());
    EXPECT_EQ(none->getSessionId(), "1");
    EXPECT_FALSE(none->reconnectThreadRunning());
    EXPECT_EQ(none->getCurrentHost(), 0);
}

TEST_F(Pool, RefusalStopsTheSession)
{
    server.applyHostFault(1, "refuse-login", "Instance is down");
    auto pool = makePool();
    ASSERT_TRUE(pool->insertHosts(server.hostList(), false));
    try {
        pool->createNewSession();
        FAIL() << "no exception";
    } catch (const QXClientException& e) {
        EXPECT_STREQ(e.what(), "Error from server 127.0.0.3, Instance is down");
    }
    EXPECT_EQ(records("CONNECT").size(), 2u); // the third host is not tried
    EXPECT_TRUE(pool->isHostActive(0));
    EXPECT_FALSE(pool->reconnectThreadRunning());
}

TEST_F(Pool, StatementsRotateOverTheHosts)
{
    auto pool = makePool();
    connect(*pool);
    const int first = (pool->getCurrentHost() + 1) % 3;
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(query(*pool));
    }
    EXPECT_EQ(queryTrail(), (std::vector<std::string>{at(first, "NonForce"), at((first + 1) % 3, "NonForce"),
                                                       at((first + 2) % 3, "NonForce"), at(first, "NonForce")}));
    std::vector<RequestRecord> queries = records("QUERY");
    EXPECT_EQ(queries[0].sessionId, "S1");
    EXPECT_EQ(queries[0].hosts, server.hostList());

    ASSERT_TRUE(query(*pool, "SELECT id FROM t", false));
    EXPECT_TRUE(records("QUERY").back().hasHosts);
    EXPECT_EQ(records("QUERY").back().hosts, "");
}

TEST_F(Pool, OneActiveHostIsSentForce)
{
    server.stopHost(0);
    server.stopHost(2);
    auto pool = makePool();
    connect(*pool);
    ASSERT_TRUE(query(*pool));
    ASSERT_TRUE(query(*pool));
    EXPECT_EQ(queryTrail(), (std::vector<std::string>{at(1, "Force"), at(1, "Force")}));
}

TEST_F(Pool, BusyHostsAreSkippedThenForced)
{
    for (std::size_t i = 0; i < 3; ++i) {
        server.applyHostFault(i, "busy", "nonforce");
    }
    auto pool = makePool();
    connect(*pool);
    const int start = (pool->getCurrentHost() + 1) % 3;
    ASSERT_TRUE(query(*pool));
    EXPECT_EQ(queryTrail(), (std::vector<std::string>{at(start, "NonForce"), at((start + 1) % 3, "NonForce"),
                                                       at((start + 2) % 3, "NonForce"), at(start, "Force")}));
    EXPECT_EQ(pool->getNumActiveHosts(), 3); // busy on the NonForce pass changes nothing
}

TEST_F(Pool, BusyUnderForceMakesAHostInactive)
{
    server.stopHost(2);
    auto pool = makePool();
    connect(*pool);
    const int start = pool->getCurrentHost() == 0 ? 1 : 0;
    const int other = 1 - start;
    server.applyHostFault(static_cast<std::size_t>(start), "busy", "always");
    server.applyHostFault(static_cast<std::size_t>(other), "busy", "nonforce");
    ASSERT_TRUE(query(*pool));
    EXPECT_EQ(queryTrail(), (std::vector<std::string>{at(start, "NonForce"), at(other, "NonForce"),
                                                       at(start, "Force"), at(other, "Force")}));
    EXPECT_FALSE(pool->isHostActive(static_cast<std::size_t>(start)));
    EXPECT_TRUE(pool->isHostActive(static_cast<std::size_t>(other)));

    server.applyHostFault(static_cast<std::size_t>(other), "busy", "always");
    EXPECT_FALSE(query(*pool)); // nobody accepts
    EXPECT_EQ(pool->getNumActiveHosts(), 0);
    EXPECT_EQ(queryTrail(4), (std::vector<std::string>{at(other, "Force")}));
    EXPECT_FALSE(query(*pool));
    EXPECT_EQ(queryTrail(5), std::vector<std::string>{});
}

TEST_F(Pool, FailedHostIsBroughtBackByTheReconnectThread)
{
    auto pool = makePool(std::chrono::milliseconds(20));
    connect(*pool);
    server.stopHost(1);
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(query(*pool));
        if (!pool->isHostActive(1)) {
            break;
        }
    }
    EXPECT_FALSE(pool->isHostActive(1)); // its send failed
    const std::string session = pool->getSessionId();
    server.setServerVersion("PelloxServer 9.9.9 - rev 1");
    server.startHost(1);
    ASSERT_TRUE(waitUntil([&] { return pool->isHostActive(1); }));
    std::vector<RequestRecord> connects = records("CONNECT");
    EXPECT_EQ(connects.back().hostIndex, 1u);
    EXPECT_EQ(connects.back().sessionId, session);
    // The thread changes neither the session id nor the server version.
    EXPECT_EQ(pool->getSessionId(), session);
    EXPECT_EQ(pool->getServerVersion(), "PelloxServer 3.4.0 - rev 1");
}

TEST_F(Pool, OldConnectionsAreRefreshed)
{
    OpenPool pool;
    connect(pool);
    const std::size_t before = records("CONNECT").size();
    server.applyHostFault(2, "refuse-login", "not now");
    pool.ageHost(2, 3700);
    ASSERT_TRUE(server.recorder().waitForCount(before + 1, std::chrono::seconds(20)));
    std::vector<RequestRecord> connects = records("CONNECT");
    EXPECT_EQ(connects[before].hostIndex, 2u);
    EXPECT_EQ(connects[before].answer, "refused");
    EXPECT_TRUE(pool.isHostActive(2)); // a failed refresh leaves the host active

    server.applyHostFault(2, "clear");
    const std::size_t seen = records("CONNECT").size();
    ASSERT_TRUE(server.recorder().waitForCount(seen + 1, std::chrono::seconds(20)));
    ASSERT_TRUE(waitUntil([&] { return qx_get_time() - pool.lastConnectTime(2) < 60; }));
    EXPECT_TRUE(pool.isHostActive(2));
}

TEST_F(Pool, DestructionStopsTheThreadWithoutWaitingOutItsSleep)
{
    auto pool = makePool(); // passes 20 s apart
    connect(*pool);
    ASSERT_TRUE(pool->reconnectThreadRunning());
    const auto start = Clock::now();
    pool.reset();
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(10));
}

// The destructor returns only once the reconnect thread has ended, so that
// no code of the pool runs after it (an application may unload the library
// next). The thread is held at its very end until the destructor says that it
// waits for it.
TEST_F(Pool, DestructionReturnsOnlyOnceTheReconnectThreadHasEnded)
{
    std::mutex mutex;
    std::condition_variable changed;
    bool joining = false;
    bool ended = false;
    auto pool = makePool();
    pool->setStepObserver([&](const char* step) {
        std::unique_lock<std::mutex> lock(mutex);
        if (std::string(step) == "joining the reconnect thread") {
            joining = true;
        } else if (std::string(step) == "reconnect thread ends") {
            changed.wait(lock, [&] { return joining; });
            ended = true;
        }
        changed.notify_all();
    });
    connect(*pool);
    pool.reset();
    std::unique_lock<std::mutex> lock(mutex);
    EXPECT_TRUE(ended);
    // A thread the destructor left behind is let go, and seen to end.
    joining = true;
    changed.notify_all();
    changed.wait(lock, [&] { return ended; });
}

TEST_F(Pool, FirstFrameErrorsPropagateAndLeaveTheHost)
{
    auto pool = firstHostOnly();
    server.applyHostFault(0, "garbage");
    EXPECT_EQ(failureText([&] { query(*pool); }),
              "Error - protobuf parse respond failure from server: 127.0.0.2\n");
    EXPECT_TRUE(pool->isHostActive(0));
    server.applyHostFault(0, "clear");
    EXPECT_TRUE(query(*pool)); // the pool's lock was released
    server.applyHostFault(0, "cut", "0:header");
    EXPECT_TRUE(startsWith(failureText([&] { query(*pool); }), "[] Socket Buffer receive: failed, reason: "));
}

TEST_F(Pool, TheFirstFrameWaitEndsOnTheCancelFlagOrItsLimit)
{
    auto pool = firstHostOnly();
    server.applyHostFault(0, "never-answer");
    std::atomic<bool> cancel{false};
    HostPool::FirstFrameWait wait;
    wait.cancel = &cancel;
    auto waiting = std::async(std::launch::async, [&] {
        PelloxProtobufResultSet results;
        return failureText([&] { pool->do_query("SELECT id FROM t", results, true, wait); });
    });
    EXPECT_EQ(std::future_status::timeout, waiting.wait_for(std::chrono::milliseconds(50)));
    cancel = true;
    ASSERT_EQ(std::future_status::ready, waiting.wait_for(std::chrono::seconds(30)));
    EXPECT_EQ("Reading stopped: the result was closed\n", waiting.get());

    cancel = false;
    wait.deadline = Deadline(100);
    PelloxProtobufResultSet results;
    EXPECT_TRUE(startsWith(failureText([&] { pool->do_query("SELECT id FROM t", results, true, wait); }),
                           "[] Socket Buffer receive: failed, reason: The remote peer sent no complete frame within 100 ms"));
    EXPECT_TRUE(pool->isHostActive(0));
    server.applyHostFault(0, "clear");
    wait.deadline = Deadline(100000);
    EXPECT_TRUE(pool->do_query("SELECT id FROM t", results, true, wait)); // the pool's lock was released
}

// A second statement of the connection waits for the pool's lock while the
// first waits for a silent server: its own cancel flag and its limit end that
// wait without anything sent, and the first one's cancel still ends the first.
TEST_F(Pool, AStatementQueuedForTheLockEndsOnItsCancelOrLimit)
{
    auto pool = firstHostOnly();
    server.applyHostFault(0, "never-answer");
    const std::size_t before = server.recorder().records().size();
    std::atomic<bool> firstCancel{false};
    HostPool::FirstFrameWait firstWait;
    firstWait.cancel = &firstCancel;
    auto first = std::async(std::launch::async, [&] {
        PelloxProtobufResultSet results;
        return failureText([&] { pool->do_query("SELECT id FROM t", results, true, firstWait); });
    });
    ASSERT_TRUE(server.recorder().waitForCount(before + 1, std::chrono::seconds(30)));

    std::atomic<bool> secondCancel{false};
    HostPool::FirstFrameWait secondWait;
    secondWait.cancel = &secondCancel;
    const auto queued = [&] {
        PelloxProtobufResultSet results;
        return failureText([&] { pool->do_query("SELECT id FROM t", results, true, secondWait); });
    };
    auto second = std::async(std::launch::async, queued);
    EXPECT_EQ(std::future_status::timeout, second.wait_for(std::chrono::milliseconds(50)));
    secondCancel = true;
    ASSERT_EQ(std::future_status::ready, second.wait_for(std::chrono::seconds(30)));
    EXPECT_EQ("Waiting for the connection stopped: the statement was canceled\n", second.get());

    secondCancel = false;
    secondWait.deadline = Deadline(100);
    EXPECT_EQ("Waiting for the connection stopped: the time limit passed\n", queued());
    EXPECT_EQ(before + 1, server.recorder().records().size()); // neither was sent

    EXPECT_EQ(std::future_status::timeout, first.wait_for(std::chrono::milliseconds(0)));
    firstCancel = true;
    ASSERT_EQ(std::future_status::ready, first.wait_for(std::chrono::seconds(30)));
    EXPECT_EQ("Reading stopped: the result was closed\n", first.get());
    server.applyHostFault(0, "clear");
    EXPECT_TRUE(query(*pool)); // the pool's lock was released
}

// A statement's connect to a host that holds connects (neither accepted nor
// refused) ends at the dispatch's deadline or on its cancel flag, in the
// forced dispatch (one active host) and the load-balanced one (three): the
// caller gave up, so every host stays active, and once they accept again the
// next statement runs.
TEST_F(Pool, AConnectThatTheDispatchsWaitEndsLeavesTheHostActive)
{
    struct Case {
        const char* name;
        bool cancel;
        const char* reason;
    };
    const Case cases[] = {
        {"deadline", false, "the time limit passed"},
        {"cancel", true, "the statement was canceled"},
    };
    for (bool balanced : {true, false}) {
        std::unique_ptr<LoadBalancingHostPool> pool;
        if (balanced) {
            pool = makePool();
            connect(*pool);
        } else {
            pool = firstHostOnly();
        }
        // The hosts the pool connected to.
        const std::size_t listening = balanced ? 3 : 1;
        ASSERT_EQ(pool->getNumActiveHosts(), static_cast<int>(listening));
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (balanced ? ", load-balanced" : ", forced"));
            for (std::size_t host = 0; host < listening; ++host) {
                server.holdConnects(host);
            }
            raisedAtHostWait = false;
            HostPool::FirstFrameWait wait;
            if (c.cancel) {
                wait.cancel = &raisedAtHostWait;
                wait.step = &raiseAtHostWait;
            } else {
                wait.deadline = Deadline(200);
            }
            PelloxProtobufResultSet results;
            const std::string failure = failureText([&] { pool->do_query("SELECT id FROM t", results, true, wait); });
            EXPECT_TRUE(startsWith(failure, "Connecting to 127.0.0.")) << failure;
            EXPECT_NE(failure.find(std::string(" stopped: ") + c.reason), std::string::npos) << failure;
            EXPECT_EQ(pool->getNumActiveHosts(), static_cast<int>(listening));
            for (std::size_t host = 0; host < listening; ++host) {
                server.startHost(host);
            }
            EXPECT_TRUE(query(*pool));
        }
    }
}

namespace {

// A dispatch whose caller gives up on its connect to host 0, held: by its
// deadline, or by its cancel as the connect begins to wait.
std::string giveUpOnHeldHost(HostPool& pool, bool cancel)
{
    raisedAtHostWait = false;
    HostPool::FirstFrameWait wait;
    if (cancel) {
        wait.cancel = &raisedAtHostWait;
        wait.step = &raiseAtHostWait;
    } else {
        wait.deadline = Deadline(200);
    }
    PelloxProtobufResultSet results;
    return failureText([&] { pool.do_query("SELECT id FROM t", results, true, wait); });
}

} // namespace

// A caller that gives up on its connect to a host that has not answered it
// leaves the host active, behind the others, until the connect's answer is
// known: later statements go to the other hosts, and once the host accepts
// within its own time-out it is in use as before. Then the other way round:
// once host 0 is back, host 1 falls silent and is passed over in turn. So
// too while the other hosts answer NonForce offers busy: the statements are
// forced on them, and none is offered to the silent host.
TEST_F(Pool, AHostWhoseConnectACallerGaveUpOnComesLastUntilItAnswers)
{
    struct Case {
        bool cancel;
        bool othersBusy; // the hosts that answer take forced statements only
    };
    for (const Case c : {Case{false, false}, Case{true, false}, Case{false, true}}) {
        SCOPED_TRACE(std::string(c.cancel ? "cancel" : "deadline") + (c.othersBusy ? ", the others busy" : ""));
        OpenPool pool;
        connect(pool);
        for (std::size_t silent : {0u, 1u}) {
            SCOPED_TRACE(silent);
            if (c.othersBusy) {
                server.applyHostFault((silent + 1) % 3, "busy", "nonforce");
                server.applyHostFault((silent + 2) % 3, "busy", "nonforce");
            }
            server.holdConnects(silent);
            pool.setCurrentHost(static_cast<int>(silent + 2) % 3); // the next dispatch starts at the silent host
            const std::string failure = giveUpOnHeldHost(pool, c.cancel);
            EXPECT_TRUE(startsWith(failure, "Connecting to 127.0.0." + std::to_string(2 + silent) + " stopped: the " +
                                                (c.cancel ? "statement was canceled" : "time limit passed")))
                << failure;
            EXPECT_TRUE(pool.isHostActive(silent));
            EXPECT_TRUE(pool.hasUnansweredConnect(silent));
            // None of them waits for the silent host.
            hostWaits = 0;
            HostPool::FirstFrameWait counted;
            counted.step = &countHostWaits;
            for (int i = 0; i < 3; ++i) {
                PelloxProtobufResultSet results;
                ASSERT_TRUE(pool.do_query("SELECT id FROM t", results, true, counted));
            }
            EXPECT_EQ(hostWaits.load(), 0);
            EXPECT_TRUE(pool.isHostActive(silent));
            // The connect left under way is made once the host accepts
            // again, and the host takes statements as before.
            server.startHost(silent);
            ASSERT_TRUE(waitUntil([&] { return !pool.hasUnansweredConnect(silent); }));
            EXPECT_TRUE(pool.isHostActive(silent));
            EXPECT_EQ(pool.getNumActiveHosts(), 3);
            const std::size_t sent = records("QUERY").size();
            pool.setCurrentHost(static_cast<int>(silent + 2) % 3);
            ASSERT_TRUE(query(pool));
            EXPECT_EQ(queryTrail(sent), std::vector<std::string>{at(static_cast<int>(silent), "NonForce")});
            for (std::size_t host = 0; host < 3; ++host) {
                server.applyHostFault(host, "clear");
            }
        }
    }
}

// A connect left unanswered past the host's own time-out makes the host
// inactive, as a failed send does, whether a statement comes or not; the
// reconnect thread brings it back once it accepts.
TEST_F(Pool, AConnectLeftUnansweredPastTheHostsOwnLimitMakesItInactive)
{
    OpenPool pool(1);
    connect(pool);
    server.holdConnects(0);
    pool.setCurrentHost(2);
    EXPECT_TRUE(startsWith(giveUpOnHeldHost(pool, false), "Connecting to 127.0.0.2 stopped: the time limit passed"));
    ASSERT_TRUE(waitUntil([&] { return !pool.isHostActive(0); }));
    EXPECT_FALSE(pool.hasUnansweredConnect(0));
    server.startHost(0);
    EXPECT_TRUE(waitUntil([&] { return pool.isHostActive(0); }));
}

// A call that finds every host silent tries each of them once, in the
// NonForce pass, and the forced pass tries none of them again.
TEST_F(Pool, ACallTriesEachHostOnce)
{
    OpenPool pool(1);
    connect(pool);
    for (std::size_t host = 0; host < 3; ++host) {
        server.holdConnects(host);
    }
    hostWaits = 0;
    HostPool::FirstFrameWait wait;
    wait.step = &countHostWaits;
    PelloxProtobufResultSet results;
    bool accepted = true;
    EXPECT_EQ("", failureText([&] { accepted = pool.do_query("SELECT id FROM t", results, true, wait); }));
    EXPECT_FALSE(accepted);
    EXPECT_EQ(hostWaits.load(), 3);
    EXPECT_EQ(pool.getNumActiveHosts(), 0);
}

// A login limit bounds the whole connect: the wait for the answer of a host
// that never answers is cut to it, and hosts after it are not tried.
TEST_F(Pool, TheLoginLimitBoundsTheWholeConnect)
{
    server.applyHostFault(0, "never-answer");
    auto pool = makePool();
    ASSERT_TRUE(pool->insertHosts(server.hostList(), false));
    pool->setLoginDeadline(Deadline(1000));
    const auto start = Clock::now();
    EXPECT_FALSE(pool->createNewSession());
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(3));
    const std::string p0 = std::to_string(server.port(0));
    const std::string p1 = std::to_string(server.port(1));
    const std::string p2 = std::to_string(server.port(2));
    EXPECT_EQ(pool->getLastError(), "127.0.0.2:" + p0 + ": no answer within 1000 ms; 127.0.0.3:" + p1 +
                                        ": not tried: the login timeout had passed; 127.0.0.4:" + p2 +
                                        ": not tried: the login timeout had passed");
    EXPECT_EQ(records("CONNECT").size(), 1u);
}

// A host that accepts TCP and never answers the log-in is passed over like an
// unreachable one, wherever it stands in the list, after its own five seconds
// at most; the reconnect thread brings it back once it answers.
TEST_F(Pool, AHostThatNeverAnswersTheLogInIsPassedOver)
{
    for (std::size_t mute : {0u, 2u}) {
        SCOPED_TRACE(mute);
        server.applyHostFault(mute, "on", "connect");
        server.applyHostFault(mute, "never-answer");
        auto pool = makePool(std::chrono::milliseconds(20));
        ASSERT_TRUE(pool->insertHosts(server.hostList(), false));
        const auto start = Clock::now();
        ASSERT_TRUE(pool->createNewSession()) << pool->getLastError();
        const auto took = Clock::now() - start;
        EXPECT_GE(took, std::chrono::milliseconds(4900));
        EXPECT_LT(took, std::chrono::milliseconds(7500));
        EXPECT_FALSE(pool->isHostActive(mute));
        EXPECT_EQ(pool->getNumActiveHosts(), 2);
        EXPECT_NE(pool->getCurrentHost(), static_cast<int>(mute));
        EXPECT_TRUE(query(*pool));
        EXPECT_NE(records("QUERY").back().hostIndex, mute);

        server.applyHostFault(mute, "clear");
        EXPECT_TRUE(waitUntil([&] { return pool->isHostActive(mute); }));
        server.recorder().clear();
    }
}

// The reconnect thread's attempt on a host that never answers ends with the
// pool: closing a connection does not wait out that host's limit.
TEST_F(Pool, ClosingDoesNotWaitForAReconnectToAMuteHost)
{
    server.applyHostFault(1, "on", "connect");
    server.applyHostFault(1, "never-answer");
    auto pool = makePool(std::chrono::milliseconds(20));
    ASSERT_TRUE(pool->insertHosts(server.hostList(), false));
    ASSERT_TRUE(pool->createNewSession()) << pool->getLastError();
    // The reconnect thread's first pass is now waiting for host 1's answer.
    ASSERT_TRUE(waitUntil([&] {
        const std::vector<RequestRecord> connects = records("CONNECT");
        return std::count_if(connects.begin(), connects.end(), [](const RequestRecord& r) { return r.hostIndex == 1; }) >= 2;
    }));
    const auto start = Clock::now();
    pool.reset();
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count(), 2000);
}

// When no host connects, the last error names each host with its reason;
// none of these failures is taken for a refusal of the log-in.
TEST_F(Pool, WithNoHostConnectedTheLastErrorNamesEachHostsReason)
{
    server.stopHost(0);
    server.applyHostFault(1, "garbage");
    server.applyHostFault(2, "on", "connect");
    server.applyHostFault(2, "close-after-accept");
    auto pool = makePool();
    ASSERT_TRUE(pool->insertHosts(server.hostList(), false));
    bool connected = true;
    EXPECT_EQ(failureText([&] { connected = pool->createNewSession(); }), "");
    EXPECT_FALSE(connected);
    EXPECT_EQ(pool->getSessionId(), "1");
    EXPECT_FALSE(pool->reconnectThreadRunning());
    const std::string error = pool->getLastError();
    const std::vector<std::string> reasons = {
        "127.0.0.2:" + std::to_string(server.port(0)) + ": Connect failed",
        "; 127.0.0.3:" + std::to_string(server.port(1)) + ": Error from server : 127.0.0.3 , error in protobuf; ",
        "127.0.0.4:" + std::to_string(server.port(2)) + ": [] Socket Buffer receive: failed, reason: ",
    };
    std::size_t at = 0;
    for (const std::string& reason : reasons) {
        const std::size_t found = error.find(reason, at);
        EXPECT_NE(found, std::string::npos) << reason << " in " << error;
        at = found == std::string::npos ? at : found + reason.size();
    }
}

TEST_F(Pool, ForcedDispatchAndHelpers)
{
    HostPool pool("pellox", "pellox", "pellox", kDriverVersion);
    connect(pool);
    const int current = pool.getCurrentHost();
    ASSERT_TRUE(query(pool));
    EXPECT_EQ(queryTrail(), std::vector<std::string>{at((current + 1) % 3, "Force")});
    EXPECT_EQ(pool.getCurrentHost(), (current + 1) % 3);
    PelloxProtobufResultSet results;
    ASSERT_TRUE(pool.do_query("SELECT id FROM t", results, true, 2));
    EXPECT_EQ(queryTrail(1), std::vector<std::string>{at(2, "Force")});
    EXPECT_FALSE(pool.do_query("SELECT id FROM t", results, true, 3)); // no such host
    EXPECT_FALSE(pool.do_query("SELECT id FROM t", results, true, -2));
    EXPECT_EQ(records("QUERY").size(), 2u);

    EXPECT_EQ(pool.validHosts(1), (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(pool.validHosts(-1), std::vector<int>{});
    EXPECT_EQ(pool.nextValidhostIdx(2), 0);
    EXPECT_EQ(pool.nextValidhostIdx(-1), 0);

    PelloxProtobufResultSet everyHost;
    EXPECT_TRUE(pool.do_multiCastQuery("SELECT id FROM t", everyHost));
    EXPECT_EQ(everyHost.streamCount(), 3u);
    PelloxProtobufResultSet ping;
    EXPECT_TRUE(pool.do_ping(ping, false));
    EXPECT_EQ(records("PING").back().hosts, server.hostList());

    EXPECT_TRUE(pool.attachSession("S9", false) == false);
    EXPECT_EQ(pool.getLastError(), "reconnected Thread is already running");
    EXPECT_EQ(pool.getSessionId(), "S9");
}

TEST_F(Pool, HostChoiceLeavesTheApplicationsRandomSequence)
{
    std::srand(1234);
    const int expected = std::rand();
    std::srand(1234);
    auto pool = makePool();
    connect(*pool);
    pool->randomHost();
    EXPECT_EQ(std::rand(), expected);
}
