// The driver loaded by the process itself: a call that replaces a
// statement's text (SQLExecDirect, SQLPrepare, a catalog function), however
// it ends, leaves no earlier prepared statement behind it: a cancel or the
// query timeout while its text is converted, while it waits for the
// connection behind another statement, in its parse, or while it waits for
// the server. An asynchronous call begins as it enters: a cancel or its
// timeout while its task is built reaches it. And each such end's record
// names the wait it ended, or no wait when the call ended outside one. On
// a statement whose cursor is open, such an end leaves the cursor as it was.
#include "DirectHeldExecution.h"
#include "platform/TempDirectory.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <future>
#include <string>
#include <thread>

using namespace KolvoE2E;

namespace
{
    // Where the call ends: held at a step of its own, behind another
    // statement's execution or prepare, or waiting for a server that never
    // answers.
    enum class Point
    {
        AT_STEP,
        BEHIND_ANOTHER_STATEMENT,
        BEHIND_ANOTHER_PREPARE,
        WAITING_FOR_THE_SERVER
    };

    // A wide text about to be copied for a posted call.
    constexpr const char* COPY_TEXT = "CopyText_StatementTextTask";

    // An SQLCancel; the query timeout of one second; or the connection
    // timeout of one second passing, then an SQLCancel.
    enum class End
    {
        CANCEL,
        TIMEOUT,
        CONNECTION_TIMEOUT_THEN_CANCEL
    };

    // The driver loaded with its SQLWCHAR text in UTF-16, as under
    // unixODBC, one connection and two statements.
    struct Session
    {
        TempDirectory m_directory;
        DirectDriver m_driver;
        ApiSession<DirectDriver> m_session{ m_driver };
        SQLHSTMT m_statement = SQL_NULL_HSTMT;
        SQLHSTMT m_other = SQL_NULL_HSTMT;

        std::string Open(bool in_async)
        {
            setenv("KOLVOINI", m_directory.Write("PelloxODBC.ini", "[Driver]\nDriverManagerEncoding=UTF-16\n").c_str(), 1);
            if (!m_driver.Load())
            {
                return dlerror();
            }
            const std::string opened = m_session.Open(ConnectionText("PelloxODBC", 0));
            if (!opened.empty())
            {
                return opened;
            }
            m_statement = m_session.Statement(in_async);
            m_other = m_session.Statement();
            return (m_statement == SQL_NULL_HSTMT || m_other == SQL_NULL_HSTMT) ? "no statement: " + Records(SQL_HANDLE_DBC, m_session.m_connection)
                                                                                : std::string();
        }

        std::string Records(SQLSMALLINT in_type, SQLHANDLE in_handle) { return m_driver.Records(in_type, in_handle); }

        // The first record's SQLSTATE and native number.
        std::string StateAndNative(SQLHSTMT in_statement) { return FirstStateAndNative(m_driver, SQL_HANDLE_STMT, in_statement); }

        void SetConnectionTimeout(SQLULEN in_seconds)
        {
            EXPECT_EQ(SQL_SUCCESS,
                m_driver.SQLSetConnectAttr(m_session.m_connection, SQL_ATTR_CONNECTION_TIMEOUT, reinterpret_cast<SQLPOINTER>(in_seconds), 0))
                << Records(SQL_HANDLE_DBC, m_session.m_connection);
        }

        void SetQueryTimeout(SQLULEN in_seconds)
        {
            EXPECT_EQ(SQL_SUCCESS, m_driver.SQLSetStmtAttr(m_statement, SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(in_seconds), 0))
                << Records(SQL_HANDLE_STMT, m_statement);
        }

        // "SELECT 4242" prepared, executed, fetched and closed: the statement
        // keeps it prepared.
        std::string PrepareAndRun()
        {
            SQLCHAR text[] = "SELECT 4242";
            if (ApiSession<DirectDriver>::UntilDone([&] { return m_driver.SQLPrepare(m_statement, text, SQL_NTS); }) != SQL_SUCCESS ||
                ApiSession<DirectDriver>::UntilDone([&] { return m_driver.SQLExecute(m_statement); }) != SQL_SUCCESS)
            {
                return Records(SQL_HANDLE_STMT, m_statement);
            }
            const std::string value = m_session.NextValue(m_statement);
            m_driver.SQLFreeStmt(m_statement, SQL_CLOSE);
            return value;
        }
    };

