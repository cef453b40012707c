/*
 * Handles the calls made after an execution that left no result set. New text goes to shared
 * helpers of the base, while SQLExecute repeats a prepared statement and either stays here or
 * moves to StatementState8 when parameter data is still owed. The fetch calls are refused, since
 * there is no cursor to read.
 */
#include "odbc/statement/StatementState4.h"

#include "odbc/statement/NeedDataSource.h"
#include "odbc/statement/Statement.h"
#include "odbc/statement/StatementState8.h"
#include "support/Trace.h"

KOLVO_TRACE_FILE("odbc/statement/StatementState4");

namespace Kolvo
{
namespace ODBC
{
    namespace
    {
        const char* const CLASS_NAME = "StatementState4";
    }

    StateResult StatementState4::SQLExecDirectW(SQLWCHAR* in_text, SQLINTEGER in_length)
    {
        KOLVO_STATE_ENTRY(CLASS_NAME, "SQLExecDirectW");
        return ExecDirectAgain(in_text, in_length, CLASS_NAME);
    }

    StateResult StatementState4::SQLExecute()
    {
        KOLVO_STATE_ENTRY(CLASS_NAME, "SQLExecute");
        // Text run by SQLExecDirect is not prepared for repeating. RefuseSequence must not return,
        // or DoExecute would run regardless.
        if (!m_statement->GetPreparedBySQLPrepare())
        {
            RefuseSequence();
        }
        const SQLRETURN result = DoExecute();
        if (result == SQL_NEED_DATA)
        {
            // The source travels with the need-data states, so they can tell this execution from a
            // direct one.
            return Next(new StatementState8(m_statement, NEED_DATA_SOURCE_PREPARED_NO_CURSOR), result);
        }
        return Keep(result);
    }

    StateResult StatementState4::SQLExtendedFetch(SQLUSMALLINT, SQLLEN, SQLULEN*, SQLUSMALLINT*)
    {
        KOLVO_STATE_ENTRY(CLASS_NAME, "SQLExtendedFetch");
        RefuseCursorState();
    }

    StateResult StatementState4::SQLFetch()
    {
        KOLVO_STATE_ENTRY(CLASS_NAME, "SQLFetch");
        RefuseCursorState();
    }

    StateResult StatementState4::SQLFetchScroll(SQLSMALLINT, SQLLEN)
    {
        KOLVO_STATE_ENTRY(CLASS_NAME, "SQLFetchScroll");
        RefuseCursorState();
    }

    StateResult StatementState4::SQLPrepareW(SQLWCHAR* in_text, SQLINTEGER in_length)
    {
        KOLVO_STATE_ENTRY(CLASS_NAME, "SQLPrepareW");
        return PrepareAgain(in_text, in_length, false, CLASS_NAME);
    }
}
}
