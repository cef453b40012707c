// Waits for the server that the application ends, through unixODBC against
// the test environment's server: its scripted statements "stall_probe" (one
// batch of 1000 rows, then nothing), "mute_probe" (no answer) and
// "cancel_probe" (5000 rows at full speed), its host 1, which accepts
// connections and never answers, its live host 2, its hosts 3, 4 and 5,
// which hold connects on command, its host 6, which reads nothing on
// command, and its host 7, which never answers a log-in and refuses
// connects on command. One SQLCancel ends a waiting fetch with HY008 and the
// statement runs again however the manager took the cancel (with its thread
// protection and without); a cancel at any row of a long fetch cuts it with
// an error, never as the end of the rows; an asynchronous statement
// cancelled before its task begins ends with HY008 at the next poll; the
// query and connection timeouts end a fetch; a statement queued behind a
// silent one ends on its own cancel and at its query timeout, one deadline
// for the whole call; so does a statement's connect to a host, which leaves
// the host in use, behind the others until it answers, and its send to a
// host that reads nothing; a host that never answers the log-in is passed
// over, and alone fails the connect with 08001, or HYT00 at the login
// timeout; the manager unloads the driver right after such a host kept the
// reconnect thread waiting, and loads it again.
#include "PassedOverHost.h"
#include "StepHold.h"
#include "Waiting.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <future>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace
{
    using namespace KolvoE2E;

    std::string ConnectionString(const std::string& in_driver, const std::vector<int>& in_hosts)
    {
        std::string hosts;
        for (int host : in_hosts)
        {
            hosts += (hosts.empty() ? "" : ",") + Endpoint(host);
        }
        return "DRIVER={" + in_driver + "};SERVER=" + hosts + ";DATABASE=pellox;UID=pellox;PWD=pellox";
    }

    std::string ConnectionString(const std::string& in_driver, int in_host)
    {
        return ConnectionString(in_driver, std::vector<int>{ in_host });
    }

    // Seconds since the given time.
    double SecondsSince(std::chrono::steady_clock::time_point in_start)
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - in_start).count();
    }

    // An ODBC 3 environment and a connection of its own.
    class Connection
    {
    public:
        Connection()
        {
            DriverManager& dm = DriverManager::Get();
            dm.SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &m_environment);
            dm.SQLSetEnvAttr(m_environment, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
            dm.SQLAllocHandle(SQL_HANDLE_DBC, m_environment, &m_connection);
        }
        ~Connection()
        {
            DriverManager& dm = DriverManager::Get();
            for (SQLHSTMT statement : m_statements)
            {
                EXPECT_EQ(SQL_SUCCESS, dm.SQLFreeHandle(SQL_HANDLE_STMT, statement)) << Records(SQL_HANDLE_STMT, statement);
            }
            if (m_connected)
            {
                EXPECT_EQ(SQL_SUCCESS, dm.SQLDisconnect(m_connection));
            }
            dm.SQLFreeHandle(SQL_HANDLE_DBC, m_connection);
            dm.SQLFreeHandle(SQL_HANDLE_ENV, m_environment);
        }
        Connection(const Connection&) = delete;
        Connection& operator=(const Connection&) = delete;

        SQLRETURN Connect(const std::string& in_text)
        {
            std::string text = in_text;
            const SQLRETURN rc = DriverManager::Get().SQLDriverConnect(
                m_connection, nullptr, reinterpret_cast<SQLCHAR*>(&text[0]), SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
            m_connected = SQL_SUCCEEDED(rc);
            return rc;
        }
        SQLHSTMT NewStatement()
        {
            SQLHSTMT statement = SQL_NULL_HSTMT;
            EXPECT_EQ(SQL_SUCCESS, DriverManager::Get().SQLAllocHandle(SQL_HANDLE_STMT, m_connection, &statement));
            m_statements.push_back(statement);
            return statement;
        }
        SQLHDBC Handle() const { return m_connection; }
        SQLRETURN Disconnect()
        {
            for (SQLHSTMT statement : m_statements)
            {
                EXPECT_EQ(SQL_SUCCESS, DriverManager::Get().SQLFreeHandle(SQL_HANDLE_STMT, statement));
            }
            m_statements.clear();
            m_connected = false;
            return DriverManager::Get().SQLDisconnect(m_connection);
        }

    private:
        SQLHENV m_environment = SQL_NULL_HENV;
        SQLHDBC m_connection = SQL_NULL_HDBC;
        std::vector<SQLHSTMT> m_statements;
        bool m_connected = false;
    };

    SQLRETURN ExecDirect(SQLHSTMT in_statement, const std::string& in_sql)
    {
        std::string text = in_sql;
        return DriverManager::Get().SQLExecDirect(in_statement, reinterpret_cast<SQLCHAR*>(&text[0]), SQL_NTS);
    }

    // The wide form of ASCII text (unixODBC's SQLWCHAR), which the driver
    // takes as it is: it has no text to convert.
    SQLRETURN PrepareW(SQLHSTMT in_statement, const std::string& in_sql)
    {
        std::vector<SQLWCHAR> text(in_sql.begin(), in_sql.end());
        text.push_back(0);
        return DriverManager::Get().SQLPrepareW(in_statement, text.data(), SQL_NTS);
    }

    void SetQueryTimeout(SQLHSTMT in_statement, SQLULEN in_seconds)
    {
        ASSERT_EQ(SQL_SUCCESS,
            DriverManager::Get().SQLSetStmtAttr(in_statement, SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(in_seconds), 0));
    }

    // After a cancel: SQLCloseCursor in even rounds (which the manager may
    // answer itself with 24000, having taken the cancel for a close),
    // SQLFreeStmt(SQL_CLOSE) in odd ones.
    void CloseAfterCancel(SQLHSTMT in_statement, int in_round)
    {
        DriverManager& dm = DriverManager::Get();
        if (in_round % 2 == 0)
        {
            if (dm.SQLCloseCursor(in_statement) != SQL_SUCCESS)
            {
                EXPECT_EQ("24000", FirstState(SQL_HANDLE_STMT, in_statement)) << Records(SQL_HANDLE_STMT, in_statement);
            }
            return;
        }
        EXPECT_EQ(SQL_SUCCESS, dm.SQLFreeStmt(in_statement, SQL_CLOSE)) << Records(SQL_HANDLE_STMT, in_statement);
    }

    // "8", the regions of the sample database: the statement works.
    std::string CountRegions(SQLHSTMT in_statement)
    {
        DriverManager& dm = DriverManager::Get();
        if (ExecDirect(in_statement, "SELECT count(*) FROM regions") != SQL_SUCCESS || dm.SQLFetch(in_statement) != SQL_SUCCESS)
        {
            return Records(SQL_HANDLE_STMT, in_statement);
        }
        char text[32] = {};
        SQLLEN indicator = 0;
        dm.SQLGetData(in_statement, 1, SQL_C_CHAR, text, sizeof(text), &indicator);
        dm.SQLFreeStmt(in_statement, SQL_CLOSE);
        return text;
    }
}

