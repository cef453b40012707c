// The query executor through the data engine, against the test server and
// its record of the texts it received: what is sent as regenerated and what
// as written, what is refused before anything is sent, executing again,
// cancelling and the query timeout (at the connect to a host, the first
// answer and Execute), signals during the wait, and the log lines.
#include "DataStoreTestSupport.h"
#include "Interruptions.h"
#include "StepHold.h"

#include "datastore/QMGlobals.h"
#include "datastore/QMQueryExecutor.h"
#include "datastore/QMStatement.h"
#include "datastore/QXResult.h"
#include "dsi/TestSettings.h"
#include "dsi/interfaces/IDataEngine.h"
#include "dsi/interfaces/IResults.h"
#include "dsi/properties/DSIConnPropertyKeys.h"
#include "dsi/properties/DSIStmtPropertyKeys.h"
#include "platform/TempDirectory.h"
#include "support/AttributeData.h"
#include "support/ThreadTestHelpers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>

using namespace Kolvo::DSI;
using namespace Kolvo::Quillmarsh;
using namespace Kolvo::Support;
using PelloxTest::Faults;
using PelloxTest::ScriptedAnswer;
using QMTest::Connected;
using QMTest::FailureOf;
using QMTest::FetchAll;

namespace
{
    constexpr auto WATCHDOG = std::chrono::seconds(30);

    // How a fetch is ended: SQLCancel, the statement's cancel flag alone, a
    // timeout while it waits, or the query timeout of its call passed
    // before it began.
    enum class FetchEnd
    {
        SQL_CANCEL,
        CANCEL_FLAG,
        TIMEOUT,
        QUERY_TIMEOUT_PASSED
    };

    class QMQueryExecutorTest : public ::testing::Test
    {
    protected:
        QMQueryExecutorTest() :
            m_statement(dynamic_cast<QMStatement*>(m_connected.Connection().CreateStatement())),
            m_engine(m_statement->CreateDataEngine())
        {
            m_connected.Server().database().execute(
                "CREATE TABLE t(id INTEGER, name VARCHAR(20)); INSERT INTO t VALUES (1, 'one'), (2, 'two'), (3, 'three');");
        }

        std::unique_ptr<QMQueryExecutor> Prepare(const std::string& in_sql)
        {
            return std::unique_ptr<QMQueryExecutor>(dynamic_cast<QMQueryExecutor*>(m_engine->Prepare(QMWideFromUTF8(in_sql))));
        }

        static void Execute(IQueryExecutor& in_executor) { in_executor.Execute(nullptr, nullptr, nullptr, nullptr); }

        static std::string Rows(IQueryExecutor& in_executor) { return FetchAll(*in_executor.GetResults()->GetCurrentResult()); }

        // Every statement answered with success, whatever it says.
        void AcceptEverything() { m_connected.Server().addScriptedAnswer(ScriptedAnswer::noResult("[\\s\\S]*").asRegex()); }

        // An answer of one row for the text that reaches the server.
        void Script(const std::string& in_sentSql, const Faults& in_faults)
        {
            PelloxTest::ResultColumn column;
            column.name = "X";
            m_connected.Server().addScriptedAnswer(ScriptedAnswer::rows(in_sentSql, { column }, { { std::string("x") } }).withFaults(in_faults));
        }

        void SetQueryTimeout(unsigned long long in_seconds)
        {
            m_statement->SetProperty(DSI_STMT_QUERY_TIMEOUT, AttributeData::MakeNewUIntNativeAttributeData(in_seconds));
        }

        void SetConnectionTimeout(unsigned int in_seconds)
        {
            m_connected.Connection().SetProperty(DSI_CONN_CONNECTION_TIMEOUT, AttributeData::MakeNewUInt32AttributeData(in_seconds));
        }

