// The data store's log files at TRACE: the driver log, one numbered log per
// connection, what Connect and UpdateConnectionSettings write, what a result
// set's destruction writes, and that no line shows a password or user name,
// whatever the case of their keys. A forked child numbers its connections'
// logs from 0 again.
#include "DataStoreTestSupport.h"
#include "dsi/TestSettings.h"
#include "platform/ForkedProcess.h"
#include "platform/TempDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

using namespace Kolvo::DSI;
using namespace Kolvo::Quillmarsh;
using namespace Kolvo::Support;
using namespace KolvoTest;
using QMTest::Cluster;
using QMTest::DataStore;
using QMTest::MakeSettings;

namespace
{
    // The names of the connection logs in the directory.
    std::vector<std::string> ConnectionLogs(const TempDirectory& in_directory)
    {
        std::vector<std::string> names;
        // The iteration order is unspecified, so the names come back unsorted; callers that pick
        // one by index do so when a single connection has been made.
        for (const auto& entry : std::filesystem::directory_iterator(in_directory.Path()))
        {
            const std::string name = entry.path().filename().string();
            // 22 is the length of the prefix. The driver log in the same directory fails this
            // test, and a shorter name simply compares unequal.
            if (name.compare(0, 22, "PelloxODBC_connection_") == 0)
            {
                names.push_back(name);
            }
        }
        return names;
    }

    std::string LogName(int in_number)
    {
        // The number is not padded: 0 gives "PelloxODBC_connection_0.log".
        return "PelloxODBC_connection_" + std::to_string(in_number) + ".log";
    }

    bool Has(const std::string& in_text, const std::string& in_part)
    {
        // A plain search, so percent signs match literally and a newline in the part pins the
        // start or end of a log line.
        return in_text.find(in_part) != std::string::npos;
    }
}

TEST(QMLogs, NumberedConnectionLogsWithoutCredentials)
{
    // Declared first and so removed last, after the settings, the store and the connections that
    // log into it.
    TempDirectory directory;
    ScopedSetting level("LogLevel", "TRACE");
    ScopedSetting path("LogPath", directory.Path());
    Cluster cluster(1);
    // A copy with two fields changed and then set back, so the rest of the server's configuration
    // stays as it was.
    PelloxTest::ServerConfig config = cluster.Server().config();
    config.userName = "alice";
    // The "%s%n" would be taken as conversions if the password ever reached a printf-style format
    // string.
    config.password = "s3cret%s%n";
    cluster.Server().setConfig(config);

    DataStore store;
    std::unique_ptr<QMConnection> first = store.NewConnection();
    // Listed before the second connection is made, so the one name found must be the first
    // connection's.
    const std::vector<std::string> logs = ConnectionLogs(directory);
    ASSERT_EQ(1u, logs.size());
    // stoi stops at the dot, so "PelloxODBC_connection_7.log" gives 7. The number is read rather
    // than taken to be 0, because connections made earlier in this process have used up numbers.
    const int number = std::stoi(logs[0].substr(22));
    EXPECT_EQ(LogName(number), logs[0]);
    std::unique_ptr<QMConnection> second = store.NewConnection();
    EXPECT_EQ(2u, ConnectionLogs(directory).size());
    EXPECT_TRUE(std::filesystem::exists(directory / LogName(number + 1)));

    // The keys are in mixed case on purpose: masking has to recognise "pWd" and "uid" as well as
    // the usual spelling. The four entries are the "num of elements: 4" looked for below.
    const DSIConnSettingRequestMap settings =
        MakeSettings({ { "uid", "alice" }, { "pWd", "s3cret%s%n" }, { "Database", "pellox" }, { "server", cluster.Hosts() } });
    DSIConnSettingResponseMap requests;
    second->UpdateConnectionSettings(settings, requests);
    EXPECT_TRUE(requests.empty());
    second->Connect(settings);
    second->Disconnect();
    // Both connections are destroyed before their logs are read, so anything written on their way
    // out is searched for credentials too.
    second.reset();
    first.reset();

    const std::string connectionLog = TempDirectory::Read(directory / LogName(number + 1));
    EXPECT_TRUE(Has(connectionLog, "QMConnection::Connect: +++++ enter +++++")) << connectionLog;
    EXPECT_TRUE(Has(connectionLog, "INFO ")) << connectionLog;
    EXPECT_TRUE(Has(connectionLog, "QMConnection::Connect: Process ID: ")) << connectionLog;
    EXPECT_TRUE(Has(connectionLog, "input_connectionSettings: num of elements: 4\n")) << connectionLog;
    // The key keeps the caller's spelling. The user name and the longer password get the same row
    // of asterisks, so the mask does not tell a value's length.
    EXPECT_TRUE(Has(connectionLog, "\npWd=*************\n")) << connectionLog;
    EXPECT_TRUE(Has(connectionLog, "\nuid=*************\n")) << connectionLog;
    EXPECT_TRUE(Has(connectionLog, "Database pellox exists. PID: ")) << connectionLog;
    EXPECT_TRUE(Has(connectionLog, "PelloxServer version PelloxServer 3.4.0 - rev 1")) << connectionLog;
    EXPECT_TRUE(Has(connectionLog, "QM_CATALOG = pellox")) << connectionLog;
    EXPECT_TRUE(Has(connectionLog, "optional settings : DATABASE Or INSTANCE exists:pellox. Thread ID: 0x")) << connectionLog;
    EXPECT_TRUE(Has(connectionLog, "End of UpdateConnectionSettings:\n")) << connectionLog;
    EXPECT_TRUE(Has(connectionLog, "QMConnection::Disconnect: +++++ enter +++++")) << connectionLog;
    // The first connection never connected, so only its constructor's line is looked for.
    EXPECT_TRUE(Has(TempDirectory::Read(directory / LogName(number)), "QMConnection::QMConnection: +++++ enter +++++"));
    EXPECT_TRUE(Has(TempDirectory::Read(directory / "PelloxODBC_driver.log"), "QMEnvironment::CreateConnection: +++++ enter +++++"));

    for (const auto& entry : std::filesystem::directory_iterator(directory.Path()))
    {
        const std::string text = TempDirectory::Read(entry.path().string());
        // Only the part before the percent signs is searched for, so a password garbled by
        // formatting would still be found.
        EXPECT_FALSE(Has(text, "s3cret")) << entry.path();
        EXPECT_FALSE(Has(text, "alice")) << entry.path();
    }
}

