// SQLPrepare and SQLPrepareW.
#ifndef KOLVO_ODBC_SQLPREPARETASK_H
#define KOLVO_ODBC_SQLPREPARETASK_H

#include "odbc/tasks/StatementTextTask.h"

namespace Kolvo
{
namespace ODBC
{
    // Defines preparation of a statement for StatementTextTask, which owns the parameter set and
    // the conversion. That is why Perform takes bare wide text and a length, and no TaskParameters
    // is declared here.
    struct SQLPrepareCall
    {
        static constexpr TaskKind KIND = TASK_PREPARE;
        static constexpr uint64_t FUNCTION_ID = SQL_API_SQLPREPARE;
        static constexpr const char* CLASS_NAME = "SQLPrepareTask";

        static SQLRETURN Perform(Statement& in_statement, SQLWCHAR* in_text, SQLINTEGER in_length);
    };

    template <bool WIDE>
    using SQLPrepareTask = StatementTextTask<SQLPrepareCall, WIDE>;
}
}

#endif
