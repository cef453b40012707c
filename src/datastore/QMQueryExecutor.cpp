/*
 * Runs one statement text against the server. The constructor parses the text, replaces it with
 * regenerated SQL and sends it; the first Execute then only waits for that answer, while later
 * ones send the text again. The result's reader signals m_firstResponse, and m_current, guarded by
 * m_currentLock, points to the result a cancel must reach. CancelExecute sets the shared flag,
 * cancels that result and signals the event, so a waiting Execute wakes and finds the flag set.
 * Parameters play no part: their methods only write trace lines.
 */
#include "datastore/QMQueryExecutor.h"

#include "client/PelloxProtobufResultSet.h"
#include "client/TimestampFormat.h"
#include "client/tools/xEvent.h"
#include "datastore/QMConnection.h"
#include "datastore/QMGlobals.h"
#include "datastore/QMLog.h"
#include "datastore/QMStatement.h"
#include "datastore/QXPSSql92Generator.h"
#include "datastore/QXResult.h"
#include "platform/StepUtilities.h"
#include "sqlengine/log/PSParseTreeLog.h"
#include "sqlengine/parser/PSParser.h"
#include "sqlengine/parsetree/PSRootParseNode.h"
#include "support/ComponentIds.h"
#include "support/ErrorException.h"
#include "support/NameCase.h"
#include "support/Trace.h"


KOLVO_TRACE_FILE("datastore/QMQueryExecutor");

using namespace Kolvo::DSI;
using namespace Kolvo::Support;

namespace Kolvo
{
namespace Quillmarsh
{
    namespace
    {
        constexpr const char CLASS_NAME[] = "QMQueryExecutor";
        constexpr const char SQL_COMMAND[] = "SQL Command";

        // A comma separates words just as white space does, so "DROP,VIEW v" counts as a drop of a
        // view.
        bool IsSeparator(char in_char)
        {
            return (' ' == in_char) || ('\t' == in_char) || ('\n' == in_char) || ('\r' == in_char) || ('\v' == in_char) ||
                   ('\f' == in_char) || (',' == in_char);
        }

        // The word at in_position, ASCII case rules; the position moves past it.
        bool TakeWord(const std::string& in_text, size_t& io_position, const char* in_upperWord)
        {
            // Works on a copy, so a mismatch leaves io_position untouched. Only the text is folded
            // to upper case; in_upperWord must be given in capitals.
            size_t i = io_position;
            for (const char* w = in_upperWord; '\0' != *w; ++w, ++i)
            {
                if (i >= in_text.size())
                {
                    return false;
                }
                if (Support::NameCase::AsciiUpper(in_text[i]) != *w)
                {
                    return false;
                }
            }
            io_position = i;
            return true;
        }
    }

    // With a statement the cancel flag is shared with it, so a cancel set on either side is seen
    // by both; without one the executor makes its own. m_answerPending starts true because the
    // Send at the end leaves an answer for the first Execute. The connection must not be null, as
    // Send dereferences it. An exception from parsing or sending leaves the constructor, and the
    // destructor then does not run.
    QMQueryExecutor::QMQueryExecutor(
        ILogger* in_log,
        bool /* in_storedFlag */,
        bool /* in_otherFlag */,
        QMConnection* in_connection,
        const std::string& in_sql,
        QMStatement* in_statement) :
        m_log(in_log),
        m_firstResponse(new xEvent()),
        m_results(new DSIResults()),
        m_cancel((nullptr != in_statement) ? in_statement->GetCancelFlag() : std::make_shared<std::atomic<bool>>(false)),
        m_connection(in_connection),
        m_statement(in_statement),
        m_sql(in_sql),
        m_answerPending(true),
        m_current(nullptr)
    {
        KOLVO_ENTRANCE();
        if (QMLogs(m_log, LOG_INFO))
        {
            // Statement texts hold percent signs: never a format.
            m_log->LogInfo(QM_LOG_NAMESPACE, CLASS_NAME, SQL_COMMAND, "%s", m_sql.c_str());
        }

        // DROP VIEW skips the parser and the generator and goes to the server as written.
        if (!IsDropView(m_sql))
        {
            StepUtilities::SendStepMessage("ParseStatement_QMQueryExecutor");
            // Outside the try block below: a text that does not parse is refused here and never
            // sent.
            std::unique_ptr<SQLEngine::PSRootParseNode> root(SQLEngine::PSParser::Parse(m_connection, QMWideFromUTF8(m_sql), false));
            {
                // The inner scope ends the tree log before the text is regenerated.
                SQLEngine::PSParseTreeLog treeLog(kolvo_wstring(L"ParseTree.log"));
                treeLog.DumpParseTreeToLog(root->GetRootNode());
            }
            // m_sql is assigned only once the generator has succeeded, so after a failure the text
            // as prepared is sent instead.
            try
            {
                SQLEngine::QXPSSql92Generator generator;
                generator.SetRootNode(root.get());
                m_sql = QMUTF8FromWide(generator.GenerateSqlStatement());
            }
            catch (...)
            {
                LogInfo(SQL_COMMAND, "This command isn't supported by sqlGenerator 92 though passed the if clause");
            }
        }
        // The server takes the text up to its first NUL.
        m_sql.resize(std::char_traits<char>::length(m_sql.c_str()));
        Send();
    }

