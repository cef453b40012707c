// The data-at-execution states (S8 need data, S9 must put data, S10 can put
// data). Each carries how the sequence began, which decides the state it
// returns to when it ends without completing. Every call but SQLParamData,
// SQLPutData, SQLCancel and SQLGetCursorName is refused (HY010; a cursor
// attribute HY011).
#ifndef KOLVO_ODBC_STATEMENTSTATENEEDDATA_H
#define KOLVO_ODBC_STATEMENTSTATENEEDDATA_H

#include "odbc/statement/NeedDataSource.h"
#include "odbc/statement/StatementState.h"

namespace Kolvo
{
namespace ODBC
{
    class StatementStateNeedData : public StatementState
    {
    public:
        StatementStateNeedData(Statement* in_statement, NeedDataSource in_source);

        void SQLBindCol(
            SQLUSMALLINT in_columnNumber, SQLSMALLINT in_targetType, SQLPOINTER in_targetValue, SQLLEN in_bufferLength, SQLLEN* in_indicator) override;
        void SQLBindParameter(
            SQLUSMALLINT in_parameterNumber,
            SQLSMALLINT in_inputOutputType,
            SQLSMALLINT in_valueType,
            SQLSMALLINT in_parameterType,
            SQLULEN in_columnSize,
            SQLSMALLINT in_decimalDigits,
            SQLPOINTER in_parameterValue,
            SQLLEN in_bufferLength,
            SQLLEN* in_indicator) override;
        // Inside a cancelable call the data store alone is told; otherwise
        // the sequence ends.
        Support::AutoPtr<StatementState> SQLCancel() override;
        Support::AutoPtr<StatementState> SQLCloseCursor() override;
        void SQLColAttributeW(
            SQLUSMALLINT in_columnNumber,
            SQLUSMALLINT in_fieldIdentifier,
            SQLPOINTER out_characterAttribute,
            SQLSMALLINT in_bufferLength,
            SQLSMALLINT* out_stringLength,
            SQLLEN* out_numericAttribute) override;
        void SQLDescribeColW(
            SQLUSMALLINT in_columnNumber,
            SQLWCHAR* out_columnName,
            SQLSMALLINT in_bufferLength,
            SQLSMALLINT* out_nameLength,
            SQLSMALLINT* out_dataType,
            SQLULEN* out_columnSize,
            SQLSMALLINT* out_decimalDigits,
            SQLSMALLINT* out_nullable) override;
        StateResult EndTransaction(SQLSMALLINT in_completionType, bool in_flag) override;
        StateResult SQLExecDirectW(SQLWCHAR* in_text, SQLINTEGER in_length) override;
        StateResult SQLExecute() override;
        StateResult SQLFetch() override;
        StateResult SQLFetchScroll(SQLSMALLINT in_fetchOrientation, SQLLEN in_fetchOffset) override;
        Support::AutoPtr<StatementState> SQLFreeStmt(SQLUSMALLINT in_option) override;
        StateResult SQLGetData(
            SQLUSMALLINT in_columnNumber, SQLSMALLINT in_targetType, SQLPOINTER out_value, SQLLEN in_bufferLength, SQLLEN* out_indicator) override;
        void SQLGetStmtAttrW(SQLINTEGER in_attribute, SQLPOINTER out_value, SQLINTEGER in_bufferLength, SQLINTEGER* out_stringLength) override;
        StateResult SQLMoreResults() override;
        void SQLNumParams(SQLSMALLINT* out_count) override;
        void SQLNumResultCols(SQLSMALLINT* out_count) override;
        StateResult SQLPrepareW(SQLWCHAR* in_text, SQLINTEGER in_length) override;
        void SQLRowCount(SQLLEN* out_count) override;
        void SQLSetCursorNameW(SQLWCHAR* in_cursorName, SQLSMALLINT in_length) override;
        StateResult SQLSetPos(SQLSETPOSIROW in_rowNumber, SQLUSMALLINT in_operation, SQLUSMALLINT in_lockType) override;
        void SQLSetStmtAttrW(SQLINTEGER in_attribute, SQLPOINTER in_value, SQLINTEGER in_length) override;
        StateResult ExecuteCatalogFunction(CatalogFunctionId in_functionId, std::vector<Support::Variant>& io_arguments) override;

        NeedDataSource GetNeedDataSource() const { return m_source; }

    protected:
        // The state that ends the sequence without completing it: S1 after
        // SQLExecDirect, S3 or S2 after SQLExecute; null for an unknown
        // source.
        Support::AutoPtr<StatementState> MakeNewLeaveNeedDataState();

        // A failed step of the sequence (inside a catch block): the failure
        // posted and logged, the execution cancelled, the sequence left with
        // SQL_ERROR.
        StateResult FailSequence(const char* in_className, const char* in_functionName);

        // The query executor's part of the sequence: the data pointer of the
        // next parameter whose value comes now (found false when none is
        // left), a piece of its value, the execution with all values, and
        // cancelling it.
        SQLPOINTER GetNextNeedDataPtr(bool& io_found);
        void PutData(SQLPOINTER in_data, SQLLEN in_length);
        SQLRETURN CompleteExecution();
        void CancelExecute();

        NeedDataSource m_source;
    };
}
}

#endif
