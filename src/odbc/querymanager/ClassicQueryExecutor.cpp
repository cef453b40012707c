/*
 * Runs a statement through the data store's own executor, after first finding out whether a
 * parameter still waits for its value. Execute stops with SQL_NEED_DATA in that case; otherwise
 * CompleteExecution builds the status set and both parameter iterators and lets the data store
 * walk them. LocateNextNeedDataParam narrows the APD's search to parameters worth asking for.
 */
#include "odbc/querymanager/ClassicQueryExecutor.h"

#include "dsi/interfaces/IQueryExecutor.h"
#include "odbc/descriptor/AppDescriptor.h"
#include "odbc/descriptor/ImplParamDescriptor.h"
#include "odbc/exceptions/NoDataException.h"
#include "odbc/exceptions/ODBCInternalException.h"
#include "odbc/querymanager/OutputParamSetIter.h"
#include "odbc/querymanager/ParameterSetStatusSet.h"
#include "odbc/statement/Statement.h"
#include "support/Trace.h"

#include <sqlext.h>

KOLVO_TRACE_FILE("odbc/querymanager/ClassicQueryExecutor");

namespace Kolvo
{
namespace ODBC
{
    using namespace Support;

    namespace
    {
        // Called from the initializer list, so a null executor throws during construction and the
        // methods can use m_executor untested.
        AutoPtr<DSI::IQueryExecutor> CheckedExecutor(AutoPtr<DSI::IQueryExecutor> in_executor)
        {
            if (in_executor.IsNull())
            {
                KOLVO_THROW(ODBCInternalException(kolvo_wstring(L"InvalidExecResults")));
            }
            return in_executor;
        }
    }

    ClassicQueryExecutor::ClassicQueryExecutor(AutoPtr<DSI::IQueryExecutor> in_executor, Statement* in_statement) :
        QueryExecutor(in_statement),
        m_executor(CheckedExecutor(std::move(in_executor)))
    {
    }

    ClassicQueryExecutor::~ClassicQueryExecutor()
    {
        m_executor.Reset();
    }

    void ClassicQueryExecutor::CancelExecute(bool in_isRunning)
    {
        if (!in_isRunning)
        {
            // An earlier cancel is cleared before the new one is requested below; in the other
            // order the clear could undo the request.
            ClearNeedDataState();
            m_executor->ClearCancel();
        }
        MarkCancelRequested();
        m_executor->CancelExecute();
    }

    SQLRETURN ClassicQueryExecutor::Execute()
    {
        if (FindNextNeedDataParam())
        {
            return SQL_NEED_DATA;
        }
        return CompleteExecution();
    }

    SQLRETURN ClassicQueryExecutor::CompleteExecution()
    {
        const unsigned short count = m_executor->GetNumParams();
        CheckForIllegalConversion(count);
        PrepareParameterStatus();
        AppDescriptor* apd = GetAPD();
        ImplParamDescriptor* ipd = GetIPD();
        DiagManager* diagnostics = &m_statement->GetDiagManager();
        // Both iterators keep a reference to the statuses, so these are declared first and
        // destroyed last.
        ParameterSetStatusSet statuses(apd->GetHeader().m_arraySize, ipd, apd);
        InputParamSetIter inputs(diagnostics, m_statement->GetLog(), apd, ipd, count, statuses, m_pushedValues);
        OutputParamSetIter outputs(diagnostics, m_statement->GetLog(), apd, ipd, statuses, count);
        ExecuteDataStore(&inputs, &outputs, &statuses, true);
        SetProcessedCount(apd->GetHeader().m_arraySize);
        return GetExecutionResult();
    }

    bool ClassicQueryExecutor::LocateNextNeedDataParam(unsigned short& io_parameter, uint64_t& io_row, uint64_t& io_setNumber)
    {
        const unsigned short count = m_executor->GetNumParams();
        // Zero starts at the beginning; another number continues after that parameter.
        bool fromStart = (io_parameter == 0);
        while (GetAPD()->FindNextNeedDataAtExecParamValue(fromStart, io_parameter, io_row, io_setNumber))
        {
            fromStart = false;
            if (io_parameter > count)
            {
                // With a count of 2, parameter 3 is passed over, but a later set may still hold
                // one to ask for.
                continue;
            }
            try
            {
                if (GetParameterType(io_parameter) == SQL_PARAM_OUTPUT)
                {
                    continue;
                }
            }
            catch (const NoDataException&)
            {
                // A type lookup without data ends the whole search, with the arguments left at
                // that parameter.
                return false;
            }
            return true;
        }
        return false;
    }
}
}
