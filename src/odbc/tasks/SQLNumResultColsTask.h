// SQLNumResultCols.
#ifndef KOLVO_ODBC_SQLNUMRESULTCOLSTASK_H
#define KOLVO_ODBC_SQLNUMRESULTCOLSTASK_H

#include "odbc/tasks/PlainTask.h"

namespace Kolvo
{
namespace ODBC
{
    // Defines the result column count call on a statement for PlainTask, with the static Perform
    // as its operation.
    struct SQLNumResultColsCall
    {
        typedef Statement HandleType;
        struct TaskParameters
        {
            // The caller's variable for the count; the const parameter set still lets Perform
            // write through it.
            SQLSMALLINT* ColumnCountPtr;
        };

        static constexpr TaskKind KIND = TASK_NUM_RESULT_COLS;
        static constexpr uint64_t FUNCTION_ID = SQL_API_SQLNUMRESULTCOLS;
        static constexpr const char* CLASS_NAME = "SQLNumResultColsTask";

        static SQLRETURN Perform(HandleType& in_handle, const TaskParameters& in_parameters);
    };

    typedef PlainTask<SQLNumResultColsCall> SQLNumResultColsTask;
}
}

#endif
