// Connect against the test server with one host and with three hosts on
// 127.0.0.2-127.0.0.4: the connection keys, the host list, sessions on every
// host, the server version and its levels, refusals, unreachable hosts, the
// end of the sessions on a failed connect and on Disconnect, and queries.
//
// Every connect here names the instance "pellox", so the process catalog
// name these tests fix is the same whatever order they run in.
#include "DataStoreTestSupport.h"
#include "dsi/bases/TestErrors.h"

#include "client/HostPool.h"
#include "client/PelloxProtobufResultSet.h"
#include "client/TimestampFormat.h"
#include "datastore/QMGlobals.h"
#include "dsi/properties/DSIConnPropertyKeys.h"
#include "support/AttributeData.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>

using namespace Kolvo::DSI;
using namespace Kolvo::Quillmarsh;
using namespace Kolvo::Support;
using namespace KolvoTest;
using QMTest::Cluster;
using QMTest::DataStore;
using QMTest::LogIn;
using QMTest::MakeSettings;
using QMTest::SettingList;

namespace
{
    // Neither the property nor its text is checked for null, so this is for connections that have
    // connected. The text is taken out as UTF-8.
    std::string DBMSVersion(QMConnection& in_connection)
    {
        return in_connection.GetProperty(DSI_CONN_DBMS_VER)->GetWStringValue()->GetAsAnsiString(ENC_UTF8);
    }

    // The settings with one key replaced, added or (for a null value) removed.
    SettingList With(SettingList in_settings, const std::string& in_key, const char* in_value)
    {
        // The loop has no step of its own: erase returns the next element, and otherwise the
        // iterator moves on by one, so neighbouring matches are not skipped. Keys are compared
        // exactly, including their case.
        for (auto it = in_settings.begin(); it != in_settings.end();)
        {
            it = (it->first == in_key) ? in_settings.erase(it) : it + 1;
        }
        // A null pointer leaves the key out altogether, while "" adds it back with an empty value.
        // The driver treats the two differently: a missing SERVER is a setting not found, an empty
        // one a list without hosts.
        if (in_value != nullptr)
        {
            in_settings.emplace_back(in_key, in_value);
        }
        return in_settings;
    }

    // The hosts of a pool: "+" for an active one, "-" for an inactive one.
    std::string ActiveHosts(PelloxData::HostPool& in_pool)
    {
        // One sign for each host in the order of the list, so "+-+" means that the second of three
        // is inactive.
        std::string hosts;
        for (size_t i = 0; i < in_pool.hostCount(); ++i)
        {
            hosts += in_pool.isHostActive(i) ? "+" : "-";
        }
        return hosts;
    }

    // How many hosts of the cluster the text names with the reason, as
    // "address:port: reason".
    size_t HostsFailing(Cluster& in_cluster, const std::string& in_text, const std::string& in_reason)
    {
        size_t count = 0;
        for (size_t i = 0; i < in_cluster.Server().hostCount(); ++i)
        {
            // The port is part of the text searched for, and each host counts at most once,
            // however often it is named. Comparing the count with the number of hosts shows that
            // none was left out.
            const std::string named = in_cluster.Server().endpoint(i) + ": " + in_reason;
            count += (in_text.find(named) != std::string::npos) ? 1 : 0;
        }
        return count;
    }

    // "SELECT id FROM t" reaches the server through the pool and answers.
    void ExpectAQueryRuns(QMConnection& in_connection)
    {
        // The caller must have created table t on the server. A failed ASSERT in here ends only
        // this helper, and the test that called it goes on.
        PelloxData::PelloxProtobufResultSet results;
        ASSERT_TRUE(in_connection.do_query("SELECT id FROM t", results));
        bool last = false;
        std::atomic<bool> close(false);
        std::shared_ptr<const PelloxDataMessage::Respond> first = results.getNextMsg(last, close);
        ASSERT_NE(nullptr, first);
        // The first message of an answer has the number 1, so nothing ahead of it was lost.
        EXPECT_EQ(1, first->serialno());
    }

