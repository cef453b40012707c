// The prepared states (S2, S3): a statement prepared by SQLPrepare, with or
// without a result set, not executed. Building one sets the
// prepared-by-SQLPrepare flag.
#ifndef KOLVO_ODBC_STATEMENTSTATEPREPARED_H
#define KOLVO_ODBC_STATEMENTSTATEPREPARED_H

#include "odbc/statement/StatementState.h"

namespace Kolvo
{
namespace ODBC
{
    class StatementStatePrepared : public StatementState
    {
    public:
        explicit StatementStatePrepared(Statement* in_statement);

        void SQLDescribeParam(
            SQLUSMALLINT in_parameterNumber,
            SQLSMALLINT* out_dataType,
            SQLULEN* out_parameterSize,
            SQLSMALLINT* out_decimalDigits,
            SQLSMALLINT* out_nullable) override;
        StateResult EndTransaction(SQLSMALLINT in_completionType, bool in_flag) override;
        StateResult SQLExecDirectW(SQLWCHAR* in_text, SQLINTEGER in_length) override;
        StateResult SQLFetch() override;
        StateResult SQLFetchScroll(SQLSMALLINT in_fetchOrientation, SQLLEN in_fetchOffset) override;
        StateResult SQLGetData(
            SQLUSMALLINT in_columnNumber, SQLSMALLINT in_targetType, SQLPOINTER out_value, SQLLEN in_bufferLength, SQLLEN* out_indicator) override;
        void SQLGetStmtAttrW(SQLINTEGER in_attribute, SQLPOINTER out_value, SQLINTEGER in_bufferLength, SQLINTEGER* out_stringLength) override;
        StateResult SQLMoreResults() override;
        StateResult SQLPrepareW(SQLWCHAR* in_text, SQLINTEGER in_length) override;
        void SQLRowCount(SQLLEN* out_count) override;
        StateResult SQLSetPos(SQLSETPOSIROW in_rowNumber, SQLUSMALLINT in_operation, SQLUSMALLINT in_lockType) override;
        void SQLSetStmtAttrW(SQLINTEGER in_attribute, SQLPOINTER in_value, SQLINTEGER in_length) override;
        StateResult ExecuteCatalogFunction(CatalogFunctionId in_functionId, std::vector<Support::Variant>& io_arguments) override;

    protected:
        // SQLExecute: executes the prepared statement. Unless driver
        // property 36 lets the actual result decide, S3 (in_resultSet)
        // opens a cursor and S2 gives S4.
        StateResult ExecutePrepared(bool in_resultSet);
    };
}
}

#endif
