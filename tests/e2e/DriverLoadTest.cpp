// The built driver loaded, used and unloaded by the process itself, again
// and again, as an application does, or a driver manager that lets a driver
// go with its last connection: every load connects and queries, and an
// unload right after a disconnect, while the connection's reconnect thread
// had been waiting for a host that never answers, does not bring the
// process down. A program the application starts inherits no descriptor
// of the driver's. Statement attributes set on a connection while other
// threads use its statements, and its timeout set while another thread's
// fetches wait for rows. A warning of one thread's call on a shared handle
// never reaches another thread's call, nor does a failure of one raised as
// it enters take another's warning away; two failing calls on one
// environment leave one record, and a refused disconnect or reset posts its
// record between the connection's other calls; ANSI reads of a connection's
// record beside its failures find it whole. A connection's cancel, and an
// allocation or a free beside another call on the connection, answer from
// their own outcome and leave that call's records alone; a record that
// replaces the connection's records does so in one step. ANSI getters hand
// back whole texts and their lengths in bytes. A null text, a negative
// buffer length or a statement's text of length 0 is refused as the call
// enters.
#include "AnsiGetterTexts.h"
#include "ConnectionSetRounds.h"
#include "DirectDriver.h"
#include "Endpoints.h"
#include "PassedOverHost.h"
#include "StepHold.h"
#include "WarningRounds.h"
#include "platform/OpenDescriptors.h"
#include "platform/TempDirectory.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <future>
#include <map>
#include <string>
#include <vector>

using namespace KolvoE2E;

TEST(DriverLoad, EachLoadConnectsAndQueriesAndEachUnloadLeavesTheProcessSound)
{
    setenv("KOLVOINI", "/dev/null", 1);
    // Host 2 answers; host 8 never answers, so that the reconnect thread is
    // waiting for it when the connection closes.
    const std::string connection =
        "DRIVER={PelloxODBC};SERVER=" + Endpoint(2) + "," + Endpoint(8) + ";DATABASE=pellox;UID=pellox;PWD=pellox";
    for (int cycle = 0; cycle < 8; ++cycle)
    {
        SCOPED_TRACE(cycle);
        // The reconnect thread reports on the hold until it ends: it goes
        // after the driver.
        StepHold firstPass(Step::HOLD_POOL_LOCK);
        DirectDriver driver;
        ASSERT_TRUE(driver.Load()) << dlerror();
        ApiSession<DirectDriver> session(driver);
        std::string failure;
        // Only the connect is held over: a disconnect that came before the
        // thread's first pass would stop the thread before it made any.
        const std::string opened = WithHostPassedOver(firstPass, 8, [&] { return session.Open(connection); }, failure);
        EXPECT_EQ("", failure);
        ASSERT_EQ("", opened);
        EXPECT_EQ("8", session.FirstValue("SELECT COUNT(*) FROM regions"));
        session.Close();
        EXPECT_EQ(0, driver.Unload()) << dlerror();
    }
}

// The driver log and the connection's socket, open while a statement's rows
// are read, are closed on exec: a program the application starts inherits
// neither.
TEST(DriverLoad, EveryDescriptorOfTheDriverIsClosedOnExec)
{
    TempDirectory directory;
    const std::string settings = "[Driver]\nLogLevel=TRACE\nLogPath=" + directory.Path() + "\n";
    setenv("KOLVOINI", directory.Write("PelloxODBC.ini", settings).c_str(), 1);
    DirectDriver driver;
    ASSERT_TRUE(driver.Load()) << dlerror();
    const std::map<int, OpenDescriptor> before = OpenDescriptors();
    ApiSession<DirectDriver> session(driver);
    ASSERT_EQ("", session.Open(ConnectionText("PelloxODBC", 2)));
    const SQLHSTMT statement = session.Statement();
    ASSERT_EQ(SQL_SUCCESS, session.Execute(statement, "SELECT * FROM regions"));
    ASSERT_EQ(SQL_SUCCESS, driver.SQLFetch(statement));
    // What each descriptor opened since is, and whether it is closed on exec.
    std::string opened;
    for (const auto& [fd, open] : OpenDescriptors())
    {
        if (before.count(fd) == 0)
        {
            opened += open.Target.substr(0, open.Target.find(':')) + (open.CloseOnExec ? " cloexec\n" : " kept\n");
        }
    }
    EXPECT_NE(std::string::npos, opened.find(directory.Path())) << opened;
    EXPECT_NE(std::string::npos, opened.find("socket")) << opened;
    EXPECT_EQ(std::string::npos, opened.find(" kept")) << opened;
    driver.SQLFreeHandle(SQL_HANDLE_STMT, statement);
    session.Close();
}

// Statement attributes set on the connection round after round while other
// threads make, read and free its statements and execute and fetch on one
// (ConnectionSetRounds.h), with no driver manager between.
TEST(DriverLoad, ConnectionLevelSetsBesideStatementCalls)
{
    setenv("KOLVOINI", "/dev/null", 1);
    DirectDriver driver;
    ASSERT_TRUE(driver.Load()) << dlerror();
    ApiSession<DirectDriver> session(driver);
    ASSERT_EQ("", session.Open(ConnectionText("PelloxODBC", 0)));
    EXPECT_EQ("", SetsBesideStatementCalls(session, 100));
    session.Close();
}

// Every ANSI getter hands back a text longer than its wide form's 16-bit
// room holds of 4-byte characters, and a text of characters of several
// bytes, with the lengths in bytes (AnsiGetterTexts.h).
TEST(DriverLoad, AnsiGettersHandBackWholeTextsAndTheirLengthsInBytes)
{
    setenv("KOLVOINI", "/dev/null", 1);
    DirectDriver driver;
    ASSERT_TRUE(driver.Load()) << dlerror();
    ApiSession<DirectDriver> session(driver);
    const std::string connection = ConnectionText("PelloxODBC", 0);
    ASSERT_EQ("", session.Open(connection));
    AnsiGetterTexts<DirectDriver> getters(session, connection);
    getters.Check(LongText(), true);
    getters.Check(SEVERAL_BYTES_TEXT, true);
    session.Close();
}

namespace
{
    // The driver loaded by the test with its SQLWCHAR text in UTF-16, as
    // under unixODBC, and a connection over it.
    struct Utf16Session
    {
        TempDirectory m_directory;
        DirectDriver m_driver;
        ApiSession<DirectDriver> m_session{ m_driver };