    std::u16string Wide(const char* in_text)
    {
        return std::u16string(in_text, in_text + strlen(in_text));
    }

    SQLWCHAR* Text(std::u16string& io_text)
    {
        return reinterpret_cast<SQLWCHAR*>(&io_text[0]);
    }

    struct EndCase
    {
        const char* m_name;
        bool m_async;
        Point m_point;
        // The step it is held at (AT_STEP).
        const char* m_step;
        End m_end;
        std::function<SQLRETURN(Session&)> m_call;
        // The first record's SQLSTATE and native number.
        const char* m_record;
        // The statement's cursor comes from SQLPrepare and SQLExecute (else
        // from SQLExecDirect); open-cursor cases only.
        bool m_prepared = false;
    };

    SQLRETURN ExecDirectAnsi(Session& io_session, const char* in_sql)
    {
        return io_session.m_driver.SQLExecDirect(io_session.m_statement, reinterpret_cast<SQLCHAR*>(const_cast<char*>(in_sql)), SQL_NTS);
    }

    // The texts outlive the calls: an asynchronous one reads them as it is
    // posted, and the worker reads its own copies.
    std::u16string s_countRegions = Wide(Sql::COUNT_REGIONS);
    std::u16string s_noAnswer = Wide(Sql::NO_ANSWER);
    std::u16string s_procedure = Wide("p%");

    SQLRETURN ExecDirectWide(Session& io_session, std::u16string& io_sql)
    {
        return io_session.m_driver.SQLExecDirectW(io_session.m_statement, Text(io_sql), SQL_NTS);
    }

    SQLRETURN Tables(Session& io_session)
    {
        SQLCHAR table[] = "regions";
        return io_session.m_driver.SQLTables(io_session.m_statement, nullptr, 0, nullptr, 0, table, SQL_NTS, nullptr, 0);
    }

    SQLRETURN TablesWide(Session& io_session)
    {
        std::u16string table = Wide("regions");
        return io_session.m_driver.SQLTablesW(io_session.m_statement, nullptr, 0, nullptr, 0, Text(table), SQL_NTS, nullptr, 0);
    }

    SQLRETURN ProceduresWide(Session& io_session)
    {
        return io_session.m_driver.SQLProceduresW(io_session.m_statement, nullptr, 0, nullptr, 0, Text(s_procedure), SQL_NTS);
    }

    SQLRETURN PrepareAnsi(Session& io_session)
    {
        SQLCHAR text[] = "SELECT COUNT(*) FROM regions";
        return io_session.m_driver.SQLPrepare(io_session.m_statement, text, SQL_NTS);
    }

    SQLRETURN PrepareWide(Session& io_session)
    {
        return io_session.m_driver.SQLPrepareW(io_session.m_statement, Text(s_countRegions), SQL_NTS);
    }

    SQLRETURN ExecDirectAnsiCount(Session& io_session)
    {
        return ExecDirectAnsi(io_session, Sql::COUNT_REGIONS);
    }

    SQLRETURN ExecDirectWideCount(Session& io_session)
    {
        return ExecDirectWide(io_session, s_countRegions);
    }