// A hundred times in a row, half with the manager's default thread
// protection and half without it: one SQLCancel ends the fetch waiting for
// rows that do not come with HY008 (never as the end of the rows), and
// after SQLCloseCursor (which the manager may answer itself, having taken
// the cancel for a close) or SQLFreeStmt(SQL_CLOSE) the statement runs
// again.
TEST(Waits, ACancelledFetchFailsWithHY008AndTheStatementRunsAgain)
{
    for (const char* driver : { "PelloxODBC", "PelloxODBC-threading0" })
    {
        SCOPED_TRACE(driver);
        Connection connection;
        ASSERT_TRUE(SQL_SUCCEEDED(connection.Connect(ConnectionString(driver, 0)))) << Records(SQL_HANDLE_DBC, connection.Handle());
        const SQLHSTMT statement = connection.NewStatement();
        for (int round = 0; round < 50; ++round)
        {
            SCOPED_TRACE(round);
            ASSERT_EQ(SQL_SUCCESS, ExecDirect(statement, "SELECT * FROM stall_probe")) << Records(SQL_HANDLE_STMT, statement);
            std::atomic<pid_t> fetcher{ 0 };
            std::atomic<long long> fetched{ 0 };
            std::future<FetchEnd> fetch = OnAnotherThread(fetcher, [statement, &fetched] { return FetchUntilEnd(statement, &fetched); });
            // Every row of the first batch, then the wait for the next one.
            ASSERT_TRUE(WaitUntilBlocked(fetcher, [&fetched] { return fetched.load() == STALL_PROBE_ROWS; }));
            CancelOnce(statement, fetch);
            // One round that fails is enough to tell.
            ASSERT_FALSE(::testing::Test::HasFailure());
            const FetchEnd end = fetch.get();
            EXPECT_EQ(SQL_ERROR, end.Code);
            EXPECT_EQ(STALL_PROBE_ROWS, end.Rows);
            EXPECT_EQ("HY008", FirstState(SQL_HANDLE_STMT, statement)) << Records(SQL_HANDLE_STMT, statement);
            CloseAfterCancel(statement, round);
        }
        EXPECT_EQ("8", CountRegions(statement));
    }
}

namespace
{
    // The rows of the scripted "cancel_probe": five batches of 1000, the
    // INTEGER of each row its number within its batch.
    const long long CANCEL_PROBE_ROWS = 5000;
    const long long CANCEL_PROBE_BATCH = 1000;

    // What one fetch loop cut by a cancel ended with.
    struct CutFetch
    {
        SQLRETURN Code;
        long long Rows;
        std::string Diagnostics;
        // The first row whose value was not its place in its batch (-1: none).
        long long WrongRow;
    };

    // Fetches "cancel_probe" to its end in blocks of in_blockRows bound rows (1:
    // SQLFetch row by row) on another thread; once in_cancelAt rows are in (or
    // the fetches have ended) this thread sends one SQLCancel.
    CutFetch FetchCancelledAt(SQLHSTMT in_statement, SQLULEN in_blockRows, long long in_cancelAt)
    {
        DriverManager& dm = DriverManager::Get();
        std::vector<SQLINTEGER> values(in_blockRows);
        SQLULEN fetched = 0;
        dm.SQLSetStmtAttr(in_statement, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(in_blockRows), 0);
        dm.SQLSetStmtAttr(in_statement, SQL_ATTR_ROWS_FETCHED_PTR, &fetched, 0);
        dm.SQLBindCol(in_statement, 1, SQL_C_SLONG, values.data(), sizeof(SQLINTEGER), nullptr);
        std::mutex mutex;
        std::condition_variable changed;
        bool reached = false;
        const auto reach = [&] {
            std::lock_guard<std::mutex> lock(mutex);
            reached = true;
            changed.notify_all();
        };
        std::future<CutFetch> fetch = std::async(std::launch::async, [&] {
            CutFetch end{ SQL_SUCCESS, 0, "", -1 };
            while ((end.Code = dm.SQLFetch(in_statement)) == SQL_SUCCESS)
            {
                for (SQLULEN k = 0; k < fetched; ++k, ++end.Rows)
                {
                    if (end.WrongRow < 0 && values[k] != end.Rows % CANCEL_PROBE_BATCH)
                    {
                        end.WrongRow = end.Rows;
                    }
                }
                if (end.Rows >= in_cancelAt)
                {
                    reach();
                }
            }
            end.Diagnostics = Records(SQL_HANDLE_STMT, in_statement);
            reach();
            return end;
        });
        {
            std::unique_lock<std::mutex> lock(mutex);
            changed.wait_for(lock, WAIT_WATCHDOG, [&] { return reached; });
        }
        EXPECT_EQ(SQL_SUCCESS, dm.SQLCancel(in_statement));
        if (fetch.wait_for(WAIT_WATCHDOG) != std::future_status::ready)
        {
            ADD_FAILURE() << "the fetches did not end";
            std::abort();
        }
        const CutFetch end = fetch.get();
        dm.SQLFreeStmt(in_statement, SQL_UNBIND);
        dm.SQLSetStmtAttr(in_statement, SQL_ATTR_ROWS_FETCHED_PTR, nullptr, 0);
        return end;
    }
}

