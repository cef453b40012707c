// SQLEndTran on a connection: refused with HY010 while a statement of the
// connection has an asynchronous call not collected.
#ifndef KOLVO_ODBC_SQLENDTRANTASK_H
#define KOLVO_ODBC_SQLENDTRANTASK_H

#include "odbc/tasks/PlainTask.h"

namespace Kolvo
{
namespace ODBC
{
    struct SQLEndTranCall
    {
        typedef Connection HandleType;
        struct TaskParameters
        {
            SQLSMALLINT CompletionType;
        };

        static constexpr TaskKind KIND = TASK_END_TRAN;
        static constexpr uint64_t FUNCTION_ID = SQL_API_SQLENDTRAN;
        static constexpr const char* CLASS_NAME = "SQLEndTranTask";

        static SQLRETURN Perform(HandleType& in_handle, const TaskParameters& in_parameters);
    };

    typedef PlainTask<SQLEndTranCall> SQLEndTranTask;
}
}

#endif
