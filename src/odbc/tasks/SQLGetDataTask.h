// SQLGetData.
#ifndef KOLVO_ODBC_SQLGETDATATASK_H
#define KOLVO_ODBC_SQLGETDATATASK_H

#include "odbc/tasks/PlainTask.h"

namespace Kolvo
{
namespace ODBC
{
    // Defines reading one column's or parameter's data on a statement for PlainTask, with Perform
    // writing through pointers kept in the parameter set.
    struct SQLGetDataCall
    {
        typedef Statement HandleType;
        struct TaskParameters
        {
            SQLUSMALLINT Col_or_Param_Num;
            // Says how the untyped TargetValuePtr is to be written, so the two must be passed on
            // together.
            SQLSMALLINT TargetType;
            SQLPOINTER TargetValuePtr;
            SQLLEN BufferLength;
            SQLLEN* StrLen_or_IndPtr;
        };

        static constexpr TaskKind KIND = TASK_GET_DATA;
        static constexpr uint64_t FUNCTION_ID = SQL_API_SQLGETDATA;
        static constexpr const char* CLASS_NAME = "SQLGetDataTask";

        static SQLRETURN Perform(HandleType& in_handle, const TaskParameters& in_parameters);
    };

    typedef PlainTask<SQLGetDataCall> SQLGetDataTask;
}
}

#endif
