// The driver's step hook, held from an end-to-end test. This program exports
// the key the driver looks for ("Kolvo_stepKey", made before main, so before
// the driver is loaded). A thread that joins a StepHold sends the driver's
// steps over a socket pair to the hold's reader, which answers each at once
// but the named step: that one it answers only once the test releases it,
// so the thread waits there, inside the driver.
//
// The driver's own threads that work for a joined thread (the task pool's
// worker of a call it posts, the reader of a result it opens, the reconnect
// thread of a connection it opens) report on its hold too, and may do so
// until they end: a hold must outlive them. The threads of one hold report
// one at a time: while it holds one, the others wait at their next step.
#ifndef KOLVO_TESTS_E2E_STEPHOLD_H
#define KOLVO_TESTS_E2E_STEPHOLD_H

#include "platform/StepChannel.h"

#include <pthread.h>

#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <string>
#include <thread>

extern "C" pthread_key_t Kolvo_stepKey;

namespace KolvoE2E
{
    // Steps of the driver's own threads, each reported on the channel of the
    // application thread they work for, of an application thread's reset,
    // and of calls on an environment.
    namespace Step
    {
        // A task pool worker about to run a task.
        constexpr const char* BEGIN_TASK = "BeginTask_RunTaskThreadFunction";
        // A statement's text about to be parsed.
        constexpr const char* PARSE_STATEMENT = "ParseStatement_QMQueryExecutor";
        // An execution done with the statement, about to let the
        // connection go.
        constexpr const char* EXECUTION_LEAVES_CONNECTION = "FreeConnectionLock_SQLExecDirect";
        // An execution whose work is done, about to hand its result over.
        constexpr const char* HAND_OVER_RESULT = "HandOverResult_EndWork";
        // A cancel that has chosen the call it is aimed at, about to tell
        // the statement's state (and the data store, when that call is at
        // work).
        constexpr const char* TELL_STATE = "TellState_SQLCancel";
        // A call that has entered its statement while a cancel was there
        // (one deciding, or one aimed at a call that left), about to settle it.
        constexpr const char* SETTLE_CANCEL = "SettleCancel_Enter";
        // SQLDescribeCol, SQLGetData and SQLNumResultCols inside their
        // statement, about to begin.
        constexpr const char* DESCRIBE_COL_BEGINS = "SetCancelable_SQLDescribeCol";
        constexpr const char* GET_DATA_BEGINS = "SetCancelable_SQLGetData";
        constexpr const char* NUM_RESULT_COLS_BEGINS = "SetCancelable_SQLNumResultCols";
        // A call that only reads what the driver holds, beginning while a
        // cancel is there (one deciding), about to settle it.
        constexpr const char* SETTLE_CANCEL_AS_CALL_BEGINS = "SettleCancel_BeginCall";
        // SQLFetch, SQLFetchScroll, SQLExecute and SQLMoreResults inside
        // their statement, before their work begins.
        constexpr const char* FETCH_BEGINS = "SetCancelable_SQLFetch";
        constexpr const char* FETCH_SCROLL_BEGINS = "SetCancelable_SQLFetchScroll";
        constexpr const char* EXECUTE_BEGINS = "SetCancelable_SQLExecute";
        constexpr const char* MORE_RESULTS_BEGINS = "SetCancelable_SQLMoreResults";
        // An SQLCancel that has told the statement's state, about to answer
        // from its records.
        constexpr const char* ANSWER_CANCEL = "AnswerCancel_SQLCancel";
        // An execution whose statement has answered, on its way out through
        // the connection.
        constexpr const char* STATEMENT_ANSWERED = "StatementAnswered_RunCancelable";
        // A statement about to be sent, its first answer then awaited.
        constexpr const char* WAIT_FOR_FIRST_ANSWER = "WaitForFirstAnswer_Send";
        // A statement about to wait for a host (its connect not made at
        // once, or its request not taken whole at once), its host pool's
        // lock held.
        constexpr const char* WAIT_FOR_HOST = "WaitForHost_sendQuery";
        // A statement's call about to wait behind another statement's call
        // for the connection.
        constexpr const char* WAIT_FOR_CONNECTION = "WaitForConnection_EnterConnectionLock";
        // A fetch about to take the next message of rows, queued or not: its
        // wait for the server not begun.
        constexpr const char* WAIT_FOR_MESSAGE = "WaitForMessage_TakeMessage";
        // A fetch that found no message of rows queued, its wait for the
        // server's next begun.
        constexpr const char* MESSAGE_WAIT_BEGUN = "WaitBegun_WaitForMessage";
        // A fetch in the data store between its check for a cancel or the
        // timeout and its check for a close, before it takes its row.
        constexpr const char* INTERRUPTION_CHECKED = "InterruptionChecked_MoveToNextRow";
        // A result's reader holding its queue's lock, with room for a message.
        constexpr const char* HOLD_QUEUE_LOCK = "HoldQueueLock_readRowstoQueue";
        // The driver's handler of libprotobuf's log lines, with a line counted
        // as being written.
        constexpr const char* WRITE_PROTOBUF_LINE = "WriteProtobufLine_Handle";
        // A line of one of the driver's logs, about to be written to its file.
        constexpr const char* WRITE_LOG_LINE = "WriteLine_LogFile";
        // A reconnect pass holding its host pool's lock.
        constexpr const char* HOLD_POOL_LOCK = "HoldPoolLock_tryReconnect";
        // A reset, on the application thread that makes it, that has ended
        // an asynchronous call left uncollected and is about to wait for the
        // worker to be done with it.
        constexpr const char* WAIT_FOR_UNCOLLECTED_CALL = "WaitForUncollectedCall_EndUncollectedCall";
        // A call on an environment about to take the environment's lock, in
        // which it clears the records, runs and answers.
        constexpr const char* WAIT_FOR_ENVIRONMENT_LOCK = "WaitForEnvironmentLock_RunFrame";
        // A failed call on an environment about to post its record.
        constexpr const char* POST_ENVIRONMENT_FAILURE = "PostEnvironmentFailure_RunFrame";
        // A failed call on a statement, still inside it, about to post its
        // record.
        constexpr const char* POST_STATEMENT_FAILURE = "PostStatementFailure_RunCall";
        // A failure at the entry of a call on an environment about to take
        // the environment's lock to post its record.
        constexpr const char* WAIT_FOR_ENVIRONMENT_LOCK_AT_ENTRY = "WaitForEnvironmentLock_PostEntryError";
        // SQLGetInfo's body that has posted its records, about to answer
        // from them.
        constexpr const char* ANSWER_GET_INFO = "AnswerFromRecords_SQLGetInfoW";
        // A record of a call on a connection outside its frame (a failure at
        // its entry, a refused disconnect, reset or free) about to take the
        // connection's records lock.
        constexpr const char* WAIT_FOR_RECORDS_LOCK = "WaitForRecordsLock_PostOutsideFrame";
        // Such a record, the records lock held, about to replace the
        // connection's records.
        constexpr const char* REPLACE_RECORDS = "ReplaceRecords_PostOutsideFrame";
        // SQLSetConnectAttr's body that has posted its records, about to
        // answer from them.
        constexpr const char* ANSWER_SET_CONNECT_ATTR = "AnswerFromRecords_SQLSetConnectAttr";
        // A connect about to wait for its hosts' log-in answers.
        constexpr const char* WAIT_FOR_LOG_IN = "WaitForLogIn_Connect";
        // An ANSI text argument about to be converted for the wide operation.
        constexpr const char* CONVERT_TEXT = "ConvertText_AnsiInputText";
        // A catalog function's text arguments about to be decoded.
        constexpr const char* CONVERT_CATALOG_TEXTS = "ConvertTexts_CatalogTask";
    }