    // One entry for each record, in the order of arrival, each followed by a blank, the last one
    // too. Expected texts therefore end in a blank: "0:connected 2:connected ".
    std::string Answers(const std::vector<PelloxTest::RequestRecord>& in_records)
    {
        std::string text;
        for (const PelloxTest::RequestRecord& record : in_records)
        {
            text += std::to_string(record.hostIndex) + ":" + record.answer + " ";
        }
        return text;
    }
}

TEST(QMConnect, OneHost)
{
    Cluster cluster(1);
    DataStore store;
    std::unique_ptr<QMConnection> connection = store.NewConnection();
    connection->Connect(MakeSettings(LogIn(cluster.Hosts())));

    const std::vector<PelloxTest::RequestRecord> connects = cluster.Connects();
    ASSERT_EQ(1u, connects.size());
    EXPECT_EQ("connected", connects[0].answer);
    EXPECT_EQ("pellox", connects[0].instanceName);
    EXPECT_EQ("pellox", connects[0].userName);
    EXPECT_EQ("pellox", connects[0].password);
    EXPECT_EQ("ODBC version: 3.8.0.0", connects[0].driverVersion);

    ASSERT_NE(nullptr, connection->GetHostPool());
    EXPECT_EQ("+", ActiveHosts(*connection->GetHostPool()));
    EXPECT_EQ(cluster.Hosts(), connection->GetHostList());
    EXPECT_EQ("pellox", connection->GetInstance());
    // The product name at the front of the server's text is cut off: "PelloxServer 3.4.0 - rev 1"
    // becomes "3.4.0 - rev 1".
    EXPECT_EQ("3.4.0 - rev 1", DBMSVersion(*connection));
    EXPECT_EQ(PelloxData::TIMESTAMP_FORMAT_JULIAN, connection->GetTimestampFormat());
    EXPECT_EQ(2, connection->GetSchemaSupportLevel());
    EXPECT_EQ(L"pellox", GET_QM_CATALOG());

    // The settings it connected with are where the base looks up the data
    // source name.
    std::unique_ptr<QMConnection> named = store.NewConnection();
    named->Connect(MakeSettings(With(LogIn(cluster.Hosts()), "DSN", "Analytics")));
    EXPECT_EQ(L"Analytics", named->GetDataSourceName());
    // The four settings of the log-in and the DSN added to them.
    EXPECT_EQ(5u, named->GetConnectionSettingInfo().size());

    // A query reaches the server through the pool.
    cluster.Server().database().execute("CREATE TABLE t(id INTEGER); INSERT INTO t VALUES (7);");
    // Run on the first connection, which must still work after a second one was opened to the same
    // host.
    ExpectAQueryRuns(*connection);
}

TEST(QMConnect, ThreeHostsInBracesWithEverySeparator)
{
    Cluster cluster(3);
    DataStore store;
    std::unique_ptr<QMConnection> connection = store.NewConnection();
    PelloxTest::TestServer& server = cluster.Server();
    // Three separators in one text: a comma inside the braces, a question mark between the groups,
    // and the braces themselves. The connection gives the text back as it was written, while the
    // pool lists the same hosts joined by semicolons.
    const std::string hosts = "{" + server.endpoint(0) + "," + server.endpoint(1) + "}?{" + server.endpoint(2) + "}";
    connection->Connect(MakeSettings(LogIn(hosts)));

    EXPECT_EQ("0:connected 1:connected 2:connected ", Answers(cluster.Connects()));
    ASSERT_NE(nullptr, connection->GetHostPool());
    EXPECT_EQ("+++", ActiveHosts(*connection->GetHostPool()));
    EXPECT_EQ(hosts, connection->GetHostList());
    EXPECT_EQ(cluster.Hosts(";"), connection->GetHostPool()->getHostList());
}

