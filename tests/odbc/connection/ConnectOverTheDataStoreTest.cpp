// SQLConnect, SQLDriverConnect and SQLBrowseConnect through the driver's own
// data store, started through its factory, against the test server on
// loopback; with every log line written, none of which may hold the
// password.
#include "odbc/connection/ConnectionTestText.h"

#include "odbc/OdbcTestSupport.h"

#include "dsi/TestSettings.h"
#include "odbc/connection/Connection.h"
#include "odbc/driver/Driver.h"
#include "odbc/environment/Environment.h"
#include "platform/TempDirectory.h"
#include "server/testserver/TestServer.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <dlfcn.h>
#include <sqlext.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

using namespace Kolvo::ODBC;
using namespace Kolvo::Support;
using namespace KolvoTest;

namespace
{
    // The driver's log directory of this process.
    std::string& LogDirectory()
    {
        // A function-local static is built on first use. main fills it before the tests run, and
        // TearDown reads it to find the log files.
        static std::string directory;
        return directory;
    }

    // The semicolon would end the value in a connection string, so the password has to be written
    // in braces there. TearDown searches for the part before the semicolon, and so also finds a
    // password that was cut at it.
    const char* const PASSWORD = "Secr3t;pw";

    class ConnectOverTheDataStore : public testing::Test
    {
    protected:
        void SetUp() override
        {
            PelloxTest::ServerConfig config;
            config.password = PASSWORD;
            m_server.reset(new PelloxTest::TestServer(config));
            m_server->addHost("127.0.0.2");
            m_driver = Driver::GetDriver();
            ASSERT_TRUE(m_driver->IsInitialized());
            ASSERT_EQ(SQL_SUCCESS, m_driver->CreateEnvironment(&m_environmentHandle));
            m_environment = m_driver->GetEnvironment(m_environmentHandle);
            // ODBC wants the version set before a connection is allocated, so this comes before
            // SQLAllocHandle. The number itself travels in the pointer argument.
            ASSERT_EQ(SQL_SUCCESS, m_environment->SQLSetEnvAttr(SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3_80), 0));
            ASSERT_EQ(SQL_SUCCESS, m_environment->SQLAllocHandle(SQL_HANDLE_DBC, m_environmentHandle, &m_connectionHandle));
            m_connection = m_driver->GetConnection(m_connectionHandle);
        }

        void TearDown() override
        {
            // The connection goes before the environment that owns it. Some tests end while still
            // connected, so freeing the handle has to succeed without a disconnect before it.
            EXPECT_EQ(SQL_SUCCESS, m_environment->SQLFreeHandle(SQL_HANDLE_DBC, m_connectionHandle));
            EXPECT_EQ(SQL_SUCCESS, m_driver->FreeEnvironment(m_environmentHandle));
            // Whatever was logged, the password never was.
            DIR* directory = opendir(LogDirectory().c_str());
            ASSERT_NE(nullptr, directory);
            int files = 0;
            while (dirent* entry = readdir(directory))
            {
                const std::string name = entry->d_name;
                // This also passes over the "." and ".." entries that readdir returns.
                if (name.find(".log") == std::string::npos)
                {
                    continue;
                }
                ++files;
                std::ifstream stream(LogDirectory() + "/" + name);
                std::stringstream text;
                text << stream.rdbuf();
                EXPECT_EQ(std::string::npos, text.str().find("Secr3t")) << name;
            }
            closedir(directory);
            // Without this count the search would pass on an empty directory. At least two log
            // files must have been read.
            EXPECT_GT(files, 1);
        }

        std::string Hosts() const { return m_server->hostList(); }

        // The result does not name a driver, so callers put "DRIVER={PelloxODBC};" in front. The
        // braces keep the default password whole: "PWD={Secr3t;pw}" is one value, while
        // "PWD=Secr3t;pw" would end at the semicolon.
        std::string LogIn(const std::string& in_password = PASSWORD) const
        {
            return "SERVER=" + Hosts() + ";DATABASE=pellox;UID=pellox;PWD={" + in_password + "}";
        }

