/*
 * Tracks one connection's transaction through begin, end and completion, and keeps the environment
 * and the data store in step with it. A begin sets the in-progress flag; an end clears it and
 * leaves a completion pending; CompleteStatementTransactions then tells the statements and clears
 * that. A new begin is refused until this last step is done. Methods call one another while
 * holding m_lock, so the lock must allow the same thread to enter again.
 */
#include "odbc/connection/ConnectionTransactionManager.h"

#include "dsi/interfaces/IConnection.h"
#include "odbc/connection/Connection.h"
#include "odbc/environment/Environment.h"
#include "odbc/exceptions/ODBCInternalException.h"
#include "odbc/statement/Statement.h"
#include "support/CriticalSectionGuard.h"
#include "support/ILogger.h"
#include "support/Trace.h"

#include <sql.h>

KOLVO_TRACE_FILE("odbc/connection/ConnectionTransactionManager");

namespace Kolvo
{
namespace ODBC
{
    using namespace Support;

    namespace
    {
        [[noreturn]] void ThrowInvalidState()
        {
            KOLVO_THROW(ODBCInternalException(kolvo_wstring(L"InvalidTransState")));
        }
    }

    // Starts in auto-commit mode, as ODBC prescribes for a new connection. The completion type and
    // statement flag mean nothing until NotifyEnd sets them.
    ConnectionTransactionManager::ConnectionTransactionManager(Connection& in_connection) :
        m_connection(in_connection),
        m_completionType(SQL_ROLLBACK),
        m_autoCommit(true),
        m_transactionInProgress(false),
        m_completionPending(false),
        m_statementFlag(false)
    {
    }

    bool ConnectionTransactionManager::BeginTransaction(Statement* in_statement)
    {
        CriticalSectionGuard guard(m_lock);
        // In auto-commit mode there is nothing to open here, and an open transaction is simply
        // joined by further statements.
        if (m_transactionInProgress || m_autoCommit)
        {
            return true;
        }
        DiagManager& diagnostics = m_connection.GetDiagManager();
        if (!m_connection.IsTransactionsSupported())
        {
            ErrorException error(DIAG_OPTL_FEAT_NOT_IMPLD, ODBC_ERROR, kolvo_wstring(L"TransNotSupported"));
            if (in_statement != nullptr)
            {
                // A statement's records are posted in its frame, under its lock.
                KOLVO_THROW(error);
            }
            diagnostics.PostError(error);
            return false;
        }
        // Tells the handler whether the bookkeeping was already changed. If NotifyBegin itself
        // failed there is nothing to undo, and a rollback notice would throw for lack of a
        // transaction.
        bool begun = false;
        try
        {
            // Recorded before the data store is asked, so a refused state or a failing environment
            // stops the begin before it reaches the data store.
            NotifyBegin();
            begun = true;
            m_connection.GetDSIConnection()->BeginTransaction();
            return true;
        }
        catch (ErrorException& e)
        {
            KOLVO_TRACE("Exception: %s", e.ToString().GetAsAnsiString(ENC_UTF8).c_str());
            ILogger* log = m_connection.GetLog();
            if (log != nullptr && log->GetLogLevel() >= LOG_ERROR)
            {
                log->LogError("Kolvo::ODBC", "Connection", "BeginTransaction", e);
            }
            if (begun)
            {
                // The data store failed after the begin was recorded, so the environment and the
                // flag are set back.
                NotifyRollback(false);
            }
            if (in_statement != nullptr)
            {
                throw;
            }
            diagnostics.PostError(e);
            return false;
        }
    }

    void ConnectionTransactionManager::CommitAllTransactions(bool in_statementFlag)
    {
        EndAllTransactions(SQL_COMMIT, in_statementFlag);
    }

    void ConnectionTransactionManager::RollbackAllTransactions(bool in_statementFlag)
    {
        EndAllTransactions(SQL_ROLLBACK, in_statementFlag);
    }

