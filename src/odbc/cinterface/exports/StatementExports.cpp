// Preparing, executing, describing, binding and fetching.
#include "odbc/cinterface/DoTask.h"
#include "odbc/cinterface/EntryFrame.h"
#include "odbc/cinterface/exports/Exports.h"
#include "odbc/statement/Statement.h"
#include "odbc/tasks/SQLColAttributeTask.h"
#include "odbc/tasks/SQLDescribeColTask.h"
#include "odbc/tasks/SQLDescribeParamTask.h"
#include "odbc/tasks/SQLExecDirectTask.h"
#include "odbc/tasks/SQLExecuteTask.h"
#include "odbc/tasks/SQLFetchScrollTask.h"
#include "odbc/tasks/SQLFetchTask.h"
#include "odbc/tasks/SQLGetDataTask.h"
#include "odbc/tasks/SQLMoreResultsTask.h"
#include "odbc/tasks/SQLNumParamsTask.h"
#include "odbc/tasks/SQLNumResultColsTask.h"
#include "odbc/tasks/SQLParamDataTask.h"
#include "odbc/tasks/SQLPrepareTask.h"
#include "odbc/tasks/SQLPutDataTask.h"
#include "odbc/tasks/SQLSetPosTask.h"

using namespace Kolvo::ODBC;

// The calls made on the statement directly.

KOLVO_EXPORT SQLRETURN SQL_API SQLBindCol(SQLHSTMT StatementHandle,
    SQLUSMALLINT ColumnNumber,
    SQLSMALLINT TargetType,
    SQLPOINTER TargetValue,
    SQLLEN BufferLength,
    SQLLEN* StrLen_or_Ind)
{
    // Like the other direct statement calls here, this one passes ENTRY_REFUSE_WHILE_PENDING, so
    // the entry frame applies the same test to a binding as to a row count or a close.
    return RunDirect<Statement>("SQLBindCol", SQL_API_SQLBINDCOL, StatementHandle, ENTRY_REFUSE_WHILE_PENDING, [&](Statement& io_statement) {
        // ODBC binds by address: later fetches write through TargetValue and StrLen_or_Ind, so the
        // application must keep both alive until the column is unbound or the statement is freed.
        return io_statement.SQLBindCol(ColumnNumber, TargetType, TargetValue, BufferLength, StrLen_or_Ind);
    });
}

KOLVO_EXPORT SQLRETURN SQL_API SQLBindParameter(SQLHSTMT StatementHandle,
    SQLUSMALLINT ParameterNumber,
    SQLSMALLINT InputOutputType,
    SQLSMALLINT ValueType,
    SQLSMALLINT ParameterType,
    SQLULEN ColumnSize,
    SQLSMALLINT DecimalDigits,
    SQLPOINTER ParameterValuePtr,
    SQLLEN BufferLength,
    SQLLEN* StrLen_or_IndPtr)
{
    return RunDirect<Statement>("SQLBindParameter", SQL_API_SQLBINDPARAMETER, StatementHandle, ENTRY_REFUSE_WHILE_PENDING,
        [&](Statement& io_statement) {
            // The value and indicator pointers are deferred too: an execution reads them, not this
            // call. Several neighbouring arguments share an integer type, so a swapped pair would
            // compile and bind wrongly.
            return io_statement.SQLBindParameter(ParameterNumber, InputOutputType, ValueType, ParameterType, ColumnSize, DecimalDigits,
                ParameterValuePtr, BufferLength, StrLen_or_IndPtr);
        });
}

KOLVO_EXPORT SQLRETURN SQL_API SQLCloseCursor(SQLHSTMT StatementHandle)
{
    return RunDirect<Statement>("SQLCloseCursor", SQL_API_SQLCLOSECURSOR, StatementHandle, ENTRY_REFUSE_WHILE_PENDING,
        [](Statement& io_statement) { return io_statement.SQLCloseCursor(); });
}

