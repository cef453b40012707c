// The dispatcher and the task runner: calls run at once or on the task pool,
// the collection of a posted call, what other calls may do meanwhile, how a
// failure inside a task becomes the handle's record, and the events a
// supplied handler is told.
#include "odbc/cinterface/CInterfaceTestSupport.h"
#include "support/ThreadTestHelpers.h"

#include "odbc/cinterface/DoTask.h"
#include "odbc/connection/Connection.h"
#include "odbc/driver/Driver.h"
#include "odbc/tasks/SQLDriverConnectTask.h"
#include "odbc/statement/Statement.h"
#include "odbc/tasks/AsyncConfig.h"
#include "odbc/tasks/ODBCTask.h"
#include "support/ComponentIds.h"
#include "support/ErrorException.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <mutex>
#include <new>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace Kolvo::ODBC;
using namespace Kolvo::Support;

namespace
{
    // A statement task kind whose operation the test gives; of the kind of
    // SQLExecDirect (may run on the pool), SQLFetch (may too) or SQLPrepare
    // (may not).
    template <TaskKind K>
    class ProbeTask : public StatementTask<ProbeTask<K>>
    {
    public:
        struct TaskParameters
        {
            std::function<SQLRETURN(Statement&)> m_operation;
        };

        static constexpr TaskKind KIND = K;
        static constexpr uint64_t FUNCTION_ID = 7000 + K;
        static constexpr const char* CLASS_NAME = "ProbeTask";
        static constexpr bool NEVER_ASYNC = false;

        ProbeTask(Statement& in_statement, const TaskParameters& in_parameters) :
            StatementTask<ProbeTask<K>>(in_statement), m_parameters(in_parameters)
        {
        }

        static SQLRETURN DoSynchronously(Statement& in_statement, const TaskParameters& in_parameters)
        {
            return in_parameters.m_operation(in_statement);
        }

        SQLRETURN RunTask() { return DoSynchronously(this->GetHandle(), m_parameters); }

    private:
        TaskParameters m_parameters;
    };

    typedef ProbeTask<TASK_EXEC_DIRECT> ExecuteProbe;
    typedef ProbeTask<TASK_FETCH> FetchProbe;
    typedef ProbeTask<TASK_PREPARE> PrepareProbe;

    template <typename Probe>
    SQLRETURN Dispatch(SQLHSTMT in_statement, std::function<SQLRETURN(Statement&)> in_operation)
    {
        typename Probe::TaskParameters parameters = { in_operation };
        return DoTask<Probe>("Probe", in_statement, parameters);
    }

    // An operation that posts a warning and answers SQL_SUCCESS_WITH_INFO,
    // noting the thread it ran on.
    std::function<SQLRETURN(Statement&)> Warn(std::thread::id* out_thread = nullptr, Gate* in_gate = nullptr)
    {
        return [out_thread, in_gate](Statement& io_statement) {
            if (in_gate != nullptr)
            {
                in_gate->Pass();
            }
            if (out_thread != nullptr)
            {
                *out_thread = std::this_thread::get_id();
            }
            io_statement.GetDiagManager().Clear();
            io_statement.GetDiagManager().PostWarning(DIAG_STR_RIGHT_TRUNC, ODBC_ERROR, kolvo_wstring(L"StrRightTruncWarn"), -1, -1);
            return static_cast<SQLRETURN>(SQL_SUCCESS_WITH_INFO);
        };
    }

    class DispatcherTest : public KolvoTest::CInterfaceFixture
    {
    protected:
        void EnableAsync(bool in_on)
        {
            ASSERT_EQ(SQL_SUCCESS, SQLSetStmtAttr(m_statement, SQL_ATTR_ASYNC_ENABLE,
                reinterpret_cast<SQLPOINTER>(in_on ? SQL_ASYNC_ENABLE_ON : SQL_ASYNC_ENABLE_OFF), SQL_IS_UINTEGER));
        }

        // Waits until the statement's posted call has ended.
        void AwaitTask()
        {
            ASSERT_TRUE(Eventually([this] {
                ODBCTaskBase* task = StatementObject().GetPendingTask();
                return task != nullptr && task->IsDone();
            }));
        }
    };
}

