/*
 * Gives the behaviour of an environment that has no connection yet: attributes may be set, and the
 * first connection allocated leads to the next state. Ending transactions or freeing a connection
 * fails, as there is none to act on.
 */
#include "odbc/environment/EnvironmentState1Allocated.h"

#include "odbc/attributes/EnvironmentAttributes.h"
#include "odbc/environment/Environment.h"
#include "odbc/environment/EnvironmentState2Connection.h"
#include "odbc/exceptions/ODBCInternalException.h"
#include "support/Trace.h"

KOLVO_TRACE_FILE("odbc/environment/EnvironmentState1Allocated");

namespace Kolvo
{
namespace ODBC
{
    using namespace Support;

    EnvironmentStateResult EnvironmentState1Allocated::SQLAllocHandle(
        SQLSMALLINT in_handleType, SQLHANDLE /* in_inputHandle */, SQLHANDLE* out_handle)
    {
        // Kept in a local until the last step that can throw is over, so a failed call leaves
        // *out_handle unchanged.
        SQLHANDLE handle = nullptr;
        Connection* connection = AllocateConnection(in_handleType, handle);
        EnvironmentState* next = nullptr;
        try
        {
            // The constructor also adds the connection to the environment's list. If it throws,
            // the connection is not listed and has to be discarded here.
            next = new EnvironmentState2Connection(m_environment, connection);
        }
        catch (...)
        {
            DiscardConnection(connection, handle);
            throw;
        }
        *out_handle = handle;
        return EnvironmentStateResult(next, SQL_SUCCESS);
    }

    EnvironmentStateResult EnvironmentState1Allocated::SQLEndTran(SQLSMALLINT /* in_completionType */)
    {
        return EnvironmentStateResult(nullptr, SQL_ERROR);
    }

    EnvironmentState* EnvironmentState1Allocated::SQLFreeHandle(SQLSMALLINT /* in_handleType */, SQLHANDLE /* in_handle */)
    {
        KOLVO_THROW(ODBCInternalException(kolvo_wstring(L"InvalidFreeHandleOperationInEnvAllocState")));
    }

    void EnvironmentState1Allocated::SQLSetEnvAttr(SQLINTEGER in_attribute, SQLPOINTER in_value, SQLINTEGER in_stringLength)
    {
        m_environment->GetAttributes()->SetAttribute(in_attribute, in_value, in_stringLength);
    }
}
}