KOLVO_EXPORT SQLRETURN SQL_API SQLExtendedFetch(
    SQLHSTMT StatementHandle, SQLUSMALLINT FetchOrientation, SQLLEN FetchOffset, SQLULEN* RowCountPtr, SQLUSMALLINT* RowStatusArray)
{
    // The row count and the status array come with the call, whereas SQLFetchScroll below takes
    // neither: in ODBC 3 it finds them through statement attributes.
    return RunDirect<Statement>("SQLExtendedFetch", SQL_API_SQLEXTENDEDFETCH, StatementHandle, ENTRY_REFUSE_WHILE_PENDING,
        [&](Statement& io_statement) { return io_statement.SQLExtendedFetch(FetchOrientation, FetchOffset, RowCountPtr, RowStatusArray); });
}

KOLVO_EXPORT SQLRETURN SQL_API SQLRowCount(SQLHSTMT StatementHandle, SQLLEN* RowCount)
{
    return RunDirect<Statement>("SQLRowCount", SQL_API_SQLROWCOUNT, StatementHandle, ENTRY_REFUSE_WHILE_PENDING,
        [&](Statement& io_statement) { return io_statement.SQLRowCount(RowCount); });
}

// The calls that go through the dispatcher.

KOLVO_EXPORT SQLRETURN SQL_API SQLColAttribute(SQLHSTMT StatementHandle,
    SQLUSMALLINT ColumnNumber,
    SQLUSMALLINT FieldIdentifier,
    SQLPOINTER CharacterAttribute,
    SQLSMALLINT BufferLength,
    SQLSMALLINT* StringLength,
    SQLLEN* NumericAttribute)
{
    // The braces fill the fields by position, so the values must stay in the order in which
    // TaskParameters declares them. The template argument picks the character width: false for the
    // ANSI entry, true for the wide one.
    SQLColAttributeTask<false>::TaskParameters parameters = {
        ColumnNumber, FieldIdentifier, CharacterAttribute, BufferLength, StringLength, NumericAttribute
    };
    // The pointers in parameters are the application's own. Under ODBC's asynchronous execution
    // they must stay valid until the call has finished, not just until this entry returns.
    return DoTask<SQLColAttributeTask<false>>("SQLColAttribute", StatementHandle, parameters);
}

KOLVO_EXPORT SQLRETURN SQL_API SQLColAttributeW(SQLHSTMT StatementHandle,
    SQLUSMALLINT ColumnNumber,
    SQLUSMALLINT FieldIdentifier,
    SQLPOINTER CharacterAttribute,
    SQLSMALLINT BufferLength,
    SQLSMALLINT* StringLength,
    SQLLEN* NumericAttribute)
{
    // ODBC counts BufferLength in bytes for this wide call: a buffer of 10 SQLWCHAR of two bytes
    // each is passed as 20.
    SQLColAttributeTask<true>::TaskParameters parameters = {
        ColumnNumber, FieldIdentifier, CharacterAttribute, BufferLength, StringLength, NumericAttribute
    };
    return DoTask<SQLColAttributeTask<true>>("SQLColAttributeW", StatementHandle, parameters);
}

KOLVO_EXPORT SQLRETURN SQL_API SQLDescribeCol(SQLHSTMT StatementHandle,
    SQLUSMALLINT ColumnNumber,
    SQLCHAR* ColumnName,
    SQLSMALLINT BufferLength,
    SQLSMALLINT* NameLength,
    SQLSMALLINT* DataType,
    SQLULEN* ColumnSize,
    SQLSMALLINT* DecimalDigits,
    SQLSMALLINT* Nullable)
{
    SQLDescribeColTask<false>::TaskParameters parameters = {
        ColumnNumber, ColumnName, BufferLength, NameLength, DataType, ColumnSize, DecimalDigits, Nullable
    };
    return DoTask<SQLDescribeColTask<false>>("SQLDescribeCol", StatementHandle, parameters);
}

