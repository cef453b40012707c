// A connection's transaction bookkeeping: whether a transaction is in
// progress, and the data store's notifications of begin, commit and
// rollback, which it passes on to the environment's count of open
// transactions. It is the data-store connection's transaction-state
// listener.
#ifndef KOLVO_ODBC_CONNECTIONTRANSACTIONMANAGER_H
#define KOLVO_ODBC_CONNECTIONTRANSACTIONMANAGER_H

#include "dsi/interfaces/ITransactionStateListener.h"
#include "support/CriticalSection.h"

#include <cstdint>

namespace Kolvo
{
namespace ODBC
{
    class Connection;

    class ConnectionTransactionManager : public DSI::ITransactionStateListener
    {
    public:
        explicit ConnectionTransactionManager(Connection& in_connection);

        ConnectionTransactionManager(const ConnectionTransactionManager&) = delete;
        ConnectionTransactionManager& operator=(const ConnectionTransactionManager&) = delete;

        // End the transaction in progress through the data-store connection;
        // nothing when none is. "TransNotSupported" (HYC00) when the
        // connection has no transactions; a failure of the data store
        // propagates and leaves the transaction in progress.
        void CommitAllTransactions(bool in_statementFlag);
        void RollbackAllTransactions(bool in_statementFlag);

        // Tells the statements of a finished transaction.
        void CompleteStatementTransactions();

        bool GetTransactionInProgress() const;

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
        bool m_transactionInProgress;
        bool m_completionPending;
        bool m_statementFlag;
    };
}
}

#endif
