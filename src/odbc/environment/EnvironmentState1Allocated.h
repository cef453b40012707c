// State E1: an environment without connections.
#ifndef KOLVO_ODBC_ENVIRONMENTSTATE1ALLOCATED_H
#define KOLVO_ODBC_ENVIRONMENTSTATE1ALLOCATED_H

#include "odbc/environment/EnvironmentState.h"

namespace Kolvo
{
namespace ODBC
{
    class EnvironmentState1Allocated : public EnvironmentState
    {
    public:
        using EnvironmentState::EnvironmentState;

        // A connection; the next state is E2.
        EnvironmentStateResult SQLAllocHandle(SQLSMALLINT in_handleType, SQLHANDLE in_inputHandle, SQLHANDLE* out_handle) override;
        // SQL_ERROR without a record.
        EnvironmentStateResult SQLEndTran(SQLSMALLINT in_completionType) override;
        // "InvalidFreeHandleOperationInEnvAllocState".
        EnvironmentState* SQLFreeHandle(SQLSMALLINT in_handleType, SQLHANDLE in_handle) override;
        void SQLSetEnvAttr(SQLINTEGER in_attribute, SQLPOINTER in_value, SQLINTEGER in_stringLength) override;
    };
}
}

#endif
