// The handle operations of the task kinds without text arguments.
#include "odbc/catalog/CatalogFunctionId.h"
#include "odbc/cinterface/EntryFrame.h"
#include "odbc/connection/Connection.h"
#include "odbc/statement/Statement.h"
#include "odbc/tasks/SQLDescribeParamTask.h"
#include "odbc/tasks/SQLDisconnectTask.h"
#include "odbc/tasks/SQLEndTranTask.h"
#include "odbc/tasks/SQLExecuteTask.h"
#include "odbc/tasks/SQLFetchScrollTask.h"
#include "odbc/tasks/SQLFetchTask.h"
#include "odbc/tasks/SQLGetDataTask.h"
#include "odbc/tasks/SQLGetTypeInfoTask.h"
#include "odbc/tasks/SQLMoreResultsTask.h"
#include "odbc/tasks/SQLNumParamsTask.h"
#include "odbc/tasks/SQLNumResultColsTask.h"
#include "odbc/tasks/SQLParamDataTask.h"
#include "odbc/tasks/SQLPutDataTask.h"
#include "odbc/tasks/SQLSetPosTask.h"
#include "support/Variant.h"

#include <vector>

namespace Kolvo
{
namespace ODBC
{
    using namespace Support;

    // The pointers are the application's own, copied into the task as they are. On a worker the
    // results therefore go straight into application memory, which has to stay valid until the run
    // has ended.
    SQLRETURN SQLDescribeParamCall::Perform(Statement& in_statement, const TaskParameters& in_parameters)
    {
        return in_statement.SQLDescribeParam(in_parameters.ParameterNumber, in_parameters.DataTypePtr, in_parameters.ParameterSizePtr,
            in_parameters.DecimalDigitsPtr, in_parameters.NullablePtr);
    }

    SQLRETURN SQLDisconnectCall::Perform(Connection& in_connection, const TaskParameters&)
    {
        return in_connection.SQLDisconnect();
    }

    SQLRETURN SQLEndTranCall::Perform(Connection& in_connection, const TaskParameters& in_parameters)
    {
        // Checked before anything is committed or rolled back: a statement task that is still
        // uncollected stops the call here. In a posted run the exception becomes the connection's
        // record and SQL_ERROR.
        ThrowIfTaskPending(in_connection.HasUncollectedStatementTasks());
        // The handle type is fixed because this task kind runs on a connection; only the
        // completion type comes from the caller.
        return in_connection.SQLEndTran(SQL_HANDLE_DBC, in_parameters.CompletionType);
    }

    SQLRETURN SQLExecuteCall::Perform(Statement& in_statement, const TaskParameters&)
    {
        // Execution belongs to the parent connection, which gets the statement as an argument.
        return in_statement.GetParentConnection()->SQLExecute(&in_statement);
    }

    SQLRETURN SQLFetchCall::Perform(Statement& in_statement, const TaskParameters&)
    {
        return in_statement.SQLFetch();
    }

    SQLRETURN SQLFetchScrollCall::Perform(Statement& in_statement, const TaskParameters& in_parameters)
    {
        // The orientation decides how the offset is read: 5 is row 5 of the result set with
        // SQL_FETCH_ABSOLUTE, but five rows on from the start of the current rowset with
        // SQL_FETCH_RELATIVE.
        return in_statement.SQLFetchScroll(in_parameters.FetchOrientation, in_parameters.FetchOffset);
    }

    SQLRETURN SQLGetDataCall::Perform(Statement& in_statement, const TaskParameters& in_parameters)
    {
        return in_statement.SQLGetData(in_parameters.Col_or_Param_Num, in_parameters.TargetType, in_parameters.TargetValuePtr,
            in_parameters.BufferLength, in_parameters.StrLen_or_IndPtr);
    }

    SQLRETURN SQLGetTypeInfoCall::Perform(Statement& in_statement, const TaskParameters& in_parameters)
    {
        // The type code is the catalog function's single argument. SQL_ALL_TYPES, which is 0, is
        // passed on like any other code and not treated as a missing argument.
        std::vector<Variant> arguments(1, Variant(static_cast<short>(in_parameters.DataType)));
        return in_statement.GetParentConnection()->ExecuteCatalogFunction(&in_statement, CATALOG_FUNCTION_TYPE_INFO, arguments);
    }

    SQLRETURN SQLMoreResultsCall::Perform(Statement& in_statement, const TaskParameters&)
    {
        return in_statement.SQLMoreResults();
    }

    SQLRETURN SQLNumParamsCall::Perform(Statement& in_statement, const TaskParameters& in_parameters)
    {
        return in_statement.SQLNumParams(in_parameters.ParameterCountPtr);
    }

    SQLRETURN SQLNumResultColsCall::Perform(Statement& in_statement, const TaskParameters& in_parameters)
    {
        return in_statement.SQLNumResultCols(in_parameters.ColumnCountPtr);
    }

    SQLRETURN SQLParamDataCall::Perform(Statement& in_statement, const TaskParameters& in_parameters)
    {
        // The pointer receives the value the application bound for the parameter whose data is
        // due, so it too must outlive a posted run.
        return in_statement.SQLParamData(in_parameters.ValuePtrPtr);
    }

    SQLRETURN SQLPutDataCall::Perform(Statement& in_statement, const TaskParameters& in_parameters)
    {
        // Only the pointer was copied into the task, not the data behind it, so the application
        // must leave its buffer unchanged until the run has ended.
        return in_statement.SQLPutData(in_parameters.DataPtr, in_parameters.StrLen_or_Ind);
    }

    SQLRETURN SQLSetPosCall::Perform(Statement& in_statement, const TaskParameters& in_parameters)
    {
        // Row 0 is not an error: in ODBC it applies the operation to the whole rowset, while 1
        // means its first row.
        return in_statement.SQLSetPos(in_parameters.RowNumber, in_parameters.Operation, in_parameters.LockType);
    }
}
}
