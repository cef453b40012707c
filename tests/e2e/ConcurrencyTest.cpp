// The driver used from many threads at once through unixODBC, against the
// test environment's server: a connection per thread, statements of one
// connection in several threads, statements freed while their cursors are
// open (the reader of each result still running), a connection closed
// while its statements run on other threads (refused with HY010, nothing
// freed), and statements and explicit descriptors freed while a call of
// another thread is inside them or runs through them (held there by the
// driver's step hook), statement attributes set on a connection while its
// statements are made, freed and fetch on other threads, the current
// catalog set while catalog functions of other threads read it, and the
// warning of a call on a handle that two threads share.
// scripts/tsan.sh runs these under ThreadSanitizer, with the cancels of
// WaitTest.cpp.
#include "ConnectionSetRounds.h"
#include "StepHold.h"
#include "Waiting.h"
#include "WarningRounds.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{
    using namespace KolvoE2E;

    const int THREADS = 8;
    // The orders of the sample database.
    const long long ORDERS = 3000;

    // An ODBC 3 environment and a connection to the server, through the
    // driver as registered under the name given (with the manager's thread
    // protection or without).
    struct Session
    {
        SQLHENV Environment = SQL_NULL_HENV;
        SQLHDBC Connection = SQL_NULL_HDBC;
        std::string Driver;

        explicit Session(const std::string& in_driver = "PelloxODBC") : Driver(in_driver)
        {
            DriverManager& dm = DriverManager::Get();
            EXPECT_EQ(SQL_SUCCESS, dm.SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &Environment));
            EXPECT_EQ(SQL_SUCCESS, dm.SQLSetEnvAttr(Environment, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0))
                << Records(SQL_HANDLE_ENV, Environment);
            EXPECT_EQ(SQL_SUCCESS, dm.SQLAllocHandle(SQL_HANDLE_DBC, Environment, &Connection)) << Records(SQL_HANDLE_ENV, Environment);
            const SQLRETURN connected = Connect();
            EXPECT_TRUE(SQL_SUCCEEDED(connected)) << "SQLDriverConnect answered " << connected << ": " << Records(SQL_HANDLE_DBC, Connection);
        }
        SQLRETURN Connect()
        {
            std::string text = "DRIVER={" + Driver + "};SERVER=" + Endpoint(0) + ";DATABASE=pellox;UID=pellox;PWD=pellox";
            return DriverManager::Get().SQLDriverConnect(
                Connection, nullptr, reinterpret_cast<SQLCHAR*>(&text[0]), SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
        }
        ~Session()
        {
            DriverManager& dm = DriverManager::Get();
            EXPECT_EQ(SQL_SUCCESS, dm.SQLDisconnect(Connection)) << Records(SQL_HANDLE_DBC, Connection);
            dm.SQLFreeHandle(SQL_HANDLE_DBC, Connection);
            dm.SQLFreeHandle(SQL_HANDLE_ENV, Environment);
        }
        Session(const Session&) = delete;
        Session& operator=(const Session&) = delete;
    };

    SQLRETURN ExecDirect(SQLHSTMT in_statement, const std::string& in_sql)
    {
        std::string text = in_sql;
        return DriverManager::Get().SQLExecDirect(in_statement, reinterpret_cast<SQLCHAR*>(&text[0]), SQL_NTS);
    }

    // The call's name, its answer and the handle's records.
    std::string Failed(const std::string& in_call, SQLRETURN in_answer, SQLSMALLINT in_type, SQLHANDLE in_handle)
    {
        return in_call + " answered " + std::to_string(in_answer) + ": " + Records(in_type, in_handle);
    }

    // Executes the text on a new statement of the connection and fetches
    // in_rows rows (all of them when negative) into bound columns; then
    // frees the statement, open cursor or not. The rows fetched, or the
    // call that failed.
    std::string Query(SQLHDBC in_connection, const std::string& in_sql, long long in_rows)
    {
        DriverManager& dm = DriverManager::Get();
        SQLHSTMT statement = SQL_NULL_HSTMT;
        const SQLRETURN allocated = dm.SQLAllocHandle(SQL_HANDLE_STMT, in_connection, &statement);
        if (allocated != SQL_SUCCESS)
        {
            return Failed("SQLAllocHandle(SQL_HANDLE_STMT)", allocated, SQL_HANDLE_DBC, in_connection);
        }
        SQLBIGINT id = 0;
        char name[64] = {};
        SQLLEN lengths[2] = {};
        std::string outcome;
        SQLRETURN answer = ExecDirect(statement, in_sql);
        if (answer != SQL_SUCCESS)
        {
            outcome = Failed("SQLExecDirect", answer, SQL_HANDLE_STMT, statement);
        }
        else if ((answer = dm.SQLBindCol(statement, 1, SQL_C_SBIGINT, &id, 0, &lengths[0])) != SQL_SUCCESS ||
                 (answer = dm.SQLBindCol(statement, 2, SQL_C_CHAR, name, sizeof(name), &lengths[1])) != SQL_SUCCESS)
        {
            outcome = Failed("SQLBindCol", answer, SQL_HANDLE_STMT, statement);
        }
        else
        {
            long long rows = 0;
            while ((in_rows < 0 || rows < in_rows) && SQL_SUCCEEDED(answer = dm.SQLFetch(statement)))
            {
                ++rows;
            }
            outcome = (SQL_SUCCEEDED(answer) || answer == SQL_NO_DATA)
                ? std::to_string(rows)
                : Failed("SQLFetch after " + std::to_string(rows) + " rows", answer, SQL_HANDLE_STMT, statement);
        }
        const SQLRETURN freed = dm.SQLFreeHandle(SQL_HANDLE_STMT, statement);
        if (freed != SQL_SUCCESS)
        {
            outcome += "; " + Failed("SQLFreeHandle(SQL_HANDLE_STMT)", freed, SQL_HANDLE_STMT, statement);
        }
        return outcome;
    }

    const char ORDERS_SQL[] = "SELECT order_id, channel FROM orders";
    // Long enough that the reader is still at work when the statement goes.
    const char CROSS_SQL[] = "SELECT a.order_id, b.name FROM orders a, products b";

    // On a new statement of the connection: runs the text and fetches rows
    // (io_rows counts them) until stopped, then closes the cursor and frees
    // the statement. Empty, or what went wrong.
    std::string FetchUntilStopped(SQLHDBC in_connection, const std::string& in_sql, const std::atomic<bool>& in_stop, std::atomic<long long>& io_rows)
    {
        DriverManager& dm = DriverManager::Get();
        SQLHSTMT statement = SQL_NULL_HSTMT;
        if (dm.SQLAllocHandle(SQL_HANDLE_STMT, in_connection, &statement) != SQL_SUCCESS)
        {
            return "no statement: " + Records(SQL_HANDLE_DBC, in_connection);
        }
        std::string failure;
        if (ExecDirect(statement, in_sql) != SQL_SUCCESS)
        {
            failure = "execute: " + Records(SQL_HANDLE_STMT, statement);
        }
        while (failure.empty() && !in_stop.load())
        {
            const SQLRETURN code = dm.SQLFetch(statement);
            if (code == SQL_SUCCESS)
            {
                ++io_rows;
            }
            else
            {
                failure = "fetch " + std::to_string(code) + ": " + Records(SQL_HANDLE_STMT, statement);
            }
        }
        if (failure.empty() && dm.SQLCloseCursor(statement) != SQL_SUCCESS)
        {
            failure = "close: " + Records(SQL_HANDLE_STMT, statement);
        }
        if (dm.SQLFreeHandle(SQL_HANDLE_STMT, statement) != SQL_SUCCESS)
        {
            failure += "; free: " + Records(SQL_HANDLE_STMT, statement);
        }
        return failure;
    }

    // Each thread: whole results, then results left after a few rows.
    void Work(SQLHDBC in_connection)
    {
        EXPECT_EQ(std::to_string(ORDERS), Query(in_connection, ORDERS_SQL, -1));
        EXPECT_EQ("10", Query(in_connection, CROSS_SQL, 10));
    }

    // The work on THREADS threads at once, each given its number.
    template <typename Body>
    void OnThreads(Body in_work)
    {
        std::vector<std::thread> threads;
        for (int t = 0; t < THREADS; ++t)
        {
            threads.emplace_back(in_work, t);
        }
        for (std::thread& thread : threads)
        {
            thread.join();
        }
    }
}