    QMQueryExecutor::~QMQueryExecutor()
    {
        try
        {
            if (QMLogs(m_log, LOG_TRACE))
            {
                m_log->LogFunctionEntrance(QM_LOG_NAMESPACE, CLASS_NAME, "~QMQueryExecutor");
            }
            {
                // Cleared under the lock before the results go, so a cancel from another thread
                // cannot reach a result that is being destroyed.
                std::lock_guard<std::mutex> guard(m_currentLock);
                m_current = nullptr;
            }
            // The result's reader may signal the event until it has finished.
            m_results.reset();
            m_firstResponse.reset();
        }
        catch (...)
        {
            // a destructor lets nothing leave
        }
    }

    void QMQueryExecutor::LogInfo(const char* in_function, const char* in_text)
    {
        if (QMLogs(m_log, LOG_INFO))
        {
            m_log->LogInfo(QM_LOG_NAMESPACE, CLASS_NAME, in_function, "%s", in_text);
        }
    }

    // For "drop  view v" the first word ends at position 4, the separators are skipped to 6, VIEW
    // ends at 10 and a separator follows: true. "DROP VIEWS" fails on the S, and a leading space
    // or a comment between the words also gives false, which sends the text through the parser.
    // "DROP VIEW" with nothing after it is accepted.
    bool QMQueryExecutor::IsDropView(const std::string& in_sql)
    {
        size_t position = 0;
        if (!TakeWord(in_sql, position, "DROP") || (position >= in_sql.size()) || !IsSeparator(in_sql[position]))
        {
            return false;
        }
        while ((position < in_sql.size()) && IsSeparator(in_sql[position]))
        {
            ++position;
        }
        return TakeWord(in_sql, position, "VIEW") && ((position == in_sql.size()) || IsSeparator(in_sql[position]));
    }

    QMStatement::WaitLimit QMQueryExecutor::GetWaitLimit()
    {
        return (nullptr != m_statement) ? m_statement->GetWaitLimit() : QMStatement::WaitLimit();
    }

    // Relies on ThrowTimedOut not returning; otherwise a timeout would run on into the cancel
    // branch.
    void QMQueryExecutor::ThrowInterrupted(bool in_timedOut, const char* in_function)
    {
        if (in_timedOut)
        {
            LogInfo(in_function, "The query timeout passed while waiting for the server");
            QMStatement::ThrowTimedOut(GetWaitLimit());
        }
        LogInfo(in_function, "Query has been canceled");
        QMStatement::ThrowCanceled();
    }

    void QMQueryExecutor::Send()
    {
        KOLVO_ENTRANCE();
        {
            // m_current must be null before Clear destroys the result it points to. The lock is
            // released before Clear, so a cancel does not have to wait while the old reader is
            // joined.
            std::lock_guard<std::mutex> guard(m_currentLock);
            m_current = nullptr;
        }
        // The previous result's reader is joined here, so nothing signals the
        // event any more when it is reset.
        m_results->Clear();
        m_firstResponse->Reset();

        StepUtilities::SendStepMessage("WaitForFirstAnswer_Send");
        std::unique_ptr<PelloxData::PelloxProtobufResultSet> stream(new PelloxData::PelloxProtobufResultSet());
        // The flag and the wait limit go along so that the send itself can be interrupted. A false
        // return is reported as a connection failure.
        if (!QMStatement::SendQuery(*m_connection, m_sql, *stream, m_cancel.get(), GetWaitLimit()))
        {
            KOLVO_THROW(ErrorException(DIAG_UNABLE_TO_ESTABLISH_CONN, DATASTORE_ERROR, kolvo_wstring(L"ConnectionFailedOnSend")));
        }

        std::unique_ptr<QXResult> result(new QXResult(m_log, std::move(stream), m_firstResponse.get()));
        result->SetTimestampFormat(static_cast<PelloxData::TimestampFormat>(m_connection->GetTimestampFormat()));
        result->SetStatement(m_statement);
        // Ownership passes to m_results in the next line; m_current only observes.
        QXResult* current = result.get();
        m_results->AddResult(result.release());
        // CancelExecute sets the flag before it takes this lock. So it either comes later and
        // finds m_current, or came earlier and the flag is already set for the check below; no
        // cancel falls between the two.
        std::lock_guard<std::mutex> guard(m_currentLock);
        m_current = current;
        if (IsCanceled())
        {
            // A cancel that came while the result was being made.
            m_current->Cancel();
        }
    }