TEST(QMConnect, WhichKeysAreRead)
{
    Cluster cluster(2);
    PelloxTest::TestServer& server = cluster.Server();
    const std::string first = server.endpoint(0);
    const std::string second = server.endpoint(1);
    // The port belongs to the second host. The case that uses it gives the address alone, so the
    // connect can succeed only if Port was joined to it.
    const std::string port = std::to_string(server.port(1));
    struct Case
    {
        SettingList m_settings;
        const char* m_connects; // hosts that got a connect request
    };
    // The keys come in upper, lower and mixed case, so the lookup must ignore case. Where two keys
    // compete, the losing one names the other host or an instance the server does not know. In the
    // last case Port is 1, and the connect works only because SERVER already names a port.
    const Case cases[] = {
        // SERVER wins over Host; DATABASE over Instance.
        { { { "uid", "pellox" }, { "pwd", "pellox" }, { "Database", "pellox" }, { "Instance", "other" }, { "server", first },
              { "HOST", second } },
            "0:connected " },
        { { { "UID", "pellox" }, { "PWD", "pellox" }, { "INSTANCE", "pellox" }, { "Host", second } }, "1:connected " },
        // The port goes to a host text that names none.
        { { { "UID", "pellox" }, { "PWD", "pellox" }, { "DATABASE", "pellox" }, { "Host", "127.0.0.3" }, { "PORT", port } },
            "1:connected " },
        { { { "UID", "pellox" }, { "PWD", "pellox" }, { "DATABASE", "pellox" }, { "SERVER", first }, { "Port", "1" } },
            "0:connected " },
    };
    DataStore store;
    for (const Case& c : cases)
    {
        // All cases share one server, so the records of the case before have to go first.
        server.recorder().clear();
        std::unique_ptr<QMConnection> connection = store.NewConnection();
        connection->Connect(MakeSettings(c.m_settings));
        EXPECT_EQ(c.m_connects, Answers(cluster.Connects())) << c.m_connects;
    }
}

