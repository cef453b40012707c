// A fetch that a cancel ends says what it was doing, with the driver loaded
// directly or through a manager. Held in the data store (the cancel whole
// meanwhile) with its row at hand, past its check for a cancel, or about to
// take its next batch (queued by then, or held back by the server), it
// waited for no server: HY008 1075. Held once it found no batch queued and
// began to wait for the one the server does not send (the stalled result's
// second), the cancel ended that wait: HY008 101012. A fetch held past its
// query timeout says the same way: HYT00 1514 when the timeout had passed
// before it began to wait, 101013 when it ended the wait.
#ifndef KOLVO_TESTS_E2E_CANCELLEDFETCHCASES_H
#define KOLVO_TESTS_E2E_CANCELLEDFETCHCASES_H

#include "ApiSession.h"
#include "StepHold.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>

namespace KolvoE2E
{
    // What ends the held fetch: an SQLCancel, or its query timeout of one
    // second passing.
    enum class HeldFetchEnd
    {
        CANCEL,
        QUERY_TIMEOUT
    };

    struct CancelledFetchCase
    {
        const char* m_name;
        const char* m_step;
        const char* m_sql;
        // Fetched before, one at a time, outside the hold.
        int m_rowsBefore;
        // The fetch's first record: SQLSTATE and native number.
        const char* m_record;
        HeldFetchEnd m_end = HeldFetchEnd::CANCEL;
    };

    const CancelledFetchCase CANCELLED_FETCH_CASES[] = {
        { "with its row at hand", Step::INTERRUPTION_CHECKED, Sql::FIVE_BATCHES, 1, "HY008 1075" },
        { "about to take its next batch", Step::WAIT_FOR_MESSAGE, Sql::FIVE_BATCHES, Sql::BATCH_ROWS, "HY008 1075" },
        { "before its wait for rows", Step::WAIT_FOR_MESSAGE, Sql::STALLED_ROWS, Sql::BATCH_ROWS, "HY008 1075" },
        { "waiting for rows", Step::MESSAGE_WAIT_BEGUN, Sql::STALLED_ROWS, Sql::BATCH_ROWS, "HY008 101012" },
    };

    // The same places, the fetch held past its query timeout. The timeout is
    // set once the rows before are fetched: the shared server is given no
    // limit to answer within.
    const CancelledFetchCase TIMED_OUT_FETCH_CASES[] = {
        { "about to take its next batch", Step::WAIT_FOR_MESSAGE, Sql::FIVE_BATCHES, Sql::BATCH_ROWS, "HYT00 1514",
            HeldFetchEnd::QUERY_TIMEOUT },
        { "before its wait for rows", Step::WAIT_FOR_MESSAGE, Sql::STALLED_ROWS, Sql::BATCH_ROWS, "HYT00 1514",
            HeldFetchEnd::QUERY_TIMEOUT },
        { "waiting for rows", Step::MESSAGE_WAIT_BEGUN, Sql::STALLED_ROWS, Sql::BATCH_ROWS, "HYT00 101013", HeldFetchEnd::QUERY_TIMEOUT },
    };

    // The case on the statement, whose fetch another thread makes joined to
    // in_hold (held at the case's step): the fetch's answer and first
    // record, or what failed before. A timed-out case leaves the query
    // timeout set.
    template <typename Api>
    std::string CancelledFetchRecord(const Api& in_api, StepHold& io_hold, SQLHSTMT in_statement, const CancelledFetchCase& in_case)
    {
        if (in_api.SQLExecDirect(in_statement, reinterpret_cast<SQLCHAR*>(const_cast<char*>(in_case.m_sql)), SQL_NTS) != SQL_SUCCESS)
        {
            return "execute: " + DiagRecords(in_api, SQL_HANDLE_STMT, in_statement);
        }
        for (int row = 0; row < in_case.m_rowsBefore; ++row)
        {
            if (in_api.SQLFetch(in_statement) != SQL_SUCCESS)
            {
                return "fetch before: " + DiagRecords(in_api, SQL_HANDLE_STMT, in_statement);
            }
        }
        const bool timesOut = (in_case.m_end == HeldFetchEnd::QUERY_TIMEOUT);
        if (timesOut && (in_api.SQLSetStmtAttr(in_statement, SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(1), 0) != SQL_SUCCESS))
        {
            return "query timeout: " + DiagRecords(in_api, SQL_HANDLE_STMT, in_statement);
        }
        std::future<SQLRETURN> fetched = RunJoined(io_hold, [&] { return in_api.SQLFetch(in_statement); });
        if (!io_hold.WaitUntilHeld())
        {
            ADD_FAILURE() << "the fetch was not held";
        }
        if (timesOut)
        {
            // The fetch's deadline counts from its entry.
            std::this_thread::sleep_for(std::chrono::milliseconds(1100));
        }
        else
        {
            EXPECT_EQ(SQL_SUCCESS, in_api.SQLCancel(in_statement)) << DiagRecords(in_api, SQL_HANDLE_STMT, in_statement);
        }
        io_hold.Release();
        const SQLRETURN result = fetched.get();
        return std::to_string(result) + " " + FirstStateAndNative(in_api, SQL_HANDLE_STMT, in_statement);
    }
}

#endif