KOLVO_EXPORT SQLRETURN SQL_API SQLDescribeColW(SQLHSTMT StatementHandle,
    SQLUSMALLINT ColumnNumber,
    SQLWCHAR* ColumnName,
    SQLSMALLINT BufferLength,
    SQLSMALLINT* NameLength,
    SQLSMALLINT* DataType,
    SQLULEN* ColumnSize,
    SQLSMALLINT* DecimalDigits,
    SQLSMALLINT* Nullable)
{
    // Here ODBC counts BufferLength in characters, unlike SQLColAttributeW: a buffer of 10
    // SQLWCHAR is passed as 10.
    SQLDescribeColTask<true>::TaskParameters parameters = {
        ColumnNumber, ColumnName, BufferLength, NameLength, DataType, ColumnSize, DecimalDigits, Nullable
    };
    return DoTask<SQLDescribeColTask<true>>("SQLDescribeColW", StatementHandle, parameters);
}

KOLVO_EXPORT SQLRETURN SQL_API SQLDescribeParam(SQLHSTMT StatementHandle,
    SQLUSMALLINT ParameterNumber,
    SQLSMALLINT* DataType,
    SQLULEN* ParameterSize,
    SQLSMALLINT* DecimalDigits,
    SQLSMALLINT* Nullable)
{
    // No argument is text, so one task serves ANSI and wide applications and there is no width to
    // choose.
    SQLDescribeParamTask::TaskParameters parameters = { ParameterNumber, DataType, ParameterSize, DecimalDigits, Nullable };
    return DoTask<SQLDescribeParamTask>("SQLDescribeParam", StatementHandle, parameters);
}

KOLVO_EXPORT SQLRETURN SQL_API SQLExecDirect(SQLHSTMT StatementHandle, SQLCHAR* StatementText, SQLINTEGER TextLength)
{
    // No check or conversion takes place in this entry: the text and its length, which may be
    // SQL_NTS, go to the task as the application gave them.
    SQLExecDirectTask<false>::TaskParameters parameters = { StatementText, TextLength };
    return DoTask<SQLExecDirectTask<false>>("SQLExecDirect", StatementHandle, parameters);
}

KOLVO_EXPORT SQLRETURN SQL_API SQLExecDirectW(SQLHSTMT StatementHandle, SQLWCHAR* StatementText, SQLINTEGER TextLength)
{
    SQLExecDirectTask<true>::TaskParameters parameters = { StatementText, TextLength };
    return DoTask<SQLExecDirectTask<true>>("SQLExecDirectW", StatementHandle, parameters);
}

KOLVO_EXPORT SQLRETURN SQL_API SQLExecute(SQLHSTMT StatementHandle)
{
    // An empty parameter set, because DoTask takes one for every task and this call has only its
    // handle. The SQL text and the bindings come from earlier calls on the same statement.
    SQLExecuteTask::TaskParameters parameters = {};
    return DoTask<SQLExecuteTask>("SQLExecute", StatementHandle, parameters);
}

KOLVO_EXPORT SQLRETURN SQL_API SQLFetch(SQLHSTMT StatementHandle)
{
    SQLFetchTask::TaskParameters parameters = {};
    return DoTask<SQLFetchTask>("SQLFetch", StatementHandle, parameters);
}

KOLVO_EXPORT SQLRETURN SQL_API SQLFetchScroll(SQLHSTMT StatementHandle, SQLSMALLINT FetchOrientation, SQLLEN FetchOffset)
{
    SQLFetchScrollTask::TaskParameters parameters = { FetchOrientation, FetchOffset };
    return DoTask<SQLFetchScrollTask>("SQLFetchScroll", StatementHandle, parameters);
}

KOLVO_EXPORT SQLRETURN SQL_API SQLGetData(SQLHSTMT StatementHandle,
    SQLUSMALLINT Col_or_Param_Num,
    SQLSMALLINT TargetType,
    SQLPOINTER TargetValue,
    SQLLEN BufferLength,
    SQLLEN* StrLen_or_IndPtr)
{
    // ODBC lets an application call this repeatedly for one column to read a long value in parts,
    // so each call brings its own buffer and room.
    SQLGetDataTask::TaskParameters parameters = { Col_or_Param_Num, TargetType, TargetValue, BufferLength, StrLen_or_IndPtr };
    return DoTask<SQLGetDataTask>("SQLGetData", StatementHandle, parameters);
}

