// The object behind an environment handle: wraps one data-store
// environment, owns the connections allocated on it, keeps the environment
// attributes and diagnostics, counts the transactions open on its
// connections, and runs the five ODBC functions on an environment handle
// through its current state (E1 or E2).
#ifndef KOLVO_ODBC_ENVIRONMENT_H
#define KOLVO_ODBC_ENVIRONMENT_H

#include "odbc/diagnostics/DiagManager.h"
#include "support/CriticalSection.h"
#include "support/SharedPtr.h"

#include <sql.h>

#include <cstdint>
#include <vector>

namespace Kolvo
{
namespace Support
{
    class ILogger;
}

namespace DSI
{
    class IEnvironment;
}

namespace ODBC
{
    class Connection;
    class EnvironmentAttributes;
    class EnvironmentState;

    class Environment
    {
    public:
        // Owns the data-store environment (not null) from here on, also when
        // the construction fails.
        explicit Environment(DSI::IEnvironment* in_dsiEnvironment);
        // Deletes the connections still listed, then the data-store
        // environment.
        ~Environment();

        Environment(const Environment&) = delete;
        Environment& operator=(const Environment&) = delete;

        SQLRETURN SQLAllocHandle(SQLSMALLINT in_handleType, SQLHANDLE in_inputHandle, SQLHANDLE* out_handle);
        SQLRETURN SQLEndTran(SQLSMALLINT in_completionType);
        // SQL_SUCCESS unless it fails, warnings or not.
        SQLRETURN SQLFreeHandle(SQLSMALLINT in_handleType, SQLHANDLE in_handle);
        // SQL_NO_DATA, without a record, for an attribute that holds no value.
        SQLRETURN SQLGetEnvAttr(SQLINTEGER in_attribute, SQLPOINTER out_value, SQLINTEGER in_bufferLength, SQLINTEGER* out_stringLength);
        SQLRETURN SQLSetEnvAttr(SQLINTEGER in_attribute, SQLPOINTER in_value, SQLINTEGER in_stringLength);

        // A connection's data store began a transaction: counted, or refused
        // ("MultipleTransNotSupported" while another is open and the
        // connection's SQL_MULTIPLE_ACTIVE_TXN is not "Y"; HYC00
        // "TransNotSupported" without transaction support).
        void BeginTransaction(Connection* in_connection);
        // One transaction less, never below 0.
        void FinishTransaction();
        int32_t GetTransactionCount();

        // End the open transactions of the listed connections in order; the
        // first result other than SQL_SUCCESS ends the walk.
        SQLRETURN CommitAllTransactions();
        SQLRETURN RollbackAllTransactions();

        void AddConnection(Connection* in_connection);
        // Removes the connection from the list and deletes it.
        void DeleteConnection(Connection* in_connection);
        bool HasConnection(Connection* in_connection);
        size_t NumAssociatedConnections();

        EnvironmentAttributes* GetAttributes() { return m_attributes; }
        Support::CriticalSection& GetCriticalSection() { return m_apiLock; }
        Support::SharedPtr<Support::IMessageSource> GetMessageSource();
        DiagManager& GetDiagManager() { return m_diagManager; }
        const DiagManager& GetDiagManager() const { return m_diagManager; }
        DSI::IEnvironment* GetDSIEnvironment() { return m_dsiEnvironment; }
        Support::ILogger* GetLog() { return m_log; }

    private:
        // Under the API lock: clears the diagnostics, logs, and runs the body
        // on the current state, installing the next state it gives;
        // exceptions become records and SQL_ERROR.
        template <typename Body>
        SQLRETURN RunFrame(const char* in_function, SQLINTEGER in_attribute, bool in_logAttribute, bool in_noDataIsAnswer, Body in_body);

        SQLRETURN EndAllTransactions(SQLSMALLINT in_completionType);

        DSI::IEnvironment* m_dsiEnvironment;
        int32_t m_transactionCount;
        Support::CriticalSection m_transactionLock;
        EnvironmentState* m_state;
        Support::ILogger* m_log;
        DiagManager m_diagManager;
        EnvironmentAttributes* m_attributes;
        Support::CriticalSection m_apiLock;
        std::vector<Connection*> m_connections;
    };
}
}

#endif
