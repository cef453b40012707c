// SQLGetTypeInfo and SQLGetTypeInfoW: the type-information catalog function
// with DataType as its one argument.
#ifndef KOLVO_ODBC_SQLGETTYPEINFOTASK_H
#define KOLVO_ODBC_SQLGETTYPEINFOTASK_H

#include "odbc/tasks/PlainTask.h"

namespace Kolvo
{
namespace ODBC
{
    // Defines the type-information call on a statement for PlainTask. Its argument is a number and
    // there is no text to convert, so one task serves both the wide and the ANSI function, without
    // a WIDE parameter.
    struct SQLGetTypeInfoCall
    {
        typedef Statement HandleType;
        struct TaskParameters
        {
            SQLSMALLINT DataType;
        };

        static constexpr TaskKind KIND = TASK_GET_TYPE_INFO;
        static constexpr uint64_t FUNCTION_ID = SQL_API_SQLGETTYPEINFO;
        static constexpr const char* CLASS_NAME = "SQLGetTypeInfoTask";

        static SQLRETURN Perform(HandleType& in_handle, const TaskParameters& in_parameters);
    };

    typedef PlainTask<SQLGetTypeInfoCall> SQLGetTypeInfoTask;
}
}

#endif
