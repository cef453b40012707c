// The driver loaded by the process itself, without a driver manager: a
// cancel that comes while another thread's execution is leaving the
// statement (its work done, the connection not yet let go): the execution
// answers as it would, with its own records; one that comes as the
// execution hands its result over ends it; a cancel after a second call on
// a statement (which iODBC refuses itself) gave up waiting for the
// connection beside the statement's fetch still reaches that fetch. A
// cancel is used once, also one that meets a call at its entry; one that
// lands in a describe ends nothing else, one inside a fetch ends that fetch
// whatever it got, and any fetch a cancel ends ends its cursor, its record
// naming the wait for the server only when the cancel ended one (as a
// fetch's query timeout names it); an ODBC 2
// cancel that closes the cursor as a fetch or an execution enters says so;
// and an execution answers from its own records only.
#include "CancelledFetchCases.h"
#include "DirectHeldExecution.h"
#include "OpenCursorCancelCases.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <future>
#include <string>
#include <utility>

using namespace KolvoE2E;

namespace
{
    // The call, on another thread joined to the hold, once it is held at the
    // hold's step; the future gives its answer.
    template <typename Call>
    std::future<SQLRETURN> HeldCall(DirectHeldExecution& io_held, Call in_call)
    {
        std::future<SQLRETURN> called = std::async(std::launch::async, [&io_held, in_call] {
            io_held.m_hold.Join();
            const SQLRETURN result = in_call();
            io_held.m_hold.Leave();
            return result;
        });
        if (!io_held.m_hold.WaitUntilHeld())
        {
            ADD_FAILURE() << "the call was not held";
        }
        return called;
    }

    // The call held at the hold's step; an SQLCancel on a third thread is
    // held once it has chosen its call; then both go on. The cancel's answer
    // and the call's.
    template <typename Call>
    std::pair<SQLRETURN, SQLRETURN> CancelHeldCall(DirectHeldExecution& io_held, SQLHSTMT in_statement, Call in_call)
    {
        std::future<SQLRETURN> called = HeldCall(io_held, in_call);
        StepHold cancelHold(Step::TELL_STATE);
        std::future<SQLRETURN> cancelled = std::async(std::launch::async, [&] {
            cancelHold.Join();
            const SQLRETURN result = io_held.m_driver.SQLCancel(in_statement);
            cancelHold.Leave();
            return result;
        });
        if (!cancelHold.WaitUntilHeld())
        {
            ADD_FAILURE() << "the cancel was not held";
        }
        io_held.m_hold.Release();
        cancelHold.Release();
        const SQLRETURN cancel = cancelled.get();
        return { cancel, called.get() };
    }

    // The call held at the hold's step; SQLCancel runs whole meanwhile (it
    // answers SQL_SUCCESS); then the call goes on. The call's answer.
    template <typename Call>
    SQLRETURN CancelWholeBesideHeldCall(DirectHeldExecution& io_held, SQLHSTMT in_statement, Call in_call)
    {
        std::future<SQLRETURN> called = HeldCall(io_held, in_call);
        EXPECT_EQ(SQL_SUCCESS, io_held.m_driver.SQLCancel(in_statement)) << io_held.Records(SQL_HANDLE_STMT, in_statement);
        io_held.m_hold.Release();
        return called.get();
    }

    // Each case on an execution of its own held at the case's step: the
    // fetch's record (CancelledFetchRecord), then in_then on the statement.
    template <size_t N, typename Then>
    void ForEachEndedFetch(const CancelledFetchCase (&in_cases)[N], Then in_then)
    {
        for (const CancelledFetchCase& c : in_cases)
        {
            SCOPED_TRACE(c.m_name);
            DirectHeldExecution held(c.m_step);
            ASSERT_EQ("", held.Open());
            EXPECT_EQ(std::string("-1 ") + c.m_record, CancelledFetchRecord(held.m_driver, held.m_hold, held.m_statement, c));
            in_then(held, c);
            held.m_session.Close();
        }
    }

    std::string FirstState(DirectHeldExecution& io_held, SQLHSTMT in_statement)
    {
        return io_held.Records(SQL_HANDLE_STMT, in_statement).substr(0, 5);
    }

