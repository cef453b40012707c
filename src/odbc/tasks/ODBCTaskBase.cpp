/*
 * Carries a task's outcome from the worker to the thread that collects it, and turns an exception
 * that ended a run into a diagnostic record. The return code and the done flag change together
 * under the task's lock, which is also the condition waiters sleep on. Reporting runs inside the
 * caller's catch block, rethrows the current exception to sort it by type, and keeps its own
 * failures in, so that the run still reaches Finish.
 */
#include "odbc/tasks/ODBCTaskBase.h"

#include "odbc/connection/Connection.h"
#include "odbc/diagnostics/DiagManager.h"
#include "odbc/driver/Driver.h"
#include "support/ComponentIds.h"
#include "support/CriticalSectionGuard.h"
#include "support/ErrorException.h"
#include "support/ILogger.h"
#include "support/Trace.h"

#include <new>
#include <vector>

KOLVO_TRACE_FILE("odbc/tasks/ODBCTask");

namespace Kolvo
{
namespace ODBC
{
    using namespace Support;

    RecordsOutsideFrame::RecordsOutsideFrame(Connection& io_connection) : m_lock(&io_connection.GetRecordsLock())
    {
        m_lock->Enter();
    }

    RecordsOutsideFrame::~RecordsOutsideFrame()
    {
        // Null for a statement, for which the constructor entered no lock.
        if (m_lock != nullptr)
        {
            m_lock->Leave();
        }
    }

    ODBCTaskBase::ODBCTaskBase(TaskKind in_kind) : m_kind(in_kind), m_returnCode(SQL_STILL_EXECUTING), m_done(false)
    {
    }

    ODBCTaskBase::~ODBCTaskBase()
    {
    }

    bool ODBCTaskBase::IsDone()
    {
        CriticalSectionGuard guard(m_lock);
        return m_done;
    }

    void ODBCTaskBase::WaitUntilDone()
    {
        CriticalSectionGuard guard(m_lock);
        // Tested again after each wake-up, so a spurious one does not end the wait, and a run that
        // has already finished is not waited for.
        while (!m_done)
        {
            m_lock.Wait();
        }
    }

    SQLRETURN ODBCTaskBase::GetReturnCode()
    {
        CriticalSectionGuard guard(m_lock);
        return m_returnCode;
    }

    void ODBCTaskBase::Finish(SQLRETURN in_returnCode) noexcept
    {
        CriticalSectionGuard guard(m_lock);
        m_returnCode = in_returnCode;
        m_done = true;
        // Notified with the lock still held: a woken waiter must take it again before returning,
        // so the task is not deleted during the notification.
        m_lock.NotifyAll();
    }

    void ODBCTaskBase::LogErrorException(DiagManager& io_diagnostics, ErrorException& in_error, const char* in_className)
    {
        try
        {
            ILogger* log = Driver::GetDriver()->GetDSILog();
            // Without a log only the log entry is skipped; the record is still posted.
            if (log != nullptr)
            {
                log->LogError("", in_className, "Run", in_error);
            }
            io_diagnostics.Replace(in_error);
        }
        catch (...)
        {
        }
    }

    void ODBCTaskBase::ReportCurrentException(DiagManager& io_diagnostics, const char* in_className) noexcept
    {
        try
        {
            try
            {
                // Needs an exception being handled; called outside a catch block, this would end
                // the process through std::terminate.
                throw;
            }
            catch (ErrorException& e)
            {
                LogErrorException(io_diagnostics, e, in_className);
            }
            catch (const std::bad_alloc&)
            {
                ErrorException error(DIAG_MEM_ALLOC_ERR, ODBC_ERROR, kolvo_wstring(L"MemAllocErr"));
                LogErrorException(io_diagnostics, error, in_className);
            }
            catch (...)
            {
                try
                {
                    const std::vector<kolvo_wstring> params(1, ErrorException::GetCurrentExceptionMessage(nullptr, std::string()));
                    ErrorException error(DIAG_GENERAL_ERROR, ODBC_ERROR, kolvo_wstring(L"GenErr1"), params);
                    LogErrorException(io_diagnostics, error, in_className);
                }
                catch (...)
                {
                    // Reached only when building the general error threw, since LogErrorException
                    // lets nothing out; the outcome goes to the log and the trace, with no record
                    // posted here.
                    ErrorException::LogCurrentException(Driver::GetDriver()->GetDSILog(), "", in_className, "Run");
                    if (kolvo_trace_mode != 0)
                    {
                        const std::string text =
                            ErrorException::GetCurrentExceptionAsErrorException(0).ToString().GetAsAnsiString(ENC_UTF8);
                        kolvo_trace(1, "Run", kolvo_trace_src, __LINE__, "Exception: %s", text.c_str());
                    }
                }
            }
        }
        catch (...)
        {
            // A failure to report leaves the handle as it is; the run still
            // ends with SQL_ERROR.
        }
    }
}
}
