// The executed state without a result set (S4).
#ifndef KOLVO_ODBC_STATEMENTSTATEEXECUTED_H
#define KOLVO_ODBC_STATEMENTSTATEEXECUTED_H

#include "odbc/statement/StatementState.h"

namespace Kolvo
{
namespace ODBC
{
    // Overrides the calls whose outcome differs once a statement has run without producing a
    // result set; the rest keep the behavior of StatementState. Methods returning StateResult or a
    // state pointer can move the statement on, while the void ones leave it here and report
    // refusals by exception.
    class StatementStateExecuted : public StatementState
    {
    public:
        explicit StatementStateExecuted(Statement* in_statement) : StatementState(in_statement) {}

        // Only SQL_DESC_COUNT; any other field 07005.
        void SQLColAttributeW(
            SQLUSMALLINT in_columnNumber,
            SQLUSMALLINT in_fieldIdentifier,
            SQLPOINTER out_characterAttribute,
            SQLSMALLINT in_bufferLength,
            SQLSMALLINT* out_stringLength,
            SQLLEN* out_numericAttribute) override;
        // Refused whatever the arguments, so none of the output pointers is written.
        void SQLDescribeColW(
            SQLUSMALLINT in_columnNumber,
            SQLWCHAR* out_columnName,
            SQLSMALLINT in_bufferLength,
            SQLSMALLINT* out_nameLength,
            SQLSMALLINT* out_dataType,
            SQLULEN* out_columnSize,
            SQLSMALLINT* out_decimalDigits,
            SQLSMALLINT* out_nullable) override;
        // Goes to S1 on delete, to S2 or S1 on close without in_flag, and otherwise stays.
        StateResult EndTransaction(SQLSMALLINT in_completionType, bool in_flag) override;
        // SQL_CLOSE gives S2 for a prepared statement, else S1 after dropping the query manager.
        Support::AutoPtr<StatementState> SQLFreeStmt(SQLUSMALLINT in_option) override;
        StateResult SQLGetData(
            SQLUSMALLINT in_columnNumber, SQLSMALLINT in_targetType, SQLPOINTER out_value, SQLLEN in_bufferLength, SQLLEN* out_indicator) override;
        void SQLGetStmtAttrW(SQLINTEGER in_attribute, SQLPOINTER out_value, SQLINTEGER in_bufferLength, SQLINTEGER* out_stringLength) override;
        StateResult SQLMoreResults() override;
        void SQLSetCursorNameW(SQLWCHAR* in_cursorName, SQLSMALLINT in_length) override;
        StateResult SQLSetPos(SQLSETPOSIROW in_rowNumber, SQLUSMALLINT in_operation, SQLUSMALLINT in_lockType) override;
        // Cursor attributes are refused before in_value is looked at.
        void SQLSetStmtAttrW(SQLINTEGER in_attribute, SQLPOINTER in_value, SQLINTEGER in_length) override;
        StateResult ExecuteCatalogFunction(CatalogFunctionId in_functionId, std::vector<Support::Variant>& io_arguments) override;
    };
}
}

#endif
