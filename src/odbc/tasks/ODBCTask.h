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

namespace Kolvo
{
namespace ODBC
{
    class Connection;

    // The begin event of a task on its handle: 3 with the data-store
    // connection, 4 with the data-store statement.
    void BeginTaskFunction(EventHandlerHelper& io_events, Connection& in_connection);
    void BeginTaskFunction(EventHandlerHelper& io_events, Statement& in_statement);

    // The task's call on the worker: a statement's runs as the call that was
    // posted, under its number, so that a cancel aimed at it before it began
    // still ends it; a connection's calls are not cancelled by number.
    template <typename Body>
    SQLRETURN RunPostedCall(Connection&, uint64_t, Body in_body)
    {
        return in_body();
    }
    template <typename Body>
    SQLRETURN RunPostedCall(Statement& io_statement, uint64_t in_number, Body in_body)
    {
        const Statement::CallStart call(io_statement, in_number);
        return in_body();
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
                    result = RunPostedCall(*m_handle, GetCallNumber(), [this] { return static_cast<TaskT*>(this)->RunTask(); });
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