// A cancel from another thread at a random row of a long fetch, 320 times,
// row by row and in blocks, with the manager's thread protection and without:
// the fetches end either with SQL_NO_DATA after every row the server sent,
// or with an error, the driver's HY008 (or the manager's HY010 when it took
// the cancel for a close of the cursor before the next fetch), never with
// SQL_NO_DATA before the end; no row is lost or repeated on the way. After SQLCloseCursor (which
// the manager may answer itself) or SQLFreeStmt(SQL_CLOSE) the statement
// runs again.
TEST(Waits, ACancelAtAnyRowCutsTheFetchWithAnErrorNeverAsTheEnd)
{
    DriverManager& dm = DriverManager::Get();
    std::mt19937 random(20240611);
    std::uniform_int_distribution<long long> cancelRow(0, CANCEL_PROBE_ROWS + CANCEL_PROBE_ROWS / 10);
    for (const char* driver : { "PelloxODBC", "PelloxODBC-threading0" })
    {
        Connection connection;
        ASSERT_TRUE(SQL_SUCCEEDED(connection.Connect(ConnectionString(driver, 0)))) << Records(SQL_HANDLE_DBC, connection.Handle());
        const SQLHSTMT statement = connection.NewStatement();
        for (SQLULEN blockRows : { SQLULEN(1), SQLULEN(64) })
        {
            for (int round = 0; round < 80; ++round)
            {
                const long long cancelAt = cancelRow(random);
                SCOPED_TRACE(std::string(driver) + ", blocks of " + std::to_string(blockRows) + ", round " + std::to_string(round) +
                    ", cancel at row " + std::to_string(cancelAt));
                ASSERT_EQ(SQL_SUCCESS, ExecDirect(statement, "SELECT * FROM cancel_probe")) << Records(SQL_HANDLE_STMT, statement);
                const CutFetch end = FetchCancelledAt(statement, blockRows, cancelAt);
                EXPECT_EQ(-1, end.WrongRow);
                EXPECT_LE(end.Rows, CANCEL_PROBE_ROWS);
                if (end.Code == SQL_NO_DATA)
                {
                    EXPECT_EQ(CANCEL_PROBE_ROWS, end.Rows) << "the rows ended early";
                }
                else
                {
                    EXPECT_EQ(SQL_ERROR, end.Code);
                    // HY010 is the manager's own, never the driver's.
                    const std::string state = end.Diagnostics.substr(0, 5);
                    const bool managers = end.Diagnostics.find("[Pellox]") == std::string::npos;
                    EXPECT_TRUE(state == "HY008" || (state == "HY010" && managers)) << end.Diagnostics;
                }
                CloseAfterCancel(statement, round);
                // One round that fails is enough to tell.
                ASSERT_FALSE(::testing::Test::HasFailure());
            }
        }
        ASSERT_EQ(SQL_SUCCESS, dm.SQLSetStmtAttr(statement, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(1), 0));
        EXPECT_EQ("8", CountRegions(statement));
    }
}

// A fetch waiting for rows the server does not send ends at the query
// timeout with HYT00, or without one at the connection timeout with HYT01;
// the statement closes and runs again. A query timeout set between two
// fetches of the result, or set back to 0 there, holds from the next fetch.
TEST(Waits, TheTimeoutsEndAFetchWaitingForRows)
{
    DriverManager& dm = DriverManager::Get();
    // Seconds; NONE: not set at that point.
    const SQLULEN NONE = ~SQLULEN(0);
    struct Case
    {
        const char* What;
        SQLULEN QueryTimeout;
        // Set once the first batch of rows is fetched.
        SQLULEN QueryTimeoutBetweenFetches;
        // 0: left as it is.
        SQLULEN ConnectionTimeout;
        const char* State;
    };
    const Case cases[] = {
        { "query timeout", 1, NONE, 0, "HYT00" },
        { "query timeout set between fetches", NONE, 1, 0, "HYT00" },
        { "query timeout back to 0 between fetches", 30, 0, 1, "HYT01" },
        { "connection timeout", NONE, NONE, 1, "HYT01" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.What);
        // The statement is sent as it is prepared, without a limit to be
        // answered within; its batch of rows is in once the result's reader
        // is about to store it. The limits are for the wait after it. The
        // reader reports on the hold: it goes after the connection.
        StepHold batchIn(Step::HOLD_QUEUE_LOCK);
        Connection connection;
        ASSERT_TRUE(SQL_SUCCEEDED(connection.Connect(ConnectionString("PelloxODBC", 0)))) << Records(SQL_HANDLE_DBC, connection.Handle());
        const SQLHSTMT statement = connection.NewStatement();
        std::future<SQLRETURN> prepared = RunJoined(batchIn, [&dm, statement] {
            SQLCHAR sql[] = "SELECT * FROM stall_probe";
            return dm.SQLPrepare(statement, sql, SQL_NTS);
        });
        const bool batchHeld = batchIn.WaitUntilHeld();
        batchIn.Release();
        ASSERT_EQ(SQL_SUCCESS, prepared.get()) << Records(SQL_HANDLE_STMT, statement);
        ASSERT_TRUE(batchHeld);
        if (c.QueryTimeout != NONE)
        {
            SetQueryTimeout(statement, c.QueryTimeout);
        }
        if (c.ConnectionTimeout != 0)
        {
            ASSERT_EQ(SQL_SUCCESS,
                dm.SQLSetConnectAttr(connection.Handle(), SQL_ATTR_CONNECTION_TIMEOUT, reinterpret_cast<SQLPOINTER>(c.ConnectionTimeout), 0))
                << Records(SQL_HANDLE_DBC, connection.Handle());
        }
        ASSERT_EQ(SQL_SUCCESS, dm.SQLExecute(statement)) << Records(SQL_HANDLE_STMT, statement);
        long long rows = 0;
        if (c.QueryTimeoutBetweenFetches != NONE)
        {
            for (; rows < STALL_PROBE_ROWS; ++rows)
            {
                ASSERT_EQ(SQL_SUCCESS, dm.SQLFetch(statement)) << Records(SQL_HANDLE_STMT, statement);
            }
            SetQueryTimeout(statement, c.QueryTimeoutBetweenFetches);
        }
        const FetchEnd end = FetchUntilEnd(statement);
        EXPECT_EQ(SQL_ERROR, end.Code);
        EXPECT_EQ(STALL_PROBE_ROWS, rows + end.Rows);
        EXPECT_EQ(c.State, FirstState(SQL_HANDLE_STMT, statement)) << Records(SQL_HANDLE_STMT, statement);
        // The result is closed: a further fetch says so again.
        EXPECT_EQ(SQL_ERROR, dm.SQLFetch(statement));
        EXPECT_EQ(c.State, FirstState(SQL_HANDLE_STMT, statement)) << Records(SQL_HANDLE_STMT, statement);
        EXPECT_EQ(SQL_SUCCESS, dm.SQLCloseCursor(statement)) << Records(SQL_HANDLE_STMT, statement);
        SetQueryTimeout(statement, 0);
        ASSERT_EQ(SQL_SUCCESS, dm.SQLSetConnectAttr(connection.Handle(), SQL_ATTR_CONNECTION_TIMEOUT, reinterpret_cast<SQLPOINTER>(0), 0));
        EXPECT_EQ("8", CountRegions(statement));
    }
}