        // What ends a fetch held at a step: a cancel as SQLCancel makes it
        // (the statement's flag, then the executor), or by the flag alone, as
        // in a catalog result; nothing more for a timeout.
        void EndHeldFetch(QMQueryExecutor& in_executor, FetchEnd in_end)
        {
            if ((in_end == FetchEnd::SQL_CANCEL) || (in_end == FetchEnd::CANCEL_FLAG))
            {
                m_statement->OnCancel();
            }
            if (in_end == FetchEnd::SQL_CANCEL)
            {
                in_executor.CancelExecute();
            }
        }

        // The next fetch call's query timeout of one second, counted from a
        // start long enough ago that it has passed before the fetch does
        // anything. Set once the statement has run, so that the server was
        // given no limit.
        void StartPassedDeadline()
        {
            SetQueryTimeout(1);
            m_statement->StartCallDeadline(std::chrono::steady_clock::now() - std::chrono::milliseconds(1100));
        }

        // The waiting call held at the step, interrupted there, then let go:
        // its failure.
        static QMTest::Failure InterruptedAtStep(
            const char* in_step, const std::function<void()>& in_waiting, const std::function<void()>& in_interrupt)
        {
            QMTest::StepHold hold(in_step);
            EXPECT_TRUE(hold.IsReady());
            std::future<QMTest::Failure> waiting = std::async(std::launch::async, [&] {
                hold.Join();
                return FailureOf(in_waiting);
            });
            if (!hold.WaitUntilHeld())
            {
                ADD_FAILURE() << "the call did not reach " << in_step;
            }
            in_interrupt();
            hold.Release();
            if (waiting.wait_for(WATCHDOG) != std::future_status::ready)
            {
                ADD_FAILURE() << "the wait did not end";
                std::abort();
            }
            return waiting.get();
        }

        Connected m_connected;
        std::unique_ptr<QMStatement> m_statement;
        std::unique_ptr<IDataEngine> m_engine;
    };
}

TEST_F(QMQueryExecutorTest, WhatTheServerReceives)
{
    AcceptEverything();
    const struct
    {
        std::string Sql;
        const char* Sent;
    } cases[] = {
        // Regenerated: escapes rewritten, names quoted, '?' as text.
        { "SELECT {fn UCASE(name)}, char(65) FROM {oj t LEFT OUTER JOIN u ON t.id = u.id} WHERE d > {ts '2020-01-01 00:00:00'}",
          "SELECT UCASE(\"name\"), chr(65) FROM (\"t\" LEFT OUTER JOIN \"u\" ON \"t\".\"id\" = \"u\".\"id\" ) WHERE \"d\" > '2020-01-01 00:00:00'" },
        { "SELECT * FROM t WHERE id = ?", "SELECT * FROM \"t\" WHERE \"id\" = ?" },
        // Refused by the generator: as written.
        { "INSERT INTO t VALUES (4, 'four')", "INSERT INTO t VALUES (4, 'four')" },
        { "GRANT SELECT ON t TO u", "GRANT SELECT ON t TO u" },
        // DROP VIEW, in any case, with any white space or a comma between the
        // words, goes unparsed, so even text the parser refuses is sent.
        { "drop view v", "drop view v" },
        { "DROP\tVIEW v", "DROP\tVIEW v" },
        { "Drop,View v", "Drop,View v" },
        { "DROP  \r\n VIEW v !!", "DROP  \r\n VIEW v !!" },
        { "DROP VIEW", "DROP VIEW" },
        // The server takes the text up to its first NUL.
        { std::string("DROP VIEW v\0 and more", 21), "DROP VIEW v" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Sql);
        std::unique_ptr<QMQueryExecutor> executor = Prepare(c.Sql);
        EXPECT_EQ(c.Sent, m_connected.Queries().back());
        EXPECT_EQ(c.Sent, executor->GetSentText());
        EXPECT_EQ(0, executor->GetNumParams());
    }
}