    class StepHold
    {
    public:
        // Holds the in_count-th report of the step made once the hold is
        // armed: at once, or when Arm() is called.
        explicit StepHold(const std::string& in_step, int in_count = 1, bool in_armed = true);
        // Releases the step, then closes the channel.
        ~StepHold();

        StepHold(const StepHold&) = delete;
        StepHold& operator=(const StepHold&) = delete;

        // The calling thread's steps come here until it leaves.
        void Join();
        void Leave();

        // Reports of the step count from now on.
        void Arm();

        // Whether a joined thread reached the step (within a minute, so
        // that a fault cannot hang the suite).
        bool WaitUntilHeld();
        // The held thread goes on.
        void Release();
        // The held thread goes on, and the first report of in_step that
        // follows is held instead.
        void ReleaseAndHold(const std::string& in_step);
        // Whether a joined thread reached the step (true), or every joined
        // thread left first (false), within a minute.
        bool WaitUntilHeldOrLeft();

        // The reports of the step counted so far (from when it was armed).
        int Seen();
        // The steps reported on the hold so far by any of its threads,
        // oldest first (the last REPORTS_KEPT of them, after the number of
        // those before), "none" for none: for a failure to tell what the
        // driver did.
        std::string Reported();

    private:
        static constexpr size_t REPORTS_KEPT = 100;

        void Read();

        std::string m_step;
        int m_count;
        bool m_armed;
        int m_seen = 0;
        // Threads joined and not left.
        int m_joined = 0;
        // Holds released by ReleaseAndHold.
        int m_moves = 0;
        int m_driverEnd = -1;
        int m_readerEnd = -1;
        step_channel* m_channel = nullptr;
        std::mutex m_mutex;
        std::condition_variable m_changed;
        bool m_held = false;
        bool m_released = false;
        std::deque<std::string> m_reported;
        // Reports that no longer fit in m_reported.
        int m_dropped = 0;
        std::thread m_reader;
    };

    // The call made on a thread of its own, joined to the hold while it runs.
    template <typename Call>
    auto RunJoined(StepHold& io_hold, Call in_call) -> std::future<decltype(in_call())>
    {
        return std::async(std::launch::async, [&io_hold, in_call] {
            io_hold.Join();
            struct Leave
            {
                StepHold& m_hold;
                ~Leave() { m_hold.Leave(); }
            } leave{ io_hold };
            return in_call();
        });
    }
}

#endif
