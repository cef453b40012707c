// What every task posted to the task pool shares, whatever its kind and
// handle: its kind, and the return code and done flag that the worker
// stores once and the dispatcher reads, both under the task's own lock.
// The worker never touches the task again after storing them, so the
// dispatcher may delete it as soon as it has read them. The calls that tasks
// run are counted, so that unload can cancel those still under way.
#ifndef KOLVO_ODBC_ODBCTASKBASE_H
#define KOLVO_ODBC_ODBCTASKBASE_H

#include "odbc/tasks/AsyncConfig.h"
#include "platform/threading/ITask.h"
#include "support/CriticalSection.h"
#include "support/DiagState.h"
#include "support/kolvo_wstring.h"

#include <sql.h>
#include <sqlext.h>

namespace Kolvo
{
namespace Support
{
    class ErrorException;
}

namespace ODBC
{
    class DiagManager;

    class ODBCTaskBase : public Support::ITask
    {
    public:
        explicit ODBCTaskBase(TaskKind in_kind);
        ~ODBCTaskBase() override;

        ODBCTaskBase(const ODBCTaskBase&) = delete;
        ODBCTaskBase& operator=(const ODBCTaskBase&) = delete;

        // At unload, before the pool's workers are joined: cancels the call of
        // every task that still runs, and goes on doing so every
        // CANCEL_REPEAT_MS until none is left (a call is cancelled once it
        // has begun; a cancel before that would be withdrawn as it begins). A
        // call that would begin afterwards ends at once with
        // "OperationCanceled" (HY008).
        static void CancelEveryCall();
        static constexpr unsigned int CANCEL_REPEAT_MS = 100;

        // In a forked child, where the calls the parent's workers ran do not
        // run: they are forgotten.
        static void ForkChild();

        TaskKind GetKind() const { return m_kind; }
        bool IsDone();
        // SQL_STILL_EXECUTING until the run has ended.
        SQLRETURN GetReturnCode();

    protected:
        // Counts the task's call among those CancelEveryCall ends, for its
        // scope, which closes before the task finishes; raises
        // "OperationCanceled" instead once unload has begun.
        class CallScope
        {
        public:
            explicit CallScope(ODBCTaskBase& in_task);
            ~CallScope();
            CallScope(const CallScope&) = delete;
            CallScope& operator=(const CallScope&) = delete;

        private:
            ODBCTaskBase& m_task;
        };

        // Cancels the task's call from another thread while the call runs.
        virtual void CancelCall() = 0;

        // Stores the outcome and sets the done flag; the last thing a run
        // does with the task.
        void Finish(SQLRETURN in_returnCode) noexcept;

        // Inside a catch block of a run: the exception as the only record on
        // the handle (after its diagnostics are cleared) and in the driver
        // log under the task class's name. Never throws.
        static void ReportCurrentException(DiagManager& io_diagnostics, const char* in_className) noexcept;

    private:
        static void LogErrorException(DiagManager& io_diagnostics, Support::ErrorException& in_error, const char* in_className);

        const TaskKind m_kind;
        Support::CriticalSection m_lock;
        SQLRETURN m_returnCode;
        bool m_done;
    };
}
}

#endif