TEST(QMConnect, MissingOrRefusedSettingsContactNoHost)
{
    Cluster cluster(1);
    // These settings would connect as they stand, so each case fails only through the one key it
    // changes.
    const SettingList good = LogIn(cluster.Hosts());
    const std::string credentials = "Connection Failed On Autentication- Login ID name or Password are missing.";
    // Component 101 marks the driver's own errors and 2 the missing required setting, whose
    // parameter is the key looked for. SERVER and DATABASE are reported there as Host and
    // Instance, the other names those settings go by.
    struct Case
    {
        SettingList m_settings;
        const char* m_key;
        DiagState m_state;
        const char* m_customState; // "" for none
        int m_component;
        std::string m_param;
    };
    // A host list that cannot be read is a general error with its own
    // reason, not a refused log-in.
    const Case cases[] = {
        { With(good, "PWD", ""), "ConnectionFailedOnAutentication", DIAG_GENERAL_ERROR, "28000", 101, credentials },
        { With(good, "UID", ""), "ConnectionFailedOnAutentication", DIAG_GENERAL_ERROR, "28000", 101, credentials },
        { With(good, "UID", nullptr), "ConnectionFailedOnAutentication", DIAG_GENERAL_ERROR, "28000", 101, credentials },
        { With(good, "PWD", nullptr), "ConnectionFailedOnAutentication", DIAG_GENERAL_ERROR, "28000", 101, credentials },
        { With(good, "SERVER", nullptr), "DSIReqSettingNotFound", DIAG_INVALID_AUTH_SPEC, "", 2, "Host" },
        { With(good, "DATABASE", nullptr), "DSIReqSettingNotFound", DIAG_INVALID_AUTH_SPEC, "", 2, "Instance" },
        { With(good, "SERVER", "127.0.0.2,127.0.0.3:4000"), "ConnectionFailedOnWrongParam", DIAG_GENERAL_ERROR, "", 101,
            "no port given for host 127.0.0.2" },
        { With(good, "SERVER", "127.0.0.2:65536"), "ConnectionFailedOnWrongParam", DIAG_GENERAL_ERROR, "", 101,
            "Port number should be between 1024 and 65535" },
        { With(With(good, "SERVER", "127.0.0.2"), "Port", "http"), "ConnectionFailedOnWrongParam", DIAG_GENERAL_ERROR, "", 101,
            "port value isn't number" },
        { With(good, "SERVER", "127.0.0.2:4000;;127.0.0.3:4000"), "ConnectionFailedOnWrongParam", DIAG_GENERAL_ERROR, "", 101,
            "couldn't parse host list" },
        { With(good, "SERVER", "127.0.0.2:4000,127.0.0.2:4000"), "ConnectionFailedOnWrongParam", DIAG_GENERAL_ERROR, "", 101,
            "It is not allowed to use 2 same host:port servers in hosts list" },
    };
    DataStore store;
    for (const Case& c : cases)
    {
        std::unique_ptr<QMConnection> connection = store.NewConnection();
        // The whole exception is kept, since the custom state, the component and the parameters
        // are all checked. It is copied because the caught object ends with its handler.
        Kolvo::Support::ErrorException* raised = nullptr;
        try
        {
            connection->Connect(MakeSettings(c.m_settings));
        }
        catch (Kolvo::Support::ErrorException& e)
        {
            raised = new Kolvo::Support::ErrorException(e);
        }
        ASSERT_NE(nullptr, raised) << c.m_key;
        // Owned from here on. The ASSERT before it leaves the test only when there is nothing to
        // free.
        std::unique_ptr<Kolvo::Support::ErrorException> error(raised);
        EXPECT_EQ(c.m_key, error->GetMessageKeyOrText().GetAsAnsiString(ENC_UTF8));
        EXPECT_EQ(c.m_state, error->GetStateKey()) << c.m_key;
        // The custom state is read only when there is one; otherwise the comparison is with "".
        EXPECT_EQ(c.m_customState, std::string(error->HasCustomState() ? error->GetCustomState().c_str() : "")) << c.m_key;
        EXPECT_EQ(c.m_component, error->GetComponentId()) << c.m_key;
        // Stops here if the count is wrong, because the next line reads element 0.
        ASSERT_EQ(1u, error->GetMessageParams().size()) << c.m_key;
        EXPECT_EQ(c.m_param, error->GetMessageParams()[0].GetAsAnsiString(ENC_UTF8)) << c.m_key;
        EXPECT_EQ(nullptr, connection->GetHostPool()) << c.m_key;
    }
    // The cases without a user or password had a listening host in their list, so an empty record
    // shows that the settings are checked before any host is contacted.
    EXPECT_TRUE(cluster.Connects().empty());
}

TEST(QMConnect, PartlyReachableHostList)
{
    Cluster cluster(3);
    cluster.Server().stopHost(1);
    DataStore store;
    std::unique_ptr<QMConnection> connection = store.NewConnection();
    connection->Connect(MakeSettings(LogIn(cluster.Hosts())));
    ASSERT_NE(nullptr, connection->GetHostPool());
    // The stopped host keeps its place in the pool as inactive, so the positions still match the
    // list, and the hosts behind it are still tried.
    EXPECT_EQ("+-+", ActiveHosts(*connection->GetHostPool()));
    EXPECT_EQ("0:connected 2:connected ", Answers(cluster.Connects()));
}