    // Rows of both the tables below: ends before the statement has the call.
    const EndCase ANSI_EXEC_DIRECT_CANCELLED_IN_CONVERSION = { "ANSI SQLExecDirect cancelled in its conversion", false, Point::AT_STEP,
        Step::CONVERT_TEXT, End::CANCEL, ExecDirectAnsiCount, "HY008 1075" };
    const EndCase ANSI_EXEC_DIRECT_TIMED_OUT_IN_CONVERSION = { "ANSI SQLExecDirect timed out in its conversion", false, Point::AT_STEP,
        Step::CONVERT_TEXT, End::TIMEOUT, ExecDirectAnsiCount, "HYT00 1514" };
    const EndCase ANSI_PREPARE_CANCELLED_IN_CONVERSION = { "ANSI SQLPrepare cancelled in its conversion", false, Point::AT_STEP,
        Step::CONVERT_TEXT, End::CANCEL, PrepareAnsi, "HY008 1075" };
    const EndCase TABLES_CANCELLED_IN_CONVERSION = { "SQLTables cancelled in its conversion", false, Point::AT_STEP,
        Step::CONVERT_CATALOG_TEXTS, End::CANCEL, Tables, "HY008 1075" };
    const EndCase EXEC_DIRECT_CANCELLED_BEHIND = { "SQLExecDirectW cancelled behind another statement", false,
        Point::BEHIND_ANOTHER_STATEMENT, nullptr, End::CANCEL, ExecDirectWideCount, "HY008 1075" };
    const EndCase EXEC_DIRECT_TIMED_OUT_BEHIND = { "SQLExecDirectW timed out behind another statement", false,
        Point::BEHIND_ANOTHER_STATEMENT, nullptr, End::TIMEOUT, ExecDirectWideCount, "HYT00 1513" };
    const EndCase TABLES_TIMED_OUT_BEHIND = { "SQLTables timed out behind another statement", false, Point::BEHIND_ANOTHER_STATEMENT,
        nullptr, End::TIMEOUT, Tables, "HYT00 1513" };
    const EndCase POSTED_EXEC_DIRECT_CANCELLED_AS_COPIED = { "asynchronous SQLExecDirectW cancelled as its text is copied", true,
        Point::AT_STEP, COPY_TEXT, End::CANCEL, ExecDirectWideCount, "HY008 1075" };
    const EndCase POSTED_TABLES_CANCELLED_IN_CONVERSION = { "asynchronous SQLTables cancelled in its conversion", true, Point::AT_STEP,
        Step::CONVERT_CATALOG_TEXTS, End::CANCEL, Tables, "HY008 1075" };

    const EndCase END_CASES[] = {
        // While the text is converted, before the call waits for anything.
        ANSI_EXEC_DIRECT_CANCELLED_IN_CONVERSION,
        ANSI_EXEC_DIRECT_TIMED_OUT_IN_CONVERSION,
        ANSI_PREPARE_CANCELLED_IN_CONVERSION,
        TABLES_CANCELLED_IN_CONVERSION,
        { "SQLProceduresW cancelled in its conversion", false, Point::AT_STEP, Step::CONVERT_CATALOG_TEXTS, End::CANCEL, ProceduresWide, "HY008 1075" },
        // Behind another statement's call, which holds the connection.
        EXEC_DIRECT_CANCELLED_BEHIND,
        EXEC_DIRECT_TIMED_OUT_BEHIND,
        TABLES_TIMED_OUT_BEHIND,
        // In the parse, before anything is handed to a host.
        { "SQLExecDirectW cancelled in its parse", false, Point::AT_STEP, Step::PARSE_STATEMENT, End::CANCEL,
            ExecDirectWideCount, "HY008 1075" },
        { "SQLExecDirectW timed out in its parse", false, Point::AT_STEP, Step::PARSE_STATEMENT, End::TIMEOUT,
            ExecDirectWideCount, "HYT00 1514" },
        { "ANSI SQLPrepare timed out in its conversion, before its send", false, Point::AT_STEP, Step::CONVERT_TEXT, End::TIMEOUT,
            PrepareAnsi, "HYT00 1514" },
        // While the server does not answer.
        { "SQLExecDirectW timed out waiting for the server", false, Point::WAITING_FOR_THE_SERVER, nullptr, End::TIMEOUT,
            [](Session& s) { return ExecDirectWide(s, s_noAnswer); }, "HYT00 101013" },
        // Posted: the call begins before its task is built.
        POSTED_EXEC_DIRECT_CANCELLED_AS_COPIED,
        { "asynchronous SQLExecDirectW timed out as its text is copied", true, Point::AT_STEP, COPY_TEXT, End::TIMEOUT,
            ExecDirectWideCount, "HYT00 1514" },
        POSTED_TABLES_CANCELLED_IN_CONVERSION,
        { "asynchronous SQLProceduresW cancelled in its conversion", true, Point::AT_STEP, Step::CONVERT_CATALOG_TEXTS, End::CANCEL, ProceduresWide,
            "HY008 1075" },
    };