        // Empty once loaded and connected; else what failed.
        std::string Open()
        {
            setenv("KOLVOINI", m_directory.Write("PelloxODBC.ini", "[Driver]\nDriverManagerEncoding=UTF-16\n").c_str(), 1);
            return m_driver.Load() ? m_session.Open(ConnectionText("PelloxODBC", 0)) : std::string(dlerror());
        }
    };
}

// A call's warning is its own: two threads on one connection and on one of
// its statements, one cutting a text with the ANSI form, the other taking
// turns with calls whose output is whole (WarningRounds.h).
TEST(DriverLoad, ACutsWarningStaysWithItsCall)
{
    Utf16Session loaded;
    ASSERT_EQ("", loaded.Open());
    EXPECT_EQ("", WarningsOfTwoThreadsOnOneHandle(loaded.m_session, 5000));
    loaded.m_session.Close();
}

// A failure raised as a call enters (an ANSI getter given a buffer length
// of -1: HY090) is posted as every other record, under the handle's lock.
// Two threads on one handle, 5,000 calls each, without holds: one refused
// so, the other a wide getter whose text is cut (01004), which answers
// SQL_SUCCESS_WITH_INFO every time. On a connection (also a statement's
// allocation refused there: HY009), on a statement with an open cursor and
// on its row descriptor.
TEST(DriverLoad, AFailureAtACallsEntryLeavesAnotherCallsWarningAlone)
{
    Utf16Session loaded;
    ASSERT_EQ("", loaded.Open());
    DirectDriver& driver = loaded.m_driver;
    ApiSession<DirectDriver>& session = loaded.m_session;
    const SQLHDBC connection = session.m_connection;
    const SQLHSTMT statement = session.Statement();
    ASSERT_EQ(SQL_SUCCESS, session.Execute(statement, "SELECT region_id, name FROM regions")) << session.Records(SQL_HANDLE_STMT, statement);
    SQLHDESC rows = SQL_NULL_HDESC;
    ASSERT_EQ(SQL_SUCCESS, driver.SQLGetStmtAttr(statement, SQL_ATTR_IMP_ROW_DESC, &rows, 0, nullptr));
    SQLCHAR text[64];
    // Room for two characters and the terminator (UTF-16).
    const SQLSMALLINT room = 3 * 2;
    const struct
    {
        const char* m_name;
        std::function<SQLRETURN()> m_refused;
        std::function<SQLRETURN(SQLWCHAR*)> m_cut;
    } cases[] = {
        { "connection", [&] { return driver.SQLGetInfo(connection, SQL_DBMS_NAME, text, -1, nullptr); },
            [&](SQLWCHAR* io_text) {
                SQLSMALLINT length = 0;
                return driver.SQLGetInfoW(connection, SQL_DBMS_NAME, io_text, room, &length);
            } },
        { "connection, a statement's allocation", [&] {
             return driver.SQLAllocHandle(SQL_HANDLE_STMT, connection, nullptr); },
            [&](SQLWCHAR* io_text) {
                SQLSMALLINT length = 0;
                return driver.SQLGetInfoW(connection, SQL_DBMS_NAME, io_text, room, &length);
            } },
        { "statement", [&] { return driver.SQLGetCursorName(statement, text, -1, nullptr); },
            [&](SQLWCHAR* io_text) {
                SQLSMALLINT length = 0;
                return driver.SQLGetCursorNameW(statement, io_text, room / 2, &length);
            } },
        { "row descriptor", [&] { return driver.SQLGetDescField(rows, 1, SQL_DESC_NAME, text, -1, nullptr); },
            [&](SQLWCHAR* io_text) {
                SQLINTEGER length = 0;
                return driver.SQLGetDescFieldW(rows, 1, SQL_DESC_NAME, io_text, room, &length);
            } },
    };
    const int calls = 5000;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        SQLWCHAR alone[3];
        ASSERT_EQ(SQL_SUCCESS_WITH_INFO, c.m_cut(alone));
        ASSERT_EQ(SQL_ERROR, c.m_refused());
        std::atomic<int> ready(0);
        const auto begin = [&ready] {
            ready.fetch_add(1);
            while (ready.load() < 2)
            {
                sched_yield();
            }
        };
        std::future<int> refusals = std::async(std::launch::async, [&] {
            begin();
            int wrong = 0;
            for (int call = 0; call < calls; ++call)
            {
                wrong += (c.m_refused() == SQL_ERROR) ? 0 : 1;
            }
            return wrong;
        });
        begin();
        int uncut = 0;
        for (int call = 0; call < calls; ++call)
        {
            SQLWCHAR cut[3];
            uncut += (c.m_cut(cut) == SQL_SUCCESS_WITH_INFO) ? 0 : 1;
        }
        EXPECT_EQ(0, refusals.get());
        EXPECT_EQ(0, uncut) << "cut calls that did not answer SQL_SUCCESS_WITH_INFO";
    }
    driver.SQLFreeHandle(SQL_HANDLE_STMT, statement);
    session.Close();
}