// No host reached is 08001, the text naming each host with its reason.
TEST(QMConnect, NoHostReachable)
{
    Cluster cluster(3);
    const std::string hosts = cluster.Hosts();
    for (size_t i = 0; i < 3; ++i)
    {
        cluster.Server().stopHost(i);
    }
    DataStore store;
    std::unique_ptr<QMConnection> connection = store.NewConnection();
    const RaisedError error = ErrorOf([&] { connection->Connect(MakeSettings(LogIn(hosts))); });
    EXPECT_EQ("ConnectionFailedOnHosts", error.m_key);
    EXPECT_EQ(DIAG_UNABLE_TO_ESTABLISH_CONN, error.m_state);
    EXPECT_EQ(101, error.m_component);
    ASSERT_EQ(1u, error.m_params.size());
    // Every host must be named with its own reason, not just the last one tried.
    EXPECT_EQ(3u, HostsFailing(cluster, error.m_params[0], "Connect failed")) << error.m_params[0];
    EXPECT_EQ(nullptr, connection->GetHostPool());

    // An empty host list reaches no host either.
    const RaisedError empty = ErrorOf([&] { connection->Connect(MakeSettings(LogIn(""))); });
    EXPECT_EQ("ConnectionFailedOnHosts", empty.m_key);
    EXPECT_EQ(DIAG_UNABLE_TO_ESTABLISH_CONN, empty.m_state);
    // With no host to name, the parameter is a fixed sentence. Key and state are the same as for
    // hosts that do not answer.
    EXPECT_EQ(std::vector<std::string>{ "the host list names no host" }, empty.m_params);
}

// A host that accepts TCP and never answers the log-in is passed over after
// its five seconds, first or last in the list, and the connection works
// through the others. Alone, it fails the connect with 08001 after those
// five seconds, never as a refused log-in; a login timeout ends the connect
// sooner with HYT00, and one longer than a host's five seconds still bounds
// the whole connect.
TEST(QMConnect, AHostThatNeverAnswersTheLogIn)
{
    DataStore store;
    for (size_t mute : { 0, 1 })
    {
        SCOPED_TRACE(mute);
        Cluster cluster(2);
        cluster.Server().applyHostFault(mute, "on", "connect");
        cluster.Server().applyHostFault(mute, "never-answer");
        cluster.Server().database().execute("CREATE TABLE t(id INTEGER); INSERT INTO t VALUES (7);");
        std::unique_ptr<QMConnection> connection = store.NewConnection();
        connection->Connect(MakeSettings(LogIn(cluster.Hosts())));
        ASSERT_NE(nullptr, connection->GetHostPool());
        // The position of the silent host must not matter: whether it comes first or last, the
        // other one is active.
        EXPECT_EQ(mute == 0 ? "-+" : "+-", ActiveHosts(*connection->GetHostPool()));
        ExpectAQueryRuns(*connection);
    }

    struct Case
    {
        size_t m_hosts;
        unsigned int m_loginTimeout;
        DiagState m_state;
        const char* m_key;
        std::chrono::milliseconds m_least;
        std::chrono::milliseconds m_most;
    };
    // The first case waits out the host's own five seconds. The second is cut short by its
    // two-second timeout. In the third, two silent hosts tried in turn would take ten seconds: the
    // first uses five, and the timeout of six ends the connect one second into the second host.
    const Case cases[] = {
        { 1, 0, DIAG_UNABLE_TO_ESTABLISH_CONN, "ConnectionFailedOnHosts", std::chrono::milliseconds(4900), std::chrono::milliseconds(7000) },
        { 1, 2, DIAG_TIMEOUT_EXPIRED, "QMLoginTimeoutExpired", std::chrono::milliseconds(1900), std::chrono::milliseconds(3500) },
        { 2, 6, DIAG_TIMEOUT_EXPIRED, "QMLoginTimeoutExpired", std::chrono::milliseconds(5900), std::chrono::milliseconds(8000) },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_loginTimeout);
        Cluster cluster(c.m_hosts);
        for (size_t i = 0; i < c.m_hosts; ++i)
        {
            cluster.Server().applyHostFault(i, "never-answer");
        }
        std::unique_ptr<QMConnection> connection = store.NewConnection();
        // Must be set before the connect that it limits. A value of 0 sets no limit, which leaves
        // only the five seconds for each host.
        connection->SetProperty(DSI_CONN_LOGIN_TIMEOUT, AttributeData::MakeNewUIntNativeAttributeData(c.m_loginTimeout));
        // The steady clock is not moved by changes of the system time. The lower bounds lie 100 ms
        // under the nominal time to allow for timer rounding, and the upper ones leave room for a
        // slow machine.
        const auto start = std::chrono::steady_clock::now();
        const RaisedError error = ErrorOf([&] { connection->Connect(MakeSettings(LogIn(cluster.Hosts()))); });
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_EQ(c.m_key, error.m_key);
        EXPECT_EQ(c.m_state, error.m_state);
        EXPECT_GE(took, c.m_least);
        EXPECT_LT(took, c.m_most);
        if (c.m_state == DIAG_UNABLE_TO_ESTABLISH_CONN)
        {
            ASSERT_EQ(1u, error.m_params.size());
            // One host is expected because the only case that ends in this state has a single
            // host. The timeout cases carry another key, and their parameters are not checked.
            EXPECT_EQ(1u, HostsFailing(cluster, error.m_params[0], "no answer within 5000 ms")) << error.m_params[0];
        }
        EXPECT_EQ(nullptr, connection->GetHostPool());
    }
}

