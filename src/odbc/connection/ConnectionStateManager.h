// Picks, for every entry of a connection, which of the five connection-state
// objects answers it: from the counts of statements and open cursors, the
// connected and need-data flags, and the transaction manager's flags.
#ifndef KOLVO_ODBC_CONNECTIONSTATEMANAGER_H
#define KOLVO_ODBC_CONNECTIONSTATEMANAGER_H

#include "support/CriticalSection.h"

#include <cstdint>

namespace Kolvo
{
namespace ODBC
{
    class ConnectionState;
    class ConnectionTransactionManager;

    class ConnectionStateManager
    {
    public:
        explicit ConnectionStateManager(ConnectionTransactionManager& in_transactionManager);

        ConnectionStateManager(const ConnectionStateManager&) = delete;
        ConnectionStateManager& operator=(const ConnectionStateManager&) = delete;

        void NotifyStatementAllocated();
        void NotifyStatementFreed(uint64_t in_count);
        void NotifyCursorOpened();
        void NotifyCursorClosed(uint64_t in_count);
        bool HasOpenCursors() const;

        void NotifyConnected();
        void NotifyNeedData();
        // The only way back to C2.
        void NotifyDisconnected();
        bool GetIsConnected() const;
        bool GetNeedsData() const;

        // C6 in a transaction, or in auto-commit with open cursors; C5 with
        // statements; else C4; unconnected C3 while a browse connect needs
        // data, else C2. Null only before the driver made the state objects.
        ConnectionState* GetCurrentState() const;

    private:
        mutable Support::CriticalSection m_lock;
        ConnectionTransactionManager& m_transactionManager;
        uint64_t m_statements;
        uint64_t m_openCursors;
        bool m_connected;
        bool m_needsData;
    };
}
}

#endif