    // A fetch a cancel ended: the cursor is on no row and has none left
    // (SQLGetData and the next fetch answer 24000) until it is closed; then
    // the statement runs again (in rowsets of one row).
    void ExpectCursorEndedByTheCancel(DirectHeldExecution& io_held, SQLHSTMT in_statement, const std::function<SQLRETURN()>& in_fetch)
    {
        DirectDriver& driver = io_held.m_driver;
        SQLCHAR value[64] = {};
        EXPECT_EQ(SQL_ERROR, ApiSession<DirectDriver>::UntilDone([&] {
            return driver.SQLGetData(in_statement, 1, SQL_C_CHAR, value, sizeof(value), nullptr);
        }));
        EXPECT_EQ("24000", FirstState(io_held, in_statement)) << io_held.Records(SQL_HANDLE_STMT, in_statement);
        EXPECT_EQ(SQL_ERROR, ApiSession<DirectDriver>::UntilDone(in_fetch));
        EXPECT_EQ("24000", FirstState(io_held, in_statement)) << io_held.Records(SQL_HANDLE_STMT, in_statement);
        EXPECT_EQ(SQL_SUCCESS, driver.SQLFreeStmt(in_statement, SQL_CLOSE)) << io_held.Records(SQL_HANDLE_STMT, in_statement);
        EXPECT_EQ(SQL_SUCCESS, driver.SQLSetStmtAttr(in_statement, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(1), 0));
        EXPECT_EQ(SQL_SUCCESS, ApiSession<DirectDriver>::UntilDone([&] { return io_held.m_session.Execute(in_statement, Sql::COUNT_REGIONS); }))
            << io_held.Records(SQL_HANDLE_STMT, in_statement);
        EXPECT_EQ("8", io_held.m_session.NextValue(in_statement));
    }
}

// A cancel that reaches a statement with a cursor lets the next execution
// close that cursor, whenever it comes: between calls, or as the execution
// ends. A driver manager may take any cancel for a close of the cursor and
// then answer the application's own close itself, so the driver must not
// keep the cursor open against the next execution.
TEST(DirectCancel, ACancelOfAStatementWithACursorLetsTheNextExecutionCloseIt)
{
    for (const bool asTheExecutionEnds : { false, true })
    {
        SCOPED_TRACE(asTheExecutionEnds ? "as the execution ends" : "between calls");
        DirectHeldExecution held(Step::EXECUTION_LEAVES_CONNECTION, asTheExecutionEnds);
        ASSERT_EQ("", held.Open());
        const SQLHSTMT statement = held.m_statement;
        held.Start(Sql::COUNT_REGIONS);
        if (asTheExecutionEnds)
        {
            ASSERT_TRUE(held.m_hold.WaitUntilHeld());
            EXPECT_EQ(SQL_SUCCESS, held.m_driver.SQLCancel(statement)) << held.Records(SQL_HANDLE_STMT, statement);
            held.m_hold.Release();
            EXPECT_EQ(SQL_SUCCESS, held.Result()) << held.Records(SQL_HANDLE_STMT, statement);
        }
        else
        {
            EXPECT_EQ(SQL_SUCCESS, held.Result()) << held.Records(SQL_HANDLE_STMT, statement);
            EXPECT_EQ(SQL_SUCCESS, held.m_driver.SQLCancel(statement)) << held.Records(SQL_HANDLE_STMT, statement);
        }
        EXPECT_EQ(SQL_SUCCESS, held.m_session.Execute(statement, Sql::COUNT_REGIONS)) << held.Records(SQL_HANDLE_STMT, statement);
        EXPECT_EQ("8", held.m_session.NextValue(statement));
        held.m_session.Close();
    }
}

// An execution that fails, cancelled as it ends: it answers SQL_ERROR with
// the server's record, which the cancel leaves to it.
TEST(DirectCancel, ACancelAsAFailingExecutionEndsLeavesItsRecords)
{
    DirectHeldExecution held(Step::EXECUTION_LEAVES_CONNECTION);
    ASSERT_EQ("", held.Open());
    const SQLHSTMT statement = held.m_statement;
    held.Start("SELECT * FROM no_such_table");
    ASSERT_TRUE(held.m_hold.WaitUntilHeld());
    EXPECT_EQ(SQL_SUCCESS, held.m_driver.SQLCancel(statement));
    held.m_hold.Release();
    EXPECT_EQ(SQL_ERROR, held.Result());
    const std::string records = held.Records(SQL_HANDLE_STMT, statement);
    EXPECT_NE(std::string::npos, records.find("no such table: no_such_table")) << records;
    EXPECT_EQ(SQL_SUCCESS, held.m_session.Execute(statement, Sql::COUNT_REGIONS)) << held.Records(SQL_HANDLE_STMT, statement);
    EXPECT_EQ("8", held.m_session.NextValue(statement));
    held.m_session.Close();
}

