/*
 * Runs each ODBC call on an environment handle through one frame, RunFrame, which takes the API
 * lock, clears the old diagnostics, lets the current state object do the work and installs the
 * state it hands back. Exceptions end in the frame and become return codes. The state objects call
 * back into this class for the connection list and for ending all transactions, so those helpers
 * run while the frame holds the lock. The transaction count has a lock of its own.
 */
#include "odbc/environment/Environment.h"

#include "dsi/interfaces/IEnvironment.h"
#include "odbc/attributes/EnvironmentAttributes.h"
#include "odbc/connection/Connection.h"
#include "odbc/environment/EnvironmentState1Allocated.h"
#include "odbc/exceptions/NoDataException.h"
#include "platform/StepUtilities.h"
#include "support/AttributeData.h"
#include "support/CriticalSectionGuard.h"
#include "support/ILogger.h"
#include "support/Trace.h"

#include <sqlext.h>

#include <algorithm>

KOLVO_TRACE_FILE("odbc/environment/Environment");

namespace Kolvo
{
namespace ODBC
{
    using namespace Support;

    namespace
    {
        const char* const LOG_NAMESPACE = "Kolvo::ODBC";
        const char* const CLASS_NAME = "Environment";

        // The names logged for environment attributes.
        constexpr struct
        {
            SQLINTEGER m_attribute;
            const char* m_name;
        } ENVIRONMENT_ATTRIBUTE_NAMES[] = {
            { 0, "SQL_MAX_DRIVER_CONNECTIONS" },
            { SQL_ATTR_ODBC_VERSION, "SQL_ATTR_ODBC_VERSION" },
            { SQL_ATTR_CONNECTION_POOLING, "SQL_ATTR_CONNECTION_POOLING" },
            { SQL_ATTR_CP_MATCH, "SQL_ATTR_CP_MATCH" },
            { 203, "SQL_ATTR_APPLICATION_KEY" },
            { 204, "SQL_ATTR_PRIVATE_DRIVER_LOCATION" },
            { SQL_ATTR_OUTPUT_NTS, "SQL_ATTR_OUTPUT_NTS" },
        };

        // An attribute missing from the table gets a fixed text, not null, so the result can go
        // straight into a %s.
        const char* EnvironmentAttributeName(SQLINTEGER in_attribute)
        {
            for (const auto& entry : ENVIRONMENT_ATTRIBUTE_NAMES)
            {
                if (entry.m_attribute == in_attribute)
                {
                    return entry.m_name;
                }
            }
            return "Unknown Attribute";
        }

        std::string CurrentExceptionText()
        {
            return ErrorException::GetCurrentExceptionMessage(nullptr, std::string()).GetAsAnsiString(ENC_UTF8);
        }
    }

    Environment::Environment(DSI::IEnvironment* in_dsiEnvironment) :
        m_dsiEnvironment(in_dsiEnvironment),
        m_transactionCount(0),
        m_state(nullptr),
        m_log(in_dsiEnvironment->GetLog()),
        m_diagManager(in_dsiEnvironment->GetMessageSource(), kolvo_wstring(L""), kolvo_wstring(L"")),
        m_attributes(nullptr)
    {
        try
        {
            m_state = new EnvironmentState1Allocated(this);
            m_attributes = new EnvironmentAttributes(this);
        }
        catch (...)
        {
            // The destructor does not run when a constructor throws, so the members made so far
            // are deleted here. m_state is still null if its own allocation failed, which delete
            // accepts.
            delete m_state;
            delete m_dsiEnvironment;
            throw;
        }
    }

    Environment::~Environment()
    {
        // The data-store side of each connection was created by m_dsiEnvironment, so the
        // connections must go while it still exists. Nothing is erased inside the loop, which
        // would invalidate its iterator.
        for (Connection* connection : m_connections)
        {
            delete connection;
        }
        m_connections.clear();
        delete m_state;
        delete m_attributes;
        delete m_dsiEnvironment;
    }

