// SQLParamData.
#ifndef KOLVO_ODBC_SQLPARAMDATATASK_H
#define KOLVO_ODBC_SQLPARAMDATATASK_H

#include "odbc/tasks/PlainTask.h"

namespace Kolvo
{
namespace ODBC
{
    // Defines the call that asks a statement for its next data-at-execution parameter, for
    // PlainTask.
    struct SQLParamDataCall
    {
        typedef Statement HandleType;
        struct TaskParameters
        {
            // Points to a pointer, because the call hands back an address-sized value and not the
            // data itself.
            SQLPOINTER* ValuePtrPtr;
        };

        static constexpr TaskKind KIND = TASK_PARAM_DATA;
        static constexpr uint64_t FUNCTION_ID = SQL_API_SQLPARAMDATA;
        static constexpr const char* CLASS_NAME = "SQLParamDataTask";

        static SQLRETURN Perform(HandleType& in_handle, const TaskParameters& in_parameters);
    };

    typedef PlainTask<SQLParamDataCall> SQLParamDataTask;
}
}

#endif