TEST(AsyncConfigTest, AllowsTheFifteenQueryCatalogAndFetchKindsOnly)
{
    const std::set<TaskKind> allowed = { TASK_COLUMN_PRIVILEGES, TASK_COLUMNS, TASK_EXEC_DIRECT, TASK_EXECUTE, TASK_FETCH_SCROLL,
        TASK_FETCH, TASK_FOREIGN_KEYS, TASK_GET_TYPE_INFO, TASK_PRIMARY_KEYS, TASK_PROCEDURE_COLUMNS, TASK_PROCEDURES,
        TASK_SPECIAL_COLUMNS, TASK_STATISTICS, TASK_TABLE_PRIVILEGES, TASK_TABLES };
    ASSERT_EQ(32, TASK_KIND_COUNT);
    ASSERT_EQ(15u, allowed.size());
    for (int kind = 0; kind < TASK_KIND_COUNT; ++kind)
    {
        const int32_t expected = allowed.count(static_cast<TaskKind>(kind)) ? AsyncConfig::ALLOW_ASYNC : AsyncConfig::FORBID_ASYNC;
        EXPECT_EQ(expected, AsyncConfig::s_asyncConfig.m_entries[kind]) << "kind " << kind;
    }
}

TEST_F(DispatcherTest, RunsAtOnceOnTheCallersThreadUnlessAsynchronousExecutionIsOn)
{
    std::thread::id ranOn;
    EXPECT_EQ(SQL_SUCCESS_WITH_INFO, Dispatch<ExecuteProbe>(m_statement, Warn(&ranOn)));
    EXPECT_EQ(std::this_thread::get_id(), ranOn);
    EXPECT_EQ(nullptr, StatementObject().GetPendingTask());

    // A kind that may not run on the pool runs at once whatever the handle says.
    EnableAsync(true);
    EXPECT_EQ(SQL_SUCCESS_WITH_INFO, Dispatch<PrepareProbe>(m_statement, Warn(&ranOn)));
    EXPECT_EQ(std::this_thread::get_id(), ranOn);
    EXPECT_EQ(nullptr, StatementObject().GetPendingTask());
}

TEST_F(DispatcherTest, PostedCallAnswersStillExecutingUntilDoneThenItsResultOnce)
{
    EnableAsync(true);
    Gate gate;
    std::thread::id ranOn;
    // The records of the previous call go when the call is posted.
    StatementObject().GetDiagManager().PostError(DIAG_GENERAL_ERROR, ODBC_ERROR, kolvo_wstring(L"GenErr"), -1, -1);
    EXPECT_EQ(SQL_STILL_EXECUTING, Dispatch<ExecuteProbe>(m_statement, Warn(&ranOn, &gate)));
    EXPECT_EQ("", RecordsOf(SQL_HANDLE_STMT, m_statement));
    // Polling with any arguments neither runs them nor waits for the task.
    bool ranAgain = false;
    const auto other = [&ranAgain](Statement&) {
        ranAgain = true;
        return static_cast<SQLRETURN>(SQL_ERROR);
    };
    EXPECT_EQ(SQL_STILL_EXECUTING, Dispatch<ExecuteProbe>(m_statement, other));
    EXPECT_EQ(SQL_STILL_EXECUTING, Dispatch<ExecuteProbe>(m_statement, other));
    gate.Open();
    AwaitTask();
    EXPECT_EQ(SQL_SUCCESS_WITH_INFO, Dispatch<ExecuteProbe>(m_statement, other));
    EXPECT_FALSE(ranAgain);
    EXPECT_NE(std::this_thread::get_id(), ranOn);
    EXPECT_EQ("01004 StrRightTruncWarn", RecordsOf(SQL_HANDLE_STMT, m_statement));
    EXPECT_EQ(nullptr, StatementObject().GetPendingTask());

    // Collected: the next call is a new one.
    EXPECT_EQ(SQL_STILL_EXECUTING, Dispatch<ExecuteProbe>(m_statement, other));
    AwaitTask();
    EXPECT_EQ(SQL_ERROR, Dispatch<ExecuteProbe>(m_statement, other));
    EXPECT_TRUE(ranAgain);
}

