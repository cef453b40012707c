/*
 * Holds what the data-at-execution states share: passing parameter values to the query executor,
 * and ending the sequence on failure or cancel. The steps reach the executor through the
 * statement's query manager, which must therefore exist for the whole sequence. Both ways out,
 * FailSequence and a cancel that reaches no call, use m_source to pick the state to return to.
 */
#include "odbc/statement/StatementStateNeedData.h"

#include "dsi/interfaces/IStatement.h"
#include "odbc/querymanager/QueryExecutor.h"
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
    }

    StatementStateNeedData::StatementStateNeedData(Statement* in_statement, NeedDataSource in_source) :
        StatementStateRefusing(in_statement), m_source(in_source)
    {
    }

    AutoPtr<StatementState> StatementStateNeedData::MakeNewLeaveNeedDataState()
    {
        // Sequences begun by a fetch or on an open cursor return to the matching cursor state: one
        // begun with NEED_DATA_SOURCE_EXTENDED_FETCH, for example, goes back to StatementState7,
        // so the cursor is not lost.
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
        // Posted before the cancel is tried, so the application's diagnostic is the original
        // failure. An exception from the cancel itself is only logged.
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
        // Reached even when CancelExecute threw. A failed step after SQLExecDirect, for instance,
        // always ends in StatementState1 with SQL_ERROR.
        return Next(MakeNewLeaveNeedDataState(), SQL_ERROR);
    }

    SQLPOINTER StatementStateNeedData::GetNextNeedDataPtr(bool& io_found)
    {
        return GetRequiredQueryManager()->GetQueryExecutor()->GetNextNeedDataPtr(io_found);
    }

    void StatementStateNeedData::PutData(SQLPOINTER in_data, SQLLEN in_length)
    {
        GetRequiredQueryManager()->GetQueryExecutor()->PutData(in_data, in_length);
    }

    SQLRETURN StatementStateNeedData::CompleteExecution()
    {
        return GetRequiredQueryManager()->GetQueryExecutor()->CompleteExecution();
    }

    // May throw; FailSequence catches that so the sequence still ends.
    void StatementStateNeedData::CancelExecute()
    {
        GetRequiredQueryManager()->GetQueryExecutor()->CancelExecute(false);
    }

    AutoPtr<StatementState> StatementStateNeedData::SQLCancel(CancelReach in_reach, uint64_t /* in_call */)
    {
        KOLVO_STATE_ENTRY(CLASS_NAME, "SQLCancel");
        if (in_reach != CancelReach::NO_CALL)
        {
            // A call at work is interrupted through the data store. For any other reach but
            // NO_CALL nothing is done here, and in both cases the empty pointer names no
            // successor, so the sequence is not ended from here.
            if (in_reach == CancelReach::CALL_AT_WORK)
            {
                m_statement->GetDSIStatement()->OnCancel();
            }
            return AutoPtr<StatementState>();
        }
        // No call is running, so the sequence is ended here. The cancel comes first: if it throws,
        // no successor is created.
        GetRequiredQueryManager()->CancelOperation(false);
        return MakeNewLeaveNeedDataState();
    }
}
}
