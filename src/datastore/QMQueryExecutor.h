// The data store's prepared statement. The constructor does the work: it
// parses the text, writes the tree to the parse-tree log, regenerates it in
// the server's SQL (or keeps the text as written: DROP VIEW, and statements
// the generator refuses) and sends it, so that the server works while the
// application goes on; the answer becomes the statement's QXResult.
// Execute waits until the first rows have arrived. Executing the statement
// again sends it again and opens a new result. Parameters are not supported:
// a '?' goes to the server as text.
//
// Threads: everything runs on the application thread that holds the
// statement, except CancelExecute, which SQLCancel calls from another
// thread while Execute (or the send inside it) may be waiting.
#ifndef KOLVO_QUILLMARSH_QMQUERYEXECUTOR_H
#define KOLVO_QUILLMARSH_QMQUERYEXECUTOR_H

#include "datastore/QMStatement.h"
#include "dsi/interfaces/IQueryExecutor.h"
#include "dsi/results/DSIResults.h"
#include "support/ILogger.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

class xEvent;

namespace Kolvo
{
namespace Quillmarsh
{
    class QMConnection;
    class QMStatement;
    class QXResult;

    class QMQueryExecutor : public DSI::IQueryExecutor
    {
    public:
        // Prepares and sends the UTF-8 text. The statement (null: none)
        // supplies the cancel flag and the query timeout of the waits for
        // the server; it must outlive the executor. Raises the parser's
        // exception for a text it refuses, HY008 when cancelled and HYT00
        // when the timeout passes while the first answer is awaited,
        // "ConnectionFailedOnSend" (08001) when no host takes the statement,
        // and the result's errors for a failed first answer.
        QMQueryExecutor(
            Support::ILogger* in_log,
            bool in_storedFlag,
            bool in_otherFlag,
            QMConnection* in_connection,
            const std::string& in_sql,
            QMStatement* in_statement = nullptr);
        // Ends the result's reading and waits for its reader.
        ~QMQueryExecutor() override;

        QMQueryExecutor(const QMQueryExecutor&) = delete;
        QMQueryExecutor& operator=(const QMQueryExecutor&) = delete;

        // Ends a waiting Execute (which then raises HY008) and the current
        // result's rows.
        void CancelExecute() override;
        void ClearCancel() override;
        void PopulateParameters(DSI::IParameterManager* in_manager) override;
        void PushParamData(unsigned long long in_parameterSet, DSI::IParameterSource* in_source) override;
        void FinalizePushedParamData() override;
        // The first call after the prepare uses the answer requested then;
        // every later call sends the statement again. Waits until the first
        // rows have arrived or the answer has ended. Raises HY008 when
        // cancelled, HYT00 when the query timeout passes first.
        void Execute(
            Support::IWarningListener* in_listener,
            DSI::IParameterSetIter* in_inputs,
            DSI::IParameterSetIter* in_outputs,
            DSI::IParameterSetStatusSet* io_statuses) override;
        DSI::IResults* GetResults() override { return m_results.get(); }
        unsigned short GetNumParams() override { return 0; }

        // The text sent to the server.
        const std::string& GetSentText() const { return m_sql; }

        // Whether the text begins with the words DROP and VIEW (ASCII case
        // rules, any white space or commas between them).
        static bool IsDropView(const std::string& in_sql);

    private:
        // Sends the text and makes the result; the previous result (if any)
        // is closed and released first.
        void Send();
        // A wait for the server that a cancel or the timeout ended: raises.
        [[noreturn]] void ThrowInterrupted(bool in_timedOut, const char* in_function);
        QMStatement::WaitLimit GetWaitLimit();
        bool IsCanceled() const { return m_cancel->load(); }
        void LogInfo(const char* in_function, const char* in_text);

        Support::ILogger* m_log;
        // Declared before the results so that it outlives them: a result's
        // reader may signal it until the result is gone.
        std::unique_ptr<xEvent> m_firstResponse;
        std::unique_ptr<DSI::DSIResults> m_results;
        std::shared_ptr<std::atomic<bool>> m_cancel;
        QMConnection* m_connection;
        QMStatement* m_statement;
        std::string m_sql;
        // The answer requested at prepare has not been executed yet. A
        // cancel takes it (its result cancelled, the first-answer event
        // signalled): the next execution sends the statement again.
        std::atomic<bool> m_answerPending;
        // Guards m_current against a cancel while Execute replaces it.
        std::mutex m_currentLock;
        QXResult* m_current;
    };
}
}

#endif