    // A call held inside its frame, before it begins.
    constexpr const char* EXEC_DIRECT_BEGINS = "SetCancelable_SQLExecDirect";

    SQLRETURN ExecuteAgain(Session& io_session)
    {
        return io_session.m_driver.SQLExecute(io_session.m_statement);
    }

    // On a statement whose cursor is open: each call would answer 24000, and
    // each ends before the statement's state has it.
    const EndCase OPEN_CURSOR_CASES[] = {
        ANSI_EXEC_DIRECT_CANCELLED_IN_CONVERSION,
        ANSI_EXEC_DIRECT_TIMED_OUT_IN_CONVERSION,
        ANSI_PREPARE_CANCELLED_IN_CONVERSION,
        TABLES_CANCELLED_IN_CONVERSION,
        { "SQLExecDirectW cancelled as it enters its statement", false, Point::AT_STEP, EXEC_DIRECT_BEGINS, End::CANCEL,
            ExecDirectWideCount, "HY008 1075" },
        EXEC_DIRECT_CANCELLED_BEHIND,
        EXEC_DIRECT_TIMED_OUT_BEHIND,
        TABLES_TIMED_OUT_BEHIND,
        { "SQLExecute cancelled behind another statement", false, Point::BEHIND_ANOTHER_STATEMENT, nullptr, End::CANCEL, ExecuteAgain,
            "HY008 1075", true },
        POSTED_EXEC_DIRECT_CANCELLED_AS_COPIED,
        POSTED_TABLES_CANCELLED_IN_CONVERSION,
    };