        // Counts the log-ins the server accepted, not the attempts. A refused password followed by
        // the right one gives 1. SetUp builds a new server, so the count starts at 0 in each test.
        size_t Connects() const
        {
            size_t count = 0;
            for (const PelloxTest::RequestRecord& record : m_server->recorder().records())
            {
                count += (record.kind == "CONNECT" && record.answer == "connected") ? 1 : 0;
            }
            return count;
        }

        // There is no window handle. Without an out buffer the driver gets a null pointer and a
        // size of 0; otherwise the size is passed in character units, not bytes.
        SQLRETURN DriverConnect(const std::string& in_text, SQLUSMALLINT in_completion, WideBuffer* out_buffer = nullptr)
        {
            WideText text(in_text);
            return m_connection->SQLDriverConnectW(nullptr, text.Get(), SQL_NTS, out_buffer == nullptr ? nullptr : out_buffer->Get(),
                out_buffer == nullptr ? 0 : out_buffer->Units(), nullptr, in_completion);
        }

        SQLRETURN Browse(const std::string& in_text, WideBuffer& out_buffer)
        {
            WideText text(in_text);
            return m_connection->SQLBrowseConnectW(text.Get(), SQL_NTS, out_buffer.Get(), out_buffer.Units(), nullptr);
        }

        // The qualification is needed: inside the class the plain name would find this member,
        // which takes no argument, and not the free function.
        std::string Records() { return KolvoTest::Records(m_connection->GetDiagManager()); }
        std::string Texts() { return MessageTexts(m_connection->GetDiagManager()); }

        std::string Info(SQLUSMALLINT in_type)
        {
            // SQLGetInfoW takes its buffer size in bytes, hence the factor UnitSize(), while
            // SQLDriverConnectW above takes units.
            WideBuffer text(128);
            SQLSMALLINT length = 0;
            EXPECT_EQ(SQL_SUCCESS, m_connection->SQLGetInfoW(in_type, text.Get(), 128 * UnitSize(), &length));
            return text.Text();
        }

        std::unique_ptr<PelloxTest::TestServer> m_server;
        Driver* m_driver = nullptr;
        void* m_environmentHandle = nullptr;
        Environment* m_environment = nullptr;
        SQLHANDLE m_connectionHandle = nullptr;
        Connection* m_connection = nullptr;
    };
}

TEST_F(ConnectOverTheDataStore, DriverConnectInEachCompletionMode)
{
    // Without prompting, missing credentials give two records.
    EXPECT_EQ(SQL_ERROR, DriverConnect("DRIVER={PelloxODBC};SERVER=" + Hosts() + ";DATABASE=pellox;UID=pellox", SQL_DRIVER_NOPROMPT));
    EXPECT_EQ("28000 CredentialMissing, 08001 UnableToEstConn", Records());
    EXPECT_EQ("[Pellox][ODBC] (1107) The connection needs credentials that were not given: {[PWD]}\n"
              "[Pellox][ODBC] (1064) Unable to establish a connection: settings missing: {[PWD]}",
        Texts());
    // With only the driver named, the credentials record lists UID and PWD, and the settings
    // record adds the host and the instance under the data store's labels.
    EXPECT_EQ(SQL_ERROR, DriverConnect("DRIVER={PelloxODBC}", SQL_DRIVER_NOPROMPT));
    EXPECT_NE(std::string::npos, Texts().find("not given: {[UID] [PWD]}\n"));
    EXPECT_NE(std::string::npos, Texts().find("settings missing: {[Host\\Server] [Instance\\Database] [PWD] [UID]}"));
    // Prompting always meets the data store's cancelled dialog.
    EXPECT_EQ(SQL_NO_DATA, DriverConnect("DRIVER={PelloxODBC};" + LogIn(), SQL_DRIVER_PROMPT));
    // Settings are missing here, so the COMPLETE modes have to prompt. With the full log-in
    // further down, the same SQL_DRIVER_COMPLETE connects without a dialog.
    EXPECT_EQ(SQL_NO_DATA, DriverConnect("DRIVER={PelloxODBC};UID=pellox", SQL_DRIVER_COMPLETE));
    EXPECT_EQ(SQL_NO_DATA, DriverConnect("DRIVER={PelloxODBC};UID=pellox", SQL_DRIVER_COMPLETE_REQUIRED));
    EXPECT_EQ(0u, Connects());

    WideBuffer out(256);
    EXPECT_EQ(SQL_SUCCESS, DriverConnect("DRIVER={PelloxODBC};" + LogIn(), SQL_DRIVER_COMPLETE, &out));
    // The completed string starts with DRIVER and then gives the keys in alphabetical order, not
    // in the order of the input (SERVER, DATABASE, UID, PWD). The password is put back in braces
    // because of its semicolon.
    EXPECT_EQ("DRIVER={PelloxODBC};DATABASE=pellox;PWD={Secr3t;pw};SERVER=" + Hosts() + ";UID=pellox;", out.Text());
    EXPECT_EQ(1u, Connects());
    EXPECT_TRUE(m_connection->IsConnected());
    EXPECT_EQ("3.4.0 - rev 1", Info(SQL_DBMS_VER));
    // The connect named no data source, so the value is an empty text and the call still succeeds.
    EXPECT_EQ("", Info(SQL_DATA_SOURCE_NAME));
    // The completed string, password included, is never an attribute's value.
    EXPECT_EQ(SQL_ERROR, m_connection->SQLGetConnectAttr(SQL_ATTR_RESET_CONNECTION, out.Get(), 512, nullptr));
    EXPECT_EQ("HY092 InvalidAttrIdent", Records());
    EXPECT_EQ(SQL_SUCCESS, m_connection->SQLDisconnect());
}

