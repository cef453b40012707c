// What every task posted to the task pool shares, whatever its kind and
// handle: its kind, and the return code and done flag that the worker
// stores once and the dispatcher reads, both under the task's own lock.
// The worker never touches the task again after storing them, so the
// dispatcher may delete it as soon as it has read them, or once a wait for
// them has ended.
#ifndef KOLVO_ODBC_ODBCTASKBASE_H
#define KOLVO_ODBC_ODBCTASKBASE_H

#include "odbc/tasks/AsyncConfig.h"
#include "platform/threading/ITask.h"
#include "support/ConditionVariable.h"
#include "support/DiagState.h"
#include "support/kolvo_wstring.h"

#include <sql.h>
#include <sqlext.h>

#include <chrono>
#include <cstdint>

namespace Kolvo
{
namespace Support
{
    class ErrorException;
    class FutexLock;
}

namespace ODBC
{
    class Connection;
    class DiagManager;
    class Statement;

    // Held while a call's records are touched outside its frame (cleared as
    // the call is posted, a failure of its task posted on the worker): a
    // connection's records lock, so that this lands between the frames of
    // the connection's other calls; nothing for a statement, whose records
    // its posted call owns.
    class RecordsOutsideFrame
    {
    public:
        explicit RecordsOutsideFrame(Connection& io_connection);
        explicit RecordsOutsideFrame(Statement&) : m_lock(nullptr) {}
        ~RecordsOutsideFrame();

        RecordsOutsideFrame(const RecordsOutsideFrame&) = delete;
        RecordsOutsideFrame& operator=(const RecordsOutsideFrame&) = delete;

    private:
        Support::FutexLock* m_lock;
    };

    // A posted statement call: its number (0 for none) and when it began.
    struct PostedCall
    {
        uint64_t m_number = 0;
        std::chrono::steady_clock::time_point m_start;
    };

    class ODBCTaskBase : public Support::ITask
    {
    public:
        explicit ODBCTaskBase(TaskKind in_kind);
        ~ODBCTaskBase() override;

        ODBCTaskBase(const ODBCTaskBase&) = delete;
        ODBCTaskBase& operator=(const ODBCTaskBase&) = delete;

        TaskKind GetKind() const { return m_kind; }
        // The statement's call that the task runs: its number and when it
        // began, drawn when the task is posted (see
        // ODBCTaskContainer::SetPendingTask); none for a connection's.
        const PostedCall& GetCall() const { return m_call; }
        void SetCall(const PostedCall& in_call) { m_call = in_call; }
        bool IsDone();
        // Returns once the run has ended.
        void WaitUntilDone();
        // SQL_STILL_EXECUTING until the run has ended.
        SQLRETURN GetReturnCode();

    protected:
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
        PostedCall m_call;
        Support::ConditionVariable m_lock;
        SQLRETURN m_returnCode;
        bool m_done;
    };
}
}

#endif
