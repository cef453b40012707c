// The task of one asynchronous ODBC call, over the handle it runs on
// (a Connection or a Statement) and its own task class. Run, on a worker of
// the task pool, performs the same handle operation as the synchronous path
// with the task's own copy of the arguments, then stores the return code and
// the done flag. Every failure becomes the only record on the handle and
// SQL_ERROR. Only the handle deletes a task: the dispatcher when it
// collects it, or the handle's destructor.
#ifndef KOLVO_ODBC_ODBCTASK_H
#define KOLVO_ODBC_ODBCTASK_H

#include "odbc/cinterface/EventHandlerHelper.h"
#include "odbc/driver/Driver.h"
#include "odbc/statement/Statement.h"
#include "odbc/tasks/ODBCTaskBase.h"

#include <cstdint>
#include <type_traits>

namespace Kolvo
{
namespace ODBC
{
    class Connection;

    // The begin event of a task on its handle: 3 with the data-store
    // connection, 4 with the data-store statement.
    void BeginTaskFunction(EventHandlerHelper& io_events, Connection& in_connection);
    void BeginTaskFunction(EventHandlerHelper& io_events, Statement& in_statement);

    // Whether a task's call replaces the statement's text (SQLExecDirect,
    // SQLPrepare, a catalog function): the task says so with REPLACES_TEXT.
    template <typename Task, typename = void>
    struct TaskReplacesText : std::false_type
    {
    };
    template <typename Task>
    struct TaskReplacesText<Task, std::void_t<decltype(Task::REPLACES_TEXT)>> : std::bool_constant<Task::REPLACES_TEXT>
    {
    };

    // The task's call on the worker: a statement's goes on as the call that
    // began when it was posted, under its number and from its start, so that
    // a cancel aimed at it before it began still ends it and its query
    // timeout counts from its entry; a failure before its frame ends it as
    // one outside the frame. A connection's calls are not cancelled by
    // number.
    template <typename TaskT, typename Body>
    SQLRETURN RunPostedCall(Connection&, const PostedCall&, Body in_body)
    {
        return in_body();
    }
    template <typename TaskT, typename Body>
    SQLRETURN RunPostedCall(Statement& io_statement, const PostedCall& in_call, Body in_body)
    {
        const Statement::CallStart call(io_statement, in_call.m_number, in_call.m_start);
        return io_statement.RunBegunCall(call, TaskReplacesText<TaskT>::value, TaskT::CLASS_NAME, "RunTask", in_body);
    }

    // TaskT provides KIND, FUNCTION_ID, CLASS_NAME and RunTask(), the call
    // made on the worker.
    template <typename HandleT, typename TaskT>
    class ODBCTask : public ODBCTaskBase
    {
    public:
        typedef HandleT HandleType;

        void Run() override
        {
            SQLRETURN result = SQL_ERROR;
            try
            {
                Driver::GetDriver();
                EventHandlerHelper events(TaskT::FUNCTION_ID);
                try
                {
                    BeginTaskFunction(events, *m_handle);
                    result = RunPostedCall<TaskT>(*m_handle, GetCall(), [this] { return static_cast<TaskT*>(this)->RunTask(); });
                }
                catch (...)
                {
                    const RecordsOutsideFrame records(*m_handle);
                    ReportCurrentException(m_handle->GetDiagManager(), TaskT::CLASS_NAME);
                    result = SQL_ERROR;
                }
                // From here on the task is the dispatcher's to delete.
                Finish(result);
                return;
            }
            catch (...)
            {
            }
            Finish(SQL_ERROR);
        }

    protected:
        explicit ODBCTask(HandleT& in_handle) : ODBCTaskBase(TaskT::KIND), m_handle(&in_handle) {}

        HandleT& GetHandle() { return *m_handle; }

    private:
        HandleT* m_handle;
    };

    template <typename TaskT>
    class ConnectionTask : public ODBCTask<Connection, TaskT>
    {
    protected:
        using ODBCTask<Connection, TaskT>::ODBCTask;
    };

    template <typename TaskT>
    class StatementTask : public ODBCTask<Statement, TaskT>
    {
    protected:
        using ODBCTask<Statement, TaskT>::ODBCTask;
    };
}
}

#endif