TEST(QMConnect, LoginRefusalStopsAtThatHostAndClosesTheSessions)
{
    Cluster cluster(3);
    PelloxTest::TestServer& server = cluster.Server();
    DataStore store;
    std::unique_ptr<QMConnection> connection = store.NewConnection();

    // A wrong password: the first host refuses and no other is asked.
    const RaisedError refused = ErrorOf([&] { connection->Connect(MakeSettings(With(LogIn(cluster.Hosts()), "PWD", "wrong"))); });
    EXPECT_EQ("ConnectionFailedOnAutentication", refused.m_key);
    EXPECT_EQ(DIAG_INVALID_AUTH_SPEC, refused.m_state);
    EXPECT_EQ(101, refused.m_component);
    // A refusal names the host by its address without the port, unlike the list of unreachable
    // hosts, which gives both.
    EXPECT_EQ(std::vector<std::string>{ "Error from server 127.0.0.2, Login failed for user 'pellox'" }, refused.m_params);
    EXPECT_EQ("0:refused ", Answers(cluster.Connects()));
    EXPECT_EQ(nullptr, connection->GetHostPool());

    // The second host refuses after the first accepted: the failed connect
    // keeps no host pool, so nothing logs in again in the background.
    server.recorder().clear();
    server.applyHostFault(1, "refuse-login", "Maintenance");
    EXPECT_EQ(std::vector<std::string>{ "Error from server 127.0.0.3, Maintenance" },
        ErrorOf([&] { connection->Connect(MakeSettings(LogIn(cluster.Hosts()))); }).m_params);
    // No entry for host 2: a refusal ends the connect at once, while an unreachable host is passed
    // over.
    EXPECT_EQ("0:connected 1:refused ", Answers(cluster.Connects()));
    EXPECT_EQ(nullptr, connection->GetHostPool());
}