    // Ends the call: an SQLCancel, or its one second passing.
    void EndTheCall(Session& io_session, End in_end)
    {
        if (in_end == End::CANCEL)
        {
            EXPECT_EQ(SQL_SUCCESS, io_session.m_driver.SQLCancel(io_session.m_statement)) << io_session.Records(SQL_HANDLE_STMT, io_session.m_statement);
        }
        else
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(1100));
        }
    }

    // Behind another statement's prepare or execution: each call waits for
    // the connection, and only its query timeout or its cancel ends that
    // wait. The connection timeout is for waits for the server.
    const EndCase BEHIND_CASES[] = {
        { "ANSI SQLPrepare cancelled behind a prepare", false, Point::BEHIND_ANOTHER_PREPARE, nullptr, End::CANCEL, PrepareAnsi, "HY008 1075" },
        { "SQLPrepareW cancelled behind a prepare", false, Point::BEHIND_ANOTHER_PREPARE, nullptr, End::CANCEL, PrepareWide, "HY008 1075" },
        { "ANSI SQLExecDirect cancelled behind a prepare", false, Point::BEHIND_ANOTHER_PREPARE, nullptr, End::CANCEL,
            ExecDirectAnsiCount, "HY008 1075" },
        { "SQLExecDirectW cancelled behind a prepare", false, Point::BEHIND_ANOTHER_PREPARE, nullptr, End::CANCEL,
            ExecDirectWideCount, "HY008 1075" },
        { "SQLTables cancelled behind a prepare", false, Point::BEHIND_ANOTHER_PREPARE, nullptr, End::CANCEL, Tables, "HY008 1075" },
        { "SQLExecute cancelled behind a prepare", false, Point::BEHIND_ANOTHER_PREPARE, nullptr, End::CANCEL, ExecuteAgain, "HY008 1075" },
        { "SQLPrepareW cancelled behind an execution", false, Point::BEHIND_ANOTHER_STATEMENT, nullptr, End::CANCEL, PrepareWide, "HY008 1075" },
        { "asynchronous SQLPrepareW cancelled behind a prepare", true, Point::BEHIND_ANOTHER_PREPARE, nullptr, End::CANCEL, PrepareWide, "HY008 1075" },
        { "SQLPrepareW timed out behind a prepare", false, Point::BEHIND_ANOTHER_PREPARE, nullptr, End::TIMEOUT, PrepareWide, "HYT00 1513" },
        { "ANSI SQLExecDirect timed out behind a prepare", false, Point::BEHIND_ANOTHER_PREPARE, nullptr, End::TIMEOUT,
            ExecDirectAnsiCount, "HYT00 1513" },
        { "ANSI SQLPrepare timed out behind an execution", false, Point::BEHIND_ANOTHER_STATEMENT, nullptr, End::TIMEOUT, PrepareAnsi, "HYT00 1513" },
        { "SQLExecDirectW past the connection timeout behind a prepare", false, Point::BEHIND_ANOTHER_PREPARE, nullptr,
            End::CONNECTION_TIMEOUT_THEN_CANCEL, ExecDirectWideCount, "HY008 1075" },
        { "SQLPrepareW past the connection timeout behind an execution", false, Point::BEHIND_ANOTHER_STATEMENT, nullptr,
            End::CONNECTION_TIMEOUT_THEN_CANCEL, PrepareWide, "HY008 1075" },
    };

    // The call held at its step on a thread of its own, ended there, and let
    // go: its answer, polled until done.
    SQLRETURN EndHeldAtStep(Session& io_session, const EndCase& in_case)
    {
        StepHold held(in_case.m_step);
        std::future<SQLRETURN> called = RunJoined(held, [&] { return in_case.m_call(io_session); });
        if (!held.WaitUntilHeld())
        {
            ADD_FAILURE() << "the call was not held";
        }
        EndTheCall(io_session, in_case.m_end);
        held.Release();
        const SQLRETURN first = called.get();
        if (in_case.m_async)
        {
            EXPECT_EQ(SQL_STILL_EXECUTING, first);
        }
        // Polled while the hold is open: the worker reports on it.
        return (first != SQL_STILL_EXECUTING) ? first : ApiSession<DirectDriver>::UntilDone([&] { return in_case.m_call(io_session); });
    }

    // Another statement's execution or prepare holds the connection (held
    // about to be sent) while the call waits behind it and is ended there.
    SQLRETURN EndBehindAnotherStatement(Session& io_session, const EndCase& in_case)
    {
        const bool prepares = (in_case.m_point == Point::BEHIND_ANOTHER_PREPARE);
        if (in_case.m_end == End::CONNECTION_TIMEOUT_THEN_CANCEL)
        {
            io_session.SetConnectionTimeout(1);
            // The other statement's own wait, held past that second, has its
            // query timeout instead.
            EXPECT_EQ(SQL_SUCCESS,
                io_session.m_driver.SQLSetStmtAttr(io_session.m_other, SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(600), 0));
        }
        StepHold holding(Step::WAIT_FOR_FIRST_ANSWER);
        std::future<SQLRETURN> other = RunJoined(holding, [&] {
            SQLCHAR text[] = "SELECT COUNT(*) FROM regions";
            return prepares ? io_session.m_driver.SQLPrepare(io_session.m_other, text, SQL_NTS)
                            : io_session.m_session.Execute(io_session.m_other, Sql::COUNT_REGIONS);
        });
        if (!holding.WaitUntilHeld())
        {
            ADD_FAILURE() << "the other statement was not held";
        }
        SQLRETURN result = SQL_ERROR;
        if (in_case.m_end == End::TIMEOUT)
        {
            result = in_case.m_call(io_session);
        }
        else
        {
            StepHold waiting(Step::WAIT_FOR_CONNECTION);
            std::future<SQLRETURN> called = RunJoined(waiting, [&] { return in_case.m_call(io_session); });
            if (!waiting.WaitUntilHeld())
            {
                ADD_FAILURE() << "the call did not wait for the connection";
            }
            if (in_case.m_end == End::CONNECTION_TIMEOUT_THEN_CANCEL)
            {
                // The call waits on past the connection's second.
                waiting.Release();
                EndTheCall(io_session, End::TIMEOUT);
                EndTheCall(io_session, End::CANCEL);
            }
            else
            {
                EndTheCall(io_session, in_case.m_end);
                waiting.Release();
            }
            result = called.get();
            if (result == SQL_STILL_EXECUTING)
            {
                // Polled while the hold is open: the worker reports on it.
                result = ApiSession<DirectDriver>::UntilDone([&] { return in_case.m_call(io_session); });
            }
        }
        holding.Release();
        EXPECT_EQ(SQL_SUCCESS, other.get()) << io_session.Records(SQL_HANDLE_STMT, io_session.m_other);
        if (prepares)
        {
            EXPECT_EQ(SQL_SUCCESS, io_session.m_driver.SQLExecute(io_session.m_other)) << io_session.Records(SQL_HANDLE_STMT, io_session.m_other);
        }
        EXPECT_EQ("8", io_session.m_session.NextValue(io_session.m_other));
        if (in_case.m_end == End::CONNECTION_TIMEOUT_THEN_CANCEL)
        {
            io_session.SetConnectionTimeout(0);
        }
        // Its result's reader reports on the hold: it goes first.
        io_session.m_driver.SQLFreeStmt(io_session.m_other, SQL_CLOSE);
        return result;
    }

    // Held at its step, behind another statement's call, or waiting for the
    // server: the call's answer.
    SQLRETURN EndCall(Session& io_session, const EndCase& in_case)
    {
        if (in_case.m_point == Point::WAITING_FOR_THE_SERVER)
        {
            return ApiSession<DirectDriver>::UntilDone([&] { return in_case.m_call(io_session); });
        }
        if (in_case.m_point == Point::BEHIND_ANOTHER_STATEMENT || in_case.m_point == Point::BEHIND_ANOTHER_PREPARE)
        {
            return EndBehindAnotherStatement(io_session, in_case);
        }
        return EndHeldAtStep(io_session, in_case);
    }

    // The call ended as its case says (its query timeout of one second
    // set for it): SQL_ERROR with the case's record.
    void EndWithItsRecord(Session& io_session, const EndCase& in_case)
    {
        if (in_case.m_end == End::TIMEOUT)
        {
            io_session.SetQueryTimeout(1);
        }
        EXPECT_EQ(SQL_ERROR, EndCall(io_session, in_case));
        EXPECT_EQ(in_case.m_record, io_session.StateAndNative(io_session.m_statement))
            << io_session.Records(SQL_HANDLE_STMT, io_session.m_statement);
        io_session.SetQueryTimeout(0);
    }

    // The statement runs a statement again.
    void RunsAgain(Session& io_session)
    {
        EXPECT_EQ(SQL_SUCCESS,
            ApiSession<DirectDriver>::UntilDone([&] { return io_session.m_session.Execute(io_session.m_statement, Sql::COUNT_REGIONS); }))
            << io_session.Records(SQL_HANDLE_STMT, io_session.m_statement);
        EXPECT_EQ("8", io_session.m_session.NextValue(io_session.m_statement));
    }
}