// A cancel as the execution hands its result over, once its work is done:
// the execution ends with HY008 (the data store may have cut the result),
// never with success over a result whose first fetch fails. The cancel is
// held once it has chosen the execution, so that the execution ends its
// work while the cancel reaches the data store (and the result's reader,
// which reports on the execution's hold, goes on meanwhile). The statement
// then runs again.
TEST(DirectCancel, ACancelAsAnExecutionHandsItsResultOverEndsIt)
{
    DirectHeldExecution held(Step::HAND_OVER_RESULT);
    ASSERT_EQ("", held.Open());
    const SQLHSTMT statement = held.m_statement;
    const auto answers = CancelHeldCall(held, statement, [&] { return held.m_session.Execute(statement, Sql::FIVE_BATCHES); });
    EXPECT_EQ(SQL_SUCCESS, answers.first);
    EXPECT_EQ(SQL_ERROR, answers.second);
    EXPECT_EQ("HY008", held.Records(SQL_HANDLE_STMT, statement).substr(0, 5)) << held.Records(SQL_HANDLE_STMT, statement);
    EXPECT_EQ(SQL_SUCCESS, held.m_session.Execute(statement, Sql::COUNT_REGIONS)) << held.Records(SQL_HANDLE_STMT, statement);
    EXPECT_EQ("8", held.m_session.NextValue(statement));
    held.m_session.Close();
}

// A statement's fetch runs on one thread, held inside SQLFetch as it is
// about to wait for rows. A second statement's execution holds the
// connection. On a third thread an execution of the first statement waits
// for the connection and gives up at its query timeout. The fetch is still
// the statement's call: SQLCancel ends it with HY008, under ODBC 2 too,
// where a cancel that reached no call would close the cursor under it, and
// the execution that gave up left the fetch's records alone.
TEST(DirectCancel, ACallThatGaveUpWaitingLeavesTheFetchInsideToTheCancel)
{
    const struct
    {
        SQLULEN m_version;
        const char* m_cancelled;
    } versions[] = { { SQL_OV_ODBC3, ": HY008 " }, { SQL_OV_ODBC2, ": S1008 " } };
    for (const auto& v : versions)
    {
        const SQLULEN version = v.m_version;
        SCOPED_TRACE(version == SQL_OV_ODBC3 ? "ODBC 3" : "ODBC 2");
        DirectHeldExecution connectionHolder(Step::WAIT_FOR_FIRST_ANSWER);
        ASSERT_EQ("", connectionHolder.Open(version));
        DirectDriver& driver = connectionHolder.m_driver;
        ApiSession<DirectDriver>& session = connectionHolder.m_session;
        const SQLHSTMT statement = session.Statement();
        ASSERT_TRUE(statement != SQL_NULL_HSTMT);
        // The execution has no limit to be answered within; the calls after
        // it have their second.
        ASSERT_EQ(SQL_SUCCESS, session.Execute(statement, Sql::FIVE_BATCHES)) << driver.Records(SQL_HANDLE_STMT, statement);
        ASSERT_EQ(SQL_SUCCESS, driver.SQLSetStmtAttr(statement, SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(1), 0));

        StepHold fetchHold(Step::WAIT_FOR_MESSAGE);
        std::future<std::string> fetched = std::async(std::launch::async, [&] {
            fetchHold.Join();
            int rows = 0;
            SQLRETURN result = SQL_SUCCESS;
            while ((result = driver.SQLFetch(statement)) == SQL_SUCCESS)
            {
                ++rows;
            }
            fetchHold.Leave();
            return std::to_string(result) + " after " + std::to_string(rows) + " rows: " + driver.Records(SQL_HANDLE_STMT, statement);
        });
        ASSERT_TRUE(fetchHold.WaitUntilHeld());
        connectionHolder.Start(Sql::COUNT_REGIONS);
        ASSERT_TRUE(connectionHolder.m_hold.WaitUntilHeld());

        EXPECT_EQ(SQL_ERROR, session.Execute(statement, Sql::COUNT_REGIONS));
        EXPECT_EQ(SQL_SUCCESS, driver.SQLCancel(statement)) << driver.Records(SQL_HANDLE_STMT, statement);
        fetchHold.Release();
        const std::string outcome = fetched.get();
        EXPECT_EQ(0u, outcome.find("-1 after ")) << outcome;
        EXPECT_NE(std::string::npos, outcome.find(v.m_cancelled)) << outcome;
        EXPECT_EQ(std::string::npos, outcome.find("T00")) << outcome;

        connectionHolder.m_hold.Release();
        EXPECT_EQ(SQL_SUCCESS, connectionHolder.Result()) << driver.Records(SQL_HANDLE_STMT, connectionHolder.m_statement);
        EXPECT_EQ("8", session.NextValue(connectionHolder.m_statement));
        EXPECT_EQ(SQL_SUCCESS, driver.SQLFreeStmt(statement, SQL_CLOSE)) << driver.Records(SQL_HANDLE_STMT, statement);
        EXPECT_EQ(SQL_SUCCESS, driver.SQLSetStmtAttr(statement, SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(0), 0));
        EXPECT_EQ(SQL_SUCCESS, session.Execute(statement, Sql::COUNT_REGIONS)) << driver.Records(SQL_HANDLE_STMT, statement);
        EXPECT_EQ("8", session.NextValue(statement));
        session.Close();
    }
}

