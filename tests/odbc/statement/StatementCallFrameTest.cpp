// The statement's call frame and cancellation: return codes from the
// diagnostics, failures of every kind as records, cursor names, SQLCancel
// with and without a call running, the connection told of cursors, the
// query manager slot with the IRD that describes its result, the end of a
// transaction, and the log lines of attributes.
#include "odbc/statement/StatementTestSupport.h"

#include "odbc/OdbcTestSupport.h"
#include "odbc/datastore/OdbcTestDataEngine.h"
#include "odbc/datastore/OdbcTestDataStore.h"

#include "dsi/exceptions/OperationCanceledException.h"
#include "dsi/interfaces/IConnection.h"
#include "dsi/interfaces/IDataEngine.h"
#include "dsi/interfaces/IStatement.h"
#include "dsi/properties/DSIStmtPropertyKeys.h"
#include "odbc/attributes/EnvironmentAttributes.h"
#include "odbc/descriptor/ImplRowDescriptor.h"
#include "odbc/statement/Statement.h"
#include "odbc/statement/StatementState2.h"
#include "odbc/statement/StatementState3.h"
#include "odbc/statement/StatementState5.h"
#include "odbc/statement/StatementState6.h"
#include "support/AttributeData.h"
#include "support/Deadline.h"
#include "support/ErrorException.h"