namespace
{
    SQLINTEGER FirstNative(SQLSMALLINT in_type, SQLHANDLE in_handle);
}

// Two statements of one connection: while the first waits for a server that
// never answers (its execution or its prepare), the second waits for the
// connection, whichever call holds it; its query timeout and its cancel end
// that wait, with the records of a wait for the connection (nothing of the
// second was sent), the connection timeout does not (it is for waits for the
// server), and the first one's cancel still ends the first.
TEST(Waits, AStatementQueuedBehindASilentOneEndsOnItsCancelOrTimeout)
{
    for (const bool prepares : { false, true })
    {
        SCOPED_TRACE(prepares ? "behind a prepare" : "behind an execution");
        Connection connection;
        ASSERT_TRUE(SQL_SUCCEEDED(connection.Connect(ConnectionString("PelloxODBC-threading0", 0))))
            << Records(SQL_HANDLE_DBC, connection.Handle());
        ASSERT_EQ(SQL_SUCCESS,
            DriverManager::Get().SQLSetConnectAttr(connection.Handle(), SQL_ATTR_CONNECTION_TIMEOUT, reinterpret_cast<SQLPOINTER>(1), 0));
        const SQLHSTMT first = connection.NewStatement();
        const SQLHSTMT second = connection.NewStatement();
        // The first's own wait has its query timeout, not the connection's.
        SetQueryTimeout(first, 600);
        // Once past this step the first holds the connection, until its
        // call ends.
        StepHold firstHasTheConnection(prepares ? "GetConnectionLock_SQLPrepare" : "GetConnectionLock_SQLExecDirect");
        std::future<SQLRETURN> silent = RunJoined(firstHasTheConnection, [first, prepares] {
            SQLCHAR text[] = "SELECT * FROM mute_probe";
            return prepares ? DriverManager::Get().SQLPrepare(first, text, SQL_NTS) : ExecDirect(first, reinterpret_cast<char*>(text));
        });
        ASSERT_TRUE(firstHasTheConnection.WaitUntilHeld());
        firstHasTheConnection.Release();

        SetQueryTimeout(second, 1);
        EXPECT_EQ(SQL_ERROR, ExecDirect(second, "SELECT count(*) FROM regions"));
        EXPECT_EQ("HYT00", FirstState(SQL_HANDLE_STMT, second)) << Records(SQL_HANDLE_STMT, second);
        EXPECT_EQ(1513, FirstNative(SQL_HANDLE_STMT, second)) << Records(SQL_HANDLE_STMT, second);

        SetQueryTimeout(second, 0);
        StepHold secondWaits(Step::WAIT_FOR_CONNECTION);
        std::future<SQLRETURN> queued = RunJoined(secondWaits, [second] { return ExecDirect(second, "SELECT count(*) FROM regions"); });
        ASSERT_TRUE(secondWaits.WaitUntilHeld());
        secondWaits.Release();
        // Past the connection's second, the call still waits.
        std::this_thread::sleep_for(std::chrono::milliseconds(1200));
        CancelOnce(second, queued);
        EXPECT_EQ(SQL_ERROR, queued.get());
        EXPECT_EQ("HY008", FirstState(SQL_HANDLE_STMT, second)) << Records(SQL_HANDLE_STMT, second);
        EXPECT_EQ(1075, FirstNative(SQL_HANDLE_STMT, second)) << Records(SQL_HANDLE_STMT, second);

        CancelOnce(first, silent);
        EXPECT_EQ(SQL_ERROR, silent.get());
        EXPECT_EQ("HY008", FirstState(SQL_HANDLE_STMT, first)) << Records(SQL_HANDLE_STMT, first);
        // The connection timeout has been seen not to end the wait for the
        // connection; the statement below waits for the server, without a
        // limit.
        ASSERT_EQ(SQL_SUCCESS,
            DriverManager::Get().SQLSetConnectAttr(connection.Handle(), SQL_ATTR_CONNECTION_TIMEOUT, reinterpret_cast<SQLPOINTER>(0), 0));
        EXPECT_EQ("8", CountRegions(second));
    }
}