TEST(Concurrency, EightThreadsEachWithItsOwnConnection)
{
    OnThreads([](int) {
        Session session;
        Work(session.Connection);
    });
}

TEST(Concurrency, EightThreadsSharingOneConnection)
{
    Session session;
    OnThreads([&session](int) { Work(session.Connection); });
}

// Statements freed with their cursors open while other statements of the
// connection still run; the connection is closed after every thread ended.
TEST(Concurrency, StatementsFreedWithOpenCursors)
{
    Session session;
    OnThreads([&session](int t) {
        for (int i = 0; i < 2; ++i)
        {
            EXPECT_EQ(std::to_string(t % 3), Query(session.Connection, CROSS_SQL, t % 3));
        }
    });
}

// The connection closed while its statements run on other threads, with the
// manager's thread protection and without it. One statement waits in a
// fetch for rows the server holds back ("stall_probe"); on each of seven
// other threads a statement of the connection fetches the rows of a result
// without end ("endless_probe"). SQLDisconnect answers HY010 at once (a
// watchdog aborts the run if it does not come back) and frees nothing: every
// statement goes on fetching, the waiting fetch ends on its cancel with
// HY008 after the first batch, and each statement is freed with SQL_SUCCESS.
// Then SQLDisconnect succeeds and the connection connects and queries again.
TEST(Concurrency, ConnectionClosedWhileItsStatementsRun)
{
    DriverManager& dm = DriverManager::Get();
    for (const char* driver : { "PelloxODBC", "PelloxODBC-threading0" })
    {
        SCOPED_TRACE(driver);
        Session session(driver);
        SQLHSTMT stalled = SQL_NULL_HSTMT;
        ASSERT_EQ(SQL_SUCCESS, dm.SQLAllocHandle(SQL_HANDLE_STMT, session.Connection, &stalled));
        ASSERT_EQ(SQL_SUCCESS, ExecDirect(stalled, "SELECT * FROM stall_probe")) << Records(SQL_HANDLE_STMT, stalled);
        std::atomic<pid_t> waiter{ 0 };
        std::atomic<long long> waited{ 0 };
        std::future<FetchEnd> wait = OnAnotherThread(waiter, [stalled, &waited] { return FetchUntilEnd(stalled, &waited); });
        std::atomic<bool> stop(false);
        std::vector<std::atomic<long long>> rows(THREADS - 1);
        std::vector<std::future<std::string>> runners;
        for (std::atomic<long long>& count : rows)
        {
            runners.push_back(std::async(std::launch::async,
                [&session, &stop, &count] { return FetchUntilStopped(session.Connection, "SELECT * FROM endless_probe", stop, count); }));
        }
        // Whether every statement fetches more rows from now on.
        const auto fetchingOn = [&rows] {
            std::vector<long long> past;
            for (const std::atomic<long long>& count : rows)
            {
                past.push_back(count.load());
            }
            const auto until = std::chrono::steady_clock::now() + WAIT_WATCHDOG;
            for (size_t t = 0; t < rows.size(); ++t)
            {
                while (rows[t].load() == past[t] && std::chrono::steady_clock::now() < until)
                {
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                }
                if (rows[t].load() == past[t])
                {
                    return false;
                }
            }
            return true;
        };
        EXPECT_TRUE(fetchingOn());
        EXPECT_TRUE(WaitUntilBlocked(waiter, [&waited] { return waited.load() == STALL_PROBE_ROWS; }));

        std::future<SQLRETURN> closing = std::async(std::launch::async, [&dm, &session] { return dm.SQLDisconnect(session.Connection); });
        if (closing.wait_for(WAIT_WATCHDOG) != std::future_status::ready)
        {
            ADD_FAILURE() << "SQLDisconnect did not come back";
            std::abort();
        }
        EXPECT_EQ(SQL_ERROR, closing.get());
        EXPECT_EQ("HY010", FirstState(SQL_HANDLE_DBC, session.Connection)) << Records(SQL_HANDLE_DBC, session.Connection);

        // Nothing was freed: every statement goes on.
        EXPECT_TRUE(fetchingOn()) << "a statement stopped after the refused disconnect";
        CancelOnce(stalled, wait);
        const FetchEnd end = wait.get();
        EXPECT_EQ(SQL_ERROR, end.Code);
        EXPECT_EQ(STALL_PROBE_ROWS, end.Rows);
        EXPECT_EQ("HY008", FirstState(SQL_HANDLE_STMT, stalled)) << Records(SQL_HANDLE_STMT, stalled);
        EXPECT_EQ(SQL_SUCCESS, dm.SQLFreeHandle(SQL_HANDLE_STMT, stalled));
        stop = true;
        for (std::future<std::string>& runner : runners)
        {
            EXPECT_EQ("", runner.get());
        }

        EXPECT_EQ(SQL_SUCCESS, dm.SQLDisconnect(session.Connection)) << Records(SQL_HANDLE_DBC, session.Connection);
        EXPECT_TRUE(SQL_SUCCEEDED(session.Connect())) << Records(SQL_HANDLE_DBC, session.Connection);
        EXPECT_EQ(std::to_string(ORDERS), Query(session.Connection, ORDERS_SQL, -1));
    }
}

