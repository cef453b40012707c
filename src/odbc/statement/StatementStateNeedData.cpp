#include "odbc/statement/StatementStateNeedData.h"

#include "dsi/interfaces/IStatement.h"
#include "odbc/querymanager/QueryManager.h"
#include "odbc/statement/Statement.h"
#include "odbc/statement/StatementState1.h"
#include "odbc/statement/StatementState2.h"
#include "odbc/statement/StatementState3.h"
#include "odbc/statement/StatementState5.h"
#include "odbc/statement/StatementState6.h"
#include "odbc/statement/StatementState7.h"
#include "support/ErrorException.h"
#include "support/Trace.h"

KOLVO_TRACE_FILE("odbc/statement/StatementStateNeedData");

namespace Kolvo
{
namespace ODBC
{
    using namespace Support;

    namespace
    {
        const char* const CLASS_NAME = "StatementStateNeedData";

        // The executor's data-at-execution work is not in this layer yet.
        [[noreturn]] void ThrowNotBuilt()
        {
            KOLVO_THROW(ErrorException(DIAG_OPTL_FEAT_NOT_IMPLD, DSI_ERROR, kolvo_wstring(L"FuncNotSupported")));
        }
    }

    StatementStateNeedData::StatementStateNeedData(Statement* in_statement, NeedDataSource in_source) :
        StatementState(in_statement), m_source(in_source)
    {
    }

    AutoPtr<StatementState> StatementStateNeedData::MakeNewLeaveNeedDataState()
    {
        switch (m_source)
        {
            case NEED_DATA_SOURCE_EXEC_DIRECT:
                return AutoPtr<StatementState>(new StatementState1(m_statement));
            case NEED_DATA_SOURCE_PREPARED_CURSOR:
                return AutoPtr<StatementState>(new StatementState3(m_statement));
            case NEED_DATA_SOURCE_PREPARED_NO_CURSOR:
                return AutoPtr<StatementState>(new StatementState2(m_statement));
            case NEED_DATA_SOURCE_EXTENDED_FETCH:
                return AutoPtr<StatementState>(new StatementState7(m_statement));
            case NEED_DATA_SOURCE_CURSOR_OPENED:
                return AutoPtr<StatementState>(new StatementState5(m_statement));
            case NEED_DATA_SOURCE_FETCH:
                return AutoPtr<StatementState>(new StatementState6(m_statement));
        }
        return AutoPtr<StatementState>();
    }

    StateResult StatementStateNeedData::FailSequence(const char* in_className, const char* in_functionName)
    {
        m_statement->PostCurrentException(in_className, in_functionName);
        try
        {
            CancelExecute();
        }
        catch (...)
        {
            // The sequence ends whether or not the data store heard of it.
            ErrorException::LogCurrentException(m_statement->GetLog(), "Kolvo::ODBC", in_className, in_functionName);
        }
        return Next(MakeNewLeaveNeedDataState(), SQL_ERROR);
    }

    SQLPOINTER StatementStateNeedData::GetNextNeedDataPtr(bool& /* io_found */)
    {
        ThrowNotBuilt();
    }

    void StatementStateNeedData::PutData(SQLPOINTER, SQLLEN)
    {
        ThrowNotBuilt();
    }

    SQLRETURN StatementStateNeedData::CompleteExecution()
    {
        ThrowNotBuilt();
    }

    void StatementStateNeedData::CancelExecute()
    {
        ThrowNotBuilt();
    }

    AutoPtr<StatementState> StatementStateNeedData::SQLCancel()
    {
        KOLVO_STATE_ENTRY(CLASS_NAME, "SQLCancel");
        if (m_statement->IsInCancelableFunction())
        {
            m_statement->GetDSIStatement()->OnCancel();
            return AutoPtr<StatementState>();
        }
        GetRequiredQueryManager()->CancelOperation(false);
        return MakeNewLeaveNeedDataState();
    }