namespace
{
    const struct
    {
        SQLULEN m_version;
        const char* m_name;
        const char* m_cancelled;
    } VERSIONS[] = { { SQL_OV_ODBC3, "ODBC 3", "HY008" }, { SQL_OV_ODBC2, "ODBC 2", "S1008" } };
}

// A cancel is used once. A call cancelled at work, held as it is about to
// send its statement (asynchronous and polled on one thread, or on
// another thread) ends with HY008; a second SQLCancel, which reaches no call, must not leave
// the data store's cancel behind for the statement's next executions.
TEST(DirectCancel, ASecondCancelAfterACancelledCallLeavesTheStatementUsable)
{
    for (const auto& v : VERSIONS)
    {
        for (const bool async : { true, false })
        {
            SCOPED_TRACE(std::string(v.m_name) + (async ? ", asynchronous" : ", on another thread"));
            DirectHeldExecution held(Step::WAIT_FOR_FIRST_ANSWER);
            ASSERT_EQ("", held.Open(v.m_version));
            DirectDriver& driver = held.m_driver;
            ApiSession<DirectDriver>& session = held.m_session;
            const SQLHSTMT statement = held.m_statement;
            if (async)
            {
                ASSERT_EQ(SQL_SUCCESS,
                    driver.SQLSetStmtAttr(statement, SQL_ATTR_ASYNC_ENABLE, reinterpret_cast<SQLPOINTER>(SQL_ASYNC_ENABLE_ON), 0));
                // The worker reports on the hold of the thread that posted.
                held.m_hold.Join();
                ASSERT_EQ(SQL_STILL_EXECUTING, session.Execute(statement, Sql::NO_ANSWER)) << held.Records(SQL_HANDLE_STMT, statement);
                held.m_hold.Leave();
                ASSERT_TRUE(held.m_hold.WaitUntilHeld());
                EXPECT_EQ(SQL_SUCCESS, driver.SQLCancel(statement)) << held.Records(SQL_HANDLE_STMT, statement);
                held.m_hold.Release();
                EXPECT_EQ(SQL_ERROR, session.UntilDone([&] { return session.Execute(statement, Sql::NO_ANSWER); }));
            }
            else
            {
                held.Start(Sql::NO_ANSWER);
                ASSERT_TRUE(held.m_hold.WaitUntilHeld());
                EXPECT_EQ(SQL_SUCCESS, driver.SQLCancel(statement)) << held.Records(SQL_HANDLE_STMT, statement);
                held.m_hold.Release();
                EXPECT_EQ(SQL_ERROR, held.Result());
            }
            EXPECT_EQ(v.m_cancelled, held.Records(SQL_HANDLE_STMT, statement).substr(0, 5)) << held.Records(SQL_HANDLE_STMT, statement);

            EXPECT_EQ(SQL_SUCCESS, driver.SQLCancel(statement)) << held.Records(SQL_HANDLE_STMT, statement);
            EXPECT_EQ(SQL_SUCCESS, driver.SQLFreeStmt(statement, SQL_CLOSE)) << held.Records(SQL_HANDLE_STMT, statement);
            EXPECT_EQ(SQL_SUCCESS, session.UntilDone([&] { return session.Execute(statement, Sql::COUNT_REGIONS); }))
                << held.Records(SQL_HANDLE_STMT, statement);
            EXPECT_EQ("8", session.NextValue(statement));
            session.Close();
        }
    }
}

