// A process that ends while an asynchronous call of its own still waits for
// the server: the driver, loaded by the process itself, runs a statement
// that the server never answers on its task pool; the application frees what
// it can and ends without collecting the call. The process still ends.
//
// So too when the process's main thread calls exit() while a call is held by
// the step hook at a step of its life: an asynchronous call posted and not
// begun, parsing, waiting for its first answer or fetching, which stays held;
// or another application thread inside SQLExecDirect or SQLFetch, which goes
// on during the exit, once the exit handlers registered after the driver
// loaded have run, as a thread does while its process ends; or another
// application thread's SQLExecDirect writing a line of its connection's log,
// which stays held. The process ends by itself, with status 0 and no report of
// the sanitizers, and its logs hold no cut line.
#include "ApiSession.h"
#include "DirectDriver.h"
#include "Endpoints.h"
#include "StepHold.h"
#include "platform/ForkedProcess.h"
#include "platform/TempDirectory.h"
#include "support/ThreadTestHelpers.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

using namespace KolvoE2E;

namespace
{
    // Whether another thread is blocked in poll(), as a task pool worker is
    // while it waits for the server's first answer: the only thread that
    // polls once the connection is made.
    bool AnotherThreadPolls()
    {
        const std::vector<long> calls = OtherThreadsCalls();
        return std::find(calls.begin(), calls.end(), SYS_poll) != calls.end();
    }

    // The application, in a process of its own: 0 once the call is left
    // running, or the step that went otherwise.
    int LeaveAnAsynchronousCallRunning()
    {
        DirectDriver driver;
        if (!driver.Load())
        {
            return 2;
        }
        SQLHENV environment = SQL_NULL_HENV;
        SQLHDBC connection = SQL_NULL_HDBC;
        SQLHSTMT statement = SQL_NULL_HSTMT;
        std::string text = "DRIVER={PelloxODBC};SERVER=" + Endpoint(2) + ";DATABASE=pellox;UID=pellox;PWD=pellox";
        SQLCHAR sql[] = "SELECT * FROM mute_probe";
        if (driver.SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &environment) != SQL_SUCCESS ||
            driver.SQLSetEnvAttr(environment, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0) != SQL_SUCCESS ||
            driver.SQLAllocHandle(SQL_HANDLE_DBC, environment, &connection) != SQL_SUCCESS ||
            !SQL_SUCCEEDED(driver.SQLDriverConnect(
                connection, nullptr, reinterpret_cast<SQLCHAR*>(&text[0]), SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT)) ||
            driver.SQLAllocHandle(SQL_HANDLE_STMT, connection, &statement) != SQL_SUCCESS ||
            driver.SQLSetStmtAttr(statement, SQL_ATTR_ASYNC_ENABLE, reinterpret_cast<SQLPOINTER>(SQL_ASYNC_ENABLE_ON), 0) != SQL_SUCCESS)
        {
            return 3;
        }
        if (driver.SQLExecDirect(statement, sql, SQL_NTS) != SQL_STILL_EXECUTING)
        {
            return 4;
        }
        // Ended while the call waits for the server, not while it is still
        // on its way there.
        if (!Eventually(&AnotherThreadPolls))
        {
            return 5;
        }
        // Each refused while the call is outstanding.
        driver.SQLFreeHandle(SQL_HANDLE_STMT, statement);
        driver.SQLDisconnect(connection);
        driver.SQLFreeHandle(SQL_HANDLE_DBC, connection);
        driver.SQLFreeHandle(SQL_HANDLE_ENV, environment);
        return 0;
    }
}

TEST(ProcessExit, EndsWithAnAsynchronousCallOutstanding)
{
    setenv("KOLVOINI", "/dev/null", 1);
    // The child loads the driver as a process of its own would: this one
    // never has (each test runs in a process of its own).
    ASSERT_EQ(nullptr, dlopen(KOLVO_E2E_DRIVER, RTLD_NOW | RTLD_NOLOAD)) << "the driver was loaded before the test";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        // As returning from main does: the exit handlers and the destructors
        // of the statics run, the driver's among them.
        exit(LeaveAnAsynchronousCallRunning());
    }
    EXPECT_EQ("exit 0", WaitForEnd(child));
}