TEST_F(QMQueryExecutorTest, RefusedBeforeAnythingIsSent)
{
    AcceptEverything();
    const struct
    {
        const char* Sql;
        const char* Key;
    } cases[] = {
        { "SELEC id FROM t", "ParsingFailure" },
        // Not DROP VIEW: a blank before, or the words run together.
        { " DROP VIEW v !!", "ParsingFailure" },
        { "DROPVIEW v", "ParsingFailure" },
        { "DROP VIEWS v !!", "ParsingFailure" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Sql);
        EXPECT_EQ(c.Key, FailureOf([&] { Prepare(c.Sql); }).Key);
    }
    EXPECT_TRUE(m_connected.Queries().empty());

    // The parse-tree outline is built only for a log that writes it: a tree
    // it could not show (a flag without a text) goes to the server as written.
    EXPECT_EQ("no error", FailureOf([&] { Prepare("GRANT ALL PRIVILEGES ON t TO u"); }).Key);
    ASSERT_EQ(1u, m_connected.Queries().size());
    EXPECT_EQ("GRANT ALL PRIVILEGES ON t TO u", m_connected.Queries().back());
}

TEST_F(QMQueryExecutorTest, ExecutingAgainSendsAgainAndOpensANewResult)
{
    std::unique_ptr<QMQueryExecutor> executor = Prepare("SELECT id, name FROM t ORDER BY id");
    Execute(*executor);
    // The first execution uses the answer requested at prepare.
    ASSERT_EQ(1u, m_connected.Queries().size());
    IResult* first = executor->GetResults()->GetCurrentResult();
    ASSERT_TRUE(first->Move(DSI_DIR_NEXT, 0));
    EXPECT_EQ("1", QMTest::CellText(*first, 0));

    m_connected.Server().database().execute("INSERT INTO t VALUES (4, 'four');");
    for (int round = 2; round <= 3; ++round)
    {
        Execute(*executor);
        EXPECT_EQ(static_cast<size_t>(round), m_connected.Queries().size());
        EXPECT_EQ("1|one\n2|two\n3|three\n4|four\n", Rows(*executor));
    }
}

TEST_F(QMQueryExecutorTest, FailuresOfTheSend)
{
    // The server's error as the first answer.
    const QMTest::Failure error = FailureOf([&] { Prepare("SELECT x FROM missing"); });
    EXPECT_EQ("ConnectionFailedOnWrongParam", error.Key);
    EXPECT_EQ("HY000", error.SqlState);
    EXPECT_EQ(std::vector<std::string>{ "no such table: missing" }, error.Params);
    // The connection is fine: the next statement runs.
    std::unique_ptr<QMQueryExecutor> next = Prepare("SELECT id FROM t ORDER BY id");
    Execute(*next);
    EXPECT_EQ("1\n2\n3\n", Rows(*next));

    // No host takes the statement.
    m_connected.Connection().Disconnect();
    const QMTest::Failure unsent = FailureOf([&] { Prepare("SELECT id FROM t"); });
    EXPECT_EQ("ConnectionFailedOnSend", unsent.Key);
    EXPECT_EQ("08001", unsent.SqlState);
    EXPECT_EQ(101, unsent.Component);
}

// A first answer that cannot be read, whether prepare reads it or an
// execution that sends the statement again, is reported as such with what
// was wrong with it, never as the client library's bare exception; the
// connection then answers the next statement.
TEST_F(QMQueryExecutorTest, AnUnreadableFirstAnswerSaysWhy)
{
    PelloxTest::TestServer& server = m_connected.Server();
    for (const QMTest::FirstAnswerFault& fault : QMTest::FirstAnswerFaults())
    {
        SCOPED_TRACE(fault.Name);
        QMTest::ApplyHostFault(server, fault);
        QMTest::ExpectUnreadableFirstAnswer(m_connected.Store(), fault, [&] { Prepare("SELECT id FROM t"); });

        QMTest::ClearHostFaults(server);
        std::unique_ptr<QMQueryExecutor> executor = Prepare("SELECT id FROM t ORDER BY id");
        Execute(*executor);
        EXPECT_EQ("1\n2\n3\n", Rows(*executor));
        QMTest::ApplyHostFault(server, fault);
        QMTest::ExpectUnreadableFirstAnswer(m_connected.Store(), fault, [&] { Execute(*executor); });
        QMTest::ClearHostFaults(server);
    }
}

