// State E2: an environment with at least one connection.
#ifndef KOLVO_ODBC_ENVIRONMENTSTATE2CONNECTION_H
#define KOLVO_ODBC_ENVIRONMENTSTATE2CONNECTION_H

#include "odbc/environment/EnvironmentState.h"

namespace Kolvo
{
namespace ODBC
{
    class EnvironmentState2Connection : public EnvironmentState
    {
    public:
        // Appends the environment's first connection to its list.
        EnvironmentState2Connection(Environment* in_environment, Connection* in_connection);

        EnvironmentStateResult SQLAllocHandle(SQLSMALLINT in_handleType, SQLHANDLE in_inputHandle, SQLHANDLE* out_handle) override;
        // Commits or rolls back every open transaction of the environment;
        // "InvalidTransType" (HY012) for another completion type. A failure
        // of the walk is logged and gives SQL_ERROR without a record.
        EnvironmentStateResult SQLEndTran(SQLSMALLINT in_completionType) override;
        // Frees the connection; the next state is E1 when none is left.
        EnvironmentState* SQLFreeHandle(SQLSMALLINT in_handleType, SQLHANDLE in_handle) override;
        // "FuncSeqErr" (HY010) for every attribute.
        void SQLSetEnvAttr(SQLINTEGER in_attribute, SQLPOINTER in_value, SQLINTEGER in_stringLength) override;
    };
}
}

#endif
