// SQLFetch.
#ifndef KOLVO_ODBC_SQLFETCHTASK_H
#define KOLVO_ODBC_SQLFETCHTASK_H

#include "odbc/tasks/PlainTask.h"

namespace Kolvo
{
namespace ODBC
{
    // Defines the plain fetch on a statement for PlainTask. It has no arguments beyond the handle,
    // so TaskParameters is empty and exists only to give Perform its second parameter.
    struct SQLFetchCall
    {
        typedef Statement HandleType;
        struct TaskParameters
        {
        };

        static constexpr TaskKind KIND = TASK_FETCH;
        static constexpr uint64_t FUNCTION_ID = SQL_API_SQLFETCH;
        static constexpr const char* CLASS_NAME = "SQLFetchTask";

        static SQLRETURN Perform(HandleType& in_handle, const TaskParameters& in_parameters);
    };

    typedef PlainTask<SQLFetchCall> SQLFetchTask;
}
}

#endif
