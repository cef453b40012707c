#include "odbc/connection/ConnectionTransactionManager.h"

#include "dsi/interfaces/IConnection.h"
#include "odbc/connection/Connection.h"
#include "odbc/environment/Environment.h"
#include "odbc/exceptions/ODBCInternalException.h"
#include "support/CriticalSectionGuard.h"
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

    ConnectionTransactionManager::ConnectionTransactionManager(Connection& in_connection) :
        m_connection(in_connection),
        m_completionType(SQL_ROLLBACK),
        m_transactionInProgress(false),
        m_completionPending(false),
        m_statementFlag(false)
    {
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
        if (!m_transactionInProgress)
        {
            return;
        }
        if (!m_connection.IsTransactionsSupported())
        {
            KOLVO_THROW(ErrorException(DIAG_OPTL_FEAT_NOT_IMPLD, ODBC_ERROR, kolvo_wstring(L"TransNotSupported")));
        }
        if (in_completionType == SQL_COMMIT)
        {
            m_connection.GetDSIConnection()->Commit();
        }
        else
        {
            m_connection.GetDSIConnection()->Rollback();
        }
        NotifyEnd(in_completionType, in_statementFlag);
        CompleteStatementTransactions();
    }

    void ConnectionTransactionManager::CompleteStatementTransactions()
    {
        CriticalSectionGuard guard(m_lock);
        // The statements' part of the transaction's end comes with them.
        m_completionPending = false;
    }

    bool ConnectionTransactionManager::GetTransactionInProgress() const
    {
        CriticalSectionGuard guard(m_lock);
        return m_transactionInProgress;
    }

    void ConnectionTransactionManager::NotifyBegin()
    {
        CriticalSectionGuard guard(m_lock);
        if (m_transactionInProgress || m_completionPending)
        {
            ThrowInvalidState();
        }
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