// A cancel that lands in a call that only reads what the driver holds
// (SQLDescribeCol of a described result, held inside the statement as it
// begins) ends at most that call: the data store never hears of it, and the
// cursor's rows still fetch. The cancel is held once it has chosen the call,
// so the describe ends while the cancel would reach the data store.
TEST(DirectCancel, ACancelOfADescribeEndsNothingElse)
{
    DirectHeldExecution held(Step::DESCRIBE_COL_BEGINS);
    ASSERT_EQ("", held.Open());
    DirectDriver& driver = held.m_driver;
    const SQLHSTMT statement = held.m_statement;
    ASSERT_EQ(SQL_SUCCESS, held.m_session.Execute(statement, Sql::FIVE_BATCHES)) << held.Records(SQL_HANDLE_STMT, statement);
    const auto answers = CancelHeldCall(held, statement, [&] {
        SQLCHAR name[64] = {};
        SQLSMALLINT length = 0, type = 0, digits = 0, nullable = 0;
        SQLULEN size = 0;
        return driver.SQLDescribeCol(statement, 1, name, sizeof(name), &length, &type, &size, &digits, &nullable);
    });
    EXPECT_EQ(SQL_SUCCESS, answers.first);
    const SQLRETURN describe = answers.second;
    if (describe != SQL_SUCCESS)
    {
        EXPECT_EQ(SQL_ERROR, describe);
        EXPECT_EQ("HY008", held.Records(SQL_HANDLE_STMT, statement).substr(0, 5)) << held.Records(SQL_HANDLE_STMT, statement);
    }
    EXPECT_EQ(SQL_SUCCESS, driver.SQLFetch(statement)) << held.Records(SQL_HANDLE_STMT, statement);
    held.m_session.Close();
}

// A cancel that ends a call that only reads, on a statement whose cursor is
// open (OpenCursorCancelCases.h), as the call begins or deciding while it
// begins: the call ends with HY008 1075, the cursor's rows still fetch, and
// the next execution closes the cursor, which the managers took for closed.
TEST(DirectCancel, ACancelOfACallThatOnlyReadsLetsTheNextExecutionCloseTheCursor)
{
    for (const OpenCursorCancelCase& c : OPEN_CURSOR_CANCEL_CASES)
    {
        SCOPED_TRACE(c.m_name);
        DirectHeldExecution held(c.m_step);
        ASSERT_EQ("", held.Open());
        const SQLHSTMT statement = held.m_statement;
        EXPECT_EQ("-1 HY008 1075", CancelledReaderRecord(held.m_driver, held.m_hold, statement, c));
        EXPECT_EQ("2", held.m_session.NextValue(statement));
        EXPECT_EQ(SQL_SUCCESS, held.m_session.Execute(statement, Sql::COUNT_REGIONS)) << held.Records(SQL_HANDLE_STMT, statement);
        EXPECT_EQ("8", held.m_session.NextValue(statement));
        held.m_session.Close();
    }
}

// A cancel that lands inside a fetch ends that fetch with HY008 even when
// the fetch then gets its row (held as it is about to wait for the first
// message of rows; the cancel held once it has chosen the fetch, then both
// go on). No later call is cancelled: the cursor's later calls answer as on
// a cursor closed under them, and the statement runs again once closed.
TEST(DirectCancel, ACancelInsideAFetchEndsItWhateverTheFetchGot)
{
    DirectHeldExecution held(Step::WAIT_FOR_MESSAGE);
    ASSERT_EQ("", held.Open());
    DirectDriver& driver = held.m_driver;
    const SQLHSTMT statement = held.m_statement;
    ASSERT_EQ(SQL_SUCCESS, held.m_session.Execute(statement, Sql::FIVE_BATCHES)) << held.Records(SQL_HANDLE_STMT, statement);
    const auto answers = CancelHeldCall(held, statement, [&] { return driver.SQLFetch(statement); });
    EXPECT_EQ(SQL_SUCCESS, answers.first);
    EXPECT_EQ(SQL_ERROR, answers.second);
    EXPECT_EQ("HY008", held.Records(SQL_HANDLE_STMT, statement).substr(0, 5)) << held.Records(SQL_HANDLE_STMT, statement);

    ExpectCursorEndedByTheCancel(held, statement, [&] { return driver.SQLFetch(statement); });
    held.m_session.Close();
}