// Each call ends with its record, and the statement, prepared before with
// "SELECT 4242", then holds nothing to execute: SQLExecute answers HY010.
TEST(DirectCallEnds, ACallThatReplacesTheTextLeavesNothingPreparedHoweverItEnds)
{
    for (const EndCase& c : END_CASES)
    {
        SCOPED_TRACE(c.m_name);
        Session session;
        ASSERT_EQ("", session.Open(c.m_async));
        ASSERT_EQ("4242", session.PrepareAndRun());
        EndWithItsRecord(session, c);
        EXPECT_EQ(SQL_ERROR, ApiSession<DirectDriver>::UntilDone([&] { return session.m_driver.SQLExecute(session.m_statement); }));
        EXPECT_EQ("HY010", session.StateAndNative(session.m_statement).substr(0, 5)) << session.Records(SQL_HANDLE_STMT, session.m_statement);
        // The statement runs again.
        RunsAgain(session);
        session.m_session.Close();
    }
}

// The cursor's remaining rows are still there after each such end. A limit
// changed nothing: the cursor still refuses a new statement. A cancel, which
// the managers take for a close of the cursor, lets the next execution
// close it, as any cancel on an open cursor does.
TEST(DirectCallEnds, ACallEndedBeforeItsStateHadItLeavesTheOpenCursor)
{
    SQLCHAR cursor[] = "SELECT region_id FROM regions ORDER BY region_id";
    std::u16string seven = Wide("SELECT 7");
    for (const EndCase& c : OPEN_CURSOR_CASES)
    {
        SCOPED_TRACE(c.m_name);
        Session session;
        ASSERT_EQ("", session.Open(c.m_async));
        const SQLHSTMT statement = session.m_statement;
        DirectDriver& driver = session.m_driver;
        const SQLRETURN opened = c.m_prepared ? ApiSession<DirectDriver>::UntilDone([&] {
            const SQLRETURN prepared = driver.SQLPrepare(statement, cursor, SQL_NTS);
            return (prepared == SQL_SUCCESS) ? driver.SQLExecute(statement) : prepared;
        })
                                              : ApiSession<DirectDriver>::UntilDone([&] { return driver.SQLExecDirect(statement, cursor, SQL_NTS); });
        ASSERT_EQ(SQL_SUCCESS, opened) << session.Records(SQL_HANDLE_STMT, statement);
        ASSERT_EQ("1", session.m_session.NextValue(statement));
        EndWithItsRecord(session, c);
        EXPECT_EQ("2", session.m_session.NextValue(statement));
        const SQLRETURN next = ApiSession<DirectDriver>::UntilDone([&] { return driver.SQLExecDirectW(statement, Text(seven), SQL_NTS); });
        if (c.m_end == End::CANCEL)
        {
            EXPECT_EQ(SQL_SUCCESS, next) << session.Records(SQL_HANDLE_STMT, statement);
            EXPECT_EQ("7", session.m_session.NextValue(statement));
        }
        else
        {
            EXPECT_EQ(SQL_ERROR, next);
            EXPECT_EQ("24000", session.StateAndNative(statement).substr(0, 5)) << session.Records(SQL_HANDLE_STMT, statement);
            EXPECT_EQ("3", session.m_session.NextValue(statement));
        }
        driver.SQLFreeStmt(statement, SQL_CLOSE);
        session.m_session.Close();
    }
}