TEST_F(QMQueryExecutorTest, ACancelEndsAWaitingExecute)
{
    Faults silent;
    silent.silenceMs = 60000;
    Script("SELECT \"slowly\"", silent);
    std::unique_ptr<QMQueryExecutor> executor = Prepare("SELECT slowly");
    // Held as it begins to wait for the answer its prepare requested.
    const QMTest::Failure failure =
        InterruptedAtStep("WaitForFirstAnswer_Execute", [&] { Execute(*executor); }, [&] { executor->CancelExecute(); });
    EXPECT_EQ("QMOperationCanceled", failure.Key);
    EXPECT_EQ("HY008", failure.SqlState);
    // The cancelled result never reads as an empty one.
    EXPECT_EQ("HY008", FailureOf([&] { Rows(*executor); }).SqlState);
}

// A cancel that comes before the first execution waits for the answer
// requested at prepare (as one reaching an execution at work before its
// wait does) cancels that answer: it is the cancel's. Once the cancel is
// cleared, the next execution sends the statement again and reads all of
// its rows, never the cancelled result.
TEST_F(QMQueryExecutorTest, ACancelBeforeTheFirstExecutionLeavesItNothing)
{
    std::unique_ptr<QMQueryExecutor> executor = Prepare("SELECT id FROM t ORDER BY id");
    ASSERT_EQ(1u, m_connected.Queries().size());
    m_statement->OnCancel();
    executor->CancelExecute();
    m_statement->ClearCancel();
    EXPECT_EQ("no error", FailureOf([&] { Execute(*executor); }).Key);
    EXPECT_EQ(2u, m_connected.Queries().size());
    EXPECT_EQ("1\n2\n3\n", Rows(*executor));
}

TEST_F(QMQueryExecutorTest, ACancelEndsTheWaitForTheFirstAnswer)
{
    Faults mute;
    mute.neverAnswer = true;
    Script("SELECT \"never\"", mute);
    // The prepare waits inside the host pool, held as it begins to wait for
    // the host's first answer, the statement sent; only the statement's
    // cancel can reach it, as SQLCancel does.
    const QMTest::Failure failure =
        InterruptedAtStep("WaitForFirstFrame_verifyQueryFirstMessage", [&] { Prepare("SELECT never"); }, [&] { m_statement->OnCancel(); });
    EXPECT_EQ("QMOperationCanceled", failure.Key);
    EXPECT_EQ("HY008", failure.SqlState);

    // The host pool is free again, and a cleared cancel no longer applies.
    m_statement->ClearCancel();
    std::unique_ptr<QMQueryExecutor> next = Prepare("SELECT id FROM t ORDER BY id");
    Execute(*next);
    EXPECT_EQ("1\n2\n3\n", Rows(*next));
}