// A fetch a cancel ends says what it was doing (CancelledFetchCases.h), and
// ends its cursor either way.
TEST(DirectCancel, ACancelledFetchsRecordNamesTheWaitOnlyWhenItEndedOne)
{
    ForEachEndedFetch(CANCELLED_FETCH_CASES, [](DirectHeldExecution& io_held, const CancelledFetchCase&) {
        DirectDriver& driver = io_held.m_driver;
        const SQLHSTMT statement = io_held.m_statement;
        ExpectCursorEndedByTheCancel(io_held, statement, [&] { return driver.SQLFetch(statement); });
    });
}

// A fetch held past its query timeout says the same way
// (CancelledFetchCases.h). Its result is closed: every later fetch answers
// as the first did, and once the cursor is closed the statement runs again.
TEST(DirectCancel, AFetchPastItsQueryTimeoutNamesTheWaitOnlyWhenItEndedOne)
{
    ForEachEndedFetch(TIMED_OUT_FETCH_CASES, [](DirectHeldExecution& io_held, const CancelledFetchCase& in_case) {
        DirectDriver& driver = io_held.m_driver;
        const SQLHSTMT statement = io_held.m_statement;
        EXPECT_EQ(SQL_ERROR, driver.SQLFetch(statement));
        EXPECT_EQ(in_case.m_record, FirstStateAndNative(driver, SQL_HANDLE_STMT, statement)) << io_held.Records(SQL_HANDLE_STMT, statement);
        EXPECT_EQ(SQL_SUCCESS, driver.SQLFreeStmt(statement, SQL_CLOSE)) << io_held.Records(SQL_HANDLE_STMT, statement);
        EXPECT_EQ(SQL_SUCCESS, driver.SQLSetStmtAttr(statement, SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(0), 0));
        EXPECT_EQ(SQL_SUCCESS, io_held.m_session.Execute(statement, Sql::COUNT_REGIONS)) << io_held.Records(SQL_HANDLE_STMT, statement);
        EXPECT_EQ("8", io_held.m_session.NextValue(statement));
    });
}

// A cancel that meets a call at its entry (held inside the statement before
// its work begins, the cancel whole meanwhile) ends that call with HY008 and
// is used there: nothing of it is left in the data store for the next call.
// The fetch so ended leaves its cursor on no row with none left; a prepared
// statement's next execution, once the statement is closed, gives its
// result; after SQLMoreResults the current result's rows still fetch.
TEST(DirectCancel, ACancelAtACallsEntryIsUsedThere)
{
    const struct
    {
        const char* m_name;
        const char* m_step;
    } calls[] = { { "SQLFetch", Step::FETCH_BEGINS }, { "SQLExecute", Step::EXECUTE_BEGINS }, { "SQLMoreResults", Step::MORE_RESULTS_BEGINS } };
    for (const auto& c : calls)
    {
        SCOPED_TRACE(c.m_name);
        const std::string name = c.m_name;
        DirectHeldExecution held(c.m_step);
        ASSERT_EQ("", held.Open());
        DirectDriver& driver = held.m_driver;
        const SQLHSTMT statement = held.m_statement;
        SQLCHAR text[] = "SELECT COUNT(*) FROM regions";
        if (name == "SQLExecute")
        {
            ASSERT_EQ(SQL_SUCCESS, driver.SQLPrepare(statement, text, SQL_NTS)) << held.Records(SQL_HANDLE_STMT, statement);
        }
        else
        {
            ASSERT_EQ(SQL_SUCCESS, held.m_session.Execute(statement, name == "SQLFetch" ? Sql::FIVE_BATCHES : Sql::COUNT_REGIONS))
                << held.Records(SQL_HANDLE_STMT, statement);
        }
        if (name == "SQLFetch")
        {
            ASSERT_EQ(SQL_SUCCESS, driver.SQLFetch(statement)) << held.Records(SQL_HANDLE_STMT, statement);
        }
        const SQLRETURN answer = CancelWholeBesideHeldCall(held, statement, [&] {
            return (name == "SQLFetch") ? driver.SQLFetch(statement) : (name == "SQLExecute") ? driver.SQLExecute(statement) : driver.SQLMoreResults(statement);
        });
        EXPECT_EQ(SQL_ERROR, answer);
        EXPECT_EQ("HY008", FirstState(held, statement)) << held.Records(SQL_HANDLE_STMT, statement);
        if (name == "SQLFetch")
        {
            ExpectCursorEndedByTheCancel(held, statement, [&] { return driver.SQLFetch(statement); });
        }
        else if (name == "SQLExecute")
        {
            EXPECT_EQ(SQL_SUCCESS, driver.SQLFreeStmt(statement, SQL_CLOSE)) << held.Records(SQL_HANDLE_STMT, statement);
            EXPECT_EQ(SQL_SUCCESS, driver.SQLExecute(statement)) << held.Records(SQL_HANDLE_STMT, statement);
            EXPECT_EQ("8", held.m_session.NextValue(statement));
        }
        else
        {
            EXPECT_EQ("8", held.m_session.NextValue(statement));
        }
        held.m_session.Close();
    }
}