// A statement freed while a call of another thread is inside it, through the
// manager without its thread protection, beside another statement of the
// connection. The call waits inside the driver at its step
// "GetConnectionLock_SQLExecDirect"; a watchdog's SQLCancel and the free
// come meanwhile. The free answers HY010 and frees nothing (no call runs on
// a freed statement: AddressSanitizer would report it); the call ends, and
// then the statement is freed.
TEST(Concurrency, StatementFreedWhileACallOfAnotherThreadIsInside)
{
    DriverManager& dm = DriverManager::Get();
    // The statement's reader reports on the hold: it goes after the session,
    // and lets the call go before the call is waited for.
    StepHold hold("GetConnectionLock_SQLExecDirect");
    Session session("PelloxODBC-threading0");
    SQLHSTMT statement = SQL_NULL_HSTMT;
    SQLHSTMT beside = SQL_NULL_HSTMT;
    ASSERT_EQ(SQL_SUCCESS, dm.SQLAllocHandle(SQL_HANDLE_STMT, session.Connection, &statement));
    ASSERT_EQ(SQL_SUCCESS, dm.SQLAllocHandle(SQL_HANDLE_STMT, session.Connection, &beside));
    std::future<SQLRETURN> call;
    const std::unique_ptr<StepHold, void (*)(StepHold*)> releasedFirst(&hold, [](StepHold* in_hold) { in_hold->Release(); });
    call = std::async(std::launch::async, [&hold, statement] {
        hold.Join();
        const SQLRETURN result = ExecDirect(statement, ORDERS_SQL);
        hold.Leave();
        return result;
    });
    ASSERT_TRUE(hold.WaitUntilHeld());
    EXPECT_EQ(SQL_SUCCESS, dm.SQLCancel(statement)) << Records(SQL_HANDLE_STMT, statement);
    // (The manager does not pass the driver's HY010 record on.)
    EXPECT_EQ(SQL_ERROR, dm.SQLFreeHandle(SQL_HANDLE_STMT, statement));
    hold.Release();
    const SQLRETURN executed = call.get();
    EXPECT_TRUE(executed == SQL_SUCCESS || FirstState(SQL_HANDLE_STMT, statement) == "HY008") << Records(SQL_HANDLE_STMT, statement);
    EXPECT_EQ(SQL_SUCCESS, dm.SQLFreeHandle(SQL_HANDLE_STMT, statement)) << Records(SQL_HANDLE_STMT, statement);
    EXPECT_EQ(SQL_SUCCESS, dm.SQLFreeHandle(SQL_HANDLE_STMT, beside));
}