// The query timeout of a statement queued behind another of its connection
// is one deadline from its call's start, for the wait for the connection and
// the wait for the server together. The first statement holds the connection
// for a second (its own timeout on a statement the server never answers);
// the second, with two seconds, ends about two seconds after its call began,
// not two seconds after it got the connection.
TEST(Waits, AQueuedStatementsQueryTimeoutIsOneDeadlineForTheWholeCall)
{
    Connection connection;
    ASSERT_TRUE(SQL_SUCCEEDED(connection.Connect(ConnectionString("PelloxODBC-threading0", 0))))
        << Records(SQL_HANDLE_DBC, connection.Handle());
    const SQLHSTMT first = connection.NewStatement();
    const SQLHSTMT second = connection.NewStatement();
    SetQueryTimeout(first, 1);
    SetQueryTimeout(second, 2);
    std::atomic<pid_t> firstThread{ 0 };
    std::future<SQLRETURN> silent = OnAnotherThread(firstThread, [first] { return ExecDirect(first, "SELECT * FROM mute_probe"); });
    ASSERT_TRUE(WaitUntilBlocked(firstThread));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(SQL_ERROR, ExecDirect(second, "SELECT * FROM mute_probe"));
    const double took = SecondsSince(start);
    EXPECT_EQ("HYT00", FirstState(SQL_HANDLE_STMT, second)) << Records(SQL_HANDLE_STMT, second);
    EXPECT_GE(took, 1.9);
    EXPECT_LT(took, 2.6);
    EXPECT_EQ(SQL_ERROR, silent.get());
    EXPECT_EQ("HYT00", FirstState(SQL_HANDLE_STMT, first)) << Records(SQL_HANDLE_STMT, first);
    SetQueryTimeout(second, 0);
    EXPECT_EQ("8", CountRegions(second));
}

namespace
{
    SQLINTEGER FirstNative(SQLSMALLINT in_type, SQLHANDLE in_handle)
    {
        SQLCHAR state[6];
        SQLCHAR message[512];
        SQLINTEGER native = 0;
        DriverManager::Get().SQLGetDiagRec(in_type, in_handle, 1, state, &native, message, sizeof(message), nullptr);
        return native;
    }
}

namespace
{
    // The ways a statement's wait for a host ends, each with its record.
    struct LimitCase
    {
        const char* What;
        SQLULEN QueryTimeout;
        SQLULEN ConnectionTimeout;
        bool Cancel;
        const char* State;
        SQLINTEGER Native;
    };
    const LimitCase LIMIT_CASES[] = {
        { "query timeout", 1, 0, false, "HYT00", 101013 },
        { "connection timeout", 0, 1, false, "HYT01", 101015 },
        { "cancel", 0, 0, true, "HY008", 101012 },
    };

    void SetLimits(Connection& io_connection, SQLHSTMT in_statement, SQLULEN in_queryTimeout, SQLULEN in_connectionTimeout)
    {
        SetQueryTimeout(in_statement, in_queryTimeout);
        ASSERT_EQ(SQL_SUCCESS,
            DriverManager::Get().SQLSetConnectAttr(
                io_connection.Handle(), SQL_ATTR_CONNECTION_TIMEOUT, reinterpret_cast<SQLPOINTER>(in_connectionTimeout), 0));
    }

    // "8", or the first record's SQLSTATE and native error.
    std::string CountOrState(SQLHSTMT in_statement)
    {
        const std::string count = CountRegions(in_statement);
        return count == "8" ? count : FirstState(SQL_HANDLE_STMT, in_statement) + " " + std::to_string(FirstNative(SQL_HANDLE_STMT, in_statement));
    }
}

// Each statement connects to a host anew. While host 3 (this test's alone)
// holds connects, accepting none and refusing none, that connect waits: the
// query timeout, the connection timeout and an SQLCancel (sent once the
// connect waits) end it with HYT00, HYT01 and HY008. The
// host is not taken for lost: once it accepts again the next statement runs.
TEST(Waits, TheTimeoutsAndACancelEndAStatementsConnectToAHost)
{
    DriverManager& dm = DriverManager::Get();
    Connection connection;
    ASSERT_TRUE(SQL_SUCCEEDED(connection.Connect(ConnectionString("PelloxODBC", 3)))) << Records(SQL_HANDLE_DBC, connection.Handle());
    const SQLHSTMT statement = connection.NewStatement();
    const std::string sql = "SELECT count(*) FROM regions";
    for (const LimitCase& c : LIMIT_CASES)
    {
        SCOPED_TRACE(c.What);
        SetLimits(connection, statement, c.QueryTimeout, c.ConnectionTimeout);
        ASSERT_EQ("OK", ServerCommand("hold-connects 3"));
        SQLRETURN executed = SQL_SUCCESS;
        if (c.Cancel)
        {
            StepHold hold(Step::WAIT_FOR_HOST);
            std::future<SQLRETURN> execution = RunJoined(hold, [statement, &sql] { return ExecDirect(statement, sql); });
            ASSERT_TRUE(hold.WaitUntilHeld());
            EXPECT_EQ(SQL_SUCCESS, dm.SQLCancel(statement)) << Records(SQL_HANDLE_STMT, statement);
            hold.Release();
            executed = execution.get();
        }
        else
        {
            executed = ExecDirect(statement, sql);
        }
        EXPECT_EQ(SQL_ERROR, executed);
        EXPECT_EQ(c.State, FirstState(SQL_HANDLE_STMT, statement)) << Records(SQL_HANDLE_STMT, statement);
        EXPECT_EQ(c.Native, FirstNative(SQL_HANDLE_STMT, statement));

        ASSERT_EQ("OK", ServerCommand("start-host 3"));
        SetLimits(connection, statement, 0, 0);
        EXPECT_EQ("8", CountRegions(statement));
    }
}