// Two calls on one environment that fail at once (a set of the ODBC version
// while the environment has a connection: HY010), or one of them as it
// enters (a connection allocated without a place for its handle: HY009),
// each clear, post and answer their records under the environment's lock:
// the environment holds the one record of the call that ended last. The
// first is held about to post its record; the second is seen about to take
// the lock, then the first goes on.
TEST(DriverLoad, TwoFailingCallsOnAnEnvironmentLeaveOneRecord)
{
    setenv("KOLVOINI", "/dev/null", 1);
    DirectDriver driver;
    ASSERT_TRUE(driver.Load()) << dlerror();
    SQLHENV environment = SQL_NULL_HENV;
    ASSERT_EQ(SQL_SUCCESS, driver.SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &environment));
    ASSERT_EQ(SQL_SUCCESS, driver.SQLSetEnvAttr(environment, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0));
    SQLHDBC connection = SQL_NULL_HDBC;
    ASSERT_EQ(SQL_SUCCESS, driver.SQLAllocHandle(SQL_HANDLE_DBC, environment, &connection));
    const auto setVersion = [&] {
        return driver.SQLSetEnvAttr(environment, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    };
    const struct
    {
        const char* m_name;
        std::function<SQLRETURN()> m_second;
        const char* m_secondStep;
        const char* m_record;
    } cases[] = {
        { "both in the frame", setVersion, Step::WAIT_FOR_ENVIRONMENT_LOCK, "HY010" },
        { "the second at its entry", [&] { return driver.SQLAllocHandle(SQL_HANDLE_DBC, environment, nullptr); },
            Step::WAIT_FOR_ENVIRONMENT_LOCK_AT_ENTRY, "HY009" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        StepHold firstHold(Step::POST_ENVIRONMENT_FAILURE);
        std::future<SQLRETURN> first = RunJoined(firstHold, setVersion);
        EXPECT_TRUE(firstHold.WaitUntilHeld());
        StepHold secondHold(c.m_secondStep);
        std::future<SQLRETURN> second = RunJoined(secondHold, c.m_second);
        EXPECT_TRUE(secondHold.WaitUntilHeld());
        secondHold.Release();
        firstHold.Release();
        EXPECT_EQ(SQL_ERROR, first.get());
        EXPECT_EQ(SQL_ERROR, second.get());
        EXPECT_EQ(c.m_record, DiagStates(driver, SQL_HANDLE_ENV, environment)) << driver.Records(SQL_HANDLE_ENV, environment);
    }
    EXPECT_EQ(SQL_SUCCESS, driver.SQLFreeHandle(SQL_HANDLE_DBC, connection));
    EXPECT_EQ(SQL_SUCCESS, driver.SQLFreeHandle(SQL_HANDLE_ENV, environment));
}

// A refused SQLDisconnect, and a refused reset, clear and post the
// connection's records between the frames of its other calls. Both are
// refused while another thread's fetch is inside a statement of the
// connection (held as it begins), at once. Then, round after round, another
// thread's getter of the connection cuts its text and is held about to
// answer from its records (01004); the refusal is held about to post, then
// both go on. The getter answers SQL_SUCCESS_WITH_INFO, and the connection
// holds the refusal's HY010 alone. (Direct: two threads on one connection
// handle are what unixODBC's own records do not bear, see the README.)
TEST(DriverLoad, ARefusedDisconnectOrResetPostsBetweenTheConnectionsCalls)
{
    Utf16Session loaded;
    ASSERT_EQ("", loaded.Open());
    DirectDriver& driver = loaded.m_driver;
    ApiSession<DirectDriver>& session = loaded.m_session;
    const SQLHDBC connection = session.m_connection;
    const SQLHSTMT statement = session.Statement();
    ASSERT_EQ(SQL_SUCCESS, session.Execute(statement, "SELECT region_id FROM regions")) << session.Records(SQL_HANDLE_STMT, statement);
    StepHold inside(Step::FETCH_BEGINS);
    std::future<SQLRETURN> fetch = RunJoined(inside, [&] { return driver.SQLFetch(statement); });
    ASSERT_TRUE(inside.WaitUntilHeld());
    const struct
    {
        const char* m_name;
        std::function<SQLRETURN()> m_refused;
    } refusals[] = {
        { "SQLDisconnect", [&] { return driver.SQLDisconnect(connection); } },
        { "a reset", [&] {
             return driver.SQLSetConnectAttr(connection, SQL_ATTR_RESET_CONNECTION,
                 reinterpret_cast<SQLPOINTER>(static_cast<uintptr_t>(SQL_RESET_CONNECTION_YES)), SQL_IS_UINTEGER);
         } },
    };
    // Room for one character and the terminator.
    const struct
    {
        const char* m_name;
        std::function<SQLRETURN()> m_cut;
    } getters[] = {
        { "SQLGetInfoW", [&] {
             SQLWCHAR text[2];
             SQLSMALLINT length = 0;
             return driver.SQLGetInfoW(connection, SQL_DBMS_VER, text, sizeof(text), &length);
         } },
        { "SQLGetInfo", [&] {
             SQLCHAR text[2];
             SQLSMALLINT length = 0;
             return driver.SQLGetInfo(connection, SQL_DBMS_VER, text, sizeof(text), &length);
         } },
    };
    for (const auto& refusal : refusals)
    {
        SCOPED_TRACE(refusal.m_name);
        EXPECT_EQ(SQL_ERROR, refusal.m_refused());
        EXPECT_EQ("HY010", DiagStates(driver, SQL_HANDLE_DBC, connection)) << driver.Records(SQL_HANDLE_DBC, connection);
        for (const auto& getter : getters)
        {
            SCOPED_TRACE(getter.m_name);
            for (int round = 0; round < 10; ++round)
            {
                StepHold answering(Step::ANSWER_GET_INFO);
                std::future<SQLRETURN> cut = RunJoined(answering, getter.m_cut);
                ASSERT_TRUE(answering.WaitUntilHeld());
                StepHold posting(Step::WAIT_FOR_RECORDS_LOCK);
                std::future<SQLRETURN> refused = RunJoined(posting, refusal.m_refused);
                ASSERT_TRUE(posting.WaitUntilHeld());
                posting.Release();
                answering.Release();
                EXPECT_EQ(SQL_SUCCESS_WITH_INFO, cut.get()) << round;
                EXPECT_EQ(SQL_ERROR, refused.get());
                EXPECT_EQ("HY010", DiagStates(driver, SQL_HANDLE_DBC, connection)) << round << ": " << driver.Records(SQL_HANDLE_DBC, connection);
            }
        }
    }
    inside.Release();
    EXPECT_EQ(SQL_SUCCESS, fetch.get()) << session.Records(SQL_HANDLE_STMT, statement);
    driver.SQLFreeHandle(SQL_HANDLE_STMT, statement);
    session.Close();
}

// Threads on one connection, without holds: half fail to read an unknown
// attribute (HY092), each failure clearing and posting the connection's
// record; the other half read the record with the ANSI SQLGetDiagRec. The
// record's text shares its characters with the failure's own copy, which
// the failing thread lets go after the post while others read and replace
// the record (see scripts/tsan.supp). A read finds no record (between a
// clear and its post) or the failure's whole: state, text and length.
TEST(DriverLoad, AnsiReadsOfAConnectionsRecordBesideItsFailures)
{
    setenv("KOLVOINI", "/dev/null", 1);
    DirectDriver driver;
    ASSERT_TRUE(driver.Load()) << dlerror();
    ApiSession<DirectDriver> session(driver);
    ASSERT_EQ("", session.Open(ConnectionText("PelloxODBC", 0)));
    const SQLHDBC connection = session.m_connection;
    const SQLINTEGER unknown = 98765;
    const auto fail = [&] {
        SQLINTEGER value = 0;
        return driver.SQLGetConnectAttr(connection, unknown, &value, 0, nullptr);
    };
    // "state message", or the code when the read finds no record.
    const auto read = [&] {
        SQLCHAR state[6] = {};
        SQLCHAR message[512] = {};
        SQLSMALLINT length = -1;
        const SQLRETURN code = driver.SQLGetDiagRec(SQL_HANDLE_DBC, connection, 1, state, nullptr, message, sizeof(message), &length);
        if (code != SQL_SUCCESS)
        {
            return std::to_string(code);
        }
        const std::string text(reinterpret_cast<char*>(message));
        const bool whole = length == static_cast<SQLSMALLINT>(text.size());
        return std::string(reinterpret_cast<char*>(state)) + " " + text + (whole ? "" : " (length " + std::to_string(length) + ")");
    };
    ASSERT_EQ(SQL_ERROR, fail());
    const std::string record = read();
    // Long enough that a copy of it shares its characters.
    ASSERT_EQ(0u, record.find("HY092 ")) << record;
    ASSERT_NE(std::string::npos, record.find(std::to_string(unknown))) << record;
    const std::string none = std::to_string(SQL_NO_DATA);
    const int threads = 8;
    const int rounds = 1000;
    std::atomic<int> ready(0);
    const auto begin = [&] {
        ready.fetch_add(1);
        while (ready.load() < threads)
        {
            sched_yield();
        }
    };
    const std::function<std::string()> failing = [&]() -> std::string {
        begin();
        for (int round = 0; round < rounds; ++round)
        {
            if (fail() != SQL_ERROR)
            {
                return "SQLGetConnectAttr did not fail: " + read();
            }
        }
        return "";
    };
    const std::function<std::string()> reading = [&]() -> std::string {
        begin();
        for (int round = 0; round < rounds; ++round)
        {
            const std::string seen = read();
            if (seen != record && seen != none)
            {
                return "read " + seen;
            }
        }
        return "";
    };
    std::vector<std::future<std::string>> outcomes;
    for (int thread = 0; thread < threads; ++thread)
    {
        outcomes.push_back(std::async(std::launch::async, (thread % 2 == 0) ? failing : reading));
    }
    for (auto& outcome : outcomes)
    {
        EXPECT_EQ("", outcome.get());
    }
    session.Close();
}

// SQLCancelHandle on a connection with nothing running answers for itself:
// SQL_SUCCESS, whatever warning the connection's last call left (a cut
// text, 01004), which it neither takes nor clears.
TEST(DriverLoad, ACancelOfAConnectionAnswersForItself)
{
    Utf16Session loaded;
    ASSERT_EQ("", loaded.Open());
    DirectDriver& driver = loaded.m_driver;
    const SQLHDBC connection = loaded.m_session.m_connection;
    SQLCHAR text[3];
    SQLSMALLINT length = 0;
    ASSERT_EQ(SQL_SUCCESS_WITH_INFO, driver.SQLGetInfo(connection, SQL_DBMS_VER, text, sizeof(text), &length));
    EXPECT_EQ(SQL_SUCCESS, driver.SQLCancelHandle(SQL_HANDLE_DBC, connection));
    EXPECT_EQ("01004", DiagStates(driver, SQL_HANDLE_DBC, connection));
    loaded.m_session.Close();
}

// An allocation or a free beside another call on the connection leaves that
// call's records and answer alone, and fails alone. A set of autocommit off,
// which the data source answers with 01S02, is held about to answer from its
// records while another thread allocates and frees a statement, then an
// explicit descriptor: both answer SQL_SUCCESS, and the set
// SQL_SUCCESS_WITH_INFO with its 01S02 alone. A connect is held where it
// waits for its host's log-in while another thread allocates a statement on
// that connection (08003), then one without a place for its handle
// (HY009): both are refused at once, and the connect succeeds with no
// record of theirs.
TEST(DriverLoad, AnAllocationOrAFreeLeavesAnotherConnectionCallsRecordsAlone)
{
    Utf16Session loaded;
    ASSERT_EQ("", loaded.Open());
    DirectDriver& driver = loaded.m_driver;
    ApiSession<DirectDriver>& session = loaded.m_session;
    const SQLHDBC connection = session.m_connection;
    for (const SQLSMALLINT type : { SQL_HANDLE_STMT, SQL_HANDLE_DESC })
    {
        SCOPED_TRACE(type);
        StepHold answering(Step::ANSWER_SET_CONNECT_ATTR);
        std::future<SQLRETURN> set = RunJoined(answering, [&] {
            return driver.SQLSetConnectAttr(
                connection, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), SQL_IS_UINTEGER);
        });
        ASSERT_TRUE(answering.WaitUntilHeld());
        SQLHANDLE handle = SQL_NULL_HANDLE;
        EXPECT_EQ(SQL_SUCCESS, driver.SQLAllocHandle(type, connection, &handle));
        EXPECT_EQ(SQL_SUCCESS, driver.SQLFreeHandle(type, handle));
        answering.Release();
        EXPECT_EQ(SQL_SUCCESS_WITH_INFO, set.get());
        EXPECT_EQ("01S02", DiagStates(driver, SQL_HANDLE_DBC, connection));
    }
    {
        // The connection's threads report on it until the connection goes.
        StepHold waiting(Step::WAIT_FOR_LOG_IN);
        SQLHDBC connecting = SQL_NULL_HDBC;
        ASSERT_EQ(SQL_SUCCESS, driver.SQLAllocHandle(SQL_HANDLE_DBC, session.m_environment, &connecting));
        std::future<SQLRETURN> connect = RunJoined(waiting, [&] {
            std::string text = ConnectionText("PelloxODBC", 0);
            return driver.SQLDriverConnect(
                connecting, nullptr, reinterpret_cast<SQLCHAR*>(&text[0]), SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
        });
        ASSERT_TRUE(waiting.WaitUntilHeld());
        SQLHSTMT statement = SQL_NULL_HSTMT;
        EXPECT_EQ(SQL_ERROR, driver.SQLAllocHandle(SQL_HANDLE_STMT, connecting, &statement));
        EXPECT_EQ(SQL_NULL_HSTMT, statement);
        EXPECT_EQ(SQL_ERROR, driver.SQLAllocHandle(SQL_HANDLE_STMT, connecting, nullptr));
        waiting.Release();
        EXPECT_EQ(SQL_SUCCESS, connect.get()) << driver.Records(SQL_HANDLE_DBC, connecting);
        EXPECT_EQ("", DiagStates(driver, SQL_HANDLE_DBC, connecting));
        EXPECT_EQ(SQL_SUCCESS, driver.SQLDisconnect(connecting)) << driver.Records(SQL_HANDLE_DBC, connecting);
        EXPECT_EQ(SQL_SUCCESS, driver.SQLFreeHandle(SQL_HANDLE_DBC, connecting));
    }
    session.Close();
}

// A record posted outside a call's frame replaces the connection's records
// in one step: a reader (SQLGetDiagRec) finds those of the last call (a cut
// text's 01004) or the new one, never none. The replacement is held about
// to replace them: a refused SQLDisconnect (an asynchronous call of a
// statement is not collected), and a failure raised as a getter enters (a
// negative buffer length, HY090).
TEST(DriverLoad, AReaderFindsARecordWhileAnotherReplacesTheConnectionsRecords)
{
    Utf16Session loaded;
    ASSERT_EQ("", loaded.Open());
    DirectDriver& driver = loaded.m_driver;
    ApiSession<DirectDriver>& session = loaded.m_session;
    const SQLHDBC connection = session.m_connection;
    const SQLHSTMT statement = session.Statement(true);
    ASSERT_NE(nullptr, statement) << session.Records(SQL_HANDLE_DBC, connection);
    ASSERT_EQ(SQL_STILL_EXECUTING, session.Execute(statement, Sql::COUNT_REGIONS)) << session.Records(SQL_HANDLE_STMT, statement);
    const struct
    {
        const char* m_name;
        std::function<SQLRETURN()> m_refused;
        const char* m_record;
    } refusals[] = {
        { "SQLDisconnect", [&] { return driver.SQLDisconnect(connection); }, "HY010" },
        { "a getter at its entry", [&] {
             SQLCHAR text[8];
             return driver.SQLGetInfo(connection, SQL_DBMS_VER, text, -1, nullptr);
         },
            "HY090" },
    };
    for (const auto& refusal : refusals)
    {
        SCOPED_TRACE(refusal.m_name);
        SQLCHAR text[3];
        SQLSMALLINT length = 0;
        ASSERT_EQ(SQL_SUCCESS_WITH_INFO, driver.SQLGetInfo(connection, SQL_DBMS_VER, text, sizeof(text), &length));
        StepHold replacing(Step::REPLACE_RECORDS);
        std::future<SQLRETURN> refused = RunJoined(replacing, refusal.m_refused);
        ASSERT_TRUE(replacing.WaitUntilHeld());
        SQLCHAR state[6] = {};
        SQLCHAR message[256];
        EXPECT_EQ(SQL_SUCCESS, driver.SQLGetDiagRec(SQL_HANDLE_DBC, connection, 1, state, nullptr, message, sizeof(message), nullptr));
        EXPECT_STREQ("01004", reinterpret_cast<char*>(state));
        replacing.Release();
        EXPECT_EQ(SQL_ERROR, refused.get());
        EXPECT_EQ(refusal.m_record, DiagStates(driver, SQL_HANDLE_DBC, connection)) << driver.Records(SQL_HANDLE_DBC, connection);
    }
    EXPECT_EQ(SQL_SUCCESS, ApiSession<DirectDriver>::UntilDone([&] { return session.Execute(statement, Sql::COUNT_REGIONS); }))
        << session.Records(SQL_HANDLE_STMT, statement);
    EXPECT_EQ(SQL_SUCCESS, driver.SQLFreeHandle(SQL_HANDLE_STMT, statement));
    session.Close();
}

// The connection's timeout set round after round while another thread
// fetches rows in blocks of a thousand, so that each fetch waits for the
// server's next batch of rows, and each wait reads the timeout that bounds
// it. No wait reads a value a set replaced (AddressSanitizer would report
// it), and every block is whole.
TEST(DriverLoad, ConnectionTimeoutSetBesideFetchesWaitingForRows)
{
    setenv("KOLVOINI", "/dev/null", 1);
    DirectDriver driver;
    ASSERT_TRUE(driver.Load()) << dlerror();
    ApiSession<DirectDriver> session(driver);
    ASSERT_EQ("", session.Open(ConnectionText("PelloxODBC", 0)));
    const SQLHSTMT statement = session.Statement();
    const SQLULEN block = 1000;
    std::vector<SQLINTEGER> values(block);
    SQLULEN fetched = 0;
    ASSERT_EQ(SQL_SUCCESS, driver.SQLSetStmtAttr(statement, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(block), 0));
    ASSERT_EQ(SQL_SUCCESS, driver.SQLSetStmtAttr(statement, SQL_ATTR_ROWS_FETCHED_PTR, &fetched, 0));
    ASSERT_EQ(SQL_SUCCESS, driver.SQLBindCol(statement, 1, SQL_C_SLONG, values.data(), 0, nullptr));
    ASSERT_EQ(SQL_SUCCESS, session.Execute(statement, "SELECT * FROM endless_probe"));
    std::atomic<bool> setting{ true };
    std::future<std::string> fetching = std::async(std::launch::async, [&]() -> std::string {
        int blocks = 0;
        while (setting.load() || blocks < 100)
        {
            const SQLRETURN code = driver.SQLFetch(statement);
            if (code != SQL_SUCCESS || fetched != block)
            {
                return "fetch " + std::to_string(code) + " of " + std::to_string(fetched) + " rows after " + std::to_string(blocks) +
                    " blocks: " + session.Records(SQL_HANDLE_STMT, statement);
            }
            ++blocks;
        }
        return "";
    });
    std::string failure;
    for (SQLULEN round = 1; round <= 100000 && failure.empty(); ++round)
    {
        // Timeouts that never pass.
        if (driver.SQLSetConnectAttr(session.m_connection, SQL_ATTR_CONNECTION_TIMEOUT, reinterpret_cast<SQLPOINTER>(1000 + round % 1000), 0) !=
            SQL_SUCCESS)
        {
            failure = "set: " + session.Records(SQL_HANDLE_DBC, session.m_connection);
        }
    }
    setting = false;
    EXPECT_EQ("", failure);
    EXPECT_EQ("", fetching.get());
    driver.SQLFreeStmt(statement, SQL_CLOSE);
    driver.SQLFreeHandle(SQL_HANDLE_STMT, statement);
    session.Close();
}

namespace
{
    // ASCII text as terminated UTF-16 code units (Utf16Session's encoding).
    std::vector<SQLWCHAR> Utf16(const std::string& in_text)
    {
        std::vector<SQLWCHAR> units(in_text.begin(), in_text.end());
        units.push_back(0);
        return units;
    }

    // A call given a null text, a negative buffer length or a statement's
    // text of length 0.
    struct BadInput
    {
        const char* m_name;
        SQLSMALLINT m_handleType;
        SQLHANDLE m_handle;
        std::function<SQLRETURN()> m_call;
        // The SQLSTATE of the one record it posts; empty for a read of
        // diagnostics, which posts nothing and leaves the records alone.
        const char* m_state;
        // What changed of the handle since (empty: nothing), if anything is
        // to be asked.
        std::function<std::string()> m_changed;
    };
}

// A null text where ODBC lists HY009, and a negative buffer length where it
// lists HY090 whatever the buffer, as it does a statement's text of length 0
// (SQLExecDirect, SQLPrepare), in the ANSI and wide forms, synchronous and
// asynchronous, with the driver loaded directly (a driver manager answers
// many of them itself). Each is refused as the call enters and changes
// nothing: a prepared statement still executes its text and keeps its cursor
// name, an asynchronous one runs nothing, a statement on a row stays there,
// the connection keeps its catalog, an unconnected one is not connected, and
// a read of diagnostics answers SQL_ERROR alone.
TEST(DriverLoad, ANullTextOrANegativeBufferLengthIsRefusedAsTheCallEnters)
{
    Utf16Session loaded;
    ASSERT_EQ("", loaded.Open());
    DirectDriver& d = loaded.m_driver;
    ApiSession<DirectDriver>& session = loaded.m_session;
    const SQLHDBC connection = session.m_connection;
    SQLCHAR count[] = "SELECT COUNT(*) FROM regions";
    SQLCHAR cursor[] = "mine";
    const SQLHSTMT prepared = session.Statement();
    ASSERT_EQ(SQL_SUCCESS, d.SQLPrepare(prepared, count, SQL_NTS)) << session.Records(SQL_HANDLE_STMT, prepared);
    ASSERT_EQ(SQL_SUCCESS, d.SQLSetCursorName(prepared, cursor, SQL_NTS));
    SQLHDESC rows = SQL_NULL_HDESC;
    ASSERT_EQ(SQL_SUCCESS, d.SQLGetStmtAttr(prepared, SQL_ATTR_IMP_ROW_DESC, &rows, 0, nullptr));
    const SQLHSTMT async = session.Statement(true);
    ASSERT_EQ(SQL_SUCCESS, session.UntilDone([&] { return d.SQLPrepare(async, count, SQL_NTS); }));
    const SQLHSTMT onRow = session.Statement();
    ASSERT_EQ(SQL_SUCCESS, session.Execute(onRow, Sql::COUNT_REGIONS));
    ASSERT_EQ(SQL_SUCCESS, d.SQLFetch(onRow));
    SQLHDBC unconnected = SQL_NULL_HDBC;
    ASSERT_EQ(SQL_SUCCESS, d.SQLAllocHandle(SQL_HANDLE_DBC, session.m_environment, &unconnected));
    const auto currentCatalog = [&] {
        SQLCHAR catalog[64] = {};
        d.SQLGetConnectAttr(connection, SQL_ATTR_CURRENT_CATALOG, catalog, sizeof(catalog), nullptr);
        return std::string(reinterpret_cast<char*>(catalog));
    };
    const std::string catalog = currentCatalog();
    std::string connectText = ConnectionText("PelloxODBC", 0);
    SQLCHAR* const connectAnsi = reinterpret_cast<SQLCHAR*>(&connectText[0]);
    std::vector<SQLWCHAR> connectWide = Utf16(connectText);
    std::vector<SQLWCHAR> countWide = Utf16(reinterpret_cast<char*>(count));
    SQLCHAR out[64];
    SQLWCHAR outWide[64];
    SQLCHAR state[6];
    SQLWCHAR stateWide[6];
    SQLINTEGER native = 0;
    SQLSMALLINT length16 = 0;
    SQLINTEGER length32 = 0;
    SQLLEN indicator = 0;
    SQLULEN size = 0;

    const auto preparedKept = [&]() -> std::string {
        const SQLRETURN executed = d.SQLExecute(prepared);
        const std::string value = (executed == SQL_SUCCESS) ? session.NextValue(prepared) : "execute: " + session.Records(SQL_HANDLE_STMT, prepared);
        d.SQLCloseCursor(prepared);
        SQLCHAR name[16] = {};
        d.SQLGetCursorName(prepared, name, sizeof(name), nullptr);
        const std::string kept = std::string(reinterpret_cast<char*>(name));
        return (value == "8" && kept == "mine") ? "" : "value " + value + ", cursor name " + kept;
    };
    const auto asyncKept = [&]() -> std::string {
        const SQLRETURN executed = session.UntilDone([&] { return d.SQLExecute(async); });
        const std::string value = (executed == SQL_SUCCESS) ? session.NextValue(async) : "execute: " + session.Records(SQL_HANDLE_STMT, async);
        d.SQLCloseCursor(async);
        return (value == "8") ? "" : value;
    };
    const auto rowKept = [&]() -> std::string {
        SQLCHAR value[8] = {};
        const std::string read = (d.SQLGetData(onRow, 1, SQL_C_CHAR, value, sizeof(value), nullptr) == SQL_SUCCESS)
            ? std::string(reinterpret_cast<char*>(value))
            : session.Records(SQL_HANDLE_STMT, onRow);
        d.SQLCloseCursor(onRow);
        return (read == "8") ? "" : read;
    };
    const auto catalogKept = [&]() -> std::string { return (currentCatalog() == catalog) ? "" : "catalog " + currentCatalog(); };
    // Disconnected again when it was not, for the next case.
    const auto stillUnconnected = [&]() -> std::string {
        SQLHSTMT statement = SQL_NULL_HSTMT;
        if (d.SQLAllocHandle(SQL_HANDLE_STMT, unconnected, &statement) == SQL_ERROR)
        {
            return "";
        }
        d.SQLFreeHandle(SQL_HANDLE_STMT, statement);
        d.SQLDisconnect(unconnected);
        return "connected";
    };

    const BadInput cases[] = {
        // First: its cursor, closed after, would stand in the way of a change of the catalog.
        { "SQLExecDirect, on a row", SQL_HANDLE_STMT, onRow, [&] { return d.SQLExecDirect(onRow, nullptr, SQL_NTS); }, "HY009", nullptr },
        { "SQLGetData", SQL_HANDLE_STMT, onRow, [&] { return d.SQLGetData(onRow, 1, SQL_C_CHAR, out, -1, &indicator); }, "HY090", rowKept },
        { "SQLDescribeCol", SQL_HANDLE_STMT, prepared, [&] {
             return d.SQLDescribeCol(prepared, 1, nullptr, -1, &length16, nullptr, &size, nullptr, nullptr);
         }, "HY090", preparedKept },
        { "SQLDescribeColW", SQL_HANDLE_STMT, prepared, [&] {
             return d.SQLDescribeColW(prepared, 1, nullptr, -1, &length16, nullptr, &size, nullptr, nullptr);
         }, "HY090", preparedKept },
        { "SQLColAttribute", SQL_HANDLE_STMT, prepared, [&] {
             return d.SQLColAttribute(prepared, 1, SQL_DESC_NAME, nullptr, -1, &length16, nullptr);
         }, "HY090", preparedKept },
        { "SQLColAttributeW", SQL_HANDLE_STMT, prepared, [&] {
             return d.SQLColAttributeW(prepared, 1, SQL_DESC_NAME, nullptr, -1, &length16, nullptr);
         }, "HY090", preparedKept },
        { "SQLGetCursorName", SQL_HANDLE_STMT, prepared, [&] { return d.SQLGetCursorName(prepared, nullptr, -1, &length16); }, "HY090",
            preparedKept },
        { "SQLGetCursorNameW", SQL_HANDLE_STMT, prepared, [&] { return d.SQLGetCursorNameW(prepared, nullptr, -1, &length16); }, "HY090",
            preparedKept },
        { "SQLBindCol", SQL_HANDLE_STMT, prepared, [&] { return d.SQLBindCol(prepared, 1, SQL_C_CHAR, nullptr, -1, &indicator); }, "HY090",
            preparedKept },
        { "SQLBindParameter", SQL_HANDLE_STMT, prepared, [&] {
             return d.SQLBindParameter(prepared, 1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 8, 0, nullptr, -1, &indicator);
         }, "HY090", preparedKept },
        { "SQLGetDescField", SQL_HANDLE_DESC, rows, [&] { return d.SQLGetDescField(rows, 1, SQL_DESC_NAME, nullptr, -1, &length32); }, "HY090",
            nullptr },
        { "SQLGetDescFieldW", SQL_HANDLE_DESC, rows, [&] { return d.SQLGetDescFieldW(rows, 1, SQL_DESC_NAME, nullptr, -1, &length32); },
            "HY090", nullptr },
        { "SQLGetDescRec", SQL_HANDLE_DESC, rows, [&] {
             return d.SQLGetDescRec(rows, 1, out, -1, &length16, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
         }, "HY090", nullptr },
        { "SQLGetDescRecW", SQL_HANDLE_DESC, rows, [&] {
             return d.SQLGetDescRecW(rows, 1, outWide, -1, &length16, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
         }, "HY090", nullptr },
        { "SQLGetDiagField", SQL_HANDLE_DESC, rows, [&] {
             return d.SQLGetDiagField(SQL_HANDLE_DESC, rows, 1, SQL_DIAG_MESSAGE_TEXT, nullptr, -1, &length16);
         }, "", nullptr },
        { "SQLGetDiagFieldW", SQL_HANDLE_DESC, rows, [&] {
             return d.SQLGetDiagFieldW(SQL_HANDLE_DESC, rows, 1, SQL_DIAG_MESSAGE_TEXT, nullptr, -1, &length16);
         }, "", nullptr },
        { "SQLGetDiagRec", SQL_HANDLE_DESC, rows, [&] {
             return d.SQLGetDiagRec(SQL_HANDLE_DESC, rows, 1, state, &native, nullptr, -1, &length16);
         }, "", nullptr },
        { "SQLGetDiagRecW", SQL_HANDLE_DESC, rows, [&] {
             return d.SQLGetDiagRecW(SQL_HANDLE_DESC, rows, 1, stateWide, &native, nullptr, -1, &length16);
         }, "", nullptr },
        { "SQLExecDirect", SQL_HANDLE_STMT, prepared, [&] { return d.SQLExecDirect(prepared, nullptr, SQL_NTS); }, "HY009", preparedKept },
        { "SQLExecDirectW", SQL_HANDLE_STMT, prepared, [&] { return d.SQLExecDirectW(prepared, nullptr, SQL_NTS); }, "HY009", preparedKept },
        { "SQLPrepare", SQL_HANDLE_STMT, prepared, [&] { return d.SQLPrepare(prepared, nullptr, SQL_NTS); }, "HY009", preparedKept },
        { "SQLPrepareW", SQL_HANDLE_STMT, prepared, [&] { return d.SQLPrepareW(prepared, nullptr, SQL_NTS); }, "HY009", preparedKept },
        { "SQLSetCursorName", SQL_HANDLE_STMT, prepared, [&] { return d.SQLSetCursorName(prepared, nullptr, SQL_NTS); }, "HY009", preparedKept },
        { "SQLSetCursorNameW", SQL_HANDLE_STMT, prepared, [&] { return d.SQLSetCursorNameW(prepared, nullptr, SQL_NTS); }, "HY009", preparedKept },
        { "SQLExecDirect, asynchronous", SQL_HANDLE_STMT, async, [&] { return d.SQLExecDirect(async, nullptr, SQL_NTS); }, "HY009", asyncKept },
        { "SQLExecDirectW, asynchronous", SQL_HANDLE_STMT, async, [&] { return d.SQLExecDirectW(async, nullptr, SQL_NTS); }, "HY009",
            asyncKept },
        { "SQLPrepare, asynchronous", SQL_HANDLE_STMT, async, [&] { return d.SQLPrepare(async, nullptr, SQL_NTS); }, "HY009", asyncKept },
        { "SQLPrepareW, asynchronous", SQL_HANDLE_STMT, async, [&] { return d.SQLPrepareW(async, nullptr, SQL_NTS); }, "HY009", asyncKept },
        { "SQLExecDirect, length 0", SQL_HANDLE_STMT, prepared, [&] { return d.SQLExecDirect(prepared, count, 0); }, "HY090", preparedKept },
        { "SQLExecDirectW, length 0", SQL_HANDLE_STMT, prepared, [&] { return d.SQLExecDirectW(prepared, countWide.data(), 0); }, "HY090",
            preparedKept },
        { "SQLPrepare, length 0", SQL_HANDLE_STMT, prepared, [&] { return d.SQLPrepare(prepared, count, 0); }, "HY090", preparedKept },
        { "SQLPrepareW, length 0", SQL_HANDLE_STMT, prepared, [&] { return d.SQLPrepareW(prepared, countWide.data(), 0); }, "HY090",
            preparedKept },
        { "SQLExecDirect, asynchronous, length 0", SQL_HANDLE_STMT, async, [&] { return d.SQLExecDirect(async, count, 0); }, "HY090",
            asyncKept },
        { "SQLExecDirectW, asynchronous, length 0", SQL_HANDLE_STMT, async, [&] { return d.SQLExecDirectW(async, countWide.data(), 0); },
            "HY090", asyncKept },
        { "SQLPrepare, asynchronous, length 0", SQL_HANDLE_STMT, async, [&] { return d.SQLPrepare(async, count, 0); }, "HY090", asyncKept },
        { "SQLPrepareW, asynchronous, length 0", SQL_HANDLE_STMT, async, [&] { return d.SQLPrepareW(async, countWide.data(), 0); }, "HY090",
            asyncKept },
        { "SQLNativeSql", SQL_HANDLE_DBC, connection, [&] { return d.SQLNativeSql(connection, nullptr, SQL_NTS, out, sizeof(out), &length32); },
            "HY009", catalogKept },
        { "SQLNativeSqlW", SQL_HANDLE_DBC, connection, [&] { return d.SQLNativeSqlW(connection, nullptr, SQL_NTS, outWide, 64, &length32); },
            "HY009", catalogKept },
        { "SQLNativeSql, length", SQL_HANDLE_DBC, connection, [&] { return d.SQLNativeSql(connection, count, SQL_NTS, nullptr, -1, &length32); },
            "HY090", catalogKept },
        { "SQLNativeSqlW, length", SQL_HANDLE_DBC, connection, [&] {
             return d.SQLNativeSqlW(connection, countWide.data(), SQL_NTS, nullptr, -1, &length32);
         }, "HY090", catalogKept },
        { "SQLSetConnectAttr", SQL_HANDLE_DBC, connection, [&] { return d.SQLSetConnectAttr(connection, SQL_ATTR_CURRENT_CATALOG, nullptr, SQL_NTS); },
            "HY009", catalogKept },
        { "SQLSetConnectAttrW", SQL_HANDLE_DBC, connection, [&] {
             return d.SQLSetConnectAttrW(connection, SQL_ATTR_CURRENT_CATALOG, nullptr, SQL_NTS);
         }, "HY009", catalogKept },
        { "SQLGetConnectAttr", SQL_HANDLE_DBC, connection, [&] {
             return d.SQLGetConnectAttr(connection, SQL_ATTR_CURRENT_CATALOG, nullptr, -1, &length32);
         }, "HY090", catalogKept },
        { "SQLGetConnectAttrW", SQL_HANDLE_DBC, connection, [&] {
             return d.SQLGetConnectAttrW(connection, SQL_ATTR_CURRENT_CATALOG, nullptr, -1, &length32);
         }, "HY090", catalogKept },
        { "SQLGetInfo", SQL_HANDLE_DBC, connection, [&] { return d.SQLGetInfo(connection, SQL_DBMS_NAME, nullptr, -1, &length16); }, "HY090",
            catalogKept },
        { "SQLGetInfoW", SQL_HANDLE_DBC, connection, [&] { return d.SQLGetInfoW(connection, SQL_DBMS_NAME, nullptr, -1, &length16); }, "HY090",
            catalogKept },
        { "SQLDriverConnect", SQL_HANDLE_DBC, unconnected, [&] {
             return d.SQLDriverConnect(unconnected, nullptr, connectAnsi, SQL_NTS, nullptr, -1, &length16, SQL_DRIVER_NOPROMPT);
         }, "HY090", stillUnconnected },
        { "SQLDriverConnect, no text", SQL_HANDLE_DBC, unconnected, [&] {
             return d.SQLDriverConnect(unconnected, nullptr, nullptr, 0, nullptr, -1, &length16, SQL_DRIVER_NOPROMPT);
         }, "HY090", stillUnconnected },
        { "SQLDriverConnectW", SQL_HANDLE_DBC, unconnected, [&] {
             return d.SQLDriverConnectW(unconnected, nullptr, connectWide.data(), SQL_NTS, nullptr, -1, &length16, SQL_DRIVER_NOPROMPT);
         }, "HY090", stillUnconnected },
        { "SQLBrowseConnect", SQL_HANDLE_DBC, unconnected, [&] {
             return d.SQLBrowseConnect(unconnected, connectAnsi, SQL_NTS, nullptr, -1, &length16);
         }, "HY090", stillUnconnected },
        { "SQLBrowseConnectW", SQL_HANDLE_DBC, unconnected, [&] {
             return d.SQLBrowseConnectW(unconnected, connectWide.data(), SQL_NTS, nullptr, -1, &length16);
         }, "HY090", stillUnconnected },
    };
    for (const BadInput& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        const std::string before = DiagStates(d, c.m_handleType, c.m_handle);
        EXPECT_EQ(SQL_ERROR, c.m_call());
        EXPECT_EQ(*c.m_state != 0 ? std::string(c.m_state) : before, DiagStates(d, c.m_handleType, c.m_handle))
            << d.Records(c.m_handleType, c.m_handle);
        if (c.m_changed)
        {
            EXPECT_EQ("", c.m_changed());
        }
    }
    for (const SQLHSTMT statement : { prepared, async, onRow })
    {
        d.SQLFreeHandle(SQL_HANDLE_STMT, statement);
    }
    d.SQLFreeHandle(SQL_HANDLE_DBC, unconnected);
    session.Close();
}
