/*
 * Gives the behaviour of an environment with at least one connection. Further connections join the
 * list without a change of state, commit and rollback go to all listed connections through the
 * environment, and freeing the last connection leads back to E1. The list itself belongs to the
 * environment and outlives each state object.
 */
#include "odbc/environment/EnvironmentState2Connection.h"

#include "odbc/connection/Connection.h"
#include "odbc/driver/Driver.h"
#include "odbc/environment/Environment.h"
#include "odbc/environment/EnvironmentState1Allocated.h"
#include "odbc/exceptions/FunctionSequenceError.h"
#include "odbc/exceptions/ODBCInternalException.h"
#include "support/ErrorException.h"
#include "support/Trace.h"

#include <sqlext.h>

KOLVO_TRACE_FILE("odbc/environment/EnvironmentState2Connection");

namespace Kolvo
{
namespace ODBC
{
    using namespace Support;

    EnvironmentState2Connection::EnvironmentState2Connection(Environment* in_environment, Connection* in_connection) :
        EnvironmentState(in_environment)
    {
        // If this throws, no state object comes into being and the connection still belongs to the
        // caller, which discards it.
        m_environment->AddConnection(in_connection);
    }

    EnvironmentStateResult EnvironmentState2Connection::SQLAllocHandle(
        SQLSMALLINT in_handleType, SQLHANDLE /* in_inputHandle */, SQLHANDLE* out_handle)
    {
        SQLHANDLE handle = nullptr;
        Connection* connection = AllocateConnection(in_handleType, handle);
        try
        {
            m_environment->AddConnection(connection);
        }
        catch (...)
        {
            DiscardConnection(connection, handle);
            throw;
        }
        *out_handle = handle;
        return EnvironmentStateResult(nullptr, SQL_SUCCESS);
    }

    EnvironmentStateResult EnvironmentState2Connection::SQLEndTran(SQLSMALLINT in_completionType)
    {
        // Stands outside the try block below, so that this error reaches RunFrame and is posted as
        // a record. An exception inside the block is only logged and traced here and comes back as
        // a bare SQL_ERROR.
        if (in_completionType != SQL_COMMIT && in_completionType != SQL_ROLLBACK)
        {
            KOLVO_THROW(ErrorException(DIAG_INVALID_TRANSACTION_OPCODE, ODBC_ERROR, kolvo_wstring(L"InvalidTransType")));
        }
        try
        {
            const SQLRETURN result = (in_completionType == SQL_ROLLBACK) ? m_environment->RollbackAllTransactions()
                                                                         : m_environment->CommitAllTransactions();
            return EnvironmentStateResult(nullptr, result);
        }
        catch (...)
        {
            ErrorException::LogCurrentException(m_environment->GetLog(), "Kolvo::ODBC", "EnvironmentState2Connection", "SQLEndTran");
            if (kolvo_trace_mode != 0)
            {
                KOLVO_TRACE("Exception: %s",
                    ErrorException::GetCurrentExceptionMessage(nullptr, std::string()).GetAsAnsiString(ENC_UTF8).c_str());
            }
            return EnvironmentStateResult(nullptr, SQL_ERROR);
        }
    }

    EnvironmentState* EnvironmentState2Connection::SQLFreeHandle(SQLSMALLINT /* in_handleType */, SQLHANDLE in_handle)
    {
        Connection* connection = Driver::GetDriver()->GetConnection(in_handle);
        // The second test refuses a connection the driver knows but that belongs to another
        // environment.
        if (connection == nullptr || !m_environment->HasConnection(connection))
        {
            KOLVO_THROW(ODBCInternalException(kolvo_wstring(L"InvalidConn")));
        }
        // The handle goes first, so that it never leads to a deleted connection.
        Driver::GetDriver()->UnregisterConnection(in_handle);
        m_environment->DeleteConnection(connection);
        // Counted after the deletion: of two connections one is left and the state stays; of one,
        // none is left and RunFrame installs the E1 object.
        return (m_environment->NumAssociatedConnections() == 0) ? new EnvironmentState1Allocated(m_environment) : nullptr;
    }

    void EnvironmentState2Connection::SQLSetEnvAttr(SQLINTEGER /* in_attribute */, SQLPOINTER /* in_value */, SQLINTEGER /* in_stringLength */)
    {
        // Attributes can be set again once the last connection is freed and E1 is back.
        KOLVO_THROW(FunctionSequenceError());
    }
}
}