namespace
{
    // Brings the connection's next statement to host in_host (4 or 5) first.
    // The two hosts take turns at being offered a statement first: while
    // in_host answers what cannot be read, a statement that counts the
    // regions was offered to the other one first, and in_host is next.
    // Empty, or what went wrong.
    std::string OfferNextStatementTo(SQLHSTMT in_statement, int in_host)
    {
        const std::string host = std::to_string(in_host);
        if (ServerCommand("fault " + host + " on=query") != "OK" || ServerCommand("fault " + host + " garbage") != "OK")
        {
            return "host " + host + " took no fault";
        }
        std::string outcomes;
        bool ran = false;
        for (int round = 0; round < 2 && !ran; ++round)
        {
            const std::string outcome = CountOrState(in_statement);
            ran = (outcome == "8");
            outcomes += (round == 0 ? "" : ", ") + outcome;
        }
        if (ServerCommand("clear-faults " + host) != "OK")
        {
            return "host " + host + " kept its faults";
        }
        return ran ? std::string() : "no statement ran on the other host: " + outcomes;
    }
}

// Two hosts (4 and 5, this test's alone), of which one falls silent: it
// holds connects, accepting none and refusing none, as behind a firewall
// that drops them. A statement offered to it first waits for its connect
// (held there, the step counted) and ends at its limit: the query timeout,
// the connection timeout, or an SQLCancel sent as it waits. The host stays
// in use, behind the other, until its connect's answer is known: the 7
// statements after it, which carry no limit, run on the other host at once
// and none of them waits for a host, whichever falls silent, and also when
// the other takes forced statements only, as a fully loaded host does (it
// answers NonForce offers busy).
TEST(Waits, AHostWhoseConnectsGoUnansweredIsPassedOverWhileStatementsCarryALimit)
{
    struct Silence
    {
        int Silent;
        bool OtherBusy;
    };
    const Silence SILENCES[] = { { 4, false }, { 5, false }, { 4, true } };
    for (const LimitCase& c : LIMIT_CASES)
    {
        for (const Silence& s : SILENCES)
        {
            const int silent = s.Silent;
            const std::string other = std::to_string(9 - silent);
            SCOPED_TRACE(std::string(c.What) + ", host " + std::to_string(silent) + (s.OtherBusy ? ", host " + other + " busy" : ""));
            ASSERT_EQ("OK", ServerCommand("start-host 4"));
            ASSERT_EQ("OK", ServerCommand("start-host 5"));
            Connection connection;
            ASSERT_TRUE(SQL_SUCCEEDED(connection.Connect(ConnectionString("PelloxODBC", { 4, 5 }))))
                << Records(SQL_HANDLE_DBC, connection.Handle());
            const SQLHSTMT statement = connection.NewStatement();
            ASSERT_EQ("", OfferNextStatementTo(statement, silent));
            if (s.OtherBusy)
            {
                ASSERT_EQ("OK", ServerCommand("fault " + other + " busy=nonforce"));
            }
            ASSERT_EQ("OK", ServerCommand("hold-connects " + std::to_string(silent)));
            // The limit is the first statement's alone: the live host, a
            // busy shared server, is given none to answer within.
            SetLimits(connection, statement, c.QueryTimeout, c.ConnectionTimeout);
            StepHold waitsForHost(Step::WAIT_FOR_HOST);
            std::future<std::string> first = RunJoined(waitsForHost, [statement] { return CountOrState(statement); });
            ASSERT_TRUE(waitsForHost.WaitUntilHeld()) << first.get();
            if (c.Cancel)
            {
                EXPECT_EQ(SQL_SUCCESS, DriverManager::Get().SQLCancel(statement)) << Records(SQL_HANDLE_STMT, statement);
            }
            waitsForHost.Release();
            EXPECT_EQ(std::string(c.State) + " " + std::to_string(c.Native), first.get());
            SetLimits(connection, statement, 0, 0);
            std::future<std::vector<std::string>> others = RunJoined(waitsForHost, [statement] {
                std::vector<std::string> outcomes;
                for (int i = 0; i < 7; ++i)
                {
                    outcomes.push_back(CountOrState(statement));
                }
                return outcomes;
            });
            EXPECT_EQ(std::vector<std::string>(7, "8"), others.get());
            EXPECT_EQ(1, waitsForHost.Seen()) << "statements that waited for a host";
            ASSERT_EQ("OK", ServerCommand("clear-faults " + other));
            ASSERT_EQ("OK", ServerCommand("start-host " + std::to_string(silent)));
        }
    }
}

