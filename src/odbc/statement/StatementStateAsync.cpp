/*
 * Refuses the statement calls of the asynchronous states. Every method here ends in a refusal,
 * none builds a next state and none writes to its output pointers. SQLSetStmtAttrW alone looks at
 * an argument, to choose between two diagnostics.
 */
#include "odbc/statement/StatementStateAsync.h"

#include "support/Trace.h"

KOLVO_TRACE_FILE("odbc/statement/StatementStateAsync");

namespace Kolvo
{
namespace ODBC
{
    using namespace Support;

    void StatementStateAsync::SQLSetStmtAttrW(SQLINTEGER in_attribute, SQLPOINTER, SQLINTEGER)
    {
        // Cursor attributes get a diagnostic of their own, so this test has to come before the
        // general refusal, which does not return.
        if (IsCursorAttribute(in_attribute))
        {
            Refuse(DIAG_ATTR_CANT_BE_SET_NOW, L"AttrCantBeSetNow");
        }
        RefuseSequence();
    }

    void StatementStateAsync::SQLBindCol(SQLUSMALLINT, SQLSMALLINT, SQLPOINTER, SQLLEN, SQLLEN*)
    {
        RefuseSequence();
    }

    void StatementStateAsync::SQLBindParameter(
        SQLUSMALLINT, SQLSMALLINT, SQLSMALLINT, SQLSMALLINT, SQLULEN, SQLSMALLINT, SQLPOINTER, SQLLEN, SQLLEN*)
    {
        RefuseSequence();
    }

    AutoPtr<StatementState> StatementStateAsync::SQLCloseCursor()
    {
        // Other states return the next state here; the refusal leaves without giving one, so the
        // state stays as it is.
        RefuseSequence();
    }

    void StatementStateAsync::SQLColAttributeW(SQLUSMALLINT, SQLUSMALLINT, SQLPOINTER, SQLSMALLINT, SQLSMALLINT*, SQLLEN*)
    {
        KOLVO_STATE_ENTRY("StatementStateAsync", "SQLCoLAttributeW");
        RefuseSequence();
    }

    void StatementStateAsync::SQLDescribeColW(
        SQLUSMALLINT, SQLWCHAR*, SQLSMALLINT, SQLSMALLINT*, SQLSMALLINT*, SQLULEN*, SQLSMALLINT*, SQLSMALLINT*)
    {
        RefuseSequence();
    }

    StateResult StatementStateAsync::EndTransaction(SQLSMALLINT, bool)
    {
        // Differs from StatementStateAllocated, which answers SQL_SUCCESS because nothing is
        // running there.
        RefuseSequence();
    }

    StateResult StatementStateAsync::SQLExecDirectW(SQLWCHAR*, SQLINTEGER)
    {
        RefuseSequence();
    }

    StateResult StatementStateAsync::SQLExecute()
    {
        RefuseSequence();
    }

    StateResult StatementStateAsync::SQLFetch()
    {
        RefuseSequence();
    }

    StateResult StatementStateAsync::SQLFetchScroll(SQLSMALLINT, SQLLEN)
    {
        RefuseSequence();
    }

    AutoPtr<StatementState> StatementStateAsync::SQLFreeStmt(SQLUSMALLINT)
    {
        // Holds for every option, SQL_CLOSE included, so a cursor cannot be closed this way
        // either.
        RefuseSequence();
    }

    StateResult StatementStateAsync::SQLGetData(SQLUSMALLINT, SQLSMALLINT, SQLPOINTER, SQLLEN, SQLLEN*)
    {
        RefuseSequence();
    }

    void StatementStateAsync::SQLGetStmtAttrW(SQLINTEGER, SQLPOINTER, SQLINTEGER, SQLINTEGER*)
    {
        // Refused for every attribute, not just for the row number as in StatementStateAllocated.
        RefuseSequence();
    }

    StateResult StatementStateAsync::SQLMoreResults()
    {
        // Even the plain SQL_NO_DATA that StatementStateAllocated gives is withheld here.
        RefuseSequence();
    }

    StateResult StatementStateAsync::SQLParamData(SQLPOINTER*)
    {
        RefuseSequence();
    }

    StateResult StatementStateAsync::SQLPutData(SQLPOINTER, SQLLEN)
    {
        RefuseSequence();
    }

    void StatementStateAsync::SQLNumParams(SQLSMALLINT*)
    {
        RefuseSequence();
    }

    void StatementStateAsync::SQLNumResultCols(SQLSMALLINT*)
    {
        RefuseSequence();
    }

    StateResult StatementStateAsync::SQLPrepareW(SQLWCHAR*, SQLINTEGER)
    {
        RefuseSequence();
    }

    void StatementStateAsync::SQLRowCount(SQLLEN*)
    {
        RefuseSequence();
    }

    void StatementStateAsync::SQLSetCursorNameW(SQLWCHAR*, SQLSMALLINT)
    {
        RefuseSequence();
    }

    StateResult StatementStateAsync::SQLSetPos(SQLSETPOSIROW, SQLUSMALLINT, SQLUSMALLINT)
    {
        RefuseSequence();
    }

    StateResult StatementStateAsync::ExecuteCatalogFunction(CatalogFunctionId, std::vector<Variant>&)
    {
        // The argument list is left just as the caller passed it.
        RefuseSequence();
    }
}
}