namespace
{
    // A fetch on another thread, held inside the driver at its step
    // "InterruptionChecked_MoveToNextRow".
    class HeldFetch
    {
    public:
        explicit HeldFetch(SQLHSTMT in_statement) : m_hold("InterruptionChecked_MoveToNextRow")
        {
            m_fetch = std::async(std::launch::async, [this, in_statement] {
                m_hold.Join();
                const SQLRETURN result = DriverManager::Get().SQLFetch(in_statement);
                m_hold.Leave();
                return result;
            });
        }

        // The fetch ends before the hold goes, also after a failure.
        ~HeldFetch()
        {
            m_hold.Release();
            if (m_fetch.valid())
            {
                m_fetch.wait();
            }
        }

        HeldFetch(const HeldFetch&) = delete;
        HeldFetch& operator=(const HeldFetch&) = delete;

        bool WaitUntilHeld() { return m_hold.WaitUntilHeld(); }

        // Lets the fetch go on; its result.
        SQLRETURN Release()
        {
            m_hold.Release();
            return m_fetch.get();
        }

    private:
        StepHold m_hold;
        std::future<SQLRETURN> m_fetch;
    };
}

// An explicit descriptor freed while a fetch of another thread runs through
// it, as a statement's row descriptor: a fetch of a block, held inside the
// driver. The driver refuses the free and frees nothing (no call touches a
// freed descriptor: AddressSanitizer would report it); the manager answers
// for itself and lets its own handle go, whatever the driver says. The
// fetch ends with its rows in the descriptor's buffers, and so does the
// next one: the statement still uses the descriptor, which goes with the
// connection.
TEST(Concurrency, AnExplicitDescriptorFreedUnderAFetchThroughItIsRefused)
{
    DriverManager& dm = DriverManager::Get();
    Session session("PelloxODBC-threading0");
    SQLHSTMT statement = SQL_NULL_HSTMT;
    SQLHDESC descriptor = SQL_NULL_HDESC;
    ASSERT_EQ(SQL_SUCCESS, dm.SQLAllocHandle(SQL_HANDLE_STMT, session.Connection, &statement));
    ASSERT_EQ(SQL_SUCCESS, dm.SQLAllocHandle(SQL_HANDLE_DESC, session.Connection, &descriptor));
    ASSERT_EQ(SQL_SUCCESS, dm.SQLSetStmtAttr(statement, SQL_ATTR_APP_ROW_DESC, descriptor, 0)) << Records(SQL_HANDLE_STMT, statement);
    const SQLULEN block = 64;
    std::vector<SQLBIGINT> ids(block, 0);
    std::vector<SQLLEN> lengths(block, 0);
    ASSERT_EQ(SQL_SUCCESS, dm.SQLSetStmtAttr(statement, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(block), 0));
    ASSERT_EQ(SQL_SUCCESS, dm.SQLBindCol(statement, 1, SQL_C_SBIGINT, ids.data(), 0, lengths.data()));
    ASSERT_EQ(SQL_SUCCESS, ExecDirect(statement, ORDERS_SQL)) << Records(SQL_HANDLE_STMT, statement);
    {
        HeldFetch fetch(statement);
        ASSERT_TRUE(fetch.WaitUntilHeld());
        dm.SQLFreeHandle(SQL_HANDLE_DESC, descriptor);
        EXPECT_EQ(SQL_SUCCESS, fetch.Release()) << Records(SQL_HANDLE_STMT, statement);
    }
    EXPECT_EQ(static_cast<SQLLEN>(sizeof(SQLBIGINT)), lengths[block - 1]);
    lengths.assign(block, 0);
    EXPECT_EQ(SQL_SUCCESS, dm.SQLFetch(statement)) << Records(SQL_HANDLE_STMT, statement);
    EXPECT_EQ(static_cast<SQLLEN>(sizeof(SQLBIGINT)), lengths[block - 1]);
    EXPECT_EQ(SQL_SUCCESS, dm.SQLFreeHandle(SQL_HANDLE_STMT, statement));
}

