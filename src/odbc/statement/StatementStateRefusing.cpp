/*
 * Turns away statement calls that arrive while the statement is waiting. The overrides write no
 * outputs and build no successor state; each ends in RefuseSequence, which must not return, since
 * the functions with a result type have no return statement after it. Only the attribute setter
 * looks at an argument, to choose between two diagnostics.
 */
#include "odbc/statement/StatementStateRefusing.h"

#include "support/Trace.h"

KOLVO_TRACE_FILE("odbc/statement/StatementStateRefusing");

namespace Kolvo
{
namespace ODBC
{
    using namespace Support;

    // The cursor test has to come first, because after RefuseSequence its more specific diagnostic
    // could not be reached. Other attributes are refused as well, where the prepared state would
    // pass them to the base class.
    void StatementStateRefusing::SQLSetStmtAttrW(SQLINTEGER in_attribute, SQLPOINTER, SQLINTEGER)
    {
        if (IsCursorAttribute(in_attribute))
        {
            Refuse(DIAG_ATTR_CANT_BE_SET_NOW, L"AttrCantBeSetNow");
        }
        RefuseSequence();
    }

    void StatementStateRefusing::SQLBindCol(SQLUSMALLINT, SQLSMALLINT, SQLPOINTER, SQLLEN, SQLLEN*)
    {
        RefuseSequence();
    }

    void StatementStateRefusing::SQLBindParameter(
        SQLUSMALLINT, SQLSMALLINT, SQLSMALLINT, SQLSMALLINT, SQLULEN, SQLSMALLINT, SQLPOINTER, SQLLEN, SQLLEN*)
    {
        RefuseSequence();
    }

    AutoPtr<StatementState> StatementStateRefusing::SQLCloseCursor()
    {
        RefuseSequence();
    }

    void StatementStateRefusing::SQLColAttributeW(SQLUSMALLINT, SQLUSMALLINT, SQLPOINTER, SQLSMALLINT, SQLSMALLINT*, SQLLEN*)
    {
        RefuseSequence();
    }

    void StatementStateRefusing::SQLDescribeColW(
        SQLUSMALLINT, SQLWCHAR*, SQLSMALLINT, SQLSMALLINT*, SQLSMALLINT*, SQLULEN*, SQLSMALLINT*, SQLSMALLINT*)
    {
        RefuseSequence();
    }

    StateResult StatementStateRefusing::EndTransaction(SQLSMALLINT, bool)
    {
        RefuseSequence();
    }

    StateResult StatementStateRefusing::SQLExecDirectW(SQLWCHAR*, SQLINTEGER)
    {
        RefuseSequence();
    }

    StateResult StatementStateRefusing::SQLExecute()
    {
        RefuseSequence();
    }

    StateResult StatementStateRefusing::SQLFetch()
    {
        RefuseSequence();
    }

    StateResult StatementStateRefusing::SQLFetchScroll(SQLSMALLINT, SQLLEN)
    {
        RefuseSequence();
    }

    // The option is not looked at, so closing the cursor, unbinding columns and resetting
    // parameters are all refused, and the bindings stay in place while the statement waits.
    AutoPtr<StatementState> StatementStateRefusing::SQLFreeStmt(SQLUSMALLINT)
    {
        RefuseSequence();
    }

    StateResult StatementStateRefusing::SQLGetData(SQLUSMALLINT, SQLSMALLINT, SQLPOINTER, SQLLEN, SQLLEN*)
    {
        RefuseSequence();
    }

    void StatementStateRefusing::SQLGetStmtAttrW(SQLINTEGER, SQLPOINTER, SQLINTEGER, SQLINTEGER*)
    {
        RefuseSequence();
    }

    // The prepared state answers SQL_NO_DATA here. A waiting statement may still produce results,
    // so the call is refused instead of reporting that there are none.
    StateResult StatementStateRefusing::SQLMoreResults()
    {
        RefuseSequence();
    }

    void StatementStateRefusing::SQLNumParams(SQLSMALLINT*)
    {
        RefuseSequence();
    }

    void StatementStateRefusing::SQLNumResultCols(SQLSMALLINT*)
    {
        RefuseSequence();
    }

    StateResult StatementStateRefusing::SQLPrepareW(SQLWCHAR*, SQLINTEGER)
    {
        RefuseSequence();
    }

    void StatementStateRefusing::SQLRowCount(SQLLEN*)
    {
        RefuseSequence();
    }

    void StatementStateRefusing::SQLSetCursorNameW(SQLWCHAR*, SQLSMALLINT)
    {
        RefuseSequence();
    }

    StateResult StatementStateRefusing::SQLSetPos(SQLSETPOSIROW, SQLUSMALLINT, SQLUSMALLINT)
    {
        RefuseSequence();
    }

    StateResult StatementStateRefusing::ExecuteCatalogFunction(CatalogFunctionId, std::vector<Variant>&)
    {
        RefuseSequence();
    }
}
}