// A fetch whose cancel came before the fetch's frame began: an asynchronous
// SQLFetch cancelled while the task pool's worker is held as it begins the
// task, and a block cursor's SQLFetchScroll (rowsets of two rows, the last
// rowset having reached the result's end) cancelled at its entry. Each
// answers HY008 and ends its cursor as any fetch a cancel ended.
TEST(DirectCancel, AFetchCancelledBeforeItsWorkEndsItsCursor)
{
    for (const bool async : { true, false })
    {
        SCOPED_TRACE(async ? "asynchronous SQLFetch" : "block cursor's SQLFetchScroll");
        DirectHeldExecution held(async ? Step::BEGIN_TASK : Step::FETCH_SCROLL_BEGINS);
        ASSERT_EQ("", held.Open());
        DirectDriver& driver = held.m_driver;
        ApiSession<DirectDriver>& session = held.m_session;
        const SQLHSTMT statement = held.m_statement;
        const std::function<SQLRETURN()> fetch = [&] {
            return async ? driver.SQLFetch(statement) : driver.SQLFetchScroll(statement, SQL_FETCH_NEXT, 0);
        };
        SQLRETURN answer = SQL_ERROR;
        if (async)
        {
            ASSERT_EQ(SQL_SUCCESS, driver.SQLSetStmtAttr(statement, SQL_ATTR_ASYNC_ENABLE, reinterpret_cast<SQLPOINTER>(SQL_ASYNC_ENABLE_ON), 0));
            ASSERT_EQ(SQL_SUCCESS, session.UntilDone([&] { return session.Execute(statement, Sql::FIVE_BATCHES); }));
            ASSERT_EQ(SQL_SUCCESS, session.UntilDone(fetch)) << held.Records(SQL_HANDLE_STMT, statement);
            // The worker reports on the hold of the thread that posted.
            held.m_hold.Join();
            ASSERT_EQ(SQL_STILL_EXECUTING, fetch()) << held.Records(SQL_HANDLE_STMT, statement);
            held.m_hold.Leave();
            ASSERT_TRUE(held.m_hold.WaitUntilHeld());
            EXPECT_EQ(SQL_SUCCESS, driver.SQLCancel(statement)) << held.Records(SQL_HANDLE_STMT, statement);
            held.m_hold.Release();
            answer = session.UntilDone(fetch);
        }
        else
        {
            ASSERT_EQ(SQL_SUCCESS, driver.SQLSetStmtAttr(statement, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(2), 0));
            ASSERT_EQ(SQL_SUCCESS, session.Execute(statement, Sql::COUNT_REGIONS)) << held.Records(SQL_HANDLE_STMT, statement);
            ASSERT_EQ(SQL_SUCCESS, fetch()) << held.Records(SQL_HANDLE_STMT, statement);
            answer = CancelWholeBesideHeldCall(held, statement, fetch);
        }
        EXPECT_EQ(SQL_ERROR, answer);
        EXPECT_EQ("HY008", FirstState(held, statement)) << held.Records(SQL_HANDLE_STMT, statement);
        ExpectCursorEndedByTheCancel(held, statement, fetch);
        session.Close();
    }
}