// A free refused for a call of another thread leaves that call's records
// alone: while a fetch is held inside the driver (its records cleared), the
// statement's free answers SQL_ERROR and a cancel follows; the fetch ends
// with its own HY008 as its first record, and the statement is freed.
TEST(Concurrency, ARefusedFreeLeavesTheRunningCallsRecordsAlone)
{
    DriverManager& dm = DriverManager::Get();
    Session session("PelloxODBC-threading0");
    SQLHSTMT statement = SQL_NULL_HSTMT;
    ASSERT_EQ(SQL_SUCCESS, dm.SQLAllocHandle(SQL_HANDLE_STMT, session.Connection, &statement));
    ASSERT_EQ(SQL_SUCCESS, ExecDirect(statement, ORDERS_SQL)) << Records(SQL_HANDLE_STMT, statement);
    HeldFetch fetch(statement);
    ASSERT_TRUE(fetch.WaitUntilHeld());
    EXPECT_EQ(SQL_ERROR, dm.SQLFreeHandle(SQL_HANDLE_STMT, statement));
    EXPECT_EQ(SQL_SUCCESS, dm.SQLCancel(statement)) << Records(SQL_HANDLE_STMT, statement);
    EXPECT_EQ(SQL_ERROR, fetch.Release());
    EXPECT_EQ("HY008", FirstState(SQL_HANDLE_STMT, statement)) << Records(SQL_HANDLE_STMT, statement);
    EXPECT_EQ(SQL_SUCCESS, dm.SQLFreeHandle(SQL_HANDLE_STMT, statement)) << Records(SQL_HANDLE_STMT, statement);
}