// While a call is posted, the calls of other kinds are refused (HY010), and
// leave the statement's records alone: they are the posted call's, which
// ends with its own records only.
TEST_F(DispatcherTest, WhileACallIsPostedOnlyItsOwnKindCancelAndDiagnosticsReachTheStatement)
{
    EnableAsync(true);
    Gate gate;
    EXPECT_EQ(SQL_STILL_EXECUTING, Dispatch<ExecuteProbe>(m_statement, Warn(nullptr, &gate)));

    // Another dispatched kind, and the calls made on the statement directly.
    EXPECT_EQ(SQL_ERROR, Dispatch<FetchProbe>(m_statement, Warn()));
    EXPECT_EQ("", RecordsOf(SQL_HANDLE_STMT, m_statement));
    EXPECT_EQ(SQL_ERROR, SQLFetch(m_statement));
    SQLLEN rows = 0;
    EXPECT_EQ(SQL_ERROR, SQLRowCount(m_statement, &rows));
    SQLUINTEGER value = 0;
    EXPECT_EQ(SQL_ERROR, SQLGetStmtAttr(m_statement, SQL_ATTR_ASYNC_ENABLE, &value, 0, nullptr));
    EXPECT_EQ(SQL_ERROR, SQLCloseCursor(m_statement));
    EXPECT_EQ(SQL_ERROR, SQLFreeStmt(m_statement, SQL_CLOSE));
    EXPECT_EQ("", RecordsOf(SQL_HANDLE_STMT, m_statement));
    SQLCHAR state[6] = {};
    EXPECT_EQ(SQL_NO_DATA, SQLGetDiagRec(SQL_HANDLE_STMT, m_statement, 1, state, nullptr, nullptr, 0, nullptr));
    EXPECT_EQ(SQL_SUCCESS, SQLCancel(m_statement));

    // Freeing the statement or its connection, or disconnecting, would
    // delete what the worker uses.
    EXPECT_EQ(SQL_ERROR, SQLFreeHandle(SQL_HANDLE_STMT, m_statement));
    EXPECT_EQ(SQL_ERROR, SQLFreeStmt(m_statement, SQL_DROP));
    EXPECT_EQ("", RecordsOf(SQL_HANDLE_STMT, m_statement));
    EXPECT_EQ(SQL_ERROR, SQLDisconnect(m_connection));
    EXPECT_EQ(SQL_ERROR, SQLEndTran(SQL_HANDLE_DBC, m_connection, SQL_COMMIT));
    EXPECT_EQ(SQL_ERROR, SQLFreeHandle(SQL_HANDLE_DBC, m_connection));
    EXPECT_EQ("HY010 FuncSeqErr", RecordsOf(SQL_HANDLE_DBC, m_connection));
    ASSERT_NE(nullptr, StatementObject().GetPendingTask());

    // The task is still there for its own kind.
    gate.Open();
    AwaitTask();
    EXPECT_EQ(SQL_SUCCESS_WITH_INFO, Dispatch<ExecuteProbe>(m_statement, Warn()));
    EXPECT_EQ("01004 StrRightTruncWarn", RecordsOf(SQL_HANDLE_STMT, m_statement));
    EXPECT_EQ(SQL_SUCCESS, SQLFreeHandle(SQL_HANDLE_STMT, m_statement));
}

