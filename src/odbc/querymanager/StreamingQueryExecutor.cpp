/*
 * Runs a statement on a data store that starts executing first and asks for the values supplied at
 * execution time afterwards. Execute records which parameter sets still wait for a value, hands
 * the input, output and status objects over, and returns SQL_NEED_DATA while a value is wanted.
 * LocateNextNeedDataParam checks each request of the data store against that record, and
 * CompleteExecution ends the run. The parameter objects are members because they must outlive
 * Execute; completion, cancelling, the next Execute or the destructor releases them.
 */
#include "odbc/querymanager/StreamingQueryExecutor.h"

#include "dsi/interfaces/IQueryExecutor.h"
#include "odbc/descriptor/AppDescriptor.h"
#include "odbc/descriptor/ImplParamDescriptor.h"
#include "odbc/exceptions/NoDataException.h"
#include "odbc/exceptions/ODBCInternalException.h"
#include "odbc/statement/Statement.h"
#include "odbc/utilities/ExceptionText.h"
#include "support/ErrorException.h"
#include "support/ILogger.h"
#include "support/Trace.h"

#include <sqlext.h>

KOLVO_TRACE_FILE("odbc/querymanager/StreamingQueryExecutor");

namespace Kolvo
{
namespace ODBC
{
    using namespace Support;

    namespace
    {
        const char* const CANCEL_FAILED = "Illegal exception thrown by IQueryExecute::CancelExecute.";
    }

    StreamingQueryExecutor::StreamingQueryExecutor(AutoPtr<DSI::IQueryExecutor> in_executor, Statement* in_statement) :
        QueryExecutor(in_statement),
        m_executor(std::move(in_executor))
    {
        if (m_executor.IsNull())
        {
            KOLVO_THROW(ODBCInternalException(kolvo_wstring(L"InvalidExecResults")));
        }
    }

    StreamingQueryExecutor::~StreamingQueryExecutor()
    {
        m_executor.Reset();
        ReleaseExecution();
    }

    void StreamingQueryExecutor::ReleaseExecution()
    {
        // Both iterators were built on *m_statusSet, so the status set has to go last. The first
        // Execute comes here while the three pointers are still empty.
        m_outputs.Reset();
        m_inputs.Reset();
        m_statusSet.Reset();
    }

    SQLRETURN StreamingQueryExecutor::Execute()
    {
        const unsigned short count = m_executor->GetNumParams();
        CheckForIllegalConversion(count);
        PrepareParameterStatus();
        AppDescriptor* apd = GetAPD();
        ImplParamDescriptor* ipd = GetIPD();
        m_requestQueues.assign(count, std::deque<uint64_t>());
        m_rowMap.assign(static_cast<size_t>(apd->GetHeader().m_arraySize), 0);

        unsigned short parameter = 0;
        uint64_t row = 0;
        uint64_t setNumber = 0;
        bool fromStart = true;
        // The search keeps its place in parameter, row and setNumber, so the body must leave them
        // alone; fromStart is true for the first call only.
        while (apd->FindNextNeedDataAtExecParamValue(fromStart, parameter, row, setNumber))
        {
            fromStart = false;
            if (setNumber >= 1 && setNumber <= m_rowMap.size())
            {
                // Set 3 found on row 5 gives m_rowMap[2] = 5. Sets the search does not report keep
                // the 0 that LocateNextNeedDataParam reads as "no value expected".
                m_rowMap[setNumber - 1] = row;
            }
            if (parameter > count)
            {
                continue;
            }
            // Queued before the type is looked at: an output parameter, or one whose type raises
            // NoDataException, may still be asked for, but stays out of m_pushedValues.
            m_requestQueues[parameter - 1].push_back(setNumber);
            try
            {
                if (GetParameterType(parameter) == SQL_PARAM_OUTPUT)
                {
                    continue;
                }
            }
            catch (const NoDataException&)
            {
                continue;
            }
            m_pushedValues.insert(std::make_pair(setNumber, parameter));
        }

        ReleaseExecution();
        DiagManager* diagnostics = &m_statement->GetDiagManager();
        m_statusSet.Attach(new ParameterSetStatusSet(apd->GetHeader().m_arraySize, ipd, apd));
        m_inputs.Attach(new InputParamSetIter(diagnostics, m_statement->GetLog(), apd, ipd, count, *m_statusSet, m_pushedValues));
        m_outputs.Attach(new OutputParamSetIter(diagnostics, m_statement->GetLog(), apd, ipd, *m_statusSet, count));
        ExecuteDataStore(m_inputs.Get(), m_outputs.Get(), m_statusSet.Get(), false);
        if (FindNextNeedDataParam())
        {
            return SQL_NEED_DATA;
        }
        return CompleteExecution();
    }

    SQLRETURN StreamingQueryExecutor::CompleteExecution()
    {
        m_executor->FinalizePushedParamData();
        SetProcessedCount(GetAPD()->GetHeader().m_arraySize);
        // Released before CheckCanceled, so the parameter objects are gone however that call ends.
        ReleaseExecution();
        CheckCanceled();
        return GetExecutionResult();
    }

    bool StreamingQueryExecutor::LocateNextNeedDataParam(unsigned short& io_parameter, uint64_t& io_row, uint64_t& io_setNumber)
    {
        io_row = 0;
        io_setNumber = 0;
        unsigned long long setNumber = 0;
        unsigned short parameter = 0;
        if (!m_executor->GetNextPushedParamRequested(setNumber, parameter))
        {
            return false;
        }
        // The range checks come before the indexing they protect. Only the front of a parameter's
        // queue matches: with sets 1 and 3 queued for parameter 2, a request for set 3 is refused
        // until set 1 has been taken, while other parameters advance independently.
        const bool listed = setNumber >= 1 && setNumber <= m_rowMap.size() && m_rowMap[setNumber - 1] != 0 && parameter >= 1 &&
            parameter <= m_requestQueues.size() && !m_requestQueues[parameter - 1].empty() &&
            m_requestQueues[parameter - 1].front() == setNumber;
        if (!listed)
        {
            KOLVO_THROW(ODBCInternalException(kolvo_wstring(L"NoDataAtExecParameter")));
        }
        m_requestQueues[parameter - 1].pop_front();
        io_parameter = parameter;
        io_row = m_rowMap[setNumber - 1];
        io_setNumber = setNumber;
        return true;
    }

    void StreamingQueryExecutor::CancelExecute(bool in_isRunning)
    {
        if (in_isRunning)
        {
            return;
        }
        ClearNeedDataState();
        MarkCancelRequested();
        try
        {
            m_executor->CancelExecute();
        }
        catch (...)
        {
            // The process goes on: the failure is told, and the execution
            // is cancelled all the same.
            try
            {
                // Telling the failure may itself raise; the outer catch-all swallows that, so
                // ReleaseExecution below is still reached.
                KOLVO_TRACE("%s", CANCEL_FAILED);
                ILogger* log = m_statement->GetLog();
                if (log != nullptr && log->GetLogLevel() >= LOG_ERROR)
                {
                    log->LogError("Kolvo::ODBC", "StreamingQueryExecutor", "CancelExecute", "%s %s", CANCEL_FAILED,
                        ExceptionText::Current().c_str());
                }
                std::vector<kolvo_wstring> params;
                params.push_back(kolvo_wstring(CANCEL_FAILED));
                m_statement->GetDiagManager().PostError(DIAG_GENERAL_ERROR, ODBC_ERROR, kolvo_wstring(L"GenErr1"), params, -1, -1);
            }
            catch (...)
            {
            }
        }
        ReleaseExecution();
    }
}
}
