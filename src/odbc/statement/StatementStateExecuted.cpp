/*
 * Answers the calls made on a statement that has been executed but has no open cursor. Calls that
 * need a cursor end in RefuseCursorState, and attribute calls are filtered here before the base
 * class handles them. Calls that end the execution hand back a successor state, chosen mainly by
 * GetPreparedBySQLPrepare: StatementState2 for a prepared statement, StatementState1 otherwise.
 * The class adds no fields, so each decision rests on the arguments and on m_statement.
 */
#include "odbc/statement/StatementStateExecuted.h"

#include "odbc/querymanager/QueryManager.h"
#include "odbc/statement/Statement.h"
#include "odbc/statement/StatementState1.h"
#include "odbc/statement/StatementState2.h"
#include "support/Trace.h"

#include <sqlext.h>

KOLVO_TRACE_FILE("odbc/statement/StatementStateExecuted");

namespace Kolvo
{
namespace ODBC
{
    using namespace Support;

    namespace
    {
        const char* const CLASS_NAME = "StatementStateExecuted";
    }

    void StatementStateExecuted::SQLColAttributeW(
        SQLUSMALLINT, SQLUSMALLINT in_fieldIdentifier, SQLPOINTER, SQLSMALLINT, SQLSMALLINT* out_stringLength, SQLLEN* out_numericAttribute)
    {
        KOLVO_STATE_ENTRY(CLASS_NAME, "SQLColAttributeW");
        ColAttributeWithoutCursor(in_fieldIdentifier, out_stringLength, out_numericAttribute);
    }

    void StatementStateExecuted::SQLDescribeColW(
        SQLUSMALLINT, SQLWCHAR*, SQLSMALLINT, SQLSMALLINT*, SQLSMALLINT*, SQLULEN*, SQLSMALLINT*, SQLSMALLINT*)
    {
        KOLVO_STATE_ENTRY(CLASS_NAME, "SQLDescribeColW");
        RefuseCursorState();
    }

    StateResult StatementStateExecuted::EndTransaction(SQLSMALLINT in_completionType, bool in_flag)
    {
        KOLVO_STATE_ENTRY(CLASS_NAME, "EndTransaction");
        const uint16_t behavior = GetCursorBehavior(in_completionType);
        // Delete discards the prepared text as well, so the successor is StatementState1 even
        // after SQLPrepare. That is why this test comes before any look at
        // GetPreparedBySQLPrepare.
        if (behavior == SQL_CB_DELETE)
        {
            return Next(new StatementState1(m_statement), SQL_SUCCESS);
        }
        // With close, a prepared statement falls back to StatementState2 and can be executed
        // again, and a direct one to StatementState1. If in_flag is set, close changes nothing and
        // the state is kept, as for any other behavior.
        if (behavior == SQL_CB_CLOSE && !in_flag)
        {
            if (m_statement->GetPreparedBySQLPrepare())
            {
                return Next(new StatementState2(m_statement), SQL_SUCCESS);
            }
            return Next(new StatementState1(m_statement), SQL_SUCCESS);
        }
        return Keep(SQL_SUCCESS);
    }

    AutoPtr<StatementState> StatementStateExecuted::SQLFreeStmt(SQLUSMALLINT in_option)
    {
        KOLVO_STATE_ENTRY(CLASS_NAME, "SQLFreeStmt");
        // Only SQL_CLOSE ends the executed state. Options such as SQL_UNBIND or SQL_RESET_PARAMS
        // go to the base class.
        if (in_option != SQL_CLOSE)
        {
            return StatementState::SQLFreeStmt(in_option);
        }
        // A prepared statement leaves before the query manager is replaced, so it still has it for
        // the next SQLExecute.
        if (m_statement->GetPreparedBySQLPrepare())
        {
            return AutoPtr<StatementState>(new StatementState2(m_statement));
        }
        m_statement->ReplaceQueryManager(AutoPtr<QueryManager>());
        return AutoPtr<StatementState>(new StatementState1(m_statement));
    }

    StateResult StatementStateExecuted::SQLGetData(SQLUSMALLINT, SQLSMALLINT, SQLPOINTER, SQLLEN, SQLLEN*)
    {
        KOLVO_STATE_ENTRY(CLASS_NAME, "SQLGetData");
        // Nothing is returned after this call although a StateResult is due, so RefuseCursorState
        // must leave by an exception.
        RefuseCursorState();
    }

    void StatementStateExecuted::SQLGetStmtAttrW(
        SQLINTEGER in_attribute, SQLPOINTER out_value, SQLINTEGER in_bufferLength, SQLINTEGER* out_stringLength)
    {
        KOLVO_STATE_ENTRY(CLASS_NAME, "SQLGetStmtAttrW");
        // Must precede the base call, so that a refused attribute never reaches the code that
        // writes to out_value.
        RefuseRowNumber(in_attribute);
        StatementState::SQLGetStmtAttrW(in_attribute, out_value, in_bufferLength, out_stringLength);
    }

    StateResult StatementStateExecuted::SQLMoreResults()
    {
        KOLVO_STATE_ENTRY(CLASS_NAME, "SQLMoreResults");
        return DoMoreResults(false);
    }

    void StatementStateExecuted::SQLSetCursorNameW(SQLWCHAR*, SQLSMALLINT)
    {
        KOLVO_STATE_ENTRY(CLASS_NAME, "SQLSetCursorNameW");
        RefuseCursorState();
    }

    StateResult StatementStateExecuted::SQLSetPos(SQLSETPOSIROW, SQLUSMALLINT, SQLUSMALLINT)
    {
        KOLVO_STATE_ENTRY(CLASS_NAME, "SQLSetPos");
        RefuseCursorState();
    }

    void StatementStateExecuted::SQLSetStmtAttrW(SQLINTEGER in_attribute, SQLPOINTER in_value, SQLINTEGER in_length)
    {
        KOLVO_STATE_ENTRY(CLASS_NAME, "SQLSetStmtAttrW");
        // Cursor attributes are refused while the statement is executed; the rest are set as in
        // the base class.
        if (IsCursorAttribute(in_attribute))
        {
            RefuseCursorState();
        }
        StatementState::SQLSetStmtAttrW(in_attribute, in_value, in_length);
    }

    StateResult StatementStateExecuted::ExecuteCatalogFunction(CatalogFunctionId in_functionId, std::vector<Variant>& io_arguments)
    {
        KOLVO_STATE_ENTRY(CLASS_NAME, "ExecuteCatalogFunction");
        return CatalogAgain(in_functionId, io_arguments, CLASS_NAME);
    }
}
}
