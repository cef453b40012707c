// A connection's transaction bookkeeping: the auto-commit flag and whether a
// transaction is in progress. In manual-commit mode it begins a transaction
// on the data-store connection before a statement works; it commits or rolls
// back through the data-store connection; after either it lets every
// statement of the connection end its part. It is also the data-store
// connection's transaction-state listener, so a data store that begins or
// ends transactions by itself reports them through the same notifications.
#ifndef KOLVO_ODBC_CONNECTIONTRANSACTIONMANAGER_H
#define KOLVO_ODBC_CONNECTIONTRANSACTIONMANAGER_H

#include "dsi/interfaces/ITransactionStateListener.h"
#include "support/CriticalSection.h"

#include <atomic>
#include <cstdint>

namespace Kolvo
{
namespace ODBC
{
    class Connection;
    class Statement;

    class ConnectionTransactionManager : public DSI::ITransactionStateListener
    {
    public:
        explicit ConnectionTransactionManager(Connection& in_connection);

        ConnectionTransactionManager(const ConnectionTransactionManager&) = delete;
        ConnectionTransactionManager& operator=(const ConnectionTransactionManager&) = delete;

        // Makes sure a transaction is open before the statement works (the
        // statement may be null). When it could not: for a statement the
        // error is raised, for its call's frame to post; else it is posted
        // to the connection, and the answer is false.
        bool BeginTransaction(Statement* in_statement);

        // End the transaction in progress through the data-store connection;
        // nothing when none is. "TransNotSupported" (HYC00) when the
        // connection has no transactions; a failure of the data store
        // propagates and leaves the transaction in progress.
        void CommitAllTransactions(bool in_statementFlag);
        void RollbackAllTransactions(bool in_statementFlag);

        // Tells the statements of a finished transaction, once.
        void CompleteStatementTransactions();

        bool GetAutoCommitEnabled() const;
        void SetAutoCommitEnabled(bool in_enabled);
        // Takes no lock: a disconnect or a reset asks while it holds the
        // statement-list lock, which the end of a transaction takes under
        // this one's.
        bool GetTransactionInProgress() const;
        void SetTransactionInProgress(bool in_inProgress);
        // Both flags under one hold of the lock.
        void GetTransactionAndAutoCommitStatus(bool& out_inTransaction, bool& out_autoCommit) const;

        // "InvalidTransState" when a notification does not fit the state.
        void NotifyBegin() override;
        void NotifyCommit(bool in_statementFlag) override;
        void NotifyRollback(bool in_statementFlag) override;

    private:
        void EndAllTransactions(int16_t in_completionType, bool in_statementFlag);
        void NotifyEnd(int16_t in_completionType, bool in_statementFlag);

        mutable Support::CriticalSection m_lock;
        Connection& m_connection;
        int16_t m_completionType;
        bool m_autoCommit;
        // Changed under the lock, read without it too (see
        // GetTransactionInProgress).
        std::atomic<bool> m_transactionInProgress;
        bool m_completionPending;
        bool m_statementFlag;
    };
}
}

#endif