// A host that takes the connect but reads nothing (host 6, this test's
// alone, as a server that has stopped). A statement larger than what the
// system buffers waits for room to be sent: the query timeout, the
// connection timeout and an SQLCancel (sent once it waits) end that wait,
// and the connection's call queued behind it (SQLGetInfo) goes on then. The
// next statement runs at once once the host reads again, and the statement
// whose send was ended sends it again at its next execution.
TEST(Waits, AStatementsSendEndsAtItsLimitsWhenTheServerReadsNothing)
{
    DriverManager& dm = DriverManager::Get();
    Connection connection;
    ASSERT_TRUE(SQL_SUCCEEDED(connection.Connect(ConnectionString("PelloxODBC", 6)))) << Records(SQL_HANDLE_DBC, connection.Handle());
    const SQLHSTMT statement = connection.NewStatement();
    const SQLHSTMT next = connection.NewStatement();
    // The driver takes seconds to parse such a statement under the
    // sanitizers, more on a loaded machine, and the query timeout counts from
    // the call's start. It parses it once, as it prepares it, and sends it
    // then, while the host reads; once that answer is taken, each execution
    // sends the statement again as it is, its limits all for the send.
    const std::string large = "SELECT count(*) FROM regions WHERE '" + std::string(8u << 20, 'x') + "' <> ''";
    ASSERT_EQ(SQL_SUCCESS, PrepareW(statement, large)) << Records(SQL_HANDLE_STMT, statement);
    ASSERT_EQ(SQL_SUCCESS, dm.SQLExecute(statement)) << Records(SQL_HANDLE_STMT, statement);
    ASSERT_EQ(SQL_SUCCESS, dm.SQLFreeStmt(statement, SQL_CLOSE)) << Records(SQL_HANDLE_STMT, statement);
    for (const LimitCase& c : LIMIT_CASES)
    {
        SCOPED_TRACE(c.What);
        // Even so the execution copies the statement and frames it before
        // its send waits: a second is too close for ThreadSanitizer on a
        // loaded machine.
        SetLimits(connection, statement, c.QueryTimeout != 0 ? 5 : 0, c.ConnectionTimeout);
        ASSERT_EQ("OK", ServerCommand("fault 6 read-nothing"));
        StepHold hold(Step::WAIT_FOR_HOST);
        std::future<SQLRETURN> execution = RunJoined(hold, [&dm, statement] { return dm.SQLExecute(statement); });
        if (!hold.WaitUntilHeld())
        {
            hold.Release();
            ServerCommand("clear-faults 6");
            FAIL() << "the send never waited; the execution answered " << execution.get() << " "
                   << Records(SQL_HANDLE_STMT, statement);
        }
        if (c.Cancel)
        {
            EXPECT_EQ(SQL_SUCCESS, dm.SQLCancel(statement)) << Records(SQL_HANDLE_STMT, statement);
        }
        std::future<SQLRETURN> information = std::async(std::launch::async, [&dm, &connection] {
            char name[64] = {};
            SQLSMALLINT length = 0;
            return dm.SQLGetInfo(connection.Handle(), SQL_DBMS_NAME, name, sizeof(name), &length);
        });
        hold.Release();
        const bool ended = execution.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
        EXPECT_TRUE(ended) << "the send still waits";
        ASSERT_EQ("OK", ServerCommand("clear-faults 6"));
        EXPECT_EQ(SQL_ERROR, execution.get());
        EXPECT_EQ(c.State, FirstState(SQL_HANDLE_STMT, statement)) << Records(SQL_HANDLE_STMT, statement);
        EXPECT_EQ(c.Native, FirstNative(SQL_HANDLE_STMT, statement));
        EXPECT_EQ(SQL_SUCCESS, information.get());

        SetLimits(connection, statement, 0, 0);
        EXPECT_EQ("8", CountRegions(next));
    }
    EXPECT_EQ("8", CountRegions(statement));
}

// A host that accepts connections and never answers the log-in (host 1) is
// passed over, before or after a live host (host 2): the connect succeeds and
// a statement runs. Alone it fails the connect with 08001 after its five
// seconds, never as a refused log-in (28000).
TEST(Waits, AHostThatNeverAnswersTheLogInIsPassedOver)
{
    for (const std::vector<int>& hosts : { std::vector<int>{ 1, 2 }, std::vector<int>{ 2, 1 } })
    {
        SCOPED_TRACE(hosts.front());
        Connection connection;
        ASSERT_TRUE(SQL_SUCCEEDED(connection.Connect(ConnectionString("PelloxODBC", hosts)))) << Records(SQL_HANDLE_DBC, connection.Handle());
        EXPECT_EQ("8", CountRegions(connection.NewStatement()));
        // The reconnect thread is waiting for the mute host's answer by now;
        // the disconnect ends that wait instead of sitting it out.
        const auto closing = std::chrono::steady_clock::now();
        EXPECT_EQ(SQL_SUCCESS, connection.Disconnect());
        EXPECT_LT(SecondsSince(closing), 2.0);
    }
    Connection alone;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(SQL_ERROR, alone.Connect(ConnectionString("PelloxODBC", 1)));
    const double took = SecondsSince(start);
    EXPECT_EQ("08001", FirstState(SQL_HANDLE_DBC, alone.Handle())) << Records(SQL_HANDLE_DBC, alone.Handle());
    EXPECT_GE(took, 4.9);
    EXPECT_LT(took, 7.5);
}

// A login timeout shorter than the five seconds each host may take bounds a
// connect to a host that accepts and never answers: HYT00 at that timeout.
TEST(Waits, TheLoginTimeoutBoundsTheConnect)
{
    // The manager loads the driver for its first connection, which takes
    // seconds on a loaded machine: this one, so that the time counts the
    // connect alone.
    Connection loaded;
    ASSERT_TRUE(SQL_SUCCEEDED(loaded.Connect(ConnectionString("PelloxODBC", 0)))) << Records(SQL_HANDLE_DBC, loaded.Handle());
    Connection connection;
    ASSERT_EQ(SQL_SUCCESS,
        DriverManager::Get().SQLSetConnectAttr(connection.Handle(), SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(1), 0));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(SQL_ERROR, connection.Connect(ConnectionString("PelloxODBC", 1)));
    const double took = SecondsSince(start);
    EXPECT_EQ("HYT00", FirstState(SQL_HANDLE_DBC, connection.Handle())) << Records(SQL_HANDLE_DBC, connection.Handle());
    EXPECT_GE(took, 0.9);
    EXPECT_LT(took, 3.0);
}

// A cancel while no call runs: the manager takes it for a close of the
// cursor (its next fetch is a function sequence error and it answers
// SQLCloseCursor itself); the driver, which keeps its cursor for an
// application that goes on fetching, closes it for the next execution.
TEST(Waits, ACancelBetweenCallsLeavesTheStatementUsable)
{
    DriverManager& dm = DriverManager::Get();
    for (const char* driver : { "PelloxODBC", "PelloxODBC-threading0" })
    {
        SCOPED_TRACE(driver);
        Connection connection;
        ASSERT_TRUE(SQL_SUCCEEDED(connection.Connect(ConnectionString(driver, 0)))) << Records(SQL_HANDLE_DBC, connection.Handle());
        const SQLHSTMT statement = connection.NewStatement();
        ASSERT_EQ(SQL_SUCCESS, ExecDirect(statement, "SELECT region_id FROM regions")) << Records(SQL_HANDLE_STMT, statement);
        ASSERT_EQ(SQL_SUCCESS, dm.SQLFetch(statement));
        EXPECT_EQ(SQL_SUCCESS, dm.SQLCancel(statement)) << Records(SQL_HANDLE_STMT, statement);
        const SQLRETURN closed = dm.SQLCloseCursor(statement);
        if (closed != SQL_SUCCESS)
        {
            EXPECT_EQ("24000", FirstState(SQL_HANDLE_STMT, statement)) << Records(SQL_HANDLE_STMT, statement);
        }
        EXPECT_EQ("8", CountRegions(statement));
    }
}