// A statement's connect to a host that holds connects (neither accepted nor
// refused) ends at the query timeout (HYT00), without one at the connection
// timeout (HYT01), and on a cancel that comes as it is about to wait
// (HY008). The host is not taken for lost: once it accepts again the next
// statement runs there.
TEST_F(QMQueryExecutorTest, TheTimeoutsAndACancelEndTheConnectToAHost)
{
    struct Case
    {
        const char* Name;
        unsigned long long QueryTimeoutSeconds;
        unsigned int ConnectionTimeoutSeconds;
        bool Cancel;
        const char* Key;
        const char* SqlState;
    };
    const Case cases[] = {
        { "query timeout", 1, 0, false, "QMQueryTimeoutExpired", "HYT00" },
        { "connection timeout", 0, 1, false, "QMConnectionTimeoutExpired", "HYT01" },
        { "cancel", 0, 0, true, "QMOperationCanceled", "HY008" },
    };
    PelloxTest::TestServer& server = m_connected.Server();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        SetQueryTimeout(c.QueryTimeoutSeconds);
        SetConnectionTimeout(c.ConnectionTimeoutSeconds);
        server.holdConnects(0);
        const auto prepare = [&] { Prepare("SELECT id FROM t"); };
        QMTest::Failure failure;
        if (c.Cancel)
        {
            QMTest::StepHold hold("WaitForHost_sendQuery");
            ASSERT_TRUE(hold.IsReady());
            std::future<QMTest::Failure> prepared = std::async(std::launch::async, [&] {
                hold.Join();
                return FailureOf(prepare);
            });
            ASSERT_TRUE(hold.WaitUntilHeld());
            m_statement->OnCancel();
            hold.Release();
            failure = prepared.get();
        }
        else
        {
            failure = FailureOf(prepare);
        }
        EXPECT_EQ(c.Key, failure.Key);
        EXPECT_EQ(c.SqlState, failure.SqlState);

        server.startHost(0);
        m_statement->ClearCancel();
        SetQueryTimeout(0);
        SetConnectionTimeout(0);
        std::unique_ptr<QMQueryExecutor> next = Prepare("SELECT id FROM t ORDER BY id");
        Execute(*next);
        EXPECT_EQ("1\n2\n3\n", Rows(*next));
    }
}

// Signals handled while the call waits for a first answer that comes late
// (from a handler installed without SA_RESTART, as Python's) leave the wait
// alone: the rows come when the server sends them.
TEST_F(QMQueryExecutorTest, SignalsDoNotEndTheWaitForTheFirstAnswer)
{
    Faults late;
    late.delayFirstMs = 300;
    Script("SELECT \"late\"", late);
    std::string rows;
    const QMTest::Failure failure = FailureOf([&] {
        ClientTest::Interruptions signals;
        std::unique_ptr<QMQueryExecutor> executor = Prepare("SELECT late");
        Execute(*executor);
        rows = Rows(*executor);
    });
    EXPECT_EQ("no error", failure.Key) << (failure.Params.empty() ? "" : failure.Params.back());
    EXPECT_EQ("x\n", rows);
}

TEST_F(QMQueryExecutorTest, TheQueryTimeoutBoundsBothWaits)
{
    SetQueryTimeout(1);
    Faults mute;
    mute.neverAnswer = true;
    Script("SELECT \"never\"", mute);
    const QMTest::Failure atPrepare = FailureOf([&] { Prepare("SELECT never"); });
    EXPECT_EQ("QMQueryTimeoutExpired", atPrepare.Key);
    EXPECT_EQ("HYT00", atPrepare.SqlState);

    Faults silent;
    silent.silenceMs = 60000;
    Script("SELECT \"slowly\"", silent);
    std::unique_ptr<QMQueryExecutor> executor = Prepare("SELECT slowly");
    const QMTest::Failure atExecute = FailureOf([&] { Execute(*executor); });
    EXPECT_EQ("QMQueryTimeoutExpired", atExecute.Key);
    EXPECT_EQ("HYT00", atExecute.SqlState);
    EXPECT_EQ("", Rows(*executor));

    // No timeout: an answer that comes is awaited.
    SetQueryTimeout(0);
    std::unique_ptr<QMQueryExecutor> quick = Prepare("SELECT id FROM t WHERE id = 2");
    Execute(*quick);
    EXPECT_EQ("2\n", Rows(*quick));
}