// The value of a freed statement is not drawn again while the free is still
// inside the driver, held at its step "FreeConnectionLock_SQLFreeHandle"
// (the statement and its descriptors gone). Meanwhile another connection,
// idle, makes four descriptors (which draw the descriptors' values) and a
// statement, and closes at once: a statement that drew the freed
// statement's value would have made it answer HY010.
TEST(Concurrency, AFreedStatementsValueIsNotDrawnWhileTheFreeIsInside)
{
    DriverManager& dm = DriverManager::Get();
    Session session("PelloxODBC-threading0");
    Session other("PelloxODBC-threading0");
    SQLHSTMT statement = SQL_NULL_HSTMT;
    ASSERT_EQ(SQL_SUCCESS, dm.SQLAllocHandle(SQL_HANDLE_STMT, session.Connection, &statement));
    // The values released before in this process are drawn first: these
    // take them (far more than any test keeps at once).
    for (int i = 0; i < 200; ++i)
    {
        SQLHSTMT kept = SQL_NULL_HSTMT;
        ASSERT_EQ(SQL_SUCCESS, dm.SQLAllocHandle(SQL_HANDLE_STMT, other.Connection, &kept));
    }
    std::future<SQLRETURN> freeing;
    StepHold hold("FreeConnectionLock_SQLFreeHandle");
    freeing = std::async(std::launch::async, [&hold, &dm, statement] {
        hold.Join();
        const SQLRETURN result = dm.SQLFreeHandle(SQL_HANDLE_STMT, statement);
        hold.Leave();
        return result;
    });
    ASSERT_TRUE(hold.WaitUntilHeld());
    for (int i = 0; i < 4; ++i)
    {
        SQLHDESC descriptor = SQL_NULL_HDESC;
        EXPECT_EQ(SQL_SUCCESS, dm.SQLAllocHandle(SQL_HANDLE_DESC, other.Connection, &descriptor));
    }
    SQLHSTMT made = SQL_NULL_HSTMT;
    EXPECT_EQ(SQL_SUCCESS, dm.SQLAllocHandle(SQL_HANDLE_STMT, other.Connection, &made));
    EXPECT_EQ(SQL_SUCCESS, dm.SQLDisconnect(other.Connection)) << Records(SQL_HANDLE_DBC, other.Connection);
    hold.Release();
    EXPECT_EQ(SQL_SUCCESS, freeing.get());
    EXPECT_TRUE(SQL_SUCCEEDED(other.Connect())) << Records(SQL_HANDLE_DBC, other.Connection);
}

// A call on a statement leaves the connection's records alone: after a
// failed SQLSetConnectAttr, a statement of the connection executes, runs a
// catalog call and is freed, and the connection still has its record.
TEST(Concurrency, StatementCallsLeaveTheConnectionsRecord)
{
    DriverManager& dm = DriverManager::Get();
    Session session;
    SQLHSTMT statement = SQL_NULL_HSTMT;
    ASSERT_EQ(SQL_SUCCESS, dm.SQLAllocHandle(SQL_HANDLE_STMT, session.Connection, &statement));
    // An attribute of the driver's range that it does not know.
    EXPECT_EQ(SQL_ERROR, dm.SQLSetConnectAttr(session.Connection, 16500, reinterpret_cast<SQLPOINTER>(1), SQL_IS_UINTEGER));
    const std::string record = Records(SQL_HANDLE_DBC, session.Connection);
    ASSERT_EQ("HY092", record.substr(0, 5)) << record;
    EXPECT_EQ(SQL_SUCCESS, ExecDirect(statement, "SELECT COUNT(*) FROM orders")) << Records(SQL_HANDLE_STMT, statement);
    EXPECT_EQ(SQL_SUCCESS, dm.SQLCloseCursor(statement));
    EXPECT_EQ(SQL_SUCCESS, dm.SQLTables(statement, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0)) << Records(SQL_HANDLE_STMT, statement);
    EXPECT_EQ(SQL_SUCCESS, dm.SQLFreeHandle(SQL_HANDLE_STMT, statement));
    EXPECT_EQ(record, Records(SQL_HANDLE_DBC, session.Connection));
}

