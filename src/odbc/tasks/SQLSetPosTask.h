// SQLSetPos.
#ifndef KOLVO_ODBC_SQLSETPOSTASK_H
#define KOLVO_ODBC_SQLSETPOSTASK_H

#include "odbc/tasks/PlainTask.h"

namespace Kolvo
{
namespace ODBC
{
    // Defines the set-position call on a statement for PlainTask; its arguments are plain values,
    // with no output pointer among them.
    struct SQLSetPosCall
    {
        typedef Statement HandleType;
        struct TaskParameters
        {
            // Keeps the ODBC row type, whose width depends on the platform; a narrower type could
            // cut off a large row number.
            SQLSETPOSIROW RowNumber;
            SQLUSMALLINT Operation;
            SQLUSMALLINT LockType;
        };

        static constexpr TaskKind KIND = TASK_SET_POS;
        static constexpr uint64_t FUNCTION_ID = SQL_API_SQLSETPOS;
        static constexpr const char* CLASS_NAME = "SQLSetPosTask";

        static SQLRETURN Perform(HandleType& in_handle, const TaskParameters& in_parameters);
    };

    typedef PlainTask<SQLSetPosCall> SQLSetPosTask;
}
}

#endif