// No host reached at all is 08001 with each host's reason; a host that
// refused the log-in gives 28000 with the first refusal's reason, never with
// the password in it.
TEST(QMConnect, AnUnreachableClusterAndARefusedLogInAreToldApart)
{
    struct Case
    {
        const char* m_name;
        size_t m_hosts;
        const char* m_stopped;  // "x" for each host that is down, "." for one that listens
        // May be shorter than the number of hosts; those beyond its end have no fault.
        std::vector<std::string> m_faults; // the refuse-login text of each host, "" for none
        // A plain function pointer, so the lambdas below must not capture anything. The settings
        // are made from the host list because the ports are known only once the case's cluster is
        // running.
        SettingList (*m_settings)(const std::string& in_hosts);
        DiagState m_state;
        const char* m_key;
        const char* m_reason;
        const char* m_connects;
    };
    const auto good = [](const std::string& in_hosts) { return LogIn(in_hosts); };
    const auto wrongPassword = [](const std::string& in_hosts) { return With(LogIn(in_hosts), "PWD", "wrong"); };
    const auto otherInstance = [](const std::string& in_hosts) { return LogIn(in_hosts, "other"); };
    // One refusal is enough for 28000, even when other hosts are down: with "x." the first host
    // cannot be reached, yet the second one's refusal is what is reported. Masking goes by the
    // password in use. With the password "wrong" the user name 'pellox' stays readable, while in
    // the last case pellox is the password itself and becomes ***.
    const Case cases[] = {
        { "one host down", 1, "x", {}, good, DIAG_UNABLE_TO_ESTABLISH_CONN, "ConnectionFailedOnHosts", "Connect failed", "" },
        { "one host, wrong password", 1, ".", {}, wrongPassword, DIAG_INVALID_AUTH_SPEC, "ConnectionFailedOnAutentication",
            "Error from server 127.0.0.2, Login failed for user 'pellox'", "0:refused " },
        { "one host, unknown instance", 1, ".", {}, otherInstance, DIAG_INVALID_AUTH_SPEC, "ConnectionFailedOnAutentication",
            "Error from server 127.0.0.2, Unknown instance 'other'", "0:refused " },
        { "two hosts down", 2, "xx", {}, good, DIAG_UNABLE_TO_ESTABLISH_CONN, "ConnectionFailedOnHosts", "Connect failed", "" },
        { "two hosts, the first down, the second refuses", 2, "x.", {}, wrongPassword, DIAG_INVALID_AUTH_SPEC,
            "ConnectionFailedOnAutentication", "Error from server 127.0.0.3, Login failed for user 'pellox'", "1:refused " },
        { "three hosts down", 3, "xxx", {}, good, DIAG_UNABLE_TO_ESTABLISH_CONN, "ConnectionFailedOnHosts", "Connect failed",
            "" },
        { "three hosts, two down, the last refuses", 3, "xx.", { "", "", "Too many sessions" }, good, DIAG_INVALID_AUTH_SPEC,
            "ConnectionFailedOnAutentication", "Error from server 127.0.0.4, Too many sessions", "2:refused " },
        // The refusal quotes the password: it is masked.
        { "three hosts, the first quotes the password", 3, "...", { "No log-in with pellox here", "Busy", "" }, good,
            DIAG_INVALID_AUTH_SPEC, "ConnectionFailedOnAutentication", "Error from server 127.0.0.2, No log-in with *** here", "0:refused " },
    };
    DataStore store;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        Cluster cluster(c.m_hosts);
        const std::string hosts = cluster.Hosts();
        for (size_t i = 0; i < c.m_hosts; ++i)
        {
            if (c.m_stopped[i] == 'x')
            {
                cluster.Server().stopHost(i);
            }
            // The size is checked first because most cases list no faults. An empty text means
            // that this host accepts the log-in.
            if ((i < c.m_faults.size()) && !c.m_faults[i].empty())
            {
                cluster.Server().applyHostFault(i, "refuse-login", c.m_faults[i]);
            }
        }
        std::unique_ptr<QMConnection> connection = store.NewConnection();
        const RaisedError error = ErrorOf([&] { connection->Connect(MakeSettings(c.m_settings(hosts))); });
        EXPECT_EQ(c.m_key, error.m_key);
        EXPECT_EQ(c.m_state, error.m_state);
        EXPECT_EQ(101, error.m_component);
        // An unreachable cluster gives one text that must name every host, so it is searched. A
        // refusal gives exactly one sentence, so it is compared whole, which also shows that no
        // password is in it.
        if (c.m_state == DIAG_UNABLE_TO_ESTABLISH_CONN)
        {
            ASSERT_EQ(1u, error.m_params.size());
            EXPECT_EQ(c.m_hosts, HostsFailing(cluster, error.m_params[0], c.m_reason)) << error.m_params[0];
        }
        else
        {
            EXPECT_EQ(std::vector<std::string>{ c.m_reason }, error.m_params);
        }
        // Hosts that are down record nothing. In the last case "Busy" on the second host is never
        // seen, because the first host's refusal ended the connect.
        EXPECT_EQ(c.m_connects, Answers(cluster.Connects()));
        EXPECT_EQ(nullptr, connection->GetHostPool());
    }
}

