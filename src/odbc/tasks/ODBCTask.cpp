/*
 * Raises a task's begin event with the data-store object behind its handle; the handle's type
 * picks the connection or the statement overload.
 */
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
}
}