    template <typename Body>
    SQLRETURN Environment::RunFrame(
        const char* in_function, SQLINTEGER in_attribute, bool in_logAttribute, bool in_noDataIsAnswer, Body in_body)
    {
        if (kolvo_trace_mode != 0)
        {
            kolvo_trace(1, in_function, kolvo_trace_src, __LINE__, "Entering function");
        }
        // The call clears, posts and answers its records under the lock: a
        // record posted outside it would land among another call's.
        StepUtilities::SendStepMessage("WaitForEnvironmentLock_RunFrame");
        // Declared outside the try block so that the lock is still held in the handler, where the
        // failure is posted.
        CriticalSectionGuard guard(m_apiLock);
        try
        {
            if (m_log != nullptr && m_log->GetLogLevel() >= LOG_TRACE)
            {
                m_log->LogFunctionEntrance(LOG_NAMESPACE, CLASS_NAME, in_function);
            }
            // Must come before the body: the HasWarning checks in the bodies should see only what
            // this call posted.
            m_diagManager.Clear();
            if (in_logAttribute)
            {
                const char* name = EnvironmentAttributeName(in_attribute);
                KOLVO_TRACE("Attribute: %s (%d)", name, static_cast<int>(in_attribute));
                if (m_log != nullptr)
                {
                    m_log->LogInfo(LOG_NAMESPACE, CLASS_NAME, in_function, "Attribute: %s (%d)", name, static_cast<int>(in_attribute));
                }
            }
            EnvironmentState* next = nullptr;
            const SQLRETURN result = in_body(*m_state, next);
            // The old state can be deleted only now, since its own member function was running
            // inside the body. The first connection brings an E2 object that replaces E1; a second
            // one leaves next null and E2 stays. A body that throws never gets here, so the old
            // state remains.
            if (next != nullptr)
            {
                delete m_state;
                m_state = next;
            }
            return result;
        }
        catch (...)
        {
            try
            {
                // Rethrown only to find out its type. A NoDataException becomes SQL_NO_DATA when
                // the caller allows it, as SQLGetEnvAttr alone does; anything else falls out of
                // the inner handlers. The original exception is then the current one again, which
                // the reporting calls below depend on.
                try
                {
                    throw;
                }
                catch (const NoDataException&)
                {
                    if (in_noDataIsAnswer)
                    {
                        return SQL_NO_DATA;
                    }
                }
                catch (...)
                {
                }
                KOLVO_TRACE("Exception: %s", CurrentExceptionText().c_str());
                StepUtilities::SendStepMessage("PostEnvironmentFailure_RunFrame");
                m_diagManager.PostCurrentException();
                ErrorException::LogCurrentException(m_log, LOG_NAMESPACE, CLASS_NAME, in_function);
            }
            catch (...)
            {
                // A failure while reporting a failure: nothing more to do.
            }
            return SQL_ERROR;
        }
    }

    SQLRETURN Environment::SQLAllocHandle(SQLSMALLINT in_handleType, SQLHANDLE in_inputHandle, SQLHANDLE* out_handle)
    {
        return RunFrame("SQLAllocHandle", 0, false, false, [&](EnvironmentState& io_state, EnvironmentState*& out_next) {
            const EnvironmentStateResult result = io_state.SQLAllocHandle(in_handleType, in_inputHandle, out_handle);
            out_next = result.first;
            // Only a plain success is raised to SQL_SUCCESS_WITH_INFO: an SQL_ERROR with a warning
            // posted stays SQL_ERROR.
            return (result.second == SQL_SUCCESS && m_diagManager.HasWarning()) ? SQL_SUCCESS_WITH_INFO : result.second;
        });
    }

    SQLRETURN Environment::SQLEndTran(SQLSMALLINT in_completionType)
    {
        return RunFrame("SQLEndTran", 0, false, false, [&](EnvironmentState& io_state, EnvironmentState*& out_next) {
            const EnvironmentStateResult result = io_state.SQLEndTran(in_completionType);
            out_next = result.first;
            return (result.second == SQL_SUCCESS && m_diagManager.HasWarning()) ? SQL_SUCCESS_WITH_INFO : result.second;
        });
    }

    SQLRETURN Environment::SQLFreeHandle(SQLSMALLINT in_handleType, SQLHANDLE in_handle)
    {
        return RunFrame("SQLFreeHandle", 0, false, false, [&](EnvironmentState& io_state, EnvironmentState*& out_next) {
            // The state returns no code here. It reports failure by throwing, so reaching the next
            // line means success.
            out_next = io_state.SQLFreeHandle(in_handleType, in_handle);
            return static_cast<SQLRETURN>(SQL_SUCCESS);
        });
    }

    SQLRETURN Environment::SQLGetEnvAttr(
        SQLINTEGER in_attribute, SQLPOINTER out_value, SQLINTEGER in_bufferLength, SQLINTEGER* out_stringLength)
    {
        return RunFrame("SQLGetEnvAttr", in_attribute, true, true, [&](EnvironmentState& io_state, EnvironmentState*&) {
            io_state.SQLGetEnvAttr(in_attribute, out_value, in_bufferLength, out_stringLength);
            return static_cast<SQLRETURN>(m_diagManager.HasWarning() ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS);
        });
    }