namespace
{
    enum class HeldAtExit
    {
        POSTED,
        PARSING,
        WAITING_FOR_FIRST_ANSWER,
        FETCHING,
        IN_SQLEXECDIRECT,
        IN_SQLFETCH,
        WRITING_LOG_LINE
    };

    struct HeldExitCase
    {
        HeldAtExit At;
        const char* Step;
        const char* Name;
    };

    const HeldExitCase HELD_EXIT_CASES[] = {
        { HeldAtExit::POSTED, Step::BEGIN_TASK, "asynchronous_call_posted_not_begun" },
        { HeldAtExit::PARSING, Step::PARSE_STATEMENT, "asynchronous_call_parsing" },
        { HeldAtExit::WAITING_FOR_FIRST_ANSWER, Step::WAIT_FOR_FIRST_ANSWER, "asynchronous_call_waiting_for_first_answer" },
        { HeldAtExit::FETCHING, Step::WAIT_FOR_MESSAGE, "asynchronous_fetch_waiting_for_rows" },
        { HeldAtExit::IN_SQLEXECDIRECT, Step::WAIT_FOR_FIRST_ANSWER, "another_thread_in_SQLExecDirect" },
        { HeldAtExit::IN_SQLFETCH, Step::WAIT_FOR_MESSAGE, "another_thread_in_SQLFetch" },
        { HeldAtExit::WRITING_LOG_LINE, Step::WRITE_LOG_LINE, "another_thread_writing_a_log_line" },
    };

    void PrintTo(const HeldExitCase& in_case, std::ostream* out_stream)
    {
        *out_stream << in_case.Name;
    }

    // How long a call let go after the exit handlers may take to return: it
    // has its rows by then.
    constexpr auto CALL_GUARD = std::chrono::seconds(30);

    // What the process keeps to its end, reachable from a global: the hold,
    // which the driver's threads report on, and an application thread's call.
    struct HeldCall
    {
        DirectDriver Driver;
        ApiSession<DirectDriver> Session{ Driver };
        std::unique_ptr<StepHold> Hold;
        SQLHSTMT Statement = SQL_NULL_HSTMT;
        std::thread Caller;
        // Whether the application thread's call goes on once the exit
        // handlers have run; a call held in a log line's write never does.
        bool GoesOnAtExit = false;
        std::promise<void> CallReturned;
    };
    HeldCall* g_heldCall = nullptr;

    // In the child: a call held at the case's step. Empty once it is, else
    // what failed.
    std::string HoldACall(HeldCall& io_held, const HeldExitCase& in_case)
    {
        if (!io_held.Driver.Load())
        {
            return dlerror();
        }
        ApiSession<DirectDriver>& session = io_held.Session;
        const std::string opened = session.Open(ConnectionText("PelloxODBC", 0));
        if (!opened.empty())
        {
            return opened;
        }
        io_held.Hold.reset(new StepHold(in_case.Step));
        StepHold& hold = *io_held.Hold;
        io_held.GoesOnAtExit = (in_case.At == HeldAtExit::IN_SQLEXECDIRECT) || (in_case.At == HeldAtExit::IN_SQLFETCH);
        const bool applicationThread = io_held.GoesOnAtExit || (in_case.At == HeldAtExit::WRITING_LOG_LINE);
        const SQLHSTMT statement = io_held.Statement = session.Statement(!applicationThread);
        if ((in_case.At == HeldAtExit::FETCHING) || (in_case.At == HeldAtExit::IN_SQLFETCH))
        {
            // Executed before the hold: the result's reader reports on none.
            const SQLRETURN executed = session.UntilDone([&] { return session.Execute(statement, Sql::STALLED_ROWS); });
            if (executed != SQL_SUCCESS)
            {
                return "executing: " + std::to_string(executed) + " " + session.Records(SQL_HANDLE_STMT, statement);
            }
        }
        if (applicationThread)
        {
            io_held.Caller = std::thread([held = &io_held, fetch = (in_case.At == HeldAtExit::IN_SQLFETCH)] {
                held->Hold->Join();
                fetch ? held->Driver.SQLFetch(held->Statement) : held->Session.Execute(held->Statement, Sql::COUNT_REGIONS);
                held->CallReturned.set_value();
            });
        }
        else
        {
            // The worker reports on this thread's hold.
            hold.Join();
            const SQLRETURN posted =
                (in_case.At == HeldAtExit::FETCHING) ? io_held.Driver.SQLFetch(statement) : session.Execute(statement, Sql::COUNT_REGIONS);
            hold.Leave();
            if (posted != SQL_STILL_EXECUTING)
            {
                return "posting: " + std::to_string(posted) + " " + session.Records(SQL_HANDLE_STMT, statement);
            }
        }
        return hold.WaitUntilHeld() ? std::string() : std::string("not held at ") + in_case.Step;
    }

