// SQLPutData.
#ifndef KOLVO_ODBC_SQLPUTDATATASK_H
#define KOLVO_ODBC_SQLPUTDATATASK_H

#include "odbc/tasks/PlainTask.h"

namespace Kolvo
{
namespace ODBC
{
    // Defines sending a piece of parameter data on a statement for PlainTask.
    struct SQLPutDataCall
    {
        typedef Statement HandleType;
        struct TaskParameters
        {
            SQLPOINTER DataPtr;
            // Either a length or an indicator such as SQL_NULL_DATA, so a negative value is not in
            // itself an error.
            SQLLEN StrLen_or_Ind;
        };

        static constexpr TaskKind KIND = TASK_PUT_DATA;
        static constexpr uint64_t FUNCTION_ID = SQL_API_SQLPUTDATA;
        static constexpr const char* CLASS_NAME = "SQLPutDataTask";

        static SQLRETURN Perform(HandleType& in_handle, const TaskParameters& in_parameters);
    };

    typedef PlainTask<SQLPutDataCall> SQLPutDataTask;
}
}

#endif