TEST_F(DispatcherTest, FailureInsideAPostedCallIsTheStatementsOnlyRecord)
{
    struct Case
    {
        const char* m_name;
        std::function<void()> m_throw;
        std::string m_records;
        std::string m_text;
    };
    const std::vector<Case> cases = {
        { "ErrorException", [] { throw ErrorException(DIAG_INVALID_NULL_PTR, ODBC_ERROR, kolvo_wstring(L"InvalidNullPtr")); },
            "HY009 InvalidNullPtr", "Invalid use of a null pointer." },
        { "bad_alloc", [] { throw std::bad_alloc(); }, "HY001 MemAllocErr", "Memory allocation error." },
        { "out_of_range", [] { throw std::out_of_range("index 7"); }, "HY000 GenErr1", "General error: index 7" },
        { "int", [] { throw 7; }, "HY000 GenErr1", "General error: Unknown exception." },
    };
    EnableAsync(true);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        const auto operation = [&c](Statement& io_statement) -> SQLRETURN {
            // Warnings posted before the failure go with it.
            io_statement.GetDiagManager().PostWarning(DIAG_STR_RIGHT_TRUNC, ODBC_ERROR, kolvo_wstring(L"StrRightTruncWarn"), -1, -1);
            c.m_throw();
            return SQL_SUCCESS;
        };
        ASSERT_EQ(SQL_STILL_EXECUTING, Dispatch<ExecuteProbe>(m_statement, operation));
        AwaitTask();
        EXPECT_EQ(SQL_ERROR, Dispatch<ExecuteProbe>(m_statement, operation));
        EXPECT_EQ(c.m_records, RecordsOf(SQL_HANDLE_STMT, m_statement));
        EXPECT_NE(std::string::npos, KolvoTest::MessageTexts(StatementObject().GetDiagManager()).find(c.m_text))
            << KolvoTest::MessageTexts(StatementObject().GetDiagManager());
    }
}

TEST_F(DispatcherTest, FailureOfTheDispatcherOnTheCallersThreadIsMappedTheSameWay)
{
    EXPECT_EQ(SQL_ERROR, Dispatch<ExecuteProbe>(m_statement, [](Statement&) -> SQLRETURN { throw std::out_of_range("index 8"); }));
    EXPECT_EQ("HY000 GenErr1", RecordsOf(SQL_HANDLE_STMT, m_statement));
    EXPECT_EQ(SQL_ERROR, Dispatch<ExecuteProbe>(m_statement, [](Statement&) -> SQLRETURN { throw std::bad_alloc(); }));
    EXPECT_EQ("HY001 MemAllocErr", RecordsOf(SQL_HANDLE_STMT, m_statement));
    // A handle of another kind, or none, is no statement: nothing is posted.
    EXPECT_EQ(SQL_INVALID_HANDLE, Dispatch<ExecuteProbe>(m_connection, Warn()));
    EXPECT_EQ("", RecordsOf(SQL_HANDLE_DBC, m_connection));
}

TEST_F(DispatcherTest, SettingAsynchronousExecutionLeavesAPostedCallAlone)
{
    EnableAsync(true);
    Gate gate;
    ASSERT_EQ(SQL_STILL_EXECUTING, Dispatch<ExecuteProbe>(m_statement, Warn(nullptr, &gate)));
    // The flag is read without the lock the dispatcher holds: no wait here.
    StatementObject().SetAsyncEnabled(false);
    EXPECT_EQ(SQL_STILL_EXECUTING, Dispatch<ExecuteProbe>(m_statement, Warn()));
    gate.Open();
    AwaitTask();
    EXPECT_EQ(SQL_SUCCESS_WITH_INFO, Dispatch<ExecuteProbe>(m_statement, Warn()));
}

// The connection closed while a call of one of its statements runs on
// another thread: SQLDisconnect answers HY010 at once and frees nothing,
// then succeeds once the call has ended, and the statements' handles name
// nothing from then on.
TEST_F(DispatcherTest, DisconnectWhileAStatementCallRunsIsRefusedAndFreesNothing)
{
    const SQLHSTMT idle = NewStatement();
    Gate inside;
    Gate release;
    std::future<SQLRETURN> call = std::async(std::launch::async, [&] {
        return Dispatch<FetchProbe>(m_statement, [&](Statement&) {
            inside.Open();
            release.Pass();
            return static_cast<SQLRETURN>(SQL_SUCCESS);
        });
    });
    inside.Pass();
    EXPECT_EQ(SQL_ERROR, SQLDisconnect(m_connection));
    EXPECT_EQ("HY010 FuncSeqErr", RecordsOf(SQL_HANDLE_DBC, m_connection));
    SQLULEN value = 0;
    EXPECT_EQ(SQL_SUCCESS, SQLGetStmtAttr(idle, SQL_ATTR_ASYNC_ENABLE, &value, 0, nullptr));
    release.Open();
    EXPECT_EQ(SQL_SUCCESS, call.get());
    EXPECT_EQ(SQL_SUCCESS, SQLGetStmtAttr(m_statement, SQL_ATTR_ASYNC_ENABLE, &value, 0, nullptr));

    EXPECT_EQ(SQL_SUCCESS, SQLDisconnect(m_connection)) << RecordsOf(SQL_HANDLE_DBC, m_connection);
    for (SQLHSTMT statement : { m_statement, idle })
    {
        EXPECT_EQ(SQL_INVALID_HANDLE, SQLGetStmtAttr(statement, SQL_ATTR_ASYNC_ENABLE, &value, 0, nullptr));
    }
    Reconnect();
}