// A call that waits behind another statement's call on its connection,
// whichever call that is, waits for the connection: its record names that
// wait (nothing of it was sent), and the statement runs afterwards.
TEST(DirectCallEnds, ACallBehindAnotherStatementsCallWaitsForTheConnection)
{
    for (const EndCase& c : BEHIND_CASES)
    {
        SCOPED_TRACE(c.m_name);
        Session session;
        ASSERT_EQ("", session.Open(c.m_async));
        ASSERT_EQ("4242", session.PrepareAndRun());
        EndWithItsRecord(session, c);
        RunsAgain(session);
        session.m_session.Close();
    }
}

// A call that an open cursor refuses (24000), held as it is about to post
// its refusal while a cancel reaches it: the call answers its 24000, and the cancel
// reaches no wait of the cursor's result: its rows still fetch. The next
// execution closes the cursor, as after any cancel on it.
TEST(DirectCallEnds, ACancelOfACallRefusedOnAnOpenCursorLeavesTheCursorsRows)
{
    struct RefusedCase
    {
        const char* m_name;
        std::function<SQLRETURN(Session&)> m_call;
        bool m_prepared;
    };
    const RefusedCase cases[] = {
        { "SQLPrepareW", PrepareWide, false },
        { "SQLExecDirectW", ExecDirectWideCount, false },
        { "SQLExecute", ExecuteAgain, true },
        { "SQLTablesW", TablesWide, false },
    };
    SQLCHAR cursor[] = "SELECT region_id FROM regions ORDER BY region_id";
    std::u16string seven = Wide("SELECT 7");
    for (const RefusedCase& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        Session session;
        ASSERT_EQ("", session.Open(false));
        const SQLHSTMT statement = session.m_statement;
        DirectDriver& driver = session.m_driver;
        const SQLRETURN opened = c.m_prepared ? ((driver.SQLPrepare(statement, cursor, SQL_NTS) == SQL_SUCCESS) ? driver.SQLExecute(statement) : SQL_ERROR)
                                              : driver.SQLExecDirect(statement, cursor, SQL_NTS);
        ASSERT_EQ(SQL_SUCCESS, opened) << session.Records(SQL_HANDLE_STMT, statement);
        ASSERT_EQ("1", session.m_session.NextValue(statement));
        {
            StepHold refusing(Step::POST_STATEMENT_FAILURE);
            std::future<SQLRETURN> called = RunJoined(refusing, [&] { return c.m_call(session); });
            ASSERT_TRUE(refusing.WaitUntilHeld());
            EXPECT_EQ(SQL_SUCCESS, driver.SQLCancel(statement)) << session.Records(SQL_HANDLE_STMT, statement);
            refusing.Release();
            EXPECT_EQ(SQL_ERROR, called.get());
        }
        EXPECT_EQ("24000 1400", session.StateAndNative(statement)) << session.Records(SQL_HANDLE_STMT, statement);
        EXPECT_EQ("2", session.m_session.NextValue(statement));
        EXPECT_EQ(SQL_SUCCESS, driver.SQLExecDirectW(statement, Text(seven), SQL_NTS)) << session.Records(SQL_HANDLE_STMT, statement);
        EXPECT_EQ("7", session.m_session.NextValue(statement));
        driver.SQLFreeStmt(statement, SQL_CLOSE);
        session.m_session.Close();
    }
}

