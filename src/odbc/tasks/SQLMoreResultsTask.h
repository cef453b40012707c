// SQLMoreResults.
#ifndef KOLVO_ODBC_SQLMORERESULTSTASK_H
#define KOLVO_ODBC_SQLMORERESULTSTASK_H

#include "odbc/tasks/PlainTask.h"

namespace Kolvo
{
namespace ODBC
{
    // Defines the step to a statement's next result for PlainTask. The handle is the only input,
    // so the parameter set is empty, and the return code is the only output the call declares.
    struct SQLMoreResultsCall
    {
        typedef Statement HandleType;
        struct TaskParameters
        {
        };

        static constexpr TaskKind KIND = TASK_MORE_RESULTS;
        static constexpr uint64_t FUNCTION_ID = SQL_API_SQLMORERESULTS;
        static constexpr const char* CLASS_NAME = "SQLMoreResultsTask";

        static SQLRETURN Perform(HandleType& in_handle, const TaskParameters& in_parameters);
    };

    typedef PlainTask<SQLMoreResultsCall> SQLMoreResultsTask;
}
}

#endif
