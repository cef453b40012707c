/*
 * Answers column metadata requests and execution for a prepared statement that yields no result
 * set. Both metadata calls ignore the column number, and execution goes to the shared
 * ExecutePrepared.
 */
#include "odbc/statement/StatementState2.h"

#include "support/Trace.h"

#include <sqlext.h>

KOLVO_TRACE_FILE("odbc/statement/StatementState2");

namespace Kolvo
{
namespace ODBC
{
    using namespace Support;

    namespace
    {
        const char* const CLASS_NAME = "StatementState2";
    }

    void StatementState2::SQLColAttributeW(
        SQLUSMALLINT, SQLUSMALLINT in_fieldIdentifier, SQLPOINTER, SQLSMALLINT, SQLSMALLINT* out_stringLength, SQLLEN* out_numericAttribute)
    {
        KOLVO_STATE_ENTRY(CLASS_NAME, "SQLColAttributeW");
        ColAttributeWithoutCursor(in_fieldIdentifier, out_stringLength, out_numericAttribute);
    }

    void StatementState2::SQLDescribeColW(SQLUSMALLINT, SQLWCHAR*, SQLSMALLINT, SQLSMALLINT*, SQLSMALLINT*, SQLULEN*, SQLSMALLINT*, SQLSMALLINT*)
    {
        KOLVO_STATE_ENTRY(CLASS_NAME, "SQLDescribeColW");
        // None of the output pointers is written, whatever column is asked for.
        Refuse(DIAG_PREPD_STMT_NOT_CURSOR_SPEC, L"PreparedStmtNotCursorSpec");
    }

    StateResult StatementState2::SQLExecute()
    {
        KOLVO_STATE_ENTRY(CLASS_NAME, "SQLExecute");
        // StatementState3 passes true here; the flag is the only difference between the two
        // versions of SQLExecute.
        return ExecutePrepared(false);
    }
}
}
