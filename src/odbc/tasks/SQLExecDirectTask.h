// SQLExecDirect and SQLExecDirectW, through the statement's connection.
#ifndef KOLVO_ODBC_SQLEXECDIRECTTASK_H
#define KOLVO_ODBC_SQLEXECDIRECTTASK_H

#include "odbc/tasks/StatementTextTask.h"

namespace Kolvo
{
namespace ODBC
{
    // Defines direct execution for StatementTextTask, which checks the text, converts an ANSI one
    // and then calls Perform, so Perform sees wide text in both forms.
    struct SQLExecDirectCall
    {
        static constexpr TaskKind KIND = TASK_EXEC_DIRECT;
        static constexpr uint64_t FUNCTION_ID = SQL_API_SQLEXECDIRECT;
        static constexpr const char* CLASS_NAME = "SQLExecDirectTask";

        static SQLRETURN Perform(Statement& in_statement, SQLWCHAR* in_text, SQLINTEGER in_length);
    };

    // Leaves only the form open: true takes SQLWCHAR text, false SQLCHAR.
    template <bool WIDE>
    using SQLExecDirectTask = StatementTextTask<SQLExecDirectCall, WIDE>;
}
}

#endif
