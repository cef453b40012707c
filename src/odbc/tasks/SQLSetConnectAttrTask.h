// SQLSetConnectAttr and SQLSetConnectAttrW. Never posted to the task pool.
// Only a text value is converted by the ANSI form (its length in bytes);
// the ANSI form refuses with HY092 a number that names no connection or
// statement attribute, standard or declared by the data store.
#ifndef KOLVO_ODBC_SQLSETCONNECTATTRTASK_H
#define KOLVO_ODBC_SQLSETCONNECTATTRTASK_H

#include "odbc/tasks/ODBCTask.h"
#include "support/AttributeData.h"
#include "support/AutoArrayPtr.h"

namespace Kolvo
{
namespace ODBC
{
    template <bool WIDE>
    class SQLSetConnectAttrTask : public ConnectionTask<SQLSetConnectAttrTask<WIDE>>
    {
    public:
        struct TaskParameters
        {
            SQLINTEGER Attribute;
            SQLPOINTER ValuePtr;
            SQLINTEGER StringLength;
        };

        static constexpr TaskKind KIND = TASK_SET_CONNECT_ATTR;
        static constexpr uint64_t FUNCTION_ID = SQL_API_SQLSETCONNECTATTR;
        static constexpr const char* CLASS_NAME = "SQLSetConnectAttrTask";
        static constexpr bool NEVER_ASYNC = true;

        // The wide form copies a text value.
        SQLSetConnectAttrTask(Connection& in_connection, const TaskParameters& in_parameters);

        static SQLRETURN DoSynchronously(Connection& in_connection, const TaskParameters& in_parameters);

        SQLRETURN RunTask() { return DoSynchronously(this->GetHandle(), m_parameters); }

    private:
        TaskParameters m_parameters;
        Support::AutoArrayPtr<unsigned char> m_value;
    };

    extern template class SQLSetConnectAttrTask<false>;
    extern template class SQLSetConnectAttrTask<true>;
}
}

#endif