TEST_F(ConnectOverTheDataStore, ConnectThroughADataSource)
{
    // The second section leaves out SERVER on purpose, so that only the host is missing once the
    // user and password are passed to SQLConnectW.
    UseDataSources("[Pellox]\nDriver=PelloxODBC\nSERVER=" + Hosts() + "\nDATABASE=pellox\n[NoHost]\nDriver=PelloxODBC\nDATABASE=pellox\n");
    WideText noHost("NoHost"), pellox("Pellox"), user("pellox"), password(PASSWORD), wrong("wrong");
    // A data source without a host fails before any host is asked.
    EXPECT_EQ(SQL_ERROR, m_connection->SQLConnectW(noHost.Get(), SQL_NTS, user.Get(), SQL_NTS, password.Get(), SQL_NTS));
    EXPECT_EQ("08001 UnableToEstConn", Records());
    EXPECT_NE(std::string::npos, Texts().find("settings missing: {[Host\\Server]}"));
    // An empty record list shows that the refusal came from the settings check and that no request
    // reached the server.
    EXPECT_TRUE(m_server->recorder().records().empty());
    // The server refuses a wrong password, and says why.
    EXPECT_EQ(SQL_ERROR, m_connection->SQLConnectW(pellox.Get(), SQL_NTS, user.Get(), SQL_NTS, wrong.Get(), SQL_NTS));
    EXPECT_EQ("28000 ConnectionFailedOnAutentication", Records());
    EXPECT_NE(std::string::npos, Texts().find("Login failed for user 'pellox'")) << Texts();
    EXPECT_FALSE(m_connection->IsConnected());

    EXPECT_EQ(SQL_SUCCESS, m_connection->SQLConnectW(pellox.Get(), SQL_NTS, user.Get(), SQL_NTS, password.Get(), SQL_NTS));
    // The refused attempt before this one is not counted, as its record was not answered with
    // "connected".
    EXPECT_EQ(1u, Connects());
    EXPECT_TRUE(m_connection->IsConnected());
    // The calls that failed raised before the name was recorded.
    EXPECT_EQ("Pellox", Info(SQL_DATA_SOURCE_NAME));
    EXPECT_EQ(SQL_SUCCESS, m_connection->SQLDisconnect());
    EXPECT_FALSE(m_connection->IsConnected());
}