// Statement attributes set on the connection round after round while other
// threads make, read and free its statements and execute and fetch on one
// (ConnectionSetRounds.h), with the manager's thread protection and without
// it.
TEST(Concurrency, ConnectionLevelSetsBesideStatementCalls)
{
    for (const char* driver : { "PelloxODBC", "PelloxODBC-threading0" })
    {
        SCOPED_TRACE(driver);
        ApiSession<DriverManager> session(DriverManager::Get());
        ASSERT_EQ("", session.Open(ConnectionText(driver, 0)));
        EXPECT_EQ("", SetsBesideStatementCalls(session, 100));
        session.Close();
    }
}

// A call's warning is its own: two threads on one connection and on one of
// its statements, one cutting a text with the ANSI form, the other taking
// turns with calls whose output is whole (WarningRounds.h), through the
// manager without its thread protection, which lets both into the driver.
TEST(Concurrency, ACutsWarningStaysWithItsCall)
{
    ApiSession<DriverManager> session(DriverManager::Get());
    ASSERT_EQ("", session.Open(ConnectionText("PelloxODBC-threading0", 0)));
    EXPECT_EQ("", WarningsOfTwoThreadsOnOneHandle(session, 5000));
    session.Close();
}

namespace
{
    // Where the catalog readers stop between their calls, no cursor of
    // theirs open, while the gate is closed.
    class ReaderGate
    {
    public:
        explicit ReaderGate(int in_readers) : m_readers(in_readers) {}

        // A reader between its calls: waits here while the gate is closed.
        void Pass()
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            ++m_stopped;
            m_changed.notify_all();
            m_changed.wait(lock, [this] { return !m_closed; });
            --m_stopped;
        }

        // A reader that ends, which passes no more.
        void Leave()
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            ++m_stopped;
            m_changed.notify_all();
        }

        // Closes the gate: whether every reader stopped at it (within a
        // minute, so that a fault cannot hang the suite).
        bool Close()
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_closed = true;
            return m_changed.wait_for(lock, WAIT_WATCHDOG, [this] { return m_stopped == m_readers; });
        }

        void Open()
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_closed = false;
            m_changed.notify_all();
        }

    private:
        const int m_readers;
        std::mutex m_mutex;
        std::condition_variable m_changed;
        bool m_closed = false;
        int m_stopped = 0;
    };
}