    // Registered before the driver loads, so run after every exit handler
    // registered since: an application thread's held call goes on, and must
    // return.
    void LetTheCallGoOn()
    {
        if (g_heldCall->GoesOnAtExit)
        {
            g_heldCall->Hold->Release();
            if (g_heldCall->CallReturned.get_future().wait_for(CALL_GUARD) != std::future_status::ready)
            {
                fprintf(stderr, "the held call did not return after the exit handlers\n");
                _exit(4);
            }
        }
    }

    // The logs in the folder whose last line has no line feed, each with
    // its text.
    std::string CutLogs(const std::string& in_folder)
    {
        std::string cut;
        for (const auto& entry : std::filesystem::directory_iterator(in_folder))
        {
            const std::string text = TempDirectory::Read(entry.path().string());
            if ((entry.path().extension() == ".log") && !text.empty() && (text.back() != '\n'))
            {
                cut += entry.path().string() + ":\n" + text + "\n";
            }
        }
        return cut;
    }

    class ProcessExitWhileHeld : public testing::TestWithParam<HeldExitCase>
    {
    };
}

TEST_P(ProcessExitWhileHeld, EndsAtOnceWithoutASanitizerReport)
{
    ASSERT_EQ(nullptr, dlopen(KOLVO_E2E_DRIVER, RTLD_NOW | RTLD_NOLOAD)) << "the driver was loaded before the test";
    TempDirectory directory;
    const bool logging = (GetParam().At == HeldAtExit::WRITING_LOG_LINE);
    // At INFO an execution logs its statement's text.
    const std::string settings = "[Driver]\nLogLevel=INFO\nLogPath=" + directory.Path() + "\n";
    setenv("KOLVOINI", logging ? directory.Write("PelloxODBC.ini", settings).c_str() : "/dev/null", 1);
    const std::string errors = directory / "stderr";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        const int file = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(file, 2);
        close(file);
        g_heldCall = new HeldCall();
        atexit(&LetTheCallGoOn);
        const std::string failure = HoldACall(*g_heldCall, GetParam());
        if (!failure.empty())
        {
            fprintf(stderr, "%s\n", failure.c_str());
            _exit(3);
        }
        // As returning from main does.
        exit(0);
    }
    EXPECT_EQ("exit 0", WaitForEnd(child));
    const std::string written = TempDirectory::Read(errors);
    for (const char* report : { "AddressSanitizer", "LeakSanitizer", "runtime error", "ThreadSanitizer" })
    {
        EXPECT_EQ(std::string::npos, written.find(report)) << written;
    }
    if (logging)
    {
        EXPECT_NE("", TempDirectory::Read(directory / "PelloxODBC_connection_0.log"));
    }
    EXPECT_EQ("", CutLogs(directory.Path()));
}

INSTANTIATE_TEST_SUITE_P(Held, ProcessExitWhileHeld, testing::ValuesIn(HELD_EXIT_CASES),
    [](const testing::TestParamInfo<HeldExitCase>& in_info) { return std::string(in_info.param.Name); });
