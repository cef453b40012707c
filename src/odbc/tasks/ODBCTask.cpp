#include "odbc/tasks/ODBCTask.h"

#include "odbc/connection/Connection.h"
#include "odbc/statement/Statement.h"

namespace Kolvo
{
namespace ODBC
{
    void BeginTaskFunction(EventHandlerHelper& io_events, Connection& in_connection)
    {
        io_events.BeginConnectionFunction(in_connection.GetDSIConnection());
    }

    void BeginTaskFunction(EventHandlerHelper& io_events, Statement& in_statement)
    {
        io_events.BeginStatementFunction(in_statement.GetDSIStatement());
    }

    void CancelTaskFunction(Connection& io_connection)
    {
        io_connection.SQLCancelHandle();
    }

    void CancelTaskFunction(Statement& io_statement)
    {
        // Only a call that has begun: a cancel before it would be withdrawn
        // as it begins, or taken for one of a call that is not running.
        if (io_statement.IsInCancelableFunction())
        {
            io_statement.SQLCancel();
        }
    }
}
}
