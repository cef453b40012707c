// A cancel on a statement whose cursor is open, with the driver loaded
// directly or through a manager. A call that only reads what the driver
// holds (SQLDescribeCol, SQLGetData, SQLNumResultCols), held as it begins,
// ends with HY008 1075: when the cancel runs whole meanwhile, and when the
// cancel decides while the call goes on to begin (the cancel held once it
// has chosen the call, the call let go until it settles that cancel). The
// managers take the cancel for a close of the cursor, so the driver's next
// execution closes it; what else follows is the caller's to check.
#ifndef KOLVO_TESTS_E2E_OPENCURSORCANCELCASES_H
#define KOLVO_TESTS_E2E_OPENCURSORCANCELCASES_H

#include "ApiSession.h"
#include "StepHold.h"

#include <gtest/gtest.h>

#include <future>
#include <string>

namespace KolvoE2E
{
    // Eight rows, 1 to 8.
    constexpr const char* REGION_IDS = "SELECT region_id FROM regions ORDER BY region_id";

    enum class ReaderCall
    {
        DESCRIBE_COL,
        GET_DATA,
        NUM_RESULT_COLS
    };

    struct OpenCursorCancelCase
    {
        const char* m_name;
        ReaderCall m_call;
        // Where the call is held as it begins.
        const char* m_step;
        // The cancel decides while the call goes on to begin; else it runs
        // whole while the call is held.
        bool m_decidesAsTheCallBegins;
    };

    const OpenCursorCancelCase OPEN_CURSOR_CANCEL_CASES[] = {
        { "SQLDescribeCol cancelled as it begins", ReaderCall::DESCRIBE_COL, Step::DESCRIBE_COL_BEGINS, false },
        { "SQLGetData cancelled as it begins", ReaderCall::GET_DATA, Step::GET_DATA_BEGINS, false },
        { "SQLNumResultCols cancelled as it begins", ReaderCall::NUM_RESULT_COLS, Step::NUM_RESULT_COLS_BEGINS, false },
        { "SQLDescribeCol begun while a cancel decides", ReaderCall::DESCRIBE_COL, Step::DESCRIBE_COL_BEGINS, true },
        { "SQLGetData begun while a cancel decides", ReaderCall::GET_DATA, Step::GET_DATA_BEGINS, true },
        { "SQLNumResultCols begun while a cancel decides", ReaderCall::NUM_RESULT_COLS, Step::NUM_RESULT_COLS_BEGINS, true },
    };

    template <typename Api>
    SQLRETURN CallReader(const Api& in_api, SQLHSTMT in_statement, ReaderCall in_call)
    {
        SQLCHAR text[64] = {};
        SQLSMALLINT count = 0, length = 0, type = 0, digits = 0, nullable = 0;
        SQLULEN size = 0;
        switch (in_call)
        {
            case ReaderCall::DESCRIBE_COL:
                return in_api.SQLDescribeCol(in_statement, 1, text, sizeof(text), &length, &type, &size, &digits, &nullable);
            case ReaderCall::GET_DATA:
                return in_api.SQLGetData(in_statement, 1, SQL_C_CHAR, text, sizeof(text), nullptr);
            case ReaderCall::NUM_RESULT_COLS:
                return in_api.SQLNumResultCols(in_statement, &count);
        }
        return SQL_ERROR;
    }

    // The case on the statement, its cursor opened on REGION_IDS and on its
    // first row; the call made on another thread joined to in_hold (held at
    // the case's step): the call's answer and first record, or what failed
    // before.
    template <typename Api>
    std::string CancelledReaderRecord(const Api& in_api, StepHold& io_hold, SQLHSTMT in_statement, const OpenCursorCancelCase& in_case)
    {
        if (in_api.SQLExecDirect(in_statement, reinterpret_cast<SQLCHAR*>(const_cast<char*>(REGION_IDS)), SQL_NTS) != SQL_SUCCESS ||
            in_api.SQLFetch(in_statement) != SQL_SUCCESS)
        {
            return "cursor: " + DiagRecords(in_api, SQL_HANDLE_STMT, in_statement);
        }
        std::future<SQLRETURN> called = RunJoined(io_hold, [&] { return CallReader(in_api, in_statement, in_case.m_call); });
        if (!io_hold.WaitUntilHeld())
        {
            ADD_FAILURE() << "the call was not held";
        }
        if (!in_case.m_decidesAsTheCallBegins)
        {
            EXPECT_EQ(SQL_SUCCESS, in_api.SQLCancel(in_statement)) << DiagRecords(in_api, SQL_HANDLE_STMT, in_statement);
            io_hold.Release();
        }
        else
        {
            StepHold deciding(Step::TELL_STATE);
            std::future<SQLRETURN> cancelled = RunJoined(deciding, [&] { return in_api.SQLCancel(in_statement); });
            if (!deciding.WaitUntilHeld())
            {
                ADD_FAILURE() << "the cancel was not held";
            }
            // The call begins while the cancel decides: it waits for the
            // decision, or (had it missed the cancel) runs to its end.
            io_hold.ReleaseAndHold(Step::SETTLE_CANCEL_AS_CALL_BEGINS);
            EXPECT_TRUE(io_hold.WaitUntilHeldOrLeft()) << "the call began without settling the cancel";
            deciding.Release();
            io_hold.Release();
            EXPECT_EQ(SQL_SUCCESS, cancelled.get()) << DiagRecords(in_api, SQL_HANDLE_STMT, in_statement);
        }
        const SQLRETURN result = called.get();
        return std::to_string(result) + " " + FirstStateAndNative(in_api, SQL_HANDLE_STMT, in_statement);
    }
}

#endif
