// The states in which a statement waits for something other than a new
// call (data at execution, an asynchronous task): every call is out of
// sequence (HY010; a cursor attribute HY011), except SQLCancel,
// SQLGetCursorName and what the derived states take.
#ifndef KOLVO_ODBC_STATEMENTSTATEREFUSING_H
#define KOLVO_ODBC_STATEMENTSTATEREFUSING_H

#include "odbc/statement/StatementState.h"

namespace Kolvo
{
namespace ODBC
{
    // Base class that makes refusal the default, so a derived state overrides just the calls it
    // accepts. A call that is not overridden here keeps the behavior of StatementState; a call
    // newly added there must therefore be added here too if waiting states are to refuse it.
    class StatementStateRefusing : public StatementState
    {
    public:
        // Only passes the statement on. Entering a waiting state changes nothing on the statement
        // here, unlike the prepared state, whose constructor sets a flag.
        explicit StatementStateRefusing(Statement* in_statement) : StatementState(in_statement) {}

        // Column and parameter bindings cannot change while the statement waits, since the pending
        // work may still depend on them.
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
        // The return type could carry a successor state, but the refusal leaves before one is
        // built, so the caller has nothing to install or free.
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
        // Refused for commit and rollback alike, because the completion type is ignored.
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
        // Even calls that only read metadata, such as the parameter and column counts, are refused
        // rather than answered from a statement whose work is unfinished.
        void SQLNumParams(SQLSMALLINT* out_count) override;
        void SQLNumResultCols(SQLSMALLINT* out_count) override;
        // A new text cannot replace the one whose execution is still pending.
        StateResult SQLPrepareW(SQLWCHAR* in_text, SQLINTEGER in_length) override;
        // The call would have been refused: the state stays.
        Support::AutoPtr<StatementState> AfterTextCallEndedEarly(uint64_t) override { return Support::AutoPtr<StatementState>(); }
        void SQLRowCount(SQLLEN* out_count) override;
        void SQLSetCursorNameW(SQLWCHAR* in_cursorName, SQLSMALLINT in_length) override;
        StateResult SQLSetPos(SQLSETPOSIROW in_rowNumber, SQLUSMALLINT in_operation, SQLUSMALLINT in_lockType) override;
        // Gives one of two diagnostics, depending on whether the attribute concerns the cursor; no
        // value is stored in either case.
        void SQLSetStmtAttrW(SQLINTEGER in_attribute, SQLPOINTER in_value, SQLINTEGER in_length) override;
        StateResult ExecuteCatalogFunction(CatalogFunctionId in_functionId, std::vector<Support::Variant>& io_arguments) override;
    };

}
}

#endif
