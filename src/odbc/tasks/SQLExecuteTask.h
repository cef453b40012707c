// SQLExecute, through the statement's connection.
#ifndef KOLVO_ODBC_SQLEXECUTETASK_H
#define KOLVO_ODBC_SQLEXECUTETASK_H

#include "odbc/tasks/PlainTask.h"

namespace Kolvo
{
namespace ODBC
{
    // Defines the execute call on a statement for PlainTask, with the work done in the static
    // Perform.
    struct SQLExecuteCall
    {
        typedef Statement HandleType;
        // Empty, as the handle is the only input, but still declared because Perform takes a
        // parameter set.
        struct TaskParameters
        {
        };

        static constexpr TaskKind KIND = TASK_EXECUTE;
        static constexpr uint64_t FUNCTION_ID = SQL_API_SQLEXECUTE;
        static constexpr const char* CLASS_NAME = "SQLExecuteTask";

        static SQLRETURN Perform(HandleType& in_handle, const TaskParameters& in_parameters);
    };

    typedef PlainTask<SQLExecuteCall> SQLExecuteTask;
}
}

#endif