    void QMQueryExecutor::Execute(
        IWarningListener* /* in_listener */,
        IParameterSetIter* /* in_inputs */,
        IParameterSetIter* /* in_outputs */,
        IParameterSetStatusSet* /* io_statuses */)
    {
        KOLVO_ENTRANCE();
        if (QMLogs(m_log, LOG_TRACE))
        {
            m_log->LogFunctionEntrance(QM_LOG_NAMESPACE, CLASS_NAME, "Execute");
        }
        m_results->Reset();
        // Takes the pending answer in one step, as a cancel may clear it from another thread. The
        // first call finds true and skips Send; the second finds false and sends again, as does a
        // call after a cancel.
        if (!m_answerPending.exchange(false))
        {
            Send();
        }

        StepUtilities::SendStepMessage("WaitForFirstAnswer_Execute");
        const bool signalled = m_firstResponse->Wait(static_cast<unsigned int>(GetWaitLimit().Until.WaitMs()));
        // Tested before the wait's outcome, because CancelExecute signals the same event: a signal
        // alone does not prove that an answer came. A cancel also wins over a timeout when both
        // have happened.
        if (IsCanceled())
        {
            ThrowInterrupted(false, "Execute");
        }
        if (!signalled)
        {
            // The lock keeps the result from being replaced while it is asked to close. The object
            // itself stays in m_results until the next Send or the destructor.
            std::lock_guard<std::mutex> guard(m_currentLock);
            if (nullptr != m_current)
            {
                m_current->RequestClose();
            }
            ThrowInterrupted(true, "Execute");
        }
        LogInfo("Execute", "finished waiting until first result arrived");
    }

    void QMQueryExecutor::CancelExecute()
    {
        KOLVO_ENTRANCE();
        *m_cancel = true;
        // Whether or not an execution waits for it, the answer now cancelled
        // is no later execution's.
        m_answerPending = false;
        {
            std::lock_guard<std::mutex> guard(m_currentLock);
            if (nullptr != m_current)
            {
                m_current->Cancel();
            }
        }
        // Signalled last: an Execute woken before the flag was set would take the signal for an
        // answer.
        m_firstResponse->Signal();
    }

    // Has to run between a cancel and the next execution. While the flag stays set, Send cancels
    // each new result at once and Execute reports a cancel. A flag shared with the statement is
    // cleared for both.
    void QMQueryExecutor::ClearCancel()
    {
        KOLVO_ENTRANCE();
        if (QMLogs(m_log, LOG_TRACE))
        {
            m_log->LogFunctionEntrance(QM_LOG_NAMESPACE, CLASS_NAME, "ClearCancel");
        }
        *m_cancel = false;
    }

    // The manager is given nothing, and Execute likewise ignores its parameter sets.
    void QMQueryExecutor::PopulateParameters(IParameterManager* /* in_manager */)
    {
        if (QMLogs(m_log, LOG_TRACE))
        {
            m_log->LogFunctionEntrance(QM_LOG_NAMESPACE, CLASS_NAME, "PopulateParameters");
        }
    }

    // Pushed values are dropped; they do not change the text that is sent.
    void QMQueryExecutor::PushParamData(unsigned long long /* in_parameterSet */, IParameterSource* /* in_source */)
    {
        if (QMLogs(m_log, LOG_TRACE))
        {
            m_log->LogFunctionEntrance(QM_LOG_NAMESPACE, CLASS_NAME, "PushParamData");
        }
    }

    void QMQueryExecutor::FinalizePushedParamData()
    {
        if (QMLogs(m_log, LOG_TRACE))
        {
            m_log->LogFunctionEntrance(QM_LOG_NAMESPACE, CLASS_NAME, "FinalizePushedParamData");
        }
    }
}
}
