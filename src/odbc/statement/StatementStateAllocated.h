// The allocated state (S1): no statement is prepared and no result exists.
// Building it releases the query manager and the data engine and clears the
// prepared-by-SQLPrepare flag, so every way back to S1 forgets what was
// prepared or executed.
#ifndef KOLVO_ODBC_STATEMENTSTATEALLOCATED_H
#define KOLVO_ODBC_STATEMENTSTATEALLOCATED_H

#include "odbc/statement/StatementState.h"

namespace Kolvo
{
namespace ODBC
{
    // Building an object already changes the statement, so do it only when the statement is really
    // to return to S1.
    class StatementStateAllocated : public StatementState
    {
    public:
        // Takes effect at once, not when the new state is put in place; close an open cursor
        // first.
        explicit StatementStateAllocated(Statement* in_statement);

        // Questions about columns, parameters and row counts are refused here, so their outputs
        // stay unwritten.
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
        // Gives SQL_SUCCESS for either outcome of the transaction and keeps the state.
        StateResult EndTransaction(SQLSMALLINT in_completionType, bool in_flag) override;
        // On an exception the query manager is removed again and the exception passes on to the
        // caller.
        StateResult SQLExecDirectW(SQLWCHAR* in_text, SQLINTEGER in_length) override;
        StateResult SQLExecute() override;
        StateResult SQLFetch() override;
        StateResult SQLFetchScroll(SQLSMALLINT in_fetchOrientation, SQLLEN in_fetchOffset) override;
        StateResult SQLGetData(
            SQLUSMALLINT in_columnNumber, SQLSMALLINT in_targetType, SQLPOINTER out_value, SQLLEN in_bufferLength, SQLLEN* out_indicator) override;
        // Refuses the row number and leaves the other attributes to the base.
        void SQLGetStmtAttrW(SQLINTEGER in_attribute, SQLPOINTER out_value, SQLINTEGER in_bufferLength, SQLINTEGER* out_stringLength) override;
        // Gives SQL_NO_DATA where its neighbours report an error.
        StateResult SQLMoreResults() override;
        void SQLNumParams(SQLSMALLINT* out_count) override;
        void SQLNumResultCols(SQLSMALLINT* out_count) override;
        void SQLRowCount(SQLLEN* out_count) override;
        StateResult SQLSetPos(SQLSETPOSIROW in_rowNumber, SQLUSMALLINT in_operation, SQLUSMALLINT in_lockType) override;
        // On success the statement is in StatementState5, so the cursor over the catalog result is
        // already open when the call returns.
        StateResult ExecuteCatalogFunction(CatalogFunctionId in_functionId, std::vector<Support::Variant>& io_arguments) override;
    };
}
}

#endif