// Eight statements of the connection, each on a thread of its own that makes
// rounds of calls (dispatched, direct, on the statement's implicit
// application row descriptor, on its diagnostics) with a pause after each
// round, while the main thread closes the connection until it succeeds.
// Each disconnect that does not succeed answers HY010; every call answers as
// on a live statement, until the first that answers SQL_INVALID_HANDLE, and
// so do all after it; no call starts on a statement that the disconnect
// frees (AddressSanitizer would report it; scripts/tsan.sh runs this under
// ThreadSanitizer).
TEST_F(DispatcherTest, CallsRacingADisconnectReachALiveStatementOrNone)
{
    std::vector<std::pair<SQLHSTMT, SQLHDESC>> statements;
    while (statements.size() < 8)
    {
        const SQLHSTMT statement = statements.empty() ? m_statement : NewStatement();
        SQLHDESC ard = SQL_NULL_HDESC;
        ASSERT_EQ(SQL_SUCCESS, SQLGetStmtAttr(statement, SQL_ATTR_APP_ROW_DESC, &ard, 0, nullptr));
        statements.emplace_back(statement, ard);
    }
    std::atomic<bool> stop(false);
    std::vector<std::future<std::string>> callers;
    for (const std::pair<SQLHSTMT, SQLHDESC>& handles : statements)
    {
        callers.push_back(std::async(std::launch::async, [statement = handles.first, ard = handles.second, &stop]() -> std::string {
            bool freed = false;
            while (!stop.load())
            {
                SQLULEN value = 0;
                SQLSMALLINT count = 0;
                SQLCHAR state[6] = {};
                const SQLRETURN answers[] = {
                    Dispatch<FetchProbe>(statement,
                        [](Statement& io_statement) {
                            io_statement.GetDiagManager().Clear();
                            return static_cast<SQLRETURN>(SQL_SUCCESS);
                        }),
                    SQLGetStmtAttr(statement, SQL_ATTR_ASYNC_ENABLE, &value, 0, nullptr),
                    SQLGetDescField(ard, 0, SQL_DESC_COUNT, &count, 0, nullptr),
                    SQLGetDiagRec(SQL_HANDLE_STMT, statement, 1, state, nullptr, nullptr, 0, nullptr),
                };
                for (SQLRETURN answer : answers)
                {
                    if (answer != SQL_SUCCESS && answer != SQL_NO_DATA && answer != SQL_INVALID_HANDLE)
                    {
                        return "answer " + std::to_string(answer);
                    }
                    if (freed && answer != SQL_INVALID_HANDLE)
                    {
                        return "a call reached a statement after its handle was freed";
                    }
                    freed = (answer == SQL_INVALID_HANDLE);
                }
                if (freed)
                {
                    return std::string();
                }
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
            return std::string();
        }));
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    SQLRETURN disconnected = SQL_ERROR;
    while ((disconnected = SQLDisconnect(m_connection)) != SQL_SUCCESS && std::chrono::steady_clock::now() < deadline)
    {
        EXPECT_EQ("HY010 FuncSeqErr", RecordsOf(SQL_HANDLE_DBC, m_connection));
        std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    EXPECT_EQ(SQL_SUCCESS, disconnected) << RecordsOf(SQL_HANDLE_DBC, m_connection);
    // Freed, the statements end their callers; else they are stopped.
    stop = (disconnected != SQL_SUCCESS);
    for (std::future<std::string>& caller : callers)
    {
        EXPECT_EQ("", caller.get());
    }
    if (disconnected != SQL_SUCCESS)
    {
        EXPECT_EQ(SQL_SUCCESS, SQLDisconnect(m_connection)) << RecordsOf(SQL_HANDLE_DBC, m_connection);
    }
    Reconnect();
}

namespace
{
    // The events the data store's handler was told, begin and end events only.
    class EventRecorder
    {
    public:
        EventRecorder()
        {
            KolvoTest::OdbcTestHooks::SetDriverEvents([this](int in_event, void* in_data) {
                if (in_event >= 2)
                {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    m_events.push_back({ in_event, in_data });
                }
            });
        }

        ~EventRecorder() { KolvoTest::OdbcTestHooks::SetDriverEvents(nullptr); }

        // The events once there are at least that many.
        std::vector<std::pair<int, void*>> TakeAtLeast(size_t in_count)
        {
            Eventually([&] {
                std::lock_guard<std::mutex> lock(m_mutex);
                return m_events.size() >= in_count;
            });
            return Take();
        }

        std::vector<std::pair<int, void*>> Take()
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            std::vector<std::pair<int, void*>> events;
            events.swap(m_events);
            return events;
        }

    private:
        std::mutex m_mutex;
        std::vector<std::pair<int, void*>> m_events;
    };

    void* FunctionNumber(uintptr_t in_id)
    {
        return reinterpret_cast<void*>(in_id);
    }
}

TEST_F(DispatcherTest, HandlerIsToldOfPostedCallsAndDirectCallsOnly)
{
    EventRecorder recorder;
    void* const dsiStatement = StatementObject().GetDSIStatement();
    void* const dsiConnection = ConnectionObject().GetDSIConnection();

    // A dispatched call made at once sends nothing.
    EXPECT_EQ(SQL_SUCCESS_WITH_INFO, Dispatch<ExecuteProbe>(m_statement, Warn()));
    EXPECT_TRUE(recorder.Take().empty());

    // One on the pool: begin with the data-store statement, end with the
    // function number, both from the worker.
    EnableAsync(true);
    recorder.Take();
    ASSERT_EQ(SQL_STILL_EXECUTING, Dispatch<ExecuteProbe>(m_statement, Warn()));
    const std::vector<std::pair<int, void*>> posted = { { 4, dsiStatement }, { 5, FunctionNumber(ExecuteProbe::FUNCTION_ID) } };
    EXPECT_EQ(posted, recorder.TakeAtLeast(2));
    AwaitTask();
    EXPECT_EQ(SQL_SUCCESS_WITH_INFO, Dispatch<ExecuteProbe>(m_statement, Warn()));
    EnableAsync(false);

    // A direct call: its handle's begin event and the end event, also when
    // the call fails; none for a handle the driver does not hold, and none
    // from the diagnostic functions.
    recorder.Take();
    SQLUSMALLINT supported = 0;
    EXPECT_EQ(SQL_SUCCESS, SQLGetFunctions(m_connection, SQL_API_SQLFETCH, &supported));
    EXPECT_EQ(SQL_ERROR, SQLFetch(m_statement)) << "dispatched, at once: no event";
    EXPECT_EQ(SQL_ERROR, SQLBindCol(m_statement, 0, SQL_C_CHAR, nullptr, 0, nullptr)) << "the bookmark column";
    EXPECT_EQ(SQL_INVALID_HANDLE, SQLBindCol(m_connection, 1, SQL_C_CHAR, nullptr, 0, nullptr));
    SQLCHAR state[6];
    SQLGetDiagRec(SQL_HANDLE_STMT, m_statement, 1, state, nullptr, nullptr, 0, nullptr);
    const std::vector<std::pair<int, void*>> expected = {
        { 3, dsiConnection }, { 5, FunctionNumber(SQL_API_SQLGETFUNCTIONS) },
        { 4, dsiStatement }, { 5, FunctionNumber(SQL_API_SQLBINDCOL) },
    };
    EXPECT_EQ(expected, recorder.Take());
}

TEST_F(DispatcherTest, HandlerThatThrowsAtTheBeginStopsTheCallAndAtTheEndChangesNothing)
{
    EnableAsync(true);
    std::atomic<int> throwAt{ 4 };
    KolvoTest::OdbcTestHooks::SetDriverEvents([&throwAt](int in_event, void*) {
        if (in_event == throwAt.load())
        {
            throw std::runtime_error("handler failed");
        }
    });
    std::atomic<bool> ran{ false };
    const auto operation = [&ran](Statement&) {
        ran = true;
        return static_cast<SQLRETURN>(SQL_SUCCESS);
    };
    ASSERT_EQ(SQL_STILL_EXECUTING, Dispatch<ExecuteProbe>(m_statement, operation));
    AwaitTask();
    EXPECT_EQ(SQL_ERROR, Dispatch<ExecuteProbe>(m_statement, operation));
    EXPECT_FALSE(ran);
    EXPECT_EQ("HY000 GenErr1", RecordsOf(SQL_HANDLE_STMT, m_statement));

    throwAt = 5;
    ASSERT_EQ(SQL_STILL_EXECUTING, Dispatch<ExecuteProbe>(m_statement, operation));
    AwaitTask();
    EXPECT_EQ(SQL_SUCCESS, Dispatch<ExecuteProbe>(m_statement, operation));
    EXPECT_TRUE(ran);
    SQLUSMALLINT supported = 0;
    EXPECT_EQ(SQL_SUCCESS, SQLGetFunctions(m_connection, SQL_API_SQLFETCH, &supported));

    throwAt = 3;
    EXPECT_EQ(SQL_ERROR, SQLGetFunctions(m_connection, SQL_API_SQLFETCH, &supported));
    EXPECT_EQ("HY000 GenErr1", RecordsOf(SQL_HANDLE_DBC, m_connection));
    KolvoTest::OdbcTestHooks::SetDriverEvents(nullptr);
}

TEST_F(DispatcherTest, WideTaskKeepsItsOutputsForTheCallThatCollectsIt)
{
    // Connection kinds are never posted; run as a posted task would be.
    SQLHDBC handle = SQL_NULL_HDBC;
    ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_DBC, m_environment, &handle));
    Connection& connection = *Driver::GetDriver()->GetConnection(handle);
    KolvoTest::WideText text("DRIVER={PelloxODBC};UID=user;PWD=secret");
    KolvoTest::WideBuffer caller(64);
    SQLSMALLINT callerLength = 0;
    SQLDriverConnectTask<true>::TaskParameters parameters = {
        nullptr, text.Get(), SQL_NTS, caller.Get(), caller.Units(), &callerLength, SQL_DRIVER_NOPROMPT
    };
    SQLDriverConnectTask<true> task(connection, parameters);
    task.Run();
    ASSERT_TRUE(task.IsDone());
    // Nothing went into the caller's buffers: the task has its own.
    EXPECT_EQ("", caller.Text());
    EXPECT_EQ(0, callerLength);

    // A smaller buffer at collection: cut, terminated, and a 01004.
    KolvoTest::WideBuffer small(8);
    SQLDriverConnectTask<true>::TaskParameters collecting = parameters;
    collecting.OutConnectionString = small.Get();
    collecting.BufferLength = small.Units();
    EXPECT_EQ(SQL_SUCCESS_WITH_INFO, task.GetResults(collecting));
    EXPECT_EQ(7u, small.Text().size());
    EXPECT_GT(callerLength, 7);
    EXPECT_NE(std::string::npos, KolvoTest::Records(connection.GetDiagManager()).find("01004 StrRightTruncWarn"));
    // The same room as the task had: the whole text.
    const SQLSMALLINT whole = callerLength;
    EXPECT_EQ(SQL_SUCCESS, task.GetResults(parameters));
    EXPECT_EQ(static_cast<size_t>(whole), caller.Text().size());
    EXPECT_EQ(SQL_SUCCESS, SQLDisconnect(handle));
    EXPECT_EQ(SQL_SUCCESS, SQLFreeHandle(SQL_HANDLE_DBC, handle));
}
