// SQLFetchScroll.
#ifndef KOLVO_ODBC_SQLFETCHSCROLLTASK_H
#define KOLVO_ODBC_SQLFETCHSCROLLTASK_H

#include "odbc/tasks/PlainTask.h"

namespace Kolvo
{
namespace ODBC
{
    // Defines a positioned fetch on a statement for PlainTask; both arguments are plain values, so
    // the parameter set holds no pointer into the application's memory.
    struct SQLFetchScrollCall
    {
        typedef Statement HandleType;
        struct TaskParameters
        {
            SQLSMALLINT FetchOrientation;
            // Signed, so a relative fetch can also go backwards.
            SQLLEN FetchOffset;
        };

        static constexpr TaskKind KIND = TASK_FETCH_SCROLL;
        static constexpr uint64_t FUNCTION_ID = SQL_API_SQLFETCHSCROLL;
        static constexpr const char* CLASS_NAME = "SQLFetchScrollTask";

        static SQLRETURN Perform(HandleType& in_handle, const TaskParameters& in_parameters);
    };

    typedef PlainTask<SQLFetchScrollCall> SQLFetchScrollTask;
}
}

#endif