// An asynchronous statement that SQLCancel reaches before its task begins
// (the task pool's worker held as it begins it): the next poll after the
// worker goes on ends it with HY008, for a statement the server answers and
// for one it never answers, without waiting for the server. The statement
// then runs again.
TEST(Waits, ACancelEndsAnAsynchronousStatementThatHasNotBegun)
{
    DriverManager& dm = DriverManager::Get();
    for (const char* sql : { "SELECT * FROM cancel_probe", "SELECT * FROM mute_probe" })
    {
        SCOPED_TRACE(sql);
        // The worker reports on the hold until its task ends: it goes after
        // the connection.
        StepHold begin(Step::BEGIN_TASK);
        Connection connection;
        ASSERT_TRUE(SQL_SUCCEEDED(connection.Connect(ConnectionString("PelloxODBC", 0)))) << Records(SQL_HANDLE_DBC, connection.Handle());
        const SQLHSTMT statement = connection.NewStatement();
        ASSERT_EQ(SQL_SUCCESS,
            dm.SQLSetStmtAttr(statement, SQL_ATTR_ASYNC_ENABLE, reinterpret_cast<SQLPOINTER>(SQL_ASYNC_ENABLE_ON), SQL_IS_UINTEGER));
        // A posted call reads its text when it begins: the literal outlives it.
        SQLCHAR* text = reinterpret_cast<SQLCHAR*>(const_cast<char*>(sql));
        const auto execute = [&dm, statement, text] { return dm.SQLExecDirect(statement, text, SQL_NTS); };
        begin.Join();
        ASSERT_EQ(SQL_STILL_EXECUTING, execute()) << Records(SQL_HANDLE_STMT, statement);
        begin.Leave();
        ASSERT_TRUE(begin.WaitUntilHeld());
        EXPECT_EQ(SQL_SUCCESS, dm.SQLCancel(statement)) << Records(SQL_HANDLE_STMT, statement);
        begin.Release();
        SQLRETURN polled = SQL_STILL_EXECUTING;
        while ((polled = execute()) == SQL_STILL_EXECUTING)
        {
            std::this_thread::yield();
        }
        EXPECT_EQ(SQL_ERROR, polled);
        EXPECT_EQ("HY008", FirstState(SQL_HANDLE_STMT, statement)) << Records(SQL_HANDLE_STMT, statement);
        ASSERT_EQ(SQL_SUCCESS,
            dm.SQLSetStmtAttr(statement, SQL_ATTR_ASYNC_ENABLE, reinterpret_cast<SQLPOINTER>(SQL_ASYNC_ENABLE_OFF), SQL_IS_UINTEGER));
        EXPECT_EQ("8", CountRegions(statement));
    }
}

// A cancel that comes as another thread's execution hands its result over
// (held there, its work done; the cancel held once it has chosen that
// execution): the execution ends with HY008, never with success over a
// result whose first fetch fails. The statement then runs again.
TEST(Waits, ACancelAsAnExecutionHandsItsResultOverEndsIt)
{
    DriverManager& dm = DriverManager::Get();
    // The result's reader reports on the hold until the result goes: it
    // goes after the connection.
    StepHold hold(Step::HAND_OVER_RESULT);
    StepHold cancelHold(Step::TELL_STATE);
    Connection connection;
    ASSERT_TRUE(SQL_SUCCEEDED(connection.Connect(ConnectionString("PelloxODBC", 0)))) << Records(SQL_HANDLE_DBC, connection.Handle());
    const SQLHSTMT statement = connection.NewStatement();
    std::future<SQLRETURN> executed = std::async(std::launch::async, [&hold, statement] {
        hold.Join();
        const SQLRETURN result = ExecDirect(statement, "SELECT * FROM cancel_probe");
        hold.Leave();
        return result;
    });
    ASSERT_TRUE(hold.WaitUntilHeld());
    std::future<SQLRETURN> cancelled = std::async(std::launch::async, [&dm, &cancelHold, statement] {
        cancelHold.Join();
        const SQLRETURN result = dm.SQLCancel(statement);
        cancelHold.Leave();
        return result;
    });
    ASSERT_TRUE(cancelHold.WaitUntilHeld());
    hold.Release();
    cancelHold.Release();
    EXPECT_EQ(SQL_SUCCESS, cancelled.get());
    EXPECT_EQ(SQL_ERROR, executed.get());
    EXPECT_EQ("HY008", FirstState(SQL_HANDLE_STMT, statement)) << Records(SQL_HANDLE_STMT, statement);
    EXPECT_EQ("8", CountRegions(statement));
}

// unixODBC unloads a driver whose definition says DontDLClose=0 when its last
// connection closes, and loads it again for the next one. Each connection
// connects and queries, and the unload, right after the reconnect thread was
// waiting for host 7, which never answers, leaves the process sound.
TEST(Waits, TheManagerUnloadsTheDriverAfterEachConnectionAndLoadsItAgain)
{
    for (int round = 0; round < 4; ++round)
    {
        SCOPED_TRACE(round);
        // The reconnect thread reports on the hold until it ends: it goes
        // after the connection.
        StepHold firstPass(Step::HOLD_POOL_LOCK);
        Connection connection;
        std::string failure;
        const SQLRETURN connected = WithHostPassedOver(firstPass, 7,
            [&connection] { return connection.Connect(ConnectionString("PelloxODBC-unloaded", { 2, 7 })); }, failure);
        EXPECT_EQ("", failure);
        ASSERT_TRUE(SQL_SUCCEEDED(connected)) << Records(SQL_HANDLE_DBC, connection.Handle());
        EXPECT_EQ("8", CountRegions(connection.NewStatement()));
    }
}
