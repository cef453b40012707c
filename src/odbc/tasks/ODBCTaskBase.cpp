#include "odbc/tasks/ODBCTaskBase.h"

#include "dsi/exceptions/OperationCanceledException.h"
#include "odbc/diagnostics/DiagManager.h"
#include "odbc/driver/Driver.h"
#include "platform/threading/Thread.h"
#include "support/ComponentIds.h"
#include "support/ConditionVariable.h"
#include "support/CriticalSectionGuard.h"
#include "support/ErrorException.h"
#include "support/ILogger.h"
#include "support/Trace.h"

#include <algorithm>
#include <new>
#include <vector>

KOLVO_TRACE_FILE("odbc/tasks/ODBCTask");

namespace Kolvo
{
namespace ODBC
{
    using namespace Support;

    namespace
    {
        // The calls that tasks run. Made once and never destroyed: unload runs
        // in a static destructor, possibly after statics made later are gone.
        struct Calls
        {
            // Its lock guards the rest.
            ConditionVariable m_changed;
            std::vector<ODBCTaskBase*> m_tasks;
            bool m_ending = false;
        };

        Calls*& CurrentCalls()
        {
            static Calls* calls = new Calls();
            return calls;
        }
    }

    ODBCTaskBase::CallScope::CallScope(ODBCTaskBase& in_task) : m_task(in_task)
    {
        Calls& calls = *CurrentCalls();
        CriticalSectionGuard guard(calls.m_changed);
        if (calls.m_ending)
        {
            KOLVO_THROW(DSI::OperationCanceledException(ODBC_ERROR, kolvo_wstring(L"OperationCanceled")));
        }
        calls.m_tasks.push_back(&m_task);
    }

    ODBCTaskBase::CallScope::~CallScope()
    {
        Calls& calls = *CurrentCalls();
        CriticalSectionGuard guard(calls.m_changed);
        calls.m_tasks.erase(std::find(calls.m_tasks.begin(), calls.m_tasks.end(), &m_task));
        calls.m_changed.NotifyAll();
    }

    void ODBCTaskBase::CancelEveryCall()
    {
        Calls& calls = *CurrentCalls();
        CriticalSectionGuard guard(calls.m_changed);
        calls.m_ending = true;
        while (!calls.m_tasks.empty())
        {
            for (ODBCTaskBase* task : calls.m_tasks)
            {
                task->CancelCall();
            }
            calls.m_changed.Wait(CANCEL_REPEAT_MS);
        }
    }

    void ODBCTaskBase::ForkChild()
    {
        // A worker of the parent may have held its lock at the fork.
        Calls*& calls = CurrentCalls();
        Thread::KeepInherited(calls);
        calls = new Calls();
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
    }

    void ODBCTaskBase::LogErrorException(DiagManager& io_diagnostics, ErrorException& in_error, const char* in_className)
    {
        try
        {
            ILogger* log = Driver::GetDriver()->GetDSILog();
            if (log != nullptr)
            {
                log->LogError("", in_className, "Run", in_error);
            }
            io_diagnostics.Clear();
            io_diagnostics.PostError(in_error);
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
