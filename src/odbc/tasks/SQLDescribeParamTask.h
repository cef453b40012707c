// SQLDescribeParam on a statement.
#ifndef KOLVO_ODBC_SQLDESCRIBEPARAMTASK_H
#define KOLVO_ODBC_SQLDESCRIBEPARAMTASK_H

#include "odbc/tasks/PlainTask.h"

namespace Kolvo
{
namespace ODBC
{
    // Defines the describe-parameter call on a statement as a type argument for PlainTask: the
    // constants identify the call, and the static Perform carries it out from one parameter set.
    // The struct itself holds no state.
    struct SQLDescribeParamCall
    {
        typedef Statement HandleType;
        struct TaskParameters
        {
            SQLUSMALLINT ParameterNumber;
            // This and the pointers below are outputs; the const on Perform's parameters protects
            // the pointers, not the variables they point to.
            SQLSMALLINT* DataTypePtr;
            SQLULEN* ParameterSizePtr;
            SQLSMALLINT* DecimalDigitsPtr;
            SQLSMALLINT* NullablePtr;
        };

        static constexpr TaskKind KIND = TASK_DESCRIBE_PARAM;
        static constexpr uint64_t FUNCTION_ID = SQL_API_SQLDESCRIBEPARAM;
        static constexpr const char* CLASS_NAME = "SQLDescribeParamTask";

        static SQLRETURN Perform(HandleType& in_handle, const TaskParameters& in_parameters);
    };

    typedef PlainTask<SQLDescribeParamCall> SQLDescribeParamTask;
}
}

#endif