    void StatementStateNeedData::SQLSetStmtAttrW(SQLINTEGER in_attribute, SQLPOINTER, SQLINTEGER)
    {
        KOLVO_STATE_ENTRY(CLASS_NAME, "SQLSetStmtAttrW");
        if (IsCursorAttribute(in_attribute))
        {
            Refuse(DIAG_ATTR_CANT_BE_SET_NOW, L"AttrCantBeSetNow");
        }
        RefuseSequence();
    }

    // Everything else is out of sequence while data is awaited.

    void StatementStateNeedData::SQLBindCol(SQLUSMALLINT, SQLSMALLINT, SQLPOINTER, SQLLEN, SQLLEN*)
    {
        RefuseSequence();
    }

    void StatementStateNeedData::SQLBindParameter(
        SQLUSMALLINT, SQLSMALLINT, SQLSMALLINT, SQLSMALLINT, SQLULEN, SQLSMALLINT, SQLPOINTER, SQLLEN, SQLLEN*)
    {
        RefuseSequence();
    }

    AutoPtr<StatementState> StatementStateNeedData::SQLCloseCursor()
    {
        RefuseSequence();
    }

    void StatementStateNeedData::SQLColAttributeW(SQLUSMALLINT, SQLUSMALLINT, SQLPOINTER, SQLSMALLINT, SQLSMALLINT*, SQLLEN*)
    {
        RefuseSequence();
    }

    void StatementStateNeedData::SQLDescribeColW(
        SQLUSMALLINT, SQLWCHAR*, SQLSMALLINT, SQLSMALLINT*, SQLSMALLINT*, SQLULEN*, SQLSMALLINT*, SQLSMALLINT*)
    {
        RefuseSequence();
    }

    StateResult StatementStateNeedData::EndTransaction(SQLSMALLINT, bool)
    {
        RefuseSequence();
    }

    StateResult StatementStateNeedData::SQLExecDirectW(SQLWCHAR*, SQLINTEGER)
    {
        RefuseSequence();
    }

    StateResult StatementStateNeedData::SQLExecute()
    {
        RefuseSequence();
    }

    StateResult StatementStateNeedData::SQLFetch()
    {
        RefuseSequence();
    }

    StateResult StatementStateNeedData::SQLFetchScroll(SQLSMALLINT, SQLLEN)
    {
        RefuseSequence();
    }

    AutoPtr<StatementState> StatementStateNeedData::SQLFreeStmt(SQLUSMALLINT)
    {
        RefuseSequence();
    }

    StateResult StatementStateNeedData::SQLGetData(SQLUSMALLINT, SQLSMALLINT, SQLPOINTER, SQLLEN, SQLLEN*)
    {
        RefuseSequence();
    }

    void StatementStateNeedData::SQLGetStmtAttrW(SQLINTEGER, SQLPOINTER, SQLINTEGER, SQLINTEGER*)
    {
        RefuseSequence();
    }

    StateResult StatementStateNeedData::SQLMoreResults()
    {
        RefuseSequence();
    }

    void StatementStateNeedData::SQLNumParams(SQLSMALLINT*)
    {
        RefuseSequence();
    }

    void StatementStateNeedData::SQLNumResultCols(SQLSMALLINT*)
    {
        RefuseSequence();
    }

    StateResult StatementStateNeedData::SQLPrepareW(SQLWCHAR*, SQLINTEGER)
    {
        RefuseSequence();
    }

    void StatementStateNeedData::SQLRowCount(SQLLEN*)
    {
        RefuseSequence();
    }

    void StatementStateNeedData::SQLSetCursorNameW(SQLWCHAR*, SQLSMALLINT)
    {
        RefuseSequence();
    }

    StateResult StatementStateNeedData::SQLSetPos(SQLSETPOSIROW, SQLUSMALLINT, SQLUSMALLINT)
    {
        RefuseSequence();
    }

    StateResult StatementStateNeedData::ExecuteCatalogFunction(CatalogFunctionId, std::vector<Variant>&)
    {
        RefuseSequence();
    }
}
}
