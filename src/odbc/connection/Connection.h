// The object behind a connection handle, as far as the environment and the
// driver need it: built by its environment over a data-store connection,
// which it owns; its diagnostics, transaction bookkeeping, information
// values and the ending of its transaction for SQLEndTran.
#ifndef KOLVO_ODBC_CONNECTION_H
#define KOLVO_ODBC_CONNECTION_H

#include "odbc/connection/ConnectionTransactionManager.h"
#include "odbc/diagnostics/DiagManager.h"
#include "support/AutoPtr.h"
#include "support/CriticalSection.h"

#include <sql.h>

#include <cstdint>

namespace Kolvo
{
namespace Support
{
    class AttributeData;
    class ICredentials;
    class ILogger;
}

namespace DSI
{
    class IConnection;
}

namespace ODBC
{
    class Environment;

    class Connection
    {
    public:
        // Owns the data-store connection and the credentials (which may be
        // empty); copies the environment's ODBC version into its diagnostics.
        Connection(
            Environment* in_environment,
            Support::AutoPtr<DSI::IConnection> in_dsiConnection,
            Support::AutoPtr<Support::ICredentials> in_credentials);
        virtual ~Connection();

        Connection(const Connection&) = delete;
        Connection& operator=(const Connection&) = delete;

        Environment* GetParentEnvironment() const { return m_environment; }
        DSI::IConnection* GetDSIConnection() const { return m_dsiConnection.Get(); }
        DiagManager& GetDiagManager() { return m_diagManager; }
        Support::ILogger* GetLog() const { return m_log; }
        // The API lock.
        Support::CriticalSection& GetCriticalSection() { return m_apiLock; }

        // The value of an SQLGetInfo type: a driver, environment or
        // connection property of the data store, else null. Owned by its
        // holder.
        Support::AttributeData* GetInfo(uint16_t in_infoType);

        bool IsTransactionInProgress() const { return m_transactionManager.GetTransactionInProgress(); }
        // SQL_TXN_CAPABLE is not 0.
        bool IsTransactionsSupported();

        // Commits or rolls back the transaction in progress, if any, under
        // the API lock; failures become the connection's diagnostics.
        SQLRETURN SQLEndTran(SQLSMALLINT in_handleType, SQLSMALLINT in_completionType);

    private:
        ConnectionTransactionManager m_transactionManager;
        Support::AutoPtr<DSI::IConnection> m_dsiConnection;
        DiagManager m_diagManager;
        Environment* m_environment;
        Support::ILogger* m_log;
        Support::CriticalSection m_apiLock;
        Support::AutoPtr<Support::ICredentials> m_credentials;
    };
}
}

#endif