#include <sqlext.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace KolvoTest
{
    namespace
    {
        using namespace Kolvo;
        using namespace Kolvo::ODBC;
        using namespace Kolvo::Support;

        // The connection properties behind SQL_CURSOR_COMMIT_BEHAVIOR and
        // SQL_CURSOR_ROLLBACK_BEHAVIOR.
        const int COMMIT_BEHAVIOR_PROPERTY = 37;
        // The transaction test picks this key for SQL_ROLLBACK only. Any other completion, the
        // invalid value 7 included, goes with the commit key.
        const int ROLLBACK_BEHAVIOR_PROPERTY = 38;

        // A data engine that only tells when it goes.
        class FixtureDataEngine : public DSI::IDataEngine
        {
        public:
            // The deletion order of engine, query manager and result is checked through such
            // events.
            ~FixtureDataEngine() override { Notify("data engine deleted"); }
            DSI::IResult* MakeNewMetadataResult(
                DSI::DSIMetadataTableID, const std::vector<Variant>&, const kolvo_wstring&, const kolvo_wstring&, bool) override
            {
                // Neither a result nor an executor comes from this engine. The test that installs
                // it only swaps query managers on that statement and prepares nothing through it.
                return nullptr;
            }
            DSI::IQueryExecutor* Prepare(const kolvo_wstring&) override { return nullptr; }
            void SetDirectExecute() override {}
        };

        // A result set without rows that runs a hook where a data store's
        // result would wait for the server's rows.
        class WaitingResult : public FixtureResult
        {
        public:
            // Takes over the columns. The hook often refers to locals of a test, so these have to
            // outlive the last fetch.
            WaitingResult(std::unique_ptr<DSI::DSIResultSetColumns> in_columns, std::function<void()> in_onMove) :
                FixtureResult(std::move(in_columns)), m_onMove(std::move(in_onMove))
            {
            }

        protected:
            // The hook runs on the fetching thread, inside the call. If it returns, the fetch
            // finds the end of the rows; if it throws, the exception leaves through the fetch as a
            // data store's own would.
            bool MoveToNextRow() override
            {
                m_onMove();
                return false;
            }

        private:
            std::function<void()> m_onMove;
        };

        // One thread waits until another reaches a point; the other then
        // waits to be let go.
        class Gate
        {
        public:
            // Reports the arrival and then blocks. The wait releases the mutex, which lets the
            // other thread see the arrival and later open the gate. Once the gate is open, another
            // Arrive() passes straight through.
            void Arrive()
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_arrived = true;
                m_changed.notify_all();
                m_changed.wait(lock, [this]() { return m_open; });
            }
            // Either thread may come first: if the arrival has already happened, the predicate
            // holds and this returns at once.
            void WaitForArrival()
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_changed.wait(lock, [this]() { return m_arrived; });
            }
            // Has to come before the arriving thread is joined, since that thread cannot end while
            // the gate is shut.
            void Open()
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_open = true;
                m_changed.notify_all();
            }

        private:
            std::mutex m_mutex;
            std::condition_variable m_changed;
            // Both flags only ever go from false to true, so a gate serves one meeting and each
            // round of a test makes its own.
            bool m_arrived = false;
            bool m_open = false;
        };

        class StatementCallFrameTest : public StatementTest
        {
        protected:
            // The message text of the first record.
            static std::string Message(Statement* in_statement)
            {
                // Room for the five characters of a SQLSTATE and the terminator.
                std::vector<unsigned char> state = SqlWcharBuffer(6);
                std::vector<unsigned char> text = SqlWcharBuffer(512);
                int32_t native = 0;
                int16_t length = 0;
                // Asks the diagnostics manager directly and not through a statement call, so the
                // records are still there afterwards.
                in_statement->GetDiagManager().SQLGetDiagRecW(1, state.data(), &native, text.data(), 512, &length);
                return ReadSqlWchar(text.data());
            }

            // This is a statement call itself and clears the diagnostics when it succeeds, so a
            // test has to look at the records of an earlier call first. The 64 characters are
            // ample for a default name: "SQL_CUR" and a 64-bit number of at most 20 digits make
            // 27.
            std::string CursorName(Statement* in_statement)
            {
                std::vector<unsigned char> name = SqlWcharBuffer(64);
                SQLSMALLINT length = 0;
                EXPECT_EQ(SQL_SUCCESS, in_statement->SQLGetCursorNameW(reinterpret_cast<SQLWCHAR*>(name.data()), 64, &length));
                return ReadSqlWchar(name.data());
            }

            // The length counts characters and is passed on unchecked, so a test can hand over a
            // part of the name or an invalid value.
            SQLRETURN SetCursorName(Statement* in_statement, const std::string& in_name, SQLSMALLINT in_length = SQL_NTS)
            {
                std::vector<unsigned char> name = ToSqlWchar(in_name);
                return in_statement->SQLSetCursorNameW(reinterpret_cast<SQLWCHAR*>(name.data()), in_length);
            }

            // The IRD's answer to SQLGetDescField(SQL_DESC_COUNT) through
            // its handle: the count, "none" without columns, or the SQLSTATE.
            std::string IrdCount(Statement* in_statement)
            {
                // Not a possible count, so a call that succeeds without writing shows up as "-1".
                int16_t count = -1;
                ImplRowDescriptor& ird = *in_statement->GetIRD();
                const SQLRETURN result = ird.SQLGetDescFieldW(0, SQL_DESC_COUNT, &count, 0, nullptr);
                if (result == SQL_NO_DATA)
                {
                    // No columns.
                    return "none";
                }
                // A failure is recorded on the descriptor and not on the statement, so the
                // SQLSTATE is read from there. HY007 means that the IRD has no prepared or
                // executed result to describe.
                return (result == SQL_SUCCESS) ? std::to_string(count) : States(ird);
            }

            // Gathers in order what the fixtures and the test data store report, such as "result
            // deleted" or "statement cancel". Tests clear it right before the step they measure,
            // because their set-up leaves events too.
            EventRecorder m_events;
        };

        TEST_F(StatementCallFrameTest, WarningsGiveSuccessWithInfoUntilTheNextCallClearsThem)
        {
            // Four characters hold "SQL" and the terminator, so the default name, which starts
            // with "SQL_CUR", is cut and the call warns with 01004.
            std::vector<unsigned char> name = SqlWcharBuffer(4);
            SQLSMALLINT length = 0;
            EXPECT_EQ(SQL_SUCCESS_WITH_INFO, m_statement->SQLGetCursorNameW(reinterpret_cast<SQLWCHAR*>(name.data()), 4, &length));
            EXPECT_EQ("01004", States(m_statement->GetDiagManager()));
            EXPECT_EQ("SQL", ReadSqlWchar(name.data()));
            // The reported length is that of the whole name and not of the three characters that
            // fitted, which lets a caller size a second buffer.
            EXPECT_EQ(static_cast<SQLSMALLINT>(CursorName(m_statement).size()), length);

            // The end of a transaction keeps the earlier records.
            m_statement->SQLGetCursorNameW(reinterpret_cast<SQLWCHAR*>(name.data()), 4, &length);
            // The name was cut a second time just above because the successful CursorName call had
            // cleared the first warning.
            m_statement->EndTransaction(SQL_COMMIT, false);
            EXPECT_EQ("01004", States(m_statement->GetDiagManager()));
            // Starts at 1, so that the 0 read back, meaning no timeout, must have been written by
            // the call.
            SQLULEN timeout = 1;
            EXPECT_EQ(SQL_SUCCESS, m_statement->SQLGetStmtAttrW(SQL_ATTR_QUERY_TIMEOUT, &timeout, 0, nullptr));
            EXPECT_EQ("", States(m_statement->GetDiagManager()));
            EXPECT_EQ(0u, timeout);
        }

        TEST_F(StatementCallFrameTest, EveryFailureBecomesOneRecord)
        {
            struct Case
            {
                // Runs inside SQLNumParams, so whatever it throws has to pass through the
                // statement's call frame.
                std::function<void()> m_throw;
                // The SQLSTATE and the native code, separated by a slash. The first five
                // characters alone also make up the expected outcome: "08S01/2007" gives "ERROR
                // 08S01 S3".
                const char* m_record;
                // A part of the message is enough. The empty text is found in every message, so
                // the row for std::bad_alloc checks the record only.
                const char* m_text;
            };
            const Case cases[] = {
                { []() { throw ErrorException(DIAG_COMM_LINK_FAILURE, DSI_ERROR, kolvo_wstring(L"FuncNotSupported")); }, "08S01/2007",
                  "The function is not supported." },
                { []() { throw std::runtime_error("disk on fire"); }, "HY000/1005", "disk on fire" },
                { []() { throw std::bad_alloc(); }, "HY001/1063", "" },
                { []() { throw 42; }, "HY000/1005", "Unknown exception." },
            };
            for (const Case& c : cases)
            {
                Statement* statement = NewStatement();
                // SQLNumParams needs a prepared statement; S3 also supplies the query manager that
                // carries the hook. The failure has to leave this state as it is.
                EnterState(statement, 3);
                dynamic_cast<FixtureQueryManager*>(statement->GetQueryManager())->m_onNumParams = c.m_throw;
                SQLSMALLINT count = 0;
                EXPECT_EQ("ERROR " + std::string(c.m_record).substr(0, 5) + " S3", Outcome(statement, statement->SQLNumParams(&count)));
                // Comparing the complete text shows that there is exactly one record, with no
                // second one from a handler further out.
                EXPECT_EQ(c.m_record, Diag(statement->GetDiagManager()));
                EXPECT_NE(std::string::npos, Message(statement).find(c.m_text)) << Message(statement);
            }
        }

        TEST_F(StatementCallFrameTest, CursorNames)
        {
            Statement* other = NewStatement();
            // The default name contains the handle's value in decimal, which keeps the names of
            // live statements apart.
            EXPECT_EQ("SQL_CUR" + std::to_string(reinterpret_cast<uintptr_t>(m_statement->GetHandle())), CursorName(m_statement));

            struct Case
            {
                const char* m_name;
                // The SQLSTATE of a refusal, empty for success. The prefixes "SQL_CUR" and
                // "SQLCUR" are reserved, but only in upper case and only at the start: "SQLCUR9"
                // is refused, while "sql_cur1" and "my SQL_CUR" pass.
                const char* m_expected;
            };
            const Case cases[] = {
                { "SQL_CUR", "34000" },
                { "SQLCUR9", "34000" },
                { "sql_cur1", "" },
                { "my SQL_CUR", "" },
                { "orders", "" },
                // The statement's own name again; another's is a duplicate.
                { "orders", "" },
                { "", "" },
            };
            for (const Case& c : cases)
            {
                // A refused name must not replace the old one, so the old one is remembered for
                // the comparison below.
                const std::string before = CursorName(m_statement);
                const SQLRETURN result = SetCursorName(m_statement, c.m_name);
                // Checked ahead of the name, since reading the name is a call that clears these
                // records.
                EXPECT_EQ(c.m_expected, States(m_statement->GetDiagManager())) << c.m_name;
                EXPECT_EQ(std::string(c.m_expected).empty() ? c.m_name : before, CursorName(m_statement)) << c.m_name;
                EXPECT_EQ(std::string(c.m_expected).empty() ? SQL_SUCCESS : SQL_ERROR, result);
            }
            // The last row of the table left the name empty, so "orders" has to be taken again
            // before the other statement can collide with it.
            ASSERT_EQ(SQL_SUCCESS, SetCursorName(m_statement, "orders"));
            EXPECT_EQ(SQL_ERROR, SetCursorName(other, "orders"));
            EXPECT_EQ("3C000", States(other->GetDiagManager()));
            // A length in characters cuts the text.
            EXPECT_EQ(SQL_SUCCESS, SetCursorName(other, "lines_and_more", 5));
            // The first 5 characters of "lines_and_more".
            EXPECT_EQ("lines", CursorName(other));
            EXPECT_EQ(SQL_ERROR, other->SQLSetCursorNameW(nullptr, SQL_NTS));
            EXPECT_EQ("HY009", States(other->GetDiagManager()));
            // Of the negative lengths only SQL_NTS has a meaning; -7 is refused for its value,
            // before the name matters.
            EXPECT_EQ(SQL_ERROR, SetCursorName(other, "x", -7));
            EXPECT_EQ("HY090", States(other->GetDiagManager()));
        }

        TEST_F(StatementCallFrameTest, FreeStmtOptions)
        {
            EnterState(m_statement, 1);
            // The fixture starts with one parameter record. Checking it first makes the drop to 0
            // below a real change.
            EXPECT_EQ(1, Read<int16_t>(*m_statement->GetAPD(), 0, SQL_DESC_COUNT));
            EXPECT_EQ(SQL_SUCCESS, m_statement->SQLFreeStmt(SQL_RESET_PARAMS));
            EXPECT_EQ(0, Read<int16_t>(*m_statement->GetAPD(), 0, SQL_DESC_COUNT));
            // The IPD keeps its descriptions.
            EXPECT_EQ(1, Read<int16_t>(*m_statement->GetIPD(), 0, SQL_DESC_COUNT));
            // The option is accepted here without ending the statement object, which the next line
            // goes on using.
            EXPECT_EQ(SQL_SUCCESS, m_statement->SQLFreeStmt(SQL_DROP));
            // ODBC numbers the options from 0 to 3, so 9 is an unknown one. The refusal does not
            // move the state.
            EXPECT_EQ("ERROR HY092 S1", Outcome(m_statement, m_statement->SQLFreeStmt(9)));
        }

        TEST_F(StatementCallFrameTest, CancelWithoutARunningCallClearsAndLeavesNothingForTheNextCall)
        {
            EnterState(m_statement, 3);
            // Two characters hold one letter and the terminator; the cut name leaves the warning
            // that the cancel is expected to clear.
            std::vector<unsigned char> name = SqlWcharBuffer(2);
            m_statement->SQLGetCursorNameW(reinterpret_cast<SQLWCHAR*>(name.data()), 2, nullptr);
            ASSERT_EQ("01004", States(m_statement->GetDiagManager()));
            m_events.Clear();

            EXPECT_EQ(SQL_SUCCESS, m_statement->SQLCancel());
            EXPECT_EQ("", States(m_statement->GetDiagManager()));
            EXPECT_EQ(3, StateOf(m_statement));
            // Nothing runs, so the data store is not asked to cancel.
            EXPECT_EQ(0u, m_events.Count("statement cancel"));
            // The query manager notes each cancel that reaches it, so an empty list means that the
            // statement kept this one to itself.
            EXPECT_TRUE(dynamic_cast<FixtureQueryManager*>(m_statement->GetQueryManager())->m_cancels.empty());

            // It is aimed at no call: the next call of either kind finds
            // nothing to withdraw, in the data store either.
            for (int round = 0; round < 2; ++round)
            {
                m_statement->SQLCancel();
                // Cleared after the cancel, so what is found at the end comes from the calls that
                // follow it. A withdrawal would show up as "statement clear cancel".
                m_events.Clear();
                SQLSMALLINT count = 0;
                // The first round puts a metadata call right behind the cancel, the second an
                // attribute call. Both rounds then make one more call, in case a leftover cancel
                // only surfaced there.
                if (round == 0)
                {
                    EXPECT_EQ(SQL_SUCCESS, m_statement->SQLNumResultCols(&count));
                }
                else
                {
                    EXPECT_EQ(SQL_SUCCESS, m_statement->SQLSetStmtAttrW(SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(4), 0));
                }
                EXPECT_EQ(SQL_SUCCESS, m_statement->SQLNumResultCols(&count));
                EXPECT_EQ(std::vector<std::string>{}, m_events.Events()) << round;
            }
        }

        // The records of an asynchronous call not collected are that call's
        // (see CancelTest); with asynchronous execution on and no call
        // posted, they are the cancel's, as with it off.
        TEST_F(StatementCallFrameTest, CancelWithAsynchronousExecutionOnAndNoCallPostedClearsTheRecords)
        {
            std::vector<unsigned char> name = SqlWcharBuffer(2);
            m_statement->SQLGetCursorNameW(reinterpret_cast<SQLWCHAR*>(name.data()), 2, nullptr);
            ASSERT_EQ("01004", States(m_statement->GetDiagManager()));
            // Only the mode is switched. No call has been started in it, so no uncollected records
            // exist that the cancel would have to spare.
            m_statement->SetAsyncEnabled(true);
            EXPECT_EQ(SQL_SUCCESS, m_statement->SQLCancel());
            EXPECT_EQ("", States(m_statement->GetDiagManager()));
            m_statement->SetAsyncEnabled(false);
        }

        // A cancel that fails while no call runs (here leaving data at
        // execution) posts its record as the only one, with asynchronous
        // execution on or off: with no call posted the records are its own.
        TEST_F(StatementCallFrameTest, AFailedCancelOfAnIdleStatementPostsItsRecord)
        {
            const struct
            {
                bool m_asynchronous;
                const char* m_records;
            } cases[] = { { false, "HY000" }, { true, "HY000" } };
            for (const auto& c : cases)
            {
                SCOPED_TRACE(c.m_asynchronous ? "asynchronous" : "synchronous");
                Statement* statement = NewStatement();
                // In S8 the statement waits for data at execution. No call is running, yet the
                // cancel has work to do, and it reaches the query manager, where the hook makes it
                // fail.
                EnterState(statement, 8);
                dynamic_cast<FixtureQueryManager*>(statement->GetQueryManager())->m_onCancel = [] {
                    throw ErrorException(DIAG_GENERAL_ERROR, ODBC_ERROR, kolvo_wstring(L"GenErr"));
                };
                // A record from before the cancel. It has to be gone afterwards: had it stayed,
                // the states would read "HY000 01000".
                statement->GetDiagManager().PostWarning(DIAG_GENERAL_WARNING, ODBC_ERROR, kolvo_wstring(L"GenErr"), -1, -1);
                statement->SetAsyncEnabled(c.m_asynchronous);
                EXPECT_EQ(SQL_ERROR, statement->SQLCancel());
                EXPECT_EQ(c.m_records, States(statement->GetDiagManager()));
                // The failed cancel does not leave data at execution; the statement stays where it
                // was.
                EXPECT_EQ(8, StateOf(statement));
                statement->SetAsyncEnabled(false);
            }
        }

        // SQLCancel from another thread while a cancelable call runs: it
        // returns at once and leaves the call's records alone (its answer is
        // not made of the call's warning). A call that may wait for the
        // server (a fetch, waiting for rows) is at work: the cancel reaches
        // the data store and the query manager, and the call's own check
        // fails it with HY008. One that only reads what the driver holds
        // (SQLNumParams) is never at work: the cancel reaches neither, and
        // the call ends as it would.
        TEST_F(StatementCallFrameTest, CancelReachesARunningCancelableCallAtWork)
        {
            for (const bool atWork : { true, false })
            {
                SCOPED_TRACE(atWork ? "a fetch" : "SQLNumParams");
                Statement* statement = NewStatement();
                // A fresh gate in every round, because an opened one no longer stops anybody.
                Gate gate;
                // Both kinds of call run this same body, so their different endings come from the
                // statement alone. The warning is posted before the gate, which gives the cancel a
                // record it could wrongly clear. The check follows the gate, when the cancel has
                // already returned.
                const auto inCall = [&]() {
                    statement->GetDiagManager().PostWarning(DIAG_GENERAL_WARNING, ODBC_ERROR, kolvo_wstring(L"GenErr"), -1, -1);
                    gate.Arrive();
                    statement->CheckAndThrowCanceledOperation();
                };
                FixtureQueryManager* manager = nullptr;
                if (atWork)
                {
                    EnterState(statement, 5, false);
                    // Comes after EnterState, so that the fetch meets the waiting result and not
                    // the one that belongs to the state.
                    manager = InstallManager(statement, new WaitingResult(TwoColumns(), inCall));
                }
                else
                {
                    EnterState(statement, 3);
                    manager = dynamic_cast<FixtureQueryManager*>(statement->GetQueryManager());
                    // Here the hook sits in the query manager, since SQLNumParams does not move
                    // through a result.
                    manager->m_onNumParams = inCall;
                }
                // Written by the other thread and read only after the join, which makes the plain
                // variable sufficient.
                SQLRETURN result = SQL_SUCCESS;
                std::thread call([&]() {
                    SQLSMALLINT count = 0;
                    result = atWork ? statement->SQLFetch() : statement->SQLNumParams(&count);
                });
                gate.WaitForArrival();
                // The call is inside its hook by now. Events from its start are dropped, so that
                // those left are the cancel's.
                m_events.Clear();
                // Returns while the call is still held at the gate. Were it to wait for the call,
                // the test would hang here, because the gate opens only further down.
                EXPECT_EQ(SQL_SUCCESS, statement->SQLCancel());
                EXPECT_EQ(atWork ? std::vector<std::string>{ "statement cancel" } : std::vector<std::string>{}, m_events.Events());
                // Exactly one cancel arrives at the manager for the fetch and none for
                // SQLNumParams.
                EXPECT_EQ(atWork ? std::vector<bool>{ true } : std::vector<bool>{}, manager->m_cancels);
                gate.Open();
                call.join();
                EXPECT_EQ(atWork ? SQL_ERROR : SQL_SUCCESS_WITH_INFO, result);
                // The fetch ends with the error ahead of its own warning; SQLNumParams has only
                // the warning and therefore succeeds with info.
                EXPECT_EQ(atWork ? "HY008 01000" : "01000", States(statement->GetDiagManager()));
                EXPECT_EQ(atWork ? 5 : 3, StateOf(statement));

                // Outside a call the check passes; the next call withdraws
                // the cancel, the data store's too.
                statement->CheckAndThrowCanceledOperation();
                // Left in place, the hook would post its warning again and run the check a second
                // time in the call below.
                manager->m_onNumParams = nullptr;
                SQLSMALLINT count = 0;
                EXPECT_TRUE(SQL_SUCCEEDED(statement->SQLNumParams(&count)));
                // Exactly one withdrawal in both rounds, although the data store was asked to
                // cancel only in the fetch round.
                EXPECT_EQ(1u, m_events.Count("statement clear cancel"));
            }
        }

        // SQLCancel from another thread while a fetch is in the data store:
        // the fetch fails with HY008, whether the data store raised it or
        // the fetch ended after its last look (its rowset may be cut). The
        // driver manager may have taken the cancel for a close of the cursor
        // (and may answer SQLCloseCursor itself), so the next execution
        // closes the cursor and runs instead of finding it open (24000).
        TEST_F(StatementCallFrameTest, ACancelThatReachesARunningFetchLetsTheNextExecutionRun)
        {
            struct Case
            {
                bool m_seen; // the data store raises HY008
                // The same outcome for both rows: an application cannot tell whether the data
                // store noticed the cancel or the statement did.
                const char* m_fetched;
            };
            const Case cases[] = { { false, "ERROR HY008 S5" }, { true, "ERROR HY008 S5" } };
            for (const Case& c : cases)
            {
                SCOPED_TRACE(c.m_fetched);
                Statement* statement = NewStatement();
                EnterState(statement, 5, false);
                Gate gate;
                WaitingResult* result = new WaitingResult(TwoColumns(), [&]() {
                    gate.Arrive();
                    // Without the exception the result simply reports the end of its rows. The
                    // fetch would then be NO_DATA if the statement did not look for a cancel once
                    // more on its way out.
                    if (c.m_seen)
                    {
                        throw DSI::OperationCanceledException(ODBC_ERROR, kolvo_wstring(L"OperationCanceled"));
                    }
                });
                FixtureQueryManager* manager = InstallManager(statement, result);
                SQLRETURN fetched = SQL_SUCCESS;
                std::thread fetch([&]() { fetched = statement->SQLFetch(); });
                // The cancel may only be sent once the fetch is inside the result; sent earlier it
                // would find an idle statement and be aimed at no call.
                gate.WaitForArrival();
                EXPECT_EQ(SQL_SUCCESS, statement->SQLCancel());
                EXPECT_EQ(std::vector<bool>{ true }, manager->m_cancels);
                gate.Open();
                fetch.join();
                // S5 in both rows: the cancelled fetch leaves the cursor open, which is the
                // starting point for the execution below.
                EXPECT_EQ(c.m_fetched, Outcome(statement, fetched));

                // No SQLCloseCursor comes in between. The execution itself has to drop the old
                // cursor, and S5 is then the state of the new one.
                std::vector<unsigned char> text = ToSqlWchar("SELECT id, name FROM t WHERE id = ?");
                EXPECT_EQ("SUCCESS S5", Outcome(statement, statement->SQLExecDirectW(reinterpret_cast<SQLWCHAR*>(text.data()), SQL_NTS)));
            }
        }

        // A non-cancelable call holds the cancel lock: SQLCancel from
        // another thread returns only after the call has.
        TEST_F(StatementCallFrameTest, CancelWaitsForANonCancelableCall)
        {
            EnterState(m_statement, 5);
            FixtureQueryManager* manager = dynamic_cast<FixtureQueryManager*>(m_statement->GetQueryManager());
            Gate gate;
            // Two threads append to the list, so each entry is made under this mutex.
            std::mutex orderMutex;
            std::vector<std::string> order;
            auto note = [&](const std::string& in_what) {
                std::lock_guard<std::mutex> lock(orderMutex);
                order.push_back(in_what);
            };
            // Runs inside SQLBindCol, on its thread. The note is made before the call returns and
            // so while it still holds the cancel lock; a cancel that waits for that lock can only
            // be noted second.
            manager->m_onCurrentResult = [&]() {
                gate.Arrive();
                note("bind done");
            };
            SQLINTEGER value = 0;
            std::thread bind([&]() { m_statement->SQLBindCol(1, SQL_C_SLONG, &value, 0, nullptr); });
            gate.WaitForArrival();
            // Started only after the binding is known to be inside its call, so the lock is
            // already taken when the cancel asks for it.
            std::thread cancel([&]() {
                m_statement->SQLCancel();
                note("cancel returned");
            });
            // There is no condition that shows a thread waiting on a lock:
            // give the cancel time to get there. Were it not made to wait, it
            // would return first.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            // If the cancel thread got no time to run during the sleep, the order still comes out
            // right. Too short a sleep can hide a cancel that does not wait, but cannot fail one
            // that does.
            gate.Open();
            bind.join();
            cancel.join();
            // The hook refers to the gate and the list, which end with this function, while the
            // query manager lives on until the statement goes.
            manager->m_onCurrentResult = nullptr;
            EXPECT_EQ((std::vector<std::string>{ "bind done", "cancel returned" }), order);
            // Nothing ran: an ODBC 3 cancel leaves the cursor open.
            EXPECT_EQ(5, StateOf(m_statement));
            EXPECT_TRUE(manager->m_cancels.empty());
        }

        TEST_F(StatementCallFrameTest, CancelUnderOdbc2ClosesTheCursor)
        {
            EnvironmentAttributes* environment = m_environment->GetAttributes();
            // The environment's attribute is read at each cancel.
            struct Case
            {
                SQLINTEGER m_version;
                // Decides where the closed cursor leads: back to S3 with a prepared statement, to
                // S1 without one.
                bool m_prepared;
                const char* m_expected;
            };
            // Only the ODBC 2 rows leave S6, and they say so with the warning 01S05. Under ODBC 3
            // the same cancel on the idle statement changes nothing.
            const Case cases[] = {
                { SQL_OV_ODBC3, true, "SUCCESS S6" },
                { SQL_OV_ODBC2, true, "SUCCESS_WITH_INFO 01S05 S3" },
                { SQL_OV_ODBC2, false, "SUCCESS_WITH_INFO 01S05 S1" },
            };
            for (const Case& c : cases)
            {
                Statement* statement = NewStatement();
                EnterState(statement, 6, c.m_prepared);
                // Set once the state is built, so the version changes for the cancel alone.
                environment->SetAttribute(SQL_ATTR_ODBC_VERSION, reinterpret_cast<void*>(static_cast<intptr_t>(c.m_version)), 0);
                EXPECT_EQ(c.m_expected, Outcome(statement, statement->SQLCancel())) << c.m_version;
                // The environment is shared, so ODBC 3 is put back before the next row builds its
                // statement.
                environment->SetAttribute(SQL_ATTR_ODBC_VERSION, reinterpret_cast<void*>(static_cast<intptr_t>(SQL_OV_ODBC3)), 0);
            }
        }

        // A call that may wait for the server runs under a deadline exactly
        // while the statement has a query timeout, whichever way the value
        // came and went: set on the statement or on the connection (before
        // the statement was made or after), replaced by the data store's
        // maximum, put back when the cursor closes, or set to 0. Each step
        // takes effect on the very next call, and no deadline outlives a call.
        TEST_F(StatementCallFrameTest, ACallHasADeadlineExactlyWhileAQueryTimeoutIsSet)
        {
            // A local pointer, captured by reference below. One step replaces it with a new
            // statement, and the later steps and the hook then work on that one.
            Statement* statement = m_statement;
            // The seconds travel in the pointer argument itself, as ODBC passes integer
            // attributes. The code is returned because one step expects SQL_SUCCESS_WITH_INFO
            // where the others expect SQL_SUCCESS.
            const auto setOnStatement = [&statement](uintptr_t in_seconds) {
                return statement->SQLSetStmtAttrW(SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(in_seconds), 0);
            };
            // Checks its result here, which works because the lambda returns nothing: ASSERT needs
            // a void function. A failure leaves only the lambda and the step goes on.
            const auto setOnConnection = [this](uintptr_t in_seconds) {
                ASSERT_EQ(SQL_SUCCESS, m_connection->SQLSetConnectAttr(SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(in_seconds), 0));
            };
            struct Step
            {
                const char* m_what;
                std::function<void()> m_change;
                // The query timeout the next call runs under; 0: none.
                uint32_t m_seconds;
            };
            // The steps build on each other and their order matters: each starts from the timeout
            // that the one before it left.
            const Step steps[] = {
                { "a new statement", [] {}, 0 },
                { "set on the statement", [&] { ASSERT_EQ(SQL_SUCCESS, setOnStatement(30)); }, 30 },
                { "changed on the statement", [&] { ASSERT_EQ(SQL_SUCCESS, setOnStatement(2)); }, 2 },
                { "0 on the statement", [&] { ASSERT_EQ(SQL_SUCCESS, setOnStatement(0)); }, 0 },
                { "set on the connection", [&] { setOnConnection(20); }, 20 },
                { "0 on the connection", [&] { setOnConnection(0); }, 0 },
                { "a statement made after the connection's was set",
                  [&] {
                      // The connection's value comes first and the statement second, so the 7
                      // seconds can only have been taken over when the statement was made.
                      setOnConnection(7);
                      statement = NewStatement();
                  },
                  7 },
                { "0 on that statement", [&] { ASSERT_EQ(SQL_SUCCESS, setOnStatement(0)); }, 0 },
                { "the data store's maximum in place of a larger value",
                  [&] {
                      // With the limit at 60 a request for 100 succeeds with info and 60 takes
                      // effect. The replacement lasts until the cursor closes: the next step then
                      // finds the 0 that was set before it.
                      statement->GetDSIStatement()->SetProperty(DSI::DSI_STMT_QUERY_TIMEOUT_MAXIMUM, AttributeData::MakeNewUIntNativeAttributeData(60));
                      ASSERT_EQ(SQL_SUCCESS_WITH_INFO, setOnStatement(100));
                  },
                  60 },
                { "the value from before it, back when the cursor closed", [&] { ASSERT_EQ(SQL_SUCCESS, statement->SQLCloseCursor()); }, 0 },
            };
            // What the result sees of the call's deadline where it would
            // wait for the server's rows.
            bool set = false;
            int32_t leftMs = 0;
            // Looks at the deadline from within the fetch, the only time when it should exist.
            const auto onMove = [&]() {
                const Deadline& deadline = statement->GetDSIStatement()->GetCallDeadline();
                set = deadline.IsSet();
                leftMs = deadline.LeftMs();
            };
            for (const Step& step : steps)
            {
                // The change comes before EnterState, so the last step closes the cursor that the
                // previous fetch left open.
                step.m_change();
                EnterState(statement, 5);
                InstallManager(statement, new WaitingResult(TwoColumns(), onMove));
                // Reset, so that what the previous step saw cannot pass for this one's.
                set = false;
                leftMs = 0;
                // The waiting result has no rows, so SQL_NO_DATA is its normal end. An expired
                // deadline or a cancel would give an error.
                EXPECT_EQ(SQL_NO_DATA, statement->SQLFetch()) << step.m_what << ": " << Diag(statement->GetDiagManager());
                EXPECT_EQ(step.m_seconds != 0, set) << step.m_what;
                if (step.m_seconds != 0)
                {
                    EXPECT_GT(leftMs, 0) << step.m_what;
                    // The upper bound catches an outdated timeout: after the change from 30 to 2
                    // seconds an old deadline would leave close to 30000 ms, well above 2000.
                    EXPECT_LE(leftMs, static_cast<int32_t>(step.m_seconds * 1000)) << step.m_what;
                }
                // Checked for the steps without a timeout as well, where none may have been set.
                EXPECT_FALSE(statement->GetDSIStatement()->GetCallDeadline().IsSet()) << step.m_what;
            }
        }

        TEST_F(StatementCallFrameTest, TheConnectionHearsOfCursors)
        {
            EXPECT_FALSE(m_connection->HasOpenCursors());
            EnterState(m_statement, 5);
            EXPECT_TRUE(m_connection->HasOpenCursors());
            EXPECT_TRUE(m_statement->HasCursor());
            Statement* other = NewStatement();
            EnterState(other, 6);
            // From one cursor state to another the cursor is still the same one. Were it counted
            // twice, the single close below would not be enough to remove it from the connection.
            m_statement->TransitionState(AutoPtr<StatementState>(new StatementState6(m_statement)));
            // An empty pointer means that the state stays as it is.
            m_statement->TransitionState(AutoPtr<StatementState>());
            EXPECT_EQ(6, StateOf(m_statement));
            EXPECT_EQ(SQL_SUCCESS, m_statement->SQLCloseCursor());
            EXPECT_FALSE(m_statement->HasCursor());
            // The other statement's cursor is still open, so the connection may not forget about
            // cursors at the first close.
            EXPECT_TRUE(m_connection->HasOpenCursors());
            EXPECT_EQ(SQL_SUCCESS, other->SQLFreeStmt(SQL_CLOSE));
            EXPECT_FALSE(m_connection->HasOpenCursors());
        }

        // Whenever a query manager goes, the IRD lets go of its result in
        // the same step; under ASan any later read of the freed columns
        // would fail the test.
        TEST_F(StatementCallFrameTest, TheIrdNeverOutlivesItsResult)
        {
            InstallManager(m_statement, RESULT_SET);
            m_statement->SetDataEngine(AutoPtr<DSI::IDataEngine>(new FixtureDataEngine()));
            // Entering S3 is the step after which the IRD describes the installed result; 2 is the
            // number of columns in it.
            m_statement->TransitionState(AutoPtr<StatementState>(new StatementState3(m_statement)));
            EXPECT_EQ("2", IrdCount(m_statement));

            // Another manager: the old one and its result go, the engine stays.
            m_events.Clear();
            // The plain pointer is kept because the same manager is handed over a second time
            // below; the statement owns it from the first time on.
            FixtureQueryManager* second = new FixtureQueryManager(m_statement);
            second->Add(new FixtureResult(TwoColumns()));
            m_statement->ReplaceQueryManager(AutoPtr<QueryManager>(second));
            // The engine's event is absent, so replacing one manager by another keeps the engine.
            // The manager goes first and its result with it.
            EXPECT_EQ((std::vector<std::string>{ "query manager deleted", "result deleted" }), m_events.Events());
            // The new result is not described by itself: the IRD stays empty until RefreshIRD is
            // called.
            EXPECT_EQ("HY007", IrdCount(m_statement));
            m_statement->RefreshIRD();
            EXPECT_EQ("2", IrdCount(m_statement));
            // The same manager again changes nothing.
            m_events.Clear();
            // A second owning pointer to an object that the statement already holds.
            // ReplaceQueryManager has to recognise it; treated as a replacement, deleting the old
            // manager would delete the new one too.
            m_statement->ReplaceQueryManager(AutoPtr<QueryManager>(second));
            EXPECT_TRUE(m_events.Events().empty());
            EXPECT_EQ("2", IrdCount(m_statement));
            // None: the manager and the engine go.
            m_statement->ReplaceQueryManager(AutoPtr<QueryManager>());
            // Without a manager the engine has no further use and goes as the last of the three.
            EXPECT_EQ((std::vector<std::string>{ "query manager deleted", "result deleted", "data engine deleted" }), m_events.Events());
            EXPECT_EQ("HY007", IrdCount(m_statement));

            // The ways back to S1 and to a closed cursor.
            struct Case
            {
                int m_state;
                bool m_prepared;
                std::function<SQLRETURN(Statement*)> m_call;
                const char* m_outcome;
                // What IrdCount gives afterwards: "2" while the prepared result is still
                // described, "HY007" when there is no result at all, and "none" when a prepared
                // statement has run out of results.
                const char* m_ird;
            };
            const Case cases[] = {
                { 5, false, [](Statement* s) { return s->SQLCloseCursor(); }, "SUCCESS S1", "HY007" },
                { 6, false, [](Statement* s) { return s->SQLFreeStmt(SQL_CLOSE); }, "SUCCESS S1", "HY007" },
                { 5, true, [](Statement* s) { return s->SQLCloseCursor(); }, "SUCCESS S3", "2" },
                { 4, false, [](Statement* s) { return s->SQLFreeStmt(SQL_CLOSE); }, "SUCCESS S1", "HY007" },
                { 5, false, [](Statement* s) { return s->EndTransaction(SQL_COMMIT, false); }, "SUCCESS S1", "HY007" },
                // A failed re-prepare or catalog call (the data engine
                // refuses both below).
                { 3, true,
                  [](Statement* s) {
                      std::vector<unsigned char> text = ToSqlWchar("SELECT 1");
                      return s->SQLPrepareW(reinterpret_cast<SQLWCHAR*>(text.data()), SQL_NTS);
                  },
                  "ERROR 42000 S1", "HY007" },
                { 3, true,
                  [](Statement* s) {
                      std::vector<Variant> arguments(1, Variant(static_cast<short>(SQL_ALL_TYPES)));
                      return s->ExecuteCatalogFunction(CATALOG_FUNCTION_TYPE_INFO, arguments);
                  },
                  "ERROR 42000 S1", "HY007" },
                // The result runs out: nothing is left to describe.
                { 5, true, [](Statement* s) { return s->SQLMoreResults(); }, "NO_DATA S3", "none" },
            };
            // Made once and thrown by both hooks, which hold it by reference; it has to outlive
            // the loop.
            const ErrorException refusal(DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, DSI_ERROR, kolvo_wstring(L"Refused"));
            OdbcTestDataEngine::Prepared() = [&](const std::string&, DSI::IConnection&) -> DSI::IQueryExecutor* { throw refusal; };
            OdbcTestDataEngine::CatalogCalled() = [&](DSI::DSIMetadataTableID, const std::vector<Variant>&) { throw refusal; };
            for (const Case& c : cases)
            {
                Statement* statement = NewStatement();
                // Each row gets a new statement, so a state or query manager left by one way back
                // cannot influence the next.
                EnterState(statement, c.m_state, c.m_prepared);
                m_events.Clear();
                EXPECT_EQ(c.m_outcome, Outcome(statement, c.m_call(statement))) << c.m_outcome << " from S" << c.m_state;
                EXPECT_EQ(c.m_ird, IrdCount(statement)) << c.m_outcome << " from S" << c.m_state;
            }
            // This fixture has no TearDown of its own that empties the engine's hooks, and they
            // refer to the local exception above.
            OdbcTestDataEngine::Prepared() = nullptr;
            OdbcTestDataEngine::CatalogCalled() = nullptr;
        }

        TEST_F(StatementCallFrameTest, MoreResultsDescribesEachResult)
        {
            // Three results are lined up: the result set with two columns that is current at the
            // start, a row count of 5, and a result set with the single column "only".
            FixtureQueryManager* manager = InstallManager(m_statement, RESULT_SET);
            manager->Add(new FixtureResult(5));
            manager->Add(new FixtureResult(MakeColumns({ { SQL_INTEGER, 0, "only" } })));
            // Without a prepared statement the end of the results leads to S1, and the IRD then
            // answers HY007. A prepared one would return to S3.
            m_statement->SetPreparedBySQLPrepare(false);
            m_statement->TransitionState(AutoPtr<StatementState>(new StatementState5(m_statement)));

            struct Step
            {
                const char* m_outcome;
                const char* m_ird;
                // A result set has no known row count and reports -1. The 0 in the last row is
                // never compared, since no row count is asked for in S1.
                SQLLEN m_rows;
            };
            const Step steps[] = {
                { "SUCCESS S4", "none", 5 },
                { "SUCCESS S5", "1", -1 },
                { "NO_DATA S1", "HY007", 0 },
            };
            for (const Step& step : steps)
            {
                m_events.Clear();
                EXPECT_EQ(step.m_outcome, Outcome(m_statement, m_statement->SQLMoreResults()));
                // Each step frees just the result it moves away from, the last one included.
                EXPECT_EQ(1u, m_events.Count("result deleted")) << step.m_outcome;
                EXPECT_EQ(step.m_ird, IrdCount(m_statement)) << step.m_outcome;
                SQLLEN rows = 0;
                // In S1 nothing has been executed, so SQLRowCount would be a sequence error there.
                if (StateOf(m_statement) != 1)
                {
                    EXPECT_EQ(SQL_SUCCESS, m_statement->SQLRowCount(&rows));
                    EXPECT_EQ(step.m_rows, rows);
                }
            }
        }

        TEST_F(StatementCallFrameTest, EndOfTransactionFollowsTheCursorBehaviour)
        {
            DSI::IConnection* dsiConnection = m_connection->GetDSIConnection();
            struct Case
            {
                SQLSMALLINT m_completion;
                uint16_t m_behaviour;
                int m_state;
                bool m_prepared;
                // With SQL_CB_DELETE even a prepared statement ends in S1. SQL_CB_CLOSE goes back
                // to S3 if the statement was prepared and to S1 if not, and SQL_CB_PRESERVE
                // changes nothing. An invalid completion fails without moving the state, except in
                // S1, where there is nothing to end and the call succeeds.
                const char* m_expected;
            };
            const Case cases[] = {
                { SQL_COMMIT, SQL_CB_DELETE, 1, false, "SUCCESS S1" },
                { SQL_COMMIT, SQL_CB_DELETE, 2, true, "SUCCESS S1" },
                { SQL_COMMIT, SQL_CB_DELETE, 4, true, "SUCCESS S1" },
                { SQL_COMMIT, SQL_CB_DELETE, 6, true, "SUCCESS S1" },
                { SQL_COMMIT, SQL_CB_CLOSE, 3, true, "SUCCESS S3" },
                { SQL_COMMIT, SQL_CB_CLOSE, 4, false, "SUCCESS S1" },
                { SQL_COMMIT, SQL_CB_CLOSE, 6, true, "SUCCESS S3" },
                { SQL_COMMIT, SQL_CB_PRESERVE, 2, true, "SUCCESS S2" },
                { SQL_COMMIT, SQL_CB_PRESERVE, 4, true, "SUCCESS S4" },
                { SQL_COMMIT, SQL_CB_PRESERVE, 6, true, "SUCCESS S6" },
                { SQL_ROLLBACK, SQL_CB_CLOSE, 7, false, "SUCCESS S1" },
                { SQL_ROLLBACK, SQL_CB_PRESERVE, 5, true, "SUCCESS S5" },
                // Neither a commit nor a rollback.
                { 7, SQL_CB_CLOSE, 1, false, "SUCCESS S1" },
                { 7, SQL_CB_CLOSE, 3, true, "ERROR HY000 S3" },
                { 7, SQL_CB_CLOSE, 6, true, "ERROR HY000 S6" },
            };
            for (const Case& c : cases)
            {
                // The commit and rollback behaviours are separate properties, so a row sets only
                // the one that its completion type uses.
                const int property = (c.m_completion == SQL_ROLLBACK) ? ROLLBACK_BEHAVIOR_PROPERTY : COMMIT_BEHAVIOR_PROPERTY;
                dsiConnection->SetProperty(static_cast<DSI::DSIConnPropertyKey>(property), AttributeData::MakeNewUInt16AttributeData(c.m_behaviour));
                Statement* statement = NewStatement();
                EnterState(statement, c.m_state, c.m_prepared);
                EXPECT_EQ(c.m_expected, Outcome(statement, statement->EndTransaction(c.m_completion, false)))
                    << c.m_completion << " " << c.m_behaviour << " S" << c.m_state;
                // The connection serves all rows, so the property goes back to closing and no row
                // runs with a value left by another.
                dsiConnection->SetProperty(static_cast<DSI::DSIConnPropertyKey>(property), AttributeData::MakeNewUInt16AttributeData(SQL_CB_CLOSE));
            }
        }

        TEST_F(StatementCallFrameTest, GetDataTakesTheArdRecordForArdType)
        {
            EnterState(m_statement, 6);
            SQLINTEGER value = 0;
            // No record for the column.
            EXPECT_EQ("ERROR 07009 S6", Outcome(m_statement, m_statement->SQLGetData(1, SQL_ARD_TYPE, &value, 0, nullptr)));
            // Creates the ARD record for column 1 from which SQL_ARD_TYPE takes its C type, here
            // SQL_C_SLONG.
            ASSERT_EQ(SQL_SUCCESS, m_statement->SQLBindCol(1, SQL_C_SLONG, &value, 0, nullptr));
            // With one, the data reaches the cursor, which is not here yet.
            EXPECT_EQ("ERROR 07009 S6", Outcome(m_statement, m_statement->SQLGetData(1, SQL_ARD_TYPE, &value, 0, nullptr)));
        }

        TEST_F(StatementCallFrameTest, AttributeNamesAreLoggedAtInfo)
        {
            struct Case
            {
                LogLevel m_level;
                std::function<void(Statement*)> m_call;
                // The complete line expected in the log, or null if no line about an attribute may
                // appear. The last row repeats the call of the first at a higher threshold and
                // expects silence.
                const char* m_line;
            };
            const Case cases[] = {
                { LOG_INFO, [](Statement* s) { s->SQLSetStmtAttrW(SQL_ATTR_QUERY_TIMEOUT, nullptr, 0); },
                  "INFO  Statement::SQLSetStmtAttrW: Attribute: SQL_ATTR_QUERY_TIMEOUT (0)" },
                { LOG_INFO, [](Statement* s) { s->SQLSetStmtAttrW(SQL_ATTR_KEYSET_SIZE, nullptr, 0); },
                  "INFO  Statement::SQLSetStmtAttrW: Attribute: Unknown Attribute (8)" },
                { LOG_INFO,
                  [](Statement* s) {
                      SQLULEN value = 0;
                      s->SQLGetStmtAttrW(SQL_ATTR_METADATA_ID, &value, 0, nullptr);
                  },
                  "INFO  Statement::SQLGetStmtAttrW: Attribute: SQL_ATTR_METADATA_ID (10014)" },
                { LOG_INFO, [](Statement* s) { s->SQLColAttributeW(1, 16385, nullptr, 0, nullptr, nullptr); },
                  "INFO  Statement::SQLColAttributeW: FieldIdentifier: SQL_DESC_DATA_SOURCE_TYPE (16385)" },
                { LOG_INFO, [](Statement* s) { s->SQLColAttributeW(1, 30, nullptr, 0, nullptr, nullptr); },
                  "INFO  Statement::SQLColAttributeW: FieldIdentifier: Unknown FieldIdentifier (30)" },
                { LOG_WARNING, [](Statement* s) { s->SQLSetStmtAttrW(SQL_ATTR_QUERY_TIMEOUT, nullptr, 0); }, nullptr },
            };
            for (const Case& c : cases)
            {
                // The level is set and the log emptied before the call, so every line looked at
                // below was written by this call under this level.
                Log().SetLogLevel(c.m_level);
                Log().Clear();
                // The call's own result is ignored: only what it writes to the log counts here.
                c.m_call(m_statement);
                bool found = false;
                std::string lines;
                for (const std::string& line : Log().GetLines())
                {
                    // Collected for the failure message, which would otherwise not show what was
                    // logged instead.
                    lines += line + "\n";
                    found = found || (c.m_line != nullptr && line == c.m_line);
                    // Applies to rows without an expected line only. It looks for any attribute
                    // line, so one with a different name or code fails as well.
                    EXPECT_TRUE(c.m_line != nullptr || line.find("Attribute:") == std::string::npos) << line;
                }
                // A null line is never printed, because the condition already holds for it.
                EXPECT_TRUE(c.m_line == nullptr || found) << c.m_line << "\n" << lines;
            }
            // The log is shared with other tests, so the level they run with is put back.
            Log().SetLogLevel(OdbcTestHooks::LogLevel());
        }

        TEST_F(StatementCallFrameTest, LogNameTables)
        {
            // Pins the size of the table: adding or removing a field name means changing this
            // number too.
            EXPECT_EQ(45u, Statement::GetColAttrNameCount());
            struct Case
            {
                // Chooses the table: true for the fields of SQLColAttribute, false for statement
                // attributes. The two have different fallback texts.
                bool m_field;
                int m_code;
                const char* m_name;
            };
            // A code without an entry gives the fallback text and never a null pointer. That
            // covers the number right after a known one (16385 has a name, 16386 has none), 0, a
            // value beyond 16 bits, and constants of the ODBC headers that the tables leave out.
            const Case cases[] = {
                { true, SQL_DESC_DATA_PTR, "SQL_DESC_DATA_PTR" },
                { true, SQL_COLUMN_LENGTH, "SQL_COLUMN_LENGTH" },
                { true, 16385, "SQL_DESC_DATA_SOURCE_TYPE" },
                { true, SQL_DESC_MAXIMUM_SCALE, "Unknown FieldIdentifier" },
                { true, 16386, "Unknown FieldIdentifier" },
                { true, 0, "Unknown FieldIdentifier" },
                { true, 70000, "Unknown FieldIdentifier" },
                { false, SQL_ATTR_QUERY_TIMEOUT, "SQL_ATTR_QUERY_TIMEOUT" },
                { false, SQL_ROWSET_SIZE, "SQL_ROWSET_SIZE" },
                { false, SQL_ATTR_SIMULATE_CURSOR, "Unknown Attribute" },
            };
            for (const Case& c : cases)
            {
                // Compares the characters and not the pointers, so the names may be stored
                // anywhere.
                EXPECT_STREQ(c.m_name, c.m_field ? Statement::GetColAttrName(c.m_code) : Statement::GetStmtAttrName(c.m_code));
            }
        }
    }
}
