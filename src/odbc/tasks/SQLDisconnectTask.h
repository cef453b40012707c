// SQLDisconnect: refused with HY010 while a statement of the connection has an
// asynchronous call not collected, whose worker may still use what it would
// delete (decided with its other refusals in Connection::SQLDisconnect).
#ifndef KOLVO_ODBC_SQLDISCONNECTTASK_H
#define KOLVO_ODBC_SQLDISCONNECTTASK_H

#include "odbc/tasks/PlainTask.h"

namespace Kolvo
{
namespace ODBC
{
    struct SQLDisconnectCall
    {
        typedef Connection HandleType;
        struct TaskParameters
        {
        };

        static constexpr TaskKind KIND = TASK_DISCONNECT;
        static constexpr uint64_t FUNCTION_ID = SQL_API_SQLDISCONNECT;
        static constexpr const char* CLASS_NAME = "SQLDisconnectTask";

        static SQLRETURN Perform(HandleType& in_handle, const TaskParameters& in_parameters);
    };

    typedef PlainTask<SQLDisconnectCall> SQLDisconnectTask;
}
}

#endif