KOLVO_EXPORT SQLRETURN SQL_API SQLMoreResults(SQLHSTMT StatementHandle)
{
    SQLMoreResultsTask::TaskParameters parameters = {};
    return DoTask<SQLMoreResultsTask>("SQLMoreResults", StatementHandle, parameters);
}

KOLVO_EXPORT SQLRETURN SQL_API SQLNumParams(SQLHSTMT StatementHandle, SQLSMALLINT* ParameterCount)
{
    // The count goes out through the pointer in the parameters; the return value carries only the
    // outcome of the call.
    SQLNumParamsTask::TaskParameters parameters = { ParameterCount };
    return DoTask<SQLNumParamsTask>("SQLNumParams", StatementHandle, parameters);
}

KOLVO_EXPORT SQLRETURN SQL_API SQLNumResultCols(SQLHSTMT StatementHandle, SQLSMALLINT* ColumnCount)
{
    SQLNumResultColsTask::TaskParameters parameters = { ColumnCount };
    return DoTask<SQLNumResultColsTask>("SQLNumResultCols", StatementHandle, parameters);
}

KOLVO_EXPORT SQLRETURN SQL_API SQLParamData(SQLHSTMT StatementHandle, SQLPOINTER* Value)
{
    // One half of sending data at execution: when an execution answers SQL_NEED_DATA, this call
    // gives back in Value the pointer bound for the parameter that is wanted, and SQLPutData then
    // supplies its data. A further call moves on to the next parameter or completes the execution.
    SQLParamDataTask::TaskParameters parameters = { Value };
    return DoTask<SQLParamDataTask>("SQLParamData", StatementHandle, parameters);
}

KOLVO_EXPORT SQLRETURN SQL_API SQLPrepare(SQLHSTMT StatementHandle, SQLCHAR* StatementText, SQLINTEGER TextLength)
{
    SQLPrepareTask<false>::TaskParameters parameters = { StatementText, TextLength };
    return DoTask<SQLPrepareTask<false>>("SQLPrepare", StatementHandle, parameters);
}

KOLVO_EXPORT SQLRETURN SQL_API SQLPrepareW(SQLHSTMT StatementHandle, SQLWCHAR* StatementText, SQLINTEGER TextLength)
{
    // This line and the next have to name the same width: TaskParameters is looked up in the task
    // that DoTask then runs.
    SQLPrepareTask<true>::TaskParameters parameters = { StatementText, TextLength };
    return DoTask<SQLPrepareTask<true>>("SQLPrepareW", StatementHandle, parameters);
}

KOLVO_EXPORT SQLRETURN SQL_API SQLPutData(SQLHSTMT StatementHandle, SQLPOINTER Data, SQLLEN StrLen_or_Ind)
{
    // StrLen_or_Ind may be a byte count or a marker such as SQL_NULL_DATA, which is negative, so
    // it stays a signed SQLLEN. A long value may arrive over several calls for one parameter.
    SQLPutDataTask::TaskParameters parameters = { Data, StrLen_or_Ind };
    return DoTask<SQLPutDataTask>("SQLPutData", StatementHandle, parameters);
}

KOLVO_EXPORT SQLRETURN SQL_API SQLSetPos(SQLHSTMT StatementHandle, SQLSETPOSIROW RowNumber, SQLUSMALLINT Operation, SQLUSMALLINT LockType)
{
    // In ODBC, RowNumber counts from 1 within the rowset, and 0 stands for all of its rows.
    SQLSetPosTask::TaskParameters parameters = { RowNumber, Operation, LockType };
    return DoTask<SQLSetPosTask>("SQLSetPos", StatementHandle, parameters);
}