// The current catalog set on a connection again and again, names of 1 to
// 200 characters, while three threads run SQLPrimaryKeys on the regions
// table on statements of their own (which reads it) and close the cursor.
// No call reads a name that a set freed (AddressSanitizer would report it),
// every catalog call succeeds or finds the name too long, a set is refused
// only while a cursor is open (each round begins with a set while the
// readers stop between their calls, which succeeds), and SQLGetConnectAttr
// after each set reads the name now current, whole. Through the manager
// without its thread protection, which lets the calls of all four threads
// into the driver at once; the connection's own calls stay on one thread,
// since the manager then guards none of its own state.
TEST(Concurrency, CurrentCatalogSetBesideItsReaders)
{
    const size_t longest = 200;
    // in_length times the letter of the length: a torn name shows.
    const auto nameOf = [](size_t in_length) { return std::string(in_length, static_cast<char>('a' + in_length % 26)); };
    DriverManager& dm = DriverManager::Get();
    Session session("PelloxODBC-threading0");
    // The name read, or what went wrong.
    const auto currentCatalog = [&]() -> std::string {
        std::vector<char> name(longest + 1);
        SQLINTEGER length = -1;
        const SQLRETURN read =
            dm.SQLGetConnectAttr(session.Connection, SQL_ATTR_CURRENT_CATALOG, name.data(), static_cast<SQLINTEGER>(name.size()), &length);
        if (read != SQL_SUCCESS)
        {
            return Failed("SQLGetConnectAttr(SQL_ATTR_CURRENT_CATALOG)", read, SQL_HANDLE_DBC, session.Connection);
        }
        const std::string text = name.data();
        return (static_cast<size_t>(length) == text.size()) ? text : "\"" + text + "\" of length " + std::to_string(length);
    };
    std::atomic<bool> stop(false);
    std::vector<SQLHSTMT> statements(3, SQL_NULL_HSTMT);
    ReaderGate gate(static_cast<int>(statements.size()));
    std::vector<std::future<std::string>> readers;
    for (SQLHSTMT& statement : statements)
    {
        ASSERT_EQ(SQL_SUCCESS, dm.SQLAllocHandle(SQL_HANDLE_STMT, session.Connection, &statement));
    }
    for (SQLHSTMT statement : statements)
    {
        readers.push_back(std::async(std::launch::async, [&dm, &stop, &gate, statement]() -> std::string {
            SQLCHAR table[] = "regions";
            std::string failure;
            while (failure.empty() && !stop.load())
            {
                // A current catalog beyond the data store's 128 characters
                // is refused once read (HY090).
                const SQLRETURN read = dm.SQLPrimaryKeys(statement, nullptr, 0, nullptr, 0, table, SQL_NTS);
                SQLRETURN closed = SQL_SUCCESS;
                if (read != SQL_SUCCESS && Records(SQL_HANDLE_STMT, statement).compare(0, 6, "HY090 ") != 0)
                {
                    failure = Failed("SQLPrimaryKeys", read, SQL_HANDLE_STMT, statement);
                }
                else if ((closed = dm.SQLFreeStmt(statement, SQL_CLOSE)) != SQL_SUCCESS)
                {
                    failure = Failed("SQLFreeStmt(SQL_CLOSE)", closed, SQL_HANDLE_STMT, statement);
                }
                else
                {
                    gate.Pass();
                }
            }
            gate.Leave();
            return failure;
        }));
    }
    std::string failure;
    std::string current = currentCatalog();
    // The name set, or a set refused with 24000 while a catalog call's
    // cursor is open, which leaves the name before it; the name read after.
    const auto set = [&](const std::string& in_name, bool in_cursorMayBeOpen) {
        std::string name = in_name;
        const SQLRETURN answer = dm.SQLSetConnectAttr(session.Connection, SQL_ATTR_CURRENT_CATALOG, &name[0], SQL_NTS);
        if (answer == SQL_SUCCESS)
        {
            current = in_name;
        }
        else if (!in_cursorMayBeOpen || Records(SQL_HANDLE_DBC, session.Connection).compare(0, 6, "24000 ") != 0)
        {
            failure = Failed("SQLSetConnectAttr(SQL_ATTR_CURRENT_CATALOG, \"" + in_name + "\")" +
                    (in_cursorMayBeOpen ? "" : " with no cursor open"),
                answer, SQL_HANDLE_DBC, session.Connection);
            return;
        }
        const std::string read = currentCatalog();
        if (read != current)
        {
            failure = "read \"" + read + "\" after setting \"" + in_name + "\"";
        }
    };
    for (int round = 0; round < 10 && failure.empty(); ++round)
    {
        if (!gate.Close())
        {
            failure = "the readers did not stop between their calls";
        }
        else
        {
            set(nameOf(longest - static_cast<size_t>(round)), false);
        }
        gate.Open();
        for (size_t length = 1; length <= longest && failure.empty(); ++length)
        {
            set(nameOf(length), true);
        }
    }
    stop = true;
    EXPECT_EQ("", failure);
    for (std::future<std::string>& reader : readers)
    {
        EXPECT_EQ("", reader.get());
    }
    for (SQLHSTMT statement : statements)
    {
        EXPECT_EQ(SQL_SUCCESS, dm.SQLFreeHandle(SQL_HANDLE_STMT, statement));
    }
}
