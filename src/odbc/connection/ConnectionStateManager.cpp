/*
 * Keeps the counts and flags that other code reports through the Notify methods, and derives the
 * current state from them on each request instead of storing it. One lock covers the counts and
 * flags. The state objects are shared singletons, which is why their methods are handed the
 * connection they work on.
 */
#include "odbc/connection/ConnectionStateManager.h"

#include "odbc/connection/ConnectionState2.h"
#include "odbc/connection/ConnectionState3.h"
#include "odbc/connection/ConnectionState4.h"
#include "odbc/connection/ConnectionState5.h"
#include "odbc/connection/ConnectionState6.h"
#include "odbc/connection/ConnectionTransactionManager.h"
#include "support/CriticalSectionGuard.h"
#include "support/SingletonWrapperT.h"

namespace Kolvo
{
namespace ODBC
{
    using namespace Support;

    ConnectionStateManager::ConnectionStateManager(ConnectionTransactionManager& in_transactionManager) :
        m_transactionManager(in_transactionManager), m_statements(0), m_openCursors(0), m_connected(false), m_needsData(false)
    {
    }

    void ConnectionStateManager::NotifyStatementAllocated()
    {
        CriticalSectionGuard guard(m_lock);
        ++m_statements;
    }

    void ConnectionStateManager::NotifyStatementFreed(uint64_t in_count)
    {
        CriticalSectionGuard guard(m_lock);
        // Clamped at zero, since the unsigned count would otherwise wrap and look like a huge
        // number of statements: 5 minus 2 gives 3, but 2 minus 5 gives 0.
        m_statements = (in_count > m_statements) ? 0 : m_statements - in_count;
    }

    void ConnectionStateManager::NotifyCursorOpened()
    {
        CriticalSectionGuard guard(m_lock);
        ++m_openCursors;
    }

    void ConnectionStateManager::NotifyCursorClosed(uint64_t in_count)
    {
        CriticalSectionGuard guard(m_lock);
        m_openCursors = (in_count > m_openCursors) ? 0 : m_openCursors - in_count;
    }

    bool ConnectionStateManager::HasOpenCursors() const
    {
        CriticalSectionGuard guard(m_lock);
        return m_openCursors != 0;
    }

    void ConnectionStateManager::NotifyConnected()
    {
        CriticalSectionGuard guard(m_lock);
        m_connected = true;
    }

    void ConnectionStateManager::NotifyNeedData()
    {
        CriticalSectionGuard guard(m_lock);
        m_needsData = true;
    }

    void ConnectionStateManager::NotifyDisconnected()
    {
        CriticalSectionGuard guard(m_lock);
        // Both flags must go: with m_needsData left set, the next state would be C3 instead of C2.
        // The counts are untouched and come down only through their own notifications.
        m_connected = false;
        m_needsData = false;
    }

    bool ConnectionStateManager::GetIsConnected() const
    {
        CriticalSectionGuard guard(m_lock);
        return m_connected;
    }

    bool ConnectionStateManager::GetNeedsData() const
    {
        CriticalSectionGuard guard(m_lock);
        return m_needsData;
    }

    ConnectionState* ConnectionStateManager::GetCurrentState() const
    {
        CriticalSectionGuard guard(m_lock);
        if (!m_connected)
        {
            // The casts give both branches of the conditional the same type.
            return m_needsData ? static_cast<ConnectionState*>(SingletonWrapperT<ConnectionState3>::s_instance)
                               : static_cast<ConnectionState*>(SingletonWrapperT<ConnectionState2>::s_instance);
        }
        bool inTransaction = false;
        bool autoCommit = false;
        // Called with m_lock held, so the flags and counts cannot change between this answer and
        // the choice below.
        m_transactionManager.GetTransactionAndAutoCommitStatus(inTransaction, autoCommit);
        // Tested before the statement count, because a connection in C6 usually has statements
        // too. With two statements, auto-commit on and one open cursor the answer is C6; once the
        // cursor closes it is C5. With auto-commit off, an open cursor alone does not lead to C6.
        if (inTransaction || (autoCommit && m_openCursors != 0))
        {
            return SingletonWrapperT<ConnectionState6>::s_instance;
        }
        if (m_statements != 0)
        {
            return SingletonWrapperT<ConnectionState5>::s_instance;
        }
        return SingletonWrapperT<ConnectionState4>::s_instance;
    }
}
}
