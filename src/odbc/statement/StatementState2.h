// S2: prepared, without a result set.
#ifndef KOLVO_ODBC_STATEMENTSTATE2_H
#define KOLVO_ODBC_STATEMENTSTATE2_H

#include "odbc/statement/StatementStatePrepared.h"

namespace Kolvo
{
namespace ODBC
{
    // Sibling of StatementState3 under StatementStatePrepared. The two differ in their metadata
    // calls and in the flag they hand to ExecutePrepared.
    class StatementState2 : public StatementStatePrepared
    {
    public:
        explicit StatementState2(Statement* in_statement) : StatementStatePrepared(in_statement) {}

        // Only SQL_DESC_COUNT; any other field 07005.
        void SQLColAttributeW(
            SQLUSMALLINT in_columnNumber,
            SQLUSMALLINT in_fieldIdentifier,
            SQLPOINTER out_characterAttribute,
            SQLSMALLINT in_bufferLength,
            SQLSMALLINT* out_stringLength,
            SQLLEN* out_numericAttribute) override;
        // Refused for every column number with DIAG_PREPD_STMT_NOT_CURSOR_SPEC, as there is no
        // column to describe.
        void SQLDescribeColW(
            SQLUSMALLINT in_columnNumber,
            SQLWCHAR* out_columnName,
            SQLSMALLINT in_bufferLength,
            SQLSMALLINT* out_nameLength,
            SQLSMALLINT* out_dataType,
            SQLULEN* out_columnSize,
            SQLSMALLINT* out_decimalDigits,
            SQLSMALLINT* out_nullable) override;
        // The StateResult carries the return code together with the state to move to, which is
        // null when the state stays.
        StateResult SQLExecute() override;
    };
}
}

#endif
