// The wide operations of SQLExecDirect and SQLPrepare.
#include "odbc/connection/Connection.h"
#include "odbc/statement/Statement.h"
#include "odbc/tasks/SQLExecDirectTask.h"
#include "odbc/tasks/SQLPrepareTask.h"

namespace Kolvo
{
namespace ODBC
{
    // Hands SQL text that is already wide to the connection that owns the statement, for direct
    // execution or for preparing. The statement is passed along by address, and the connection's
    // return code goes back unchanged.
    SQLRETURN SQLExecDirectCall::Perform(Statement& in_statement, SQLWCHAR* in_text, SQLINTEGER in_length)
    {
        return in_statement.GetParentConnection()->SQLExecDirectW(&in_statement, in_text, in_length);
    }

    SQLRETURN SQLPrepareCall::Perform(Statement& in_statement, SQLWCHAR* in_text, SQLINTEGER in_length)
    {
        return in_statement.GetParentConnection()->SQLPrepareW(&in_statement, in_text, in_length);
    }
}
}