    void ConnectionTransactionManager::EndAllTransactions(int16_t in_completionType, bool in_statementFlag)
    {
        CriticalSectionGuard guard(m_lock);
        // Tested before transaction support, so ending nothing succeeds even on a connection
        // without transactions.
        if (!m_transactionInProgress)
        {
            return;
        }
        if (!m_connection.IsTransactionsSupported())
        {
            KOLVO_THROW(ErrorException(DIAG_OPTL_FEAT_NOT_IMPLD, ODBC_ERROR, kolvo_wstring(L"TransNotSupported")));
        }
        // Any type other than SQL_COMMIT rolls back.
        if (in_completionType == SQL_COMMIT)
        {
            m_connection.GetDSIConnection()->Commit();
        }
        else
        {
            m_connection.GetDSIConnection()->Rollback();
        }
        // Reached only if the data store succeeded. The data store must not also report this end
        // through the listener, or NotifyEnd would find no transaction and throw.
        NotifyEnd(in_completionType, in_statementFlag);
        CompleteStatementTransactions();
    }

    void ConnectionTransactionManager::CompleteStatementTransactions()
    {
        CriticalSectionGuard guard(m_lock);
        if (!m_completionPending)
        {
            return;
        }
        // The pending mark is cleared afterwards, so if this call throws, the completion stays due
        // and can be tried again.
        m_connection.EndStatementTransactions(m_completionType, m_statementFlag);
        m_completionPending = false;
    }

    bool ConnectionTransactionManager::GetAutoCommitEnabled() const
    {
        CriticalSectionGuard guard(m_lock);
        return m_autoCommit;
    }

    void ConnectionTransactionManager::SetAutoCommitEnabled(bool in_enabled)
    {
        CriticalSectionGuard guard(m_lock);
        // Changes the flag only; a transaction in progress is neither committed nor rolled back
        // here.
        m_autoCommit = in_enabled;
    }

    bool ConnectionTransactionManager::GetTransactionInProgress() const
    {
        return m_transactionInProgress.load();
    }

    void ConnectionTransactionManager::SetTransactionInProgress(bool in_inProgress)
    {
        CriticalSectionGuard guard(m_lock);
        m_transactionInProgress = in_inProgress;
    }

    void ConnectionTransactionManager::GetTransactionAndAutoCommitStatus(bool& out_inTransaction, bool& out_autoCommit) const
    {
        CriticalSectionGuard guard(m_lock);
        out_inTransaction = m_transactionInProgress;
        out_autoCommit = m_autoCommit;
    }

    void ConnectionTransactionManager::NotifyBegin()
    {
        CriticalSectionGuard guard(m_lock);
        if (m_transactionInProgress || m_completionPending)
        {
            ThrowInvalidState();
        }
        // Comes before the flag is set, so an exception here leaves the connection without a
        // transaction.
        m_connection.GetParentEnvironment()->BeginTransaction(&m_connection);
        m_transactionInProgress = true;
    }

    void ConnectionTransactionManager::NotifyCommit(bool in_statementFlag)
    {
        NotifyEnd(SQL_COMMIT, in_statementFlag);
    }

    void ConnectionTransactionManager::NotifyRollback(bool in_statementFlag)
    {
        NotifyEnd(SQL_ROLLBACK, in_statementFlag);
    }

    // Shared end of commit and rollback. It only records the outcome, so a data store may report
    // an end in the middle of an execution and the statements hear of it later, through
    // CompleteStatementTransactions.
    void ConnectionTransactionManager::NotifyEnd(int16_t in_completionType, bool in_statementFlag)
    {
        CriticalSectionGuard guard(m_lock);
        if (!m_transactionInProgress)
        {
            ThrowInvalidState();
        }
        m_connection.GetParentEnvironment()->FinishTransaction();
        m_transactionInProgress = false;
        m_completionPending = true;
        m_completionType = in_completionType;
        m_statementFlag = in_statementFlag;
    }
}
}