    SQLRETURN Environment::SQLSetEnvAttr(SQLINTEGER in_attribute, SQLPOINTER in_value, SQLINTEGER in_stringLength)
    {
        return RunFrame("SQLSetEnvAttr", in_attribute, true, false, [&](EnvironmentState& io_state, EnvironmentState*&) {
            io_state.SQLSetEnvAttr(in_attribute, in_value, in_stringLength);
            return static_cast<SQLRETURN>(m_diagManager.HasWarning() ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS);
        });
    }

    void Environment::BeginTransaction(Connection* in_connection)
    {
        const AttributeValue multiple = in_connection->GetInfo(SQL_MULTIPLE_ACTIVE_TXN);
        // A missing value, or one that is not a wide string, counts as not allowed.
        const bool multipleAllowed = (multiple != nullptr) && (multiple->GetType() == ATTR_WSTRING) &&
            (*multiple->GetWStringValue() == kolvo_wstring(L"Y"));
        // Test and increment need one lock, or two connections could both see 0 and both begin. At
        // count 0 the first test passes whatever the connection answers; at count 1 a connection
        // answering "N" is refused, while one answering "Y" can take the count to 2.
        CriticalSectionGuard guard(m_transactionLock);
        if (m_transactionCount > 0 && !multipleAllowed)
        {
            KOLVO_THROW(ODBCInternalException(kolvo_wstring(L"MultipleTransNotSupported")));
        }
        // Tested before the increment, so a refused transaction leaves no count behind for
        // FinishTransaction to take back.
        if (!in_connection->IsTransactionsSupported())
        {
            KOLVO_THROW(ErrorException(DIAG_OPTL_FEAT_NOT_IMPLD, ODBC_ERROR, kolvo_wstring(L"TransNotSupported")));
        }
        ++m_transactionCount;
    }

    void Environment::FinishTransaction()
    {
        CriticalSectionGuard guard(m_transactionLock);
        // A finish without a counted begin is ignored. At -1 the next begin would only reach 0,
        // and one more could then pass the test in BeginTransaction unnoticed.
        if (m_transactionCount > 0)
        {
            --m_transactionCount;
        }
    }

    int32_t Environment::GetTransactionCount()
    {
        CriticalSectionGuard guard(m_transactionLock);
        return m_transactionCount;
    }

    SQLRETURN Environment::CommitAllTransactions()
    {
        return EndAllTransactions(SQL_COMMIT);
    }

    SQLRETURN Environment::RollbackAllTransactions()
    {
        return EndAllTransactions(SQL_ROLLBACK);
    }

    SQLRETURN Environment::EndAllTransactions(SQLSMALLINT in_completionType)
    {
        // On the way from SQLEndTran this thread already holds the lock through RunFrame, so the
        // lock has to allow the same thread to enter again.
        CriticalSectionGuard guard(m_apiLock);
        for (Connection* connection : m_connections)
        {
            if (!connection->IsTransactionInProgress())
            {
                continue;
            }
            const SQLRETURN result = connection->SQLEndTran(SQL_HANDLE_ENV, in_completionType);
            if (result != SQL_SUCCESS)
            {
                return result;
            }
        }
        return SQL_SUCCESS;
    }

    void Environment::AddConnection(Connection* in_connection)
    {
        // Takes no lock; the states call it inside RunFrame. If push_back throws, the connection
        // is not listed and still belongs to the caller.
        m_connections.push_back(in_connection);
    }

    void Environment::DeleteConnection(Connection* in_connection)
    {
        std::vector<Connection*>::iterator found = std::find(m_connections.begin(), m_connections.end(), in_connection);
        if (found != m_connections.end())
        {
            // Erased before the delete, so the list never holds a pointer to a destroyed
            // connection.
            m_connections.erase(found);
            delete in_connection;
        }
    }

    bool Environment::HasConnection(Connection* in_connection)
    {
        return std::find(m_connections.begin(), m_connections.end(), in_connection) != m_connections.end();
    }

    size_t Environment::NumAssociatedConnections()
    {
        return m_connections.size();
    }

    SharedPtr<IMessageSource> Environment::GetMessageSource()
    {
        return m_dsiEnvironment->GetMessageSource();
    }
}
}