// The parent's connections go on from their numbers; a forked child's first
// connection is its process's first.
TEST(QMLogs, AForkedChildNumbersItsConnectionLogsFromZero)
{
    TempDirectory directory;
    ScopedSetting level("LogLevel", "INFO");
    ScopedSetting path("LogPath", directory.Path());
    DataStore store;
    // Made before the fork so that the parent's numbering has already moved on; otherwise a child
    // that merely inherited the count could also start at 0.
    std::unique_ptr<QMConnection> parents = store.NewConnection();
    ASSERT_EQ(1u, ConnectionLogs(directory).size());
    const std::string childs = RunInChild([] {
        // A directory of the child's own keeps the parent's log out of the listing.
        TempDirectory own;
        ScopedSetting ownLevel("LogLevel", "INFO");
        ScopedSetting ownPath("LogPath", own.Path());
        DataStore ownStore;
        std::unique_ptr<QMConnection> first = ownStore.NewConnection();
        const std::vector<std::string> logs = ConnectionLogs(own);
        // Any count but one returns a text such as "2 logs", which cannot equal a log name and
        // shows up in the parent's failure message.
        return (logs.size() == 1) ? logs[0] : std::to_string(logs.size()) + " logs";
    });
    EXPECT_EQ(LogName(0), childs);
}

TEST(QMLogs, FailuresAreLogged)
{
    TempDirectory directory;
    ScopedSetting level("LogLevel", "TRACE");
    ScopedSetting path("LogPath", directory.Path());
    Cluster cluster(2);
    // Hosts count from 0, so the first host still works: one host refusing the login is enough to
    // make the first Connect throw.
    cluster.Server().applyHostFault(1, "refuse-login", "Maintenance %n window");
    DataStore store;
    std::unique_ptr<QMConnection> connection = store.NewConnection();
    EXPECT_ANY_THROW(connection->Connect(MakeSettings(QMTest::LogIn(cluster.Hosts()))));
    // With both hosts stopped, the second Connect on the same connection fails because no host is
    // there, not because of a refusal.
    cluster.Server().stopHost(0);
    cluster.Server().stopHost(1);
    EXPECT_ANY_THROW(connection->Connect(MakeSettings(QMTest::LogIn(cluster.Hosts()))));
    // at() throws if there is no log, where an index would be undefined.
    const std::string name = ConnectionLogs(directory).at(0);
    connection.reset();

    const std::string text = TempDirectory::Read(directory / name);
    // The server's text is logged as it came, never used as a format.
    EXPECT_TRUE(Has(text, "ERROR")) << text;
    EXPECT_TRUE(Has(text, "Exception Raised: Failed to create new session")) << text;
    EXPECT_TRUE(Has(text, "Maintenance %n window")) << text;
    EXPECT_TRUE(Has(text, "QMConnection::Connect: Failed to create new session\n")) << text;
}

// Destroying a result with rows nobody took writes "pop result" after
// closing its queue and before deleting it; a result read to its end does
// not.
TEST(QMLogs, ResultDestructionTellsOfRowsLeft)
{
    TempDirectory directory;
    ScopedSetting level("LogLevel", "TRACE");
    ScopedSetting path("LogPath", directory.Path());
    QMTest::Connected connected;
    connected.Server().addScriptedAnswer(PelloxTest::ScriptedAnswer::synthetic("SELECT many", "INTEGER", 10));
    const std::string name = ConnectionLogs(directory).at(0);
    for (bool readToTheEnd : { false, true })
    {
        SCOPED_TRACE(readToTheEnd);
        std::unique_ptr<QXResult> result = QMTest::OpenResult(connected.Connection(), "SELECT many");
        if (readToTheEnd)
        {
            QMTest::FetchAll(*result);
        }
        else
        {
            // Takes one row and leaves the others unread, which is the state the "pop result" line
            // tells of.
            ASSERT_TRUE(result->Move(DSI_DIR_NEXT, 0));
        }
        // Remembers the log's length so that only what the destruction writes is examined; the
        // second round would otherwise find the first round's "pop result" line.
        const size_t before = TempDirectory::Read(directory / name).size();
        result.reset();
        const std::string text = TempDirectory::Read(directory / name).substr(before);
        const size_t closed = text.find("QXResult::RequestClose: isCloseCursor is false\n");
        const size_t popped = text.find("QXResult::~QXResult: pop result\n");
        const size_t deleted = text.find("QXResult::~QXResult: delete m_queue\n");
        EXPECT_NE(std::string::npos, deleted) << text;
        if (readToTheEnd)
        {
            EXPECT_EQ(std::string::npos, popped) << text;
        }
        else
        {
            // A missing line gives npos, the largest size_t. If "closed" is missing this check
            // fails, and if "popped" is missing the next one does, so the two prove presence as
            // well as order.
            EXPECT_LT(closed, popped) << text;
            EXPECT_LT(popped, deleted) << text;
        }
    }
}
