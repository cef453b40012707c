/*
 * Answers column metadata and execution for a prepared statement that has a result set, handing
 * both to helpers shared with other states.
 */
#include "odbc/statement/StatementState3.h"

#include "support/Trace.h"

KOLVO_TRACE_FILE("odbc/statement/StatementState3");

namespace Kolvo
{
namespace ODBC
{
    void StatementState3::SQLColAttributeW(
        SQLUSMALLINT in_columnNumber,
        SQLUSMALLINT in_fieldIdentifier,
        SQLPOINTER out_characterAttribute,
        SQLSMALLINT in_bufferLength,
        SQLSMALLINT* out_stringLength,
        SQLLEN* out_numericAttribute)
    {
        DoColAttributeAllFields(in_columnNumber, in_fieldIdentifier, out_characterAttribute, in_bufferLength, out_stringLength, out_numericAttribute);
    }

    StateResult StatementState3::SQLExecute()
    {
        KOLVO_STATE_ENTRY("StatementState3", "SQLExecute");
        // True sets this state apart from StatementState2, which passes false to the same helper.
        return ExecutePrepared(true);
    }
}
}