// An execution answers from its own records only. Held once its
// statement's frame has answered (on its way out through the connection),
// while another thread's ANSI SQLColAttribute on the same statement cuts a
// name and posts 01004: the execution still answers SQL_SUCCESS.
TEST(DirectCancel, AnExecutionAnswersForItsOwnRecordsOnly)
{
    DirectHeldExecution held(Step::STATEMENT_ANSWERED);
    ASSERT_EQ("", held.Open());
    const SQLHSTMT statement = held.m_statement;
    held.Start(Sql::COUNT_REGIONS);
    ASSERT_TRUE(held.m_hold.WaitUntilHeld());
    SQLCHAR cut[3] = {};
    SQLSMALLINT length = 0;
    EXPECT_EQ(SQL_SUCCESS_WITH_INFO, held.m_driver.SQLColAttribute(statement, 1, SQL_DESC_NAME, cut, sizeof(cut), &length, nullptr))
        << held.Records(SQL_HANDLE_STMT, statement);
    held.m_hold.Release();
    EXPECT_EQ(SQL_SUCCESS, held.Result()) << held.Records(SQL_HANDLE_STMT, statement);
    EXPECT_EQ("8", held.m_session.NextValue(statement));
    held.m_session.Close();
}

// ODBC 2: a cancel that finds no call closes the cursor and says so (01S05),
// also when a call enters the statement meanwhile (held as it settles the
// cancel, which it then waits for): a fetch that entered while the cancel
// decided (the cancel held as it is about to tell the state) then finds the
// cursor closed; an execution that entered once the cancel had posted its
// records (the cancel held as it is about to answer) runs, and leaves the
// cancel's records alone until the cancel has answered.
TEST(DirectCancel, AnOdbc2CancelThatClosesTheCursorSaysSoWhateverEntersMeanwhile)
{
    for (const bool execution : { false, true })
    {
        SCOPED_TRACE(execution ? "an execution" : "a fetch");
        DirectHeldExecution held(Step::SETTLE_CANCEL);
        ASSERT_EQ("", held.Open(SQL_OV_ODBC2));
        DirectDriver& driver = held.m_driver;
        const SQLHSTMT statement = held.m_statement;
        ASSERT_EQ(SQL_SUCCESS, held.m_session.Execute(statement, Sql::FIVE_BATCHES)) << held.Records(SQL_HANDLE_STMT, statement);
        ASSERT_EQ(SQL_SUCCESS, driver.SQLFetch(statement)) << held.Records(SQL_HANDLE_STMT, statement);
        StepHold cancelHold(execution ? Step::ANSWER_CANCEL : Step::TELL_STATE);
        std::future<SQLRETURN> cancelled = std::async(std::launch::async, [&] {
            cancelHold.Join();
            const SQLRETURN result = driver.SQLCancel(statement);
            cancelHold.Leave();
            return result;
        });
        ASSERT_TRUE(cancelHold.WaitUntilHeld());
        std::future<SQLRETURN> entered = std::async(std::launch::async, [&] {
            held.m_hold.Join();
            const SQLRETURN result = execution ? held.m_session.Execute(statement, Sql::COUNT_REGIONS) : driver.SQLFetch(statement);
            held.m_hold.Leave();
            return result;
        });
        ASSERT_TRUE(held.m_hold.WaitUntilHeld());
        held.m_hold.Release();
        cancelHold.Release();
        EXPECT_EQ(SQL_SUCCESS_WITH_INFO, cancelled.get());
        if (execution)
        {
            EXPECT_EQ(SQL_SUCCESS, entered.get()) << held.Records(SQL_HANDLE_STMT, statement);
        }
        else
        {
            EXPECT_EQ(SQL_ERROR, entered.get());
            EXPECT_EQ("S1010", FirstState(held, statement)) << held.Records(SQL_HANDLE_STMT, statement);
            EXPECT_EQ(SQL_SUCCESS, held.m_session.Execute(statement, Sql::COUNT_REGIONS)) << held.Records(SQL_HANDLE_STMT, statement);
        }
        EXPECT_EQ("8", held.m_session.NextValue(statement));
        held.m_session.Close();
    }
}
