/*
 * Handles a statement that has nothing prepared and nothing executed. The constructor resets the
 * statement, so arriving here by whatever path leaves no query manager behind. SQLExecDirectW
 * leads on to an executed state, or to StatementState8 when parameter data is missing, and a
 * catalog function leads straight to StatementState5. Calls that need a prepared or executed
 * statement are refused as out of sequence.
 */
#include "odbc/statement/StatementStateAllocated.h"

#include "odbc/querymanager/QueryManager.h"
#include "odbc/statement/NeedDataSource.h"
#include "odbc/statement/Statement.h"
#include "odbc/statement/StatementState5.h"
#include "odbc/statement/StatementState8.h"
#include "support/ErrorException.h"
#include "support/Trace.h"

KOLVO_TRACE_FILE("odbc/statement/StatementStateAllocated");

namespace Kolvo
{
namespace ODBC
{
    using namespace Support;

    namespace
    {
        const char* const CLASS_NAME = "StatementStateAllocated";
    }

    StatementStateAllocated::StatementStateAllocated(Statement* in_statement) : StatementState(in_statement)
    {
        // A flag left true would mislead the cursor states later: after a direct execution,
        // closing the cursor would lead to StatementState3 as if SQLPrepare had been called.
        m_statement->SetPreparedBySQLPrepare(false);
        // An empty AutoPtr leaves the statement without a manager, so a cursor has to be closed
        // before this state is built.
        m_statement->ReplaceQueryManager(AutoPtr<QueryManager>());
    }

    void StatementStateAllocated::SQLColAttributeW(SQLUSMALLINT, SQLUSMALLINT, SQLPOINTER, SQLSMALLINT, SQLSMALLINT*, SQLLEN*)
    {
        KOLVO_STATE_ENTRY(CLASS_NAME, "SQLColAttributeW");
        RefuseSequence();
    }

    void StatementStateAllocated::SQLDescribeColW(
        SQLUSMALLINT, SQLWCHAR*, SQLSMALLINT, SQLSMALLINT*, SQLSMALLINT*, SQLULEN*, SQLSMALLINT*, SQLSMALLINT*)
    {
        KOLVO_STATE_ENTRY(CLASS_NAME, "SQLDescribeColW");
        RefuseSequence();
    }

    StateResult StatementStateAllocated::EndTransaction(SQLSMALLINT, bool)
    {
        KOLVO_STATE_ENTRY(CLASS_NAME, "EndTransaction");
        // No cursor is open here that the end of a transaction could touch, so both arguments are
        // ignored.
        return Keep(SQL_SUCCESS);
    }

    StateResult StatementStateAllocated::SQLExecDirectW(SQLWCHAR* in_text, SQLINTEGER in_length)
    {
        KOLVO_STATE_ENTRY(CLASS_NAME, "SQLExecDirectW");
        try
        {
            const SQLRETURN result = DoExecDirect(in_text, in_length);
            // The execution is not finished in this case, so it must be caught before
            // MakeExecutedState picks a state for a finished one.
            if (result == SQL_NEED_DATA)
            {
                return Next(new StatementState8(m_statement, NEED_DATA_SOURCE_EXEC_DIRECT), result);
            }
            return Next(MakeExecutedState(), result);
        }
        catch (...)
        {
            ErrorException::LogCurrentException(m_statement->GetLog(), "Kolvo::ODBC", CLASS_NAME, "SQLExecDirectW");
            KOLVO_TRACE("Exception: %s", ErrorException::GetCurrentExceptionMessage(nullptr, std::string()).GetAsAnsiString(ENC_UTF8).c_str());
            // The statement stays in this state, which has no query manager. One left behind by
            // the failed execution would break that rule.
            m_statement->ReplaceQueryManager(AutoPtr<QueryManager>());
            throw;
        }
    }

    StateResult StatementStateAllocated::SQLExecute()
    {
        RefuseSequence();
    }

    StateResult StatementStateAllocated::SQLFetch()
    {
        KOLVO_STATE_ENTRY(CLASS_NAME, "SQLFetch");
        RefuseSequence();
    }

    StateResult StatementStateAllocated::SQLFetchScroll(SQLSMALLINT, SQLLEN)
    {
        KOLVO_STATE_ENTRY(CLASS_NAME, "SQLFetchScroll");
        RefuseSequence();
    }

    StateResult StatementStateAllocated::SQLGetData(SQLUSMALLINT, SQLSMALLINT, SQLPOINTER, SQLLEN, SQLLEN*)
    {
        KOLVO_STATE_ENTRY(CLASS_NAME, "SQLGetData");
        RefuseSequence();
    }

    void StatementStateAllocated::SQLGetStmtAttrW(
        SQLINTEGER in_attribute, SQLPOINTER out_value, SQLINTEGER in_bufferLength, SQLINTEGER* out_stringLength)
    {
        KOLVO_STATE_ENTRY(CLASS_NAME, "SQLGetStmtAttrW");
        // There is no cursor and so no current row. The other attributes are answered by the base.
        RefuseRowNumber(in_attribute);
        StatementState::SQLGetStmtAttrW(in_attribute, out_value, in_bufferLength, out_stringLength);
    }

    StateResult StatementStateAllocated::SQLMoreResults()
    {
        KOLVO_STATE_ENTRY(CLASS_NAME, "SQLMoreResults");
        // An answer and not a refusal: with no results at all there is no further one either.
        return Keep(SQL_NO_DATA);
    }

    void StatementStateAllocated::SQLNumParams(SQLSMALLINT*)
    {
        KOLVO_STATE_ENTRY(CLASS_NAME, "SQLNumParams");
        RefuseSequence();
    }

    void StatementStateAllocated::SQLNumResultCols(SQLSMALLINT*)
    {
        KOLVO_STATE_ENTRY(CLASS_NAME, "SQLNumResultCols");
        RefuseSequence();
    }

    void StatementStateAllocated::SQLRowCount(SQLLEN*)
    {
        KOLVO_STATE_ENTRY(CLASS_NAME, "SQLRowCount");
        RefuseSequence();
    }

    StateResult StatementStateAllocated::SQLSetPos(SQLSETPOSIROW, SQLUSMALLINT, SQLUSMALLINT)
    {
        KOLVO_STATE_ENTRY(CLASS_NAME, "SQLSetPos");
        RefuseSequence();
    }

    StateResult StatementStateAllocated::ExecuteCatalogFunction(CatalogFunctionId in_functionId, std::vector<Variant>& io_arguments)
    {
        KOLVO_STATE_ENTRY(CLASS_NAME, "ExecuteCatalogFunction");
        DoExecuteCatalogFunction(in_functionId, io_arguments);
        // A catalog function is expected to yield a result set, so no other state is considered.
        // If there is no current result, the constructor of StatementState5 throws.
        return Next(new StatementState5(m_statement), SQL_SUCCESS);
    }
}
}
