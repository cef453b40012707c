/*
 * Guards a connection that already has statements: connect calls fail at once, and executions pass
 * through a transaction check before the base state does the work. SQLExecute and SQLExecDirectW
 * both hand a lambda to ExecuteInTransaction, which opens the transaction, runs the lambda and
 * then settles any transaction that ended meanwhile. Catalog functions take the same opening step
 * but run directly on the statement.
 */
#include "odbc/connection/ConnectionStateStatement.h"

#include "odbc/connection/Connection.h"
#include "odbc/statement/Statement.h"

namespace Kolvo
{
namespace ODBC
{
    using namespace Support;

    namespace
    {
        const char* const CLASS_NAME = "ConnectionStateStatement";
    }

    // No argument is looked at, so invalid ones also get the connection-in-use error rather than
    // one of their own.
    SQLRETURN ConnectionStateStatement::SQLBrowseConnectW(Connection*, SQLWCHAR*, SQLSMALLINT, SQLWCHAR*, SQLSMALLINT, SQLSMALLINT*)
    {
        ThrowError(DIAG_CONN_NAME_IN_USE, L"ConnAlreadyEst");
    }

    SQLRETURN ConnectionStateStatement::SQLConnectW(Connection*, SQLWCHAR*, SQLSMALLINT, SQLWCHAR*, SQLSMALLINT, SQLWCHAR*, SQLSMALLINT)
    {
        ThrowError(DIAG_CONN_NAME_IN_USE, L"ConnAlreadyEst");
    }

    SQLRETURN ConnectionStateStatement::SQLDriverConnectW(
        Connection*, SQLHWND, SQLWCHAR*, SQLSMALLINT, SQLWCHAR*, SQLSMALLINT, SQLSMALLINT*, SQLUSMALLINT)
    {
        ThrowError(DIAG_CONN_NAME_IN_USE, L"ConnAlreadyEst");
    }

    template <typename Execute>
    SQLRETURN ConnectionStateStatement::ExecuteInTransaction(
        Connection* in_connection, Statement* in_statement, const char* in_function, Execute in_execute)
    {
        LogEntry(in_connection, CLASS_NAME, in_function);
        // Must come before the execution, so that in manual-commit mode the work falls inside the
        // transaction.
        if (!in_connection->BeginTransaction(in_statement))
        {
            return SQL_ERROR;
        }
        const SQLRETURN result = in_execute();
        // If no transaction is in progress after a result other than SQL_ERROR, one may have ended
        // during the call. The statements are told only now, when the execution has returned, and
        // not from inside it.
        if (result != SQL_ERROR && !in_connection->IsTransactionInProgress())
        {
            in_connection->CompleteStatementTransactions();
        }
        return result;
    }

    SQLRETURN ConnectionStateStatement::SQLExecute(Connection* in_connection, Statement* in_statement)
    {
        return ExecuteInTransaction(in_connection, in_statement, "SQLExecute",
            [&]() { return ConnectionState::SQLExecute(in_connection, in_statement); });
    }

    SQLRETURN ConnectionStateStatement::SQLExecDirectW(Connection* in_connection, Statement* in_statement, SQLWCHAR* in_text, SQLINTEGER in_length)
    {
        return ExecuteInTransaction(in_connection, in_statement, "SQLExecDirectW",
            [&]() { return ConnectionState::SQLExecDirectW(in_connection, in_statement, in_text, in_length); });
    }

    SQLRETURN ConnectionStateStatement::ExecuteCatalogFunction(
        Connection* in_connection, Statement* in_statement, CatalogFunctionId in_functionId, std::vector<Variant>& io_arguments)
    {
        LogEntry(in_connection, CLASS_NAME, "ExecuteCatalogFunction");
        if (!in_connection->BeginTransaction(in_statement))
        {
            return SQL_ERROR;
        }
        return in_statement->ExecuteCatalogFunction(in_functionId, io_arguments);
    }
}
}