// Within a call whose deadline was started (as the ODBC layer starts it for
// a call that may wait) the query timeout is one deadline from the call's
// start for every wait of the call: a wait for the server that begins late,
// here 1.2 s after a call began with a wait for the connection, ends at that
// deadline, not a whole timeout after it began.
TEST_F(QMQueryExecutorTest, TheQueryTimeoutIsOneDeadlineForTheWholeCall)
{
    SetQueryTimeout(2);
    Faults mute;
    mute.neverAnswer = true;
    Script("SELECT \"never\"", mute);
    const auto start = std::chrono::steady_clock::now();
    m_statement->StartCallDeadline(start - std::chrono::milliseconds(1200));
    const QMTest::Failure failure = FailureOf([&] { Prepare("SELECT never"); });
    const auto took = std::chrono::steady_clock::now() - start;
    m_statement->ClearCallDeadline();
    EXPECT_EQ("HYT00", failure.SqlState);
    EXPECT_GE(took, std::chrono::milliseconds(700));
    EXPECT_LT(took, std::chrono::milliseconds(1500));

    // Between calls each wait has the whole timeout again.
    Faults silent;
    silent.silenceMs = 60000;
    Script("SELECT \"slowly\"", silent);
    std::unique_ptr<QMQueryExecutor> executor = Prepare("SELECT slowly");
    const auto again = std::chrono::steady_clock::now();
    EXPECT_EQ("HYT00", FailureOf([&] { Execute(*executor); }).SqlState);
    EXPECT_GE(std::chrono::steady_clock::now() - again, std::chrono::milliseconds(1900));
}

// The waits for rows of one fetch call share its deadline, so a call that
// would wait longer in all than the query timeout ends with HYT00; a result
// whose rows come slowly but steadily, one fetch call at a time, is never cut.
TEST_F(QMQueryExecutorTest, TheWaitsOfAFetchCallShareItsDeadline)
{
    SetQueryTimeout(1);
    m_connected.Server().setBatchSize(1);
    m_connected.Server().database().execute("INSERT INTO t VALUES (4, 'four'), (5, 'five');");
    m_connected.Server().applyHostFault(0, "silence", "600");
    {
        std::unique_ptr<QMQueryExecutor> executor = Prepare("SELECT id FROM t ORDER BY id");
        Execute(*executor);
        IResult& result = *executor->GetResults()->GetCurrentResult();
        int rows = 0;
        for (;;)
        {
            m_statement->StartCallDeadline(std::chrono::steady_clock::now());
            const bool moved = result.Move(DSI_DIR_NEXT, 0);
            m_statement->ClearCallDeadline();
            if (!moved)
            {
                break;
            }
            ++rows;
        }
        EXPECT_EQ(5, rows);
    }
    std::unique_ptr<QMQueryExecutor> executor = Prepare("SELECT id FROM t ORDER BY id");
    Execute(*executor);
    IResult& result = *executor->GetResults()->GetCurrentResult();
    m_statement->StartCallDeadline(std::chrono::steady_clock::now());
    const QMTest::Failure failure = FailureOf([&] {
        while (result.Move(DSI_DIR_NEXT, 0))
        {
        }
    });
    m_statement->ClearCallDeadline();
    EXPECT_EQ("HYT00", failure.SqlState);
}

