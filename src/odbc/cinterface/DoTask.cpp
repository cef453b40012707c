#include "odbc/cinterface/DoTask.h"

#include "odbc/exceptions/FunctionSequenceError.h"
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

    void PostToTaskPool(ODBCTaskBase* in_task)
    {
        ThreadPool* pool = SingletonWrapperT<ThreadPool>::s_instance;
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