// After a cancel between calls, an execution on the open cursor closes the
// cursor and only then begins its work. A cancel that reaches it there (held
// between the two) ends it with HY008 as its failure on the closed cursor
// would: a call that replaces the text leaves nothing prepared, SQLExecute
// leaves its statement prepared.
TEST(DirectCallEnds, AnExecutionCancelledAsItsWorkBeginsOnTheCursorItClosedEndsAsItsFailure)
{
    // The cursor closed, the call about to begin its work.
    constexpr const char* WORK_BEGINS = "BeginWork_AfterInterruptedFetch";
    struct BeginCase
    {
        const char* m_name;
        std::function<SQLRETURN(Session&)> m_call;
        // SQLExecute then runs the statement prepared before; else it
        // answers HY010.
        bool m_stillPrepared;
    };
    const BeginCase cases[] = {
        { "SQLExecDirectW", ExecDirectWideCount, false },
        { "SQLExecute", ExecuteAgain, true },
    };
    SQLCHAR cursor[] = "SELECT region_id FROM regions ORDER BY region_id";
    for (const BeginCase& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        Session session;
        ASSERT_EQ("", session.Open(false));
        const SQLHSTMT statement = session.m_statement;
        DirectDriver& driver = session.m_driver;
        ASSERT_EQ(SQL_SUCCESS, driver.SQLPrepare(statement, cursor, SQL_NTS)) << session.Records(SQL_HANDLE_STMT, statement);
        ASSERT_EQ(SQL_SUCCESS, driver.SQLExecute(statement)) << session.Records(SQL_HANDLE_STMT, statement);
        ASSERT_EQ("1", session.m_session.NextValue(statement));
        EXPECT_EQ(SQL_SUCCESS, driver.SQLCancel(statement)) << session.Records(SQL_HANDLE_STMT, statement);
        {
            StepHold beginning(WORK_BEGINS);
            std::future<SQLRETURN> called = RunJoined(beginning, [&] { return c.m_call(session); });
            ASSERT_TRUE(beginning.WaitUntilHeld());
            EXPECT_EQ(SQL_SUCCESS, driver.SQLCancel(statement)) << session.Records(SQL_HANDLE_STMT, statement);
            beginning.Release();
            EXPECT_EQ(SQL_ERROR, called.get());
        }
        EXPECT_EQ("HY008 1075", session.StateAndNative(statement)) << session.Records(SQL_HANDLE_STMT, statement);
        EXPECT_EQ(SQL_ERROR, driver.SQLFetch(statement));
        EXPECT_EQ("HY010", session.StateAndNative(statement).substr(0, 5)) << session.Records(SQL_HANDLE_STMT, statement);
        const SQLRETURN executed = driver.SQLExecute(statement);
        if (c.m_stillPrepared)
        {
            EXPECT_EQ(SQL_SUCCESS, executed) << session.Records(SQL_HANDLE_STMT, statement);
            EXPECT_EQ("1", session.m_session.NextValue(statement));
        }
        else
        {
            EXPECT_EQ(SQL_ERROR, executed);
            EXPECT_EQ("HY010", session.StateAndNative(statement).substr(0, 5)) << session.Records(SQL_HANDLE_STMT, statement);
        }
        driver.SQLFreeStmt(statement, SQL_CLOSE);
        session.m_session.Close();
    }
}