// A fetch waiting for rows the server has not sent yet ends on a cancel
// (through the executor, as SQLCancel does, or only by the statement's flag,
// as in a catalog result), on the query timeout and, without one, on the
// connection timeout; the result is closed,
// and every later move says so again rather than end the rows. A cancel
// that finds the fetch about to take the row the server holds back, before
// its wait began, names no wait, and so does a query timeout that had
// passed by then; one that comes once the fetch found no row queued ends
// that wait.
TEST_F(QMQueryExecutorTest, AFetchWaitingForLaterRowsEndsOnCancelOrTheQueryTimeout)
{
    m_connected.Server().setBatchSize(1);
    m_connected.Server().applyHostFault(0, "stall-after", "1");
    const char* const beforeTheWait = "WaitForMessage_TakeMessage";
    const char* const inTheWait = "WaitBegun_WaitForMessage";
    struct Case
    {
        const char* Name;
        unsigned long long QueryTimeoutSeconds;
        unsigned int ConnectionTimeoutSeconds;
        const char* HeldAt; // null: not held, a timeout ends the wait
        FetchEnd End;
        const char* Key;
        const char* SqlState;
    };
    const Case cases[] = {
        { "SQLCancel before the wait", 0, 0, beforeTheWait, FetchEnd::SQL_CANCEL, "OperationCanceled", "HY008" },
        { "cancel flag before the wait", 0, 0, beforeTheWait, FetchEnd::CANCEL_FLAG, "OperationCanceled", "HY008" },
        { "SQLCancel in the wait", 0, 0, inTheWait, FetchEnd::SQL_CANCEL, "QMOperationCanceled", "HY008" },
        { "cancel flag in the wait", 0, 0, inTheWait, FetchEnd::CANCEL_FLAG, "QMOperationCanceled", "HY008" },
        { "query timeout passed before the wait", 0, 0, beforeTheWait, FetchEnd::QUERY_TIMEOUT_PASSED, "QueryTimeoutExpiredOutsideWait",
            "HYT00" },
        { "query timeout", 1, 0, nullptr, FetchEnd::TIMEOUT, "QMQueryTimeoutExpired", "HYT00" },
        // The query timeout, when set, wins over the connection's.
        { "query and connection timeout", 1, 3600, nullptr, FetchEnd::TIMEOUT, "QMQueryTimeoutExpired", "HYT00" },
        { "connection timeout", 0, 1, nullptr, FetchEnd::TIMEOUT, "QMConnectionTimeoutExpired", "HYT01" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        m_statement->ClearCancel();
        SetQueryTimeout(c.QueryTimeoutSeconds);
        SetConnectionTimeout(c.ConnectionTimeoutSeconds);
        std::unique_ptr<QMQueryExecutor> executor = Prepare("SELECT id FROM t ORDER BY id");
        Execute(*executor);
        IResult& result = *executor->GetResults()->GetCurrentResult();
        ASSERT_TRUE(result.Move(DSI_DIR_NEXT, 0));
        const auto next = [&] { result.Move(DSI_DIR_NEXT, 0); };
        if (c.End == FetchEnd::QUERY_TIMEOUT_PASSED)
        {
            StartPassedDeadline();
        }
        const QMTest::Failure failure =
            c.HeldAt ? InterruptedAtStep(c.HeldAt, next, [&] { EndHeldFetch(*executor, c.End); }) : FailureOf(next);
        m_statement->ClearCallDeadline();
        EXPECT_EQ(c.Key, failure.Key);
        EXPECT_EQ(c.SqlState, failure.SqlState);
        EXPECT_EQ(c.Key, FailureOf(next).Key);
        // The stalled answer's connection is closed with the result.
        executor.reset();
        EXPECT_TRUE(m_connected.Server().waitForOpenConnections(0, WATCHDOG));
    }

    // Without a timeout or a cancel the rows that come are awaited.
    m_statement->ClearCancel();
    SetQueryTimeout(0);
    SetConnectionTimeout(0);
    m_connected.Server().applyHostFault(0, "clear");
    std::unique_ptr<QMQueryExecutor> whole = Prepare("SELECT id FROM t ORDER BY id");
    Execute(*whole);
    EXPECT_EQ("1\n2\n3\n", Rows(*whole));
}

// A cancel that finds a fetch about to take a batch already queued (held
// there; as SQLCancel makes it, or by the statement's flag alone) ends the
// fetch with HY008 naming no wait, and a query timeout that had passed by
// then with HYT00 naming none; every later move says the same: the fetch
// waited for no server.
TEST_F(QMQueryExecutorTest, ACancelBeforeAFetchTakesAQueuedBatchNamesNoWait)
{
    m_connected.Server().setBatchSize(1);
    const struct
    {
        const char* Name;
        FetchEnd End;
        const char* Key;
        const char* SqlState;
    } cases[] = {
        { "SQLCancel", FetchEnd::SQL_CANCEL, "OperationCanceled", "HY008" },
        { "cancel flag", FetchEnd::CANCEL_FLAG, "OperationCanceled", "HY008" },
        { "query timeout passed", FetchEnd::QUERY_TIMEOUT_PASSED, "QueryTimeoutExpiredOutsideWait", "HYT00" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Name);
        m_statement->ClearCancel();
        SetQueryTimeout(0);
        std::unique_ptr<QMQueryExecutor> executor = Prepare("SELECT id FROM t ORDER BY id");
        Execute(*executor);
        IResult& result = *executor->GetResults()->GetCurrentResult();
        ASSERT_TRUE(result.Move(DSI_DIR_NEXT, 0));
        const auto next = [&] { result.Move(DSI_DIR_NEXT, 0); };
        if (c.End == FetchEnd::QUERY_TIMEOUT_PASSED)
        {
            StartPassedDeadline();
        }
        const QMTest::Failure failure = InterruptedAtStep("WaitForMessage_TakeMessage", next, [&] {
            EXPECT_TRUE(Eventually([&] { return dynamic_cast<QXResult&>(result).GetQueuedMessages() > 0; }));
            EndHeldFetch(*executor, c.End);
        });
        m_statement->ClearCallDeadline();
        EXPECT_EQ(c.Key, failure.Key);
        EXPECT_EQ(c.SqlState, failure.SqlState);
        EXPECT_EQ(c.Key, FailureOf(next).Key);
    }
    SetQueryTimeout(0);
}

TEST(QMQueryExecutorLogs, StatementTextsAreLoggedAsData)
{
    TempDirectory directory;
    KolvoTest::ScopedSetting level("LogLevel", "TRACE");
    KolvoTest::ScopedSetting path("LogPath", directory.Path());
    {
        Connected connected;
        connected.Server().addScriptedAnswer(ScriptedAnswer::noResult("[\\s\\S]*").asRegex());
        std::unique_ptr<IStatement> statement(connected.Connection().CreateStatement());
        std::unique_ptr<IDataEngine> engine(statement->CreateDataEngine());
        std::unique_ptr<IQueryExecutor>(engine->Prepare(L"SELECT '100%s%n' FROM t"));
        std::unique_ptr<IQueryExecutor>(engine->Prepare(L"INSERT INTO t VALUES (1)"));
        std::unique_ptr<IQueryExecutor>(engine->Prepare(L"DROP VIEW unparsed_view"));
    }
    std::string connectionLog;
    std::string treeLog;
    for (const auto& entry : std::filesystem::directory_iterator(directory.Path()))
    {
        const std::string name = entry.path().filename().string();
        if (name.compare(0, 22, "PelloxODBC_connection_") == 0)
        {
            connectionLog += TempDirectory::Read(entry.path().string());
        }
        else if (name == "ParseTree.log")
        {
            treeLog = TempDirectory::Read(entry.path().string());
        }
    }
    EXPECT_NE(std::string::npos, connectionLog.find("QMQueryExecutor::SQL Command: SELECT '100%s%n' FROM t"));
    EXPECT_NE(std::string::npos, connectionLog.find("This command isn't supported by sqlGenerator 92 though passed the if clause"));
    EXPECT_NE(std::string::npos, connectionLog.find("QMQueryExecutor::SQL Command: DROP VIEW unparsed_view"));
    // Parsed statements have their tree logged; DROP VIEW is never parsed.
    EXPECT_NE(std::string::npos, treeLog.find("100%s%n"));
    EXPECT_EQ(std::string::npos, treeLog.find("unparsed_view"));
}