// SQLBrowseConnect asks for the host and instance under the data store's
// labels, and the answers connect.
TEST_F(ConnectOverTheDataStore, BrowseConnectInTwoSteps)
{
    WideBuffer out(256);
    EXPECT_EQ(SQL_NEED_DATA, Browse("DRIVER={PelloxODBC}", out));
    // The entries come in alphabetical order, each as key, label and a placeholder. The host and
    // instance carry an empty list of choices, "{}", while the credentials carry "?".
    EXPECT_EQ("Host\\Server:Host\\Server={};Instance\\Database:Instance\\Database={};PWD:PWD=?;UID:UID=?;", out.Text());
    // The instance and the password are still open after this step, so the browse goes on. That is
    // not a failure: there is no diagnostic record and no log-in at the server.
    EXPECT_EQ(SQL_NEED_DATA, Browse("Host\\Server=" + Hosts() + ";UID=pellox", out));
    EXPECT_EQ("", Records());
    EXPECT_EQ(0u, Connects());
    EXPECT_EQ(SQL_SUCCESS,
        Browse("Host\\Server=" + Hosts() + ";Instance\\Database=pellox;UID=pellox;PWD={" + std::string(PASSWORD) + "}", out));
    // DRIVER was given only in the first step, so it must have been kept between the calls. The
    // host and instance appear as Host and Instance here, not under their labels or as SERVER and
    // DATABASE.
    EXPECT_EQ("DRIVER={PelloxODBC};Host=" + Hosts() + ";Instance=pellox;PWD={Secr3t;pw};UID=pellox;", out.Text());
    EXPECT_EQ(1u, Connects());
    EXPECT_EQ("pellox", m_server->recorder().records().back().instanceName);
    EXPECT_TRUE(m_connection->IsConnected());
    EXPECT_EQ(nullptr, m_connection->GetSettings());
}

// A browse connect whose log-in a host refuses asks for the credentials
// again; one whose hosts do not answer fails: no credentials would help.
TEST_F(ConnectOverTheDataStore, BrowseAsksAgainOnlyWhenAHostRefusedTheLogIn)
{
    WideBuffer out(256);
    // No setting is missing, so the host is really asked. Its refusal gives SQL_NEED_DATA together
    // with an error record, and the new request string names only the credentials.
    EXPECT_EQ(SQL_NEED_DATA, Browse("DRIVER={PelloxODBC};" + LogIn("wrong"), out));
    EXPECT_EQ("28000 ConnectionFailedOnAutentication", Records());
    EXPECT_EQ("PWD:PWD=?;UID:UID=?;", out.Text());
    EXPECT_FALSE(m_connection->IsConnected());
    // Only the credentials are answered. The connect can succeed only if the server and database
    // of the first call were kept.
    EXPECT_EQ(SQL_SUCCESS, Browse("UID=pellox;PWD={" + std::string(PASSWORD) + "}", out));
    EXPECT_TRUE(m_connection->IsConnected());
    // The next browse has to start from an unconnected handle, so it passes the full connection
    // string again.
    EXPECT_EQ(SQL_SUCCESS, m_connection->SQLDisconnect());

    m_server->stopHost(0);
    EXPECT_EQ(SQL_ERROR, Browse("DRIVER={PelloxODBC};" + LogIn(), out));
    EXPECT_EQ("08001 ConnectionFailedOnHosts", Records());
    EXPECT_FALSE(m_connection->IsConnected());
    // The failed browse must leave the handle usable: the same string connects once the host is
    // back.
    m_server->startHost(0);
    EXPECT_EQ(SQL_SUCCESS, Browse("DRIVER={PelloxODBC};" + LogIn(), out));
    EXPECT_TRUE(m_connection->IsConnected());
}

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    // RTLD_NODELETE keeps the library mapped until the process exits, so that the leak suppression
    // below can still match it by its module name.
    dlopen("libodbcinst.so.2", RTLD_NOW | RTLD_NODELETE);
    // Stays in scope until main returns, and so outlives the tests that log into it and read it.
    TempDirectory directory;
    LogDirectory() = directory.Path();
    unsetenv("KOLVO_APP_ANSI_ENCODING");
    // LogPath is the directory that TearDown searches. This has to run before the tests, as SetUp
    // takes the driver and expects it to be initialised.
    UseDriverOverTheDataStore(directory.Path(), "LogLevel=TRACE\nLogPath=" + directory.Path() + "\n");
    return RUN_ALL_TESTS();
}

// unixODBC's installer library keeps its parsed ini files for the life of
// the process.
extern "C" const char* __lsan_default_suppressions()
{
    // LeakSanitizer looks this function up by name, which is why it has C linkage. The pattern
    // drops leaks whose stack passes through the installer library and leaves the others reported.
    return "leak:libodbcinst.so\n";
}
