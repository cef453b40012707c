/*
 * Supplies the dispatcher templates with their non-template parts: the lock held while a finished
 * task's outputs are copied to the collecting call, the hand-over to the task pool, and the
 * refusal of a call of another kind.
 */
#include "odbc/cinterface/DoTask.h"

#include "odbc/connection/Connection.h"
#include "odbc/exceptions/FunctionSequenceError.h"
#include "odbc/statement/Statement.h"
#include "platform/threading/ThreadPool.h"
#include "support/ComponentIds.h"
#include "support/ErrorException.h"
#include "support/SingletonWrapperT.h"
#include "support/Trace.h"

KOLVO_TRACE_FILE("odbc/cinterface/DoTask");

namespace Kolvo
{
namespace ODBC
{
    using namespace Support;

    CollectedCallFrame::CollectedCallFrame(Connection& io_connection) : m_records(&io_connection.GetRecordsLock())
    {
        m_records->Enter();
    }

    CollectedCallFrame::CollectedCallFrame(Statement& io_statement) : m_statement(io_statement.GetCriticalSection())
    {
        m_statement->Enter();
    }

    CollectedCallFrame::~CollectedCallFrame()
    {
        // Each constructor sets exactly one of the two pointers, so a null m_records means the
        // statement's lock was entered.
        if (m_records != nullptr)
        {
            m_records->Leave();
        }
        else
        {
            m_statement->Leave();
        }
    }

    void PostToTaskPool(ODBCTaskBase* in_task)
    {
        ThreadPool* pool = SingletonWrapperT<ThreadPool>::s_instance;
        // Throwing matters here: Post then takes the pending task back, whereas a quiet return
        // would leave the handle answering SQL_STILL_EXECUTING for good.
        if (pool == nullptr)
        {
            KOLVO_THROW(ErrorException(DIAG_GENERAL_ERROR, ODBC_ERROR, kolvo_wstring(L"GenErr")));
        }
        pool->PostTask(in_task);
    }

    void ThrowOtherTaskPending()
    {
        KOLVO_THROW(FunctionSequenceError());
    }
}
}