TEST(QMConnect, DisconnectDropsTheHostPoolAndConnectStartsAgain)
{
    Cluster cluster(3);
    PelloxTest::TestServer& server = cluster.Server();
    DataStore store;
    std::unique_ptr<QMConnection> connection = store.NewConnection();
    connection->Connect(MakeSettings(LogIn(cluster.Hosts())));
    ASSERT_NE(nullptr, connection->GetHostPool());
    // The pool has a thread that logs in to lost hosts again, which is why a failed or closed
    // connection must not keep its pool.
    EXPECT_TRUE(connection->GetHostPool()->reconnectThreadRunning());

    connection->Disconnect();
    EXPECT_EQ(nullptr, connection->GetHostPool());
    PelloxData::PelloxProtobufResultSet results;
    // Without a pool the query returns false instead of raising an error or reaching for the pool
    // that is gone.
    EXPECT_FALSE(connection->do_query("SELECT 1", results));
    // A second Disconnect has nothing left to close and must pass quietly.
    connection->Disconnect();

    server.recorder().clear();
    connection->Connect(MakeSettings(LogIn(cluster.Hosts())));
    // The same connection object logs in anew on every host, so no session of the first connect
    // was reused.
    EXPECT_EQ("0:connected 1:connected 2:connected ", Answers(cluster.Connects()));
    ASSERT_NE(nullptr, connection->GetHostPool());
    EXPECT_EQ("+++", ActiveHosts(*connection->GetHostPool()));

    // Connecting again replaces the host pool.
    connection->Connect(MakeSettings(LogIn(cluster.Hosts())));
    ASSERT_NE(nullptr, connection->GetHostPool());
    EXPECT_EQ("+++", ActiveHosts(*connection->GetHostPool()));
}

TEST(QMConnect, ServerVersionAndItsLevels)
{
    struct Case
    {
        const char* m_version;
        const char* m_dbmsVersion;
        int m_timestamp;
        int m_schema;
    };
    // The parts of the version are compared as numbers: 3.10.0 gets schema level 2 and 3.3.0 only
    // 1, though as text "3.10" sorts before "3.3". A text that does not begin with PelloxServer is
    // kept whole and gets level 0 for both.
    const Case cases[] = {
        { "PelloxServer 3.2.1", "3.2.1", 1, 1 },
        { "PelloxServer 3.3.0", "3.3.0", 2, 1 },
        { "PelloxServer 3.10.0", "3.10.0", 2, 2 },
        { "PelloxServer 10.0", "10.0", 2, 2 },
        { "OtherServer 9.9", "OtherServer 9.9", 0, 0 },
    };
    Cluster cluster(1);
    DataStore store;
    for (const Case& c : cases)
    {
        // Set before the connect, which is when the connection learns the version and works out
        // its levels; a new connection for each case takes up the new text.
        cluster.Server().setServerVersion(c.m_version);
        std::unique_ptr<QMConnection> connection = store.NewConnection();
        connection->Connect(MakeSettings(LogIn(cluster.Hosts())));
        EXPECT_EQ(c.m_dbmsVersion, DBMSVersion(*connection)) << c.m_version;
        EXPECT_EQ(c.m_timestamp, connection->GetTimestampFormat()) << c.m_version;
        EXPECT_EQ(c.m_schema, connection->GetSchemaSupportLevel()) << c.m_version;
    }
}
