// A process forks while one of its threads is held by the step hook where a
// forked child could find something half done: a task pool worker beginning
// the process's first task, a worker about to wait for a statement's first
// answer, a result's reader holding its queue's lock, a libprotobuf log line
// being written to the driver's log, a reconnect pass holding its host pool's
// lock, or application threads inside SQLExecDirect and SQLFetch. The child
// either only calls exit(), or (but for the application's calls) frees what
// it inherited, opens a connection of its own, queries and exits. Either way
// it must end by itself; afterwards the parent's held call goes on, and its
// connection and open result answer.
//
// No other thread of the process is doing anything at the fork: the open
// result's reader has long read its whole answer (five batches, while the
// first is fetched row by row), and the connection's reconnect thread waits
// between its passes. Each case runs in a process of its own
// (RunGuardedInChild), which loads the driver, forks the child and leaves
// with _exit: the driver's end is not what these cases are about.
#ifndef KOLVO_TESTS_E2E_HELDFORKCASES_H
#define KOLVO_TESTS_E2E_HELDFORKCASES_H

#include "ApiSession.h"
#include "StepHold.h"
#include "platform/ForkedProcess.h"

#include <google/protobuf/stubs/logging.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace KolvoE2E
{
    // Set in a forked child: it has what the parent's other threads held on
    // their stacks and none of those threads, so the leak check at its exit
    // would count it. The programs' __lsan_is_turned_off read it.
    inline std::atomic<bool> g_forkedChild{ false };

    enum class HeldAtFork
    {
        FIRST_TASK,
        FIRST_ANSWER,
        QUEUE_LOCK,
        PROTOBUF_LINE,
        RECONNECT_PASS,
        APPLICATION_CALLS
    };

    enum class ForkedChild
    {
        EXITS,
        FREES_AND_QUERIES
    };

    struct HeldForkCase
    {
        HeldAtFork At;
        ForkedChild Child;
        const char* Name;
    };

    const HeldForkCase HELD_FORK_CASES[] = {
        { HeldAtFork::FIRST_TASK, ForkedChild::EXITS, "first_task_child_exits" },
        { HeldAtFork::FIRST_TASK, ForkedChild::FREES_AND_QUERIES, "first_task_child_queries" },
        { HeldAtFork::FIRST_ANSWER, ForkedChild::EXITS, "first_answer_child_exits" },
        { HeldAtFork::FIRST_ANSWER, ForkedChild::FREES_AND_QUERIES, "first_answer_child_queries" },
        { HeldAtFork::QUEUE_LOCK, ForkedChild::EXITS, "queue_lock_child_exits" },
        { HeldAtFork::QUEUE_LOCK, ForkedChild::FREES_AND_QUERIES, "queue_lock_child_queries" },
        { HeldAtFork::PROTOBUF_LINE, ForkedChild::EXITS, "protobuf_line_child_exits" },
        { HeldAtFork::PROTOBUF_LINE, ForkedChild::FREES_AND_QUERIES, "protobuf_line_child_queries" },
        { HeldAtFork::RECONNECT_PASS, ForkedChild::EXITS, "reconnect_pass_child_exits" },
        { HeldAtFork::RECONNECT_PASS, ForkedChild::FREES_AND_QUERIES, "reconnect_pass_child_queries" },
        { HeldAtFork::APPLICATION_CALLS, ForkedChild::EXITS, "application_calls_child_exits" },
    };

    inline void PrintTo(const HeldForkCase& in_case, std::ostream* out_stream)
    {
        *out_stream << in_case.Name;
    }

    inline std::string HeldForkCaseName(const testing::TestParamInfo<HeldForkCase>& in_info)
    {
        return in_info.param.Name;
    }

    // Bounds a case's process: the child's own guard (WaitForEnd's), the
    // holds' and the reconnect thread's pause (20 s) with room to spare.
    constexpr auto HELD_FORK_GUARD = std::chrono::seconds(200);

    // Messages a result's queue takes before its reader waits for room
    // (QXResult::QUEUE_CAPACITY).
    constexpr int RESULT_QUEUE_CAPACITY = 100;

    template <typename Api>
    class HeldFork
    {
    public:
        // With in_strictFrees each free of an inherited handle must answer
        // SQL_SUCCESS (the driver loaded directly); else (through a driver
        // manager, which may answer some itself) it need only return.
        HeldFork(Api& in_api, const std::string& in_connection, bool in_strictFrees) :
            m_api(in_api), m_connection(in_connection), m_strictFrees(in_strictFrees), m_parent(in_api)
        {
        }

        // A thread still held, or still in the driver, is left to the
        // process's end.
        ~HeldFork()
        {
            for (std::thread& thread : m_threads)
            {
                if (thread.joinable())
                {
                    thread.detach();
                }
            }
        }

        HeldFork(const HeldFork&) = delete;
        HeldFork& operator=(const HeldFork&) = delete;

        // What went wrong; empty when nothing did.
        std::string Run(const HeldForkCase& in_case)
        {
            m_at = in_case.At;
            MakeHolds();
            if (m_at == HeldAtFork::RECONNECT_PASS)
            {
                // The pool's reconnect thread reports on this thread's hold.
                m_holds[0]->Join();
            }
            const std::string opened = m_parent.Open(m_connection);
            m_holds[0]->Leave();
            if (!opened.empty())
            {
                return "parent: " + opened;
            }
            OpenResult();
            Hold();
            for (StepHold* hold : m_holds)
            {
                if (!hold->WaitUntilHeld())
                {
                    return m_failures + "not held at the step";
                }
            }
            Fork(in_case.Child);
            for (StepHold* hold : m_holds)
            {
                hold->Release();
            }
            GoOn();
            ExpectSuccess(m_api.SQLFetch(m_open), m_open, "the parent's open result afterwards");
            const std::string count = m_parent.FirstValue(Sql::COUNT_REGIONS);
            Expect(count == "8", "the parent's query afterwards: " + count);
            return m_failures;
        }

    private:
        void Expect(bool in_holds, const std::string& in_failure)
        {
            if (!in_holds)
            {
                m_failures += in_failure + "\n";
            }
        }

        void ExpectSuccess(SQLRETURN in_result, SQLHSTMT in_statement, const char* in_what)
        {
            if (in_result != SQL_SUCCESS)
            {
                Expect(false, std::string(in_what) + ": " + std::to_string(in_result) + " " + m_parent.Records(SQL_HANDLE_STMT, in_statement));
            }
        }

        // Never destroyed: the driver's threads may report on them as long as
        // the process lives, and it ends with _exit.
        void MakeHolds()
        {
            switch (m_at)
            {
            case HeldAtFork::FIRST_TASK:
                m_holds = { new StepHold(Step::BEGIN_TASK) };
                break;
            case HeldAtFork::FIRST_ANSWER:
                m_holds = { new StepHold(Step::WAIT_FOR_FIRST_ANSWER) };
                break;
            case HeldAtFork::QUEUE_LOCK:
                // The first message the reader adds once a fetch has taken
                // one from a full queue: no fetch waits for the lock then.
                m_holds = { new StepHold(Step::HOLD_QUEUE_LOCK, RESULT_QUEUE_CAPACITY + 1) };
                break;
            case HeldAtFork::PROTOBUF_LINE:
                m_holds = { new StepHold(Step::WRITE_PROTOBUF_LINE) };
                break;
            case HeldAtFork::RECONNECT_PASS:
                // Armed once the connection is open: a pass after the first.
                m_holds = { new StepHold(Step::HOLD_POOL_LOCK, 1, false) };
                break;
            case HeldAtFork::APPLICATION_CALLS:
                m_holds = { new StepHold(Step::WAIT_FOR_FIRST_ANSWER), new StepHold(Step::WAIT_FOR_MESSAGE) };
                break;
            }
        }

        // The parent's open result, its first batch fetched: the next fetch
        // takes the next message, which its reader has long added.
        void OpenResult()
        {
            m_open = m_parent.Statement();
            ExpectSuccess(m_parent.Execute(m_open, Sql::FIVE_BATCHES), m_open, "the parent's open result");
            for (int row = 0; row < Sql::BATCH_ROWS; ++row)
            {
                const SQLRETURN fetched = m_api.SQLFetch(m_open);
                if (fetched != SQL_SUCCESS)
                {
                    ExpectSuccess(fetched, m_open, "the parent's open result's first batch");
                    break;
                }
            }
        }

        // Brings a thread to the held step.
        void Hold()
        {
            StepHold& hold = *m_holds[0];
            switch (m_at)
            {
            case HeldAtFork::FIRST_TASK:
            case HeldAtFork::FIRST_ANSWER:
            {
                // An asynchronous call: the worker reports on this thread's hold.
                m_held = m_parent.Statement(true);
                hold.Join();
                const SQLRETURN posted = m_parent.Execute(m_held, Sql::COUNT_REGIONS);
                hold.Leave();
                Expect(posted == SQL_STILL_EXECUTING, "posting: " + std::to_string(posted));
                break;
            }
            case HeldAtFork::QUEUE_LOCK:
            {
                // The result's reader reports on this thread's hold.
                m_held = m_parent.Statement();
                hold.Join();
                const SQLRETURN executed = m_parent.Execute(m_held, Sql::ENDLESS_ROWS);
                hold.Leave();
                ExpectSuccess(executed, m_held, "the held result");
                ExpectSuccess(m_api.SQLFetch(m_held), m_held, "the held result's first fetch");
                break;
            }
            case HeldAtFork::PROTOBUF_LINE:
                m_threads.emplace_back([&hold] {
                    hold.Join();
                    GOOGLE_LOG(WARNING) << "PelloxDataMessage.Respond: a line the test writes";
                    hold.Leave();
                });
                break;
            case HeldAtFork::RECONNECT_PASS:
                hold.Arm();
                break;
            case HeldAtFork::APPLICATION_CALLS:
                m_held = m_parent.Statement();
                m_threads.emplace_back([this] {
                    m_holds[0]->Join();
                    m_executed = m_parent.Execute(m_held, Sql::COUNT_REGIONS);
                    m_holds[0]->Leave();
                });
                m_threads.emplace_back([this] {
                    m_holds[1]->Join();
                    m_fetched = m_api.SQLFetch(m_open);
                    m_holds[1]->Leave();
                });
                break;
            }
        }

        void Fork(ForkedChild in_child)
        {
            int progress[2];
            if (pipe(progress) != 0)
            {
                Expect(false, "no pipe");
                return;
            }
            const pid_t child = fork();
            if (child < 0)
            {
                Expect(false, "no fork");
                return;
            }
            if (child == 0)
            {
                g_forkedChild = true;
                close(progress[0]);
                exit((in_child == ForkedChild::EXITS || FreeAndQuery(progress[1])) ? 0 : 1);
            }
            close(progress[1]);
            const std::string end = WaitForEnd(child);
            const std::string report = ReadAvailable(progress[0]);
            close(progress[0]);
            Expect(end == "exit 0", "the child: " + end + (report.empty() ? std::string() : " after " + report));
        }

        // In the child: frees what it inherited, then queries on a connection
        // of its own, synchronously and asynchronously; writes each outcome
        // as it comes. Whether all went well.
        bool FreeAndQuery(int in_progress)
        {
            bool ok = true;
            auto report = [&](const std::string& in_text) {
                const std::string line = in_text + "; ";
                ok = (write(in_progress, line.data(), line.size()) == static_cast<ssize_t>(line.size())) && ok;
            };
            auto freed = [&](const char* in_call, SQLRETURN in_result) {
                report(std::string(in_call) + " " + std::to_string(in_result));
                ok = ok && (!m_strictFrees || in_result == SQL_SUCCESS);
            };
            freed("SQLFreeStmt(open, SQL_CLOSE)", m_api.SQLFreeStmt(m_open, SQL_CLOSE));
            freed("SQLFreeHandle(open)", m_api.SQLFreeHandle(SQL_HANDLE_STMT, m_open));
            if (m_held != SQL_NULL_HSTMT)
            {
                freed("SQLFreeHandle(held)", m_api.SQLFreeHandle(SQL_HANDLE_STMT, m_held));
            }
            freed("SQLDisconnect", m_api.SQLDisconnect(m_parent.m_connection));
            freed("SQLFreeHandle(connection)", m_api.SQLFreeHandle(SQL_HANDLE_DBC, m_parent.m_connection));
            freed("SQLFreeHandle(environment)", m_api.SQLFreeHandle(SQL_HANDLE_ENV, m_parent.m_environment));
            ApiSession<Api> own(m_api);
            const std::string opened = own.Open(m_connection);
            report("own connection: " + (opened.empty() ? std::string("open") : opened));
            if (!opened.empty())
            {
                return false;
            }
            const std::string synchronous = own.FirstValue(Sql::COUNT_REGIONS);
            report("own query: " + synchronous);
            const std::string asynchronous = own.FirstValue(Sql::COUNT_REGIONS, true);
            report("own asynchronous query: " + asynchronous);
            report("exit");
            return ok && synchronous == "8" && asynchronous == "8";
        }

        // After the child, with the holds released: the held threads finish.
        void GoOn()
        {
            if ((m_at == HeldAtFork::FIRST_TASK) || (m_at == HeldAtFork::FIRST_ANSWER))
            {
                ExpectSuccess(ApiSession<Api>::UntilDone([this] { return m_parent.Execute(m_held, Sql::COUNT_REGIONS); }), m_held, "the held call");
            }
            for (std::thread& thread : m_threads)
            {
                thread.join();
            }
            if (m_at == HeldAtFork::APPLICATION_CALLS)
            {
                ExpectSuccess(m_executed, m_held, "the held execution");
                ExpectSuccess(m_fetched, m_open, "the held fetch");
            }
            if (m_at == HeldAtFork::QUEUE_LOCK)
            {
                ExpectSuccess(m_api.SQLFetch(m_held), m_held, "the held result afterwards");
            }
            else if (m_held != SQL_NULL_HSTMT)
            {
                const std::string count = m_parent.NextValue(m_held);
                Expect(count == "8", "the held call's rows: " + count);
            }
        }

        Api& m_api;
        const std::string m_connection;
        const bool m_strictFrees;
        HeldAtFork m_at = HeldAtFork::FIRST_TASK;
        ApiSession<Api> m_parent;
        std::vector<StepHold*> m_holds;
        // The parent's open result.
        SQLHSTMT m_open = SQL_NULL_HSTMT;
        // The statement of the held call or the held result.
        SQLHSTMT m_held = SQL_NULL_HSTMT;
        std::vector<std::thread> m_threads;
        std::atomic<SQLRETURN> m_executed{ SQL_STILL_EXECUTING };
        std::atomic<SQLRETURN> m_fetched{ SQL_STILL_EXECUTING };
        std::string m_failures;
    };
}

#endif
