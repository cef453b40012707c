// SQLNumParams.
#ifndef KOLVO_ODBC_SQLNUMPARAMSTASK_H
#define KOLVO_ODBC_SQLNUMPARAMSTASK_H

#include "odbc/tasks/PlainTask.h"

namespace Kolvo
{
namespace ODBC
{
    // Defines the parameter count call on a statement for PlainTask, with the static Perform as
    // its operation.
    struct SQLNumParamsCall
    {
        typedef Statement HandleType;
        struct TaskParameters
        {
            // The output: the count goes to the caller's variable, as the return value carries
            // only the status.
            SQLSMALLINT* ParameterCountPtr;
        };

        static constexpr TaskKind KIND = TASK_NUM_PARAMS;
        static constexpr uint64_t FUNCTION_ID = SQL_API_SQLNUMPARAMS;
        static constexpr const char* CLASS_NAME = "SQLNumParamsTask";

        static SQLRETURN Perform(HandleType& in_handle, const TaskParameters& in_parameters);
    };

    typedef PlainTask<SQLNumParamsCall> SQLNumParamsTask;
}
}

#endif
