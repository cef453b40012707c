// A connection task kind that takes a connection string and hands one back
// (SQLBrowseConnect, SQLDriverConnect). The ANSI form converts the input for
// the wide operation and the output back into the application's buffer,
// posting 01004 when it is cut there. The wide form, as a task, keeps its
// own copy of the input and writes the output into buffers of its own, which
// the collecting call copies into its buffers. Call names the kind, its
// further arguments and Perform, the wide operation.
#ifndef KOLVO_ODBC_CONNECTIONSTRINGTASK_H
#define KOLVO_ODBC_CONNECTIONSTRINGTASK_H

#include "odbc/tasks/ODBCTask.h"
#include "support/AutoArrayPtr.h"

#include <type_traits>

namespace Kolvo
{
namespace ODBC
{
    template <typename Call, bool WIDE>
    class ConnectionStringTask : public ConnectionTask<ConnectionStringTask<Call, WIDE>>
    {
    public:
        typedef typename std::conditional<WIDE, SQLWCHAR, SQLCHAR>::type CharType;
        typedef typename Call::template Parameters<CharType> TaskParameters;

        static constexpr TaskKind KIND = Call::KIND;
        static constexpr uint64_t FUNCTION_ID = Call::FUNCTION_ID;
        static constexpr const char* CLASS_NAME = Call::CLASS_NAME;
        static constexpr bool NEVER_ASYNC = false;

        ConnectionStringTask(Connection& in_connection, const TaskParameters& in_parameters);

        static SQLRETURN DoSynchronously(Connection& in_connection, const TaskParameters& in_parameters);

        SQLRETURN RunTask() { return DoSynchronously(this->GetHandle(), m_parameters); }

        // The finished task's return code, and for the wide form its output
        // copied into the collecting call's buffers.
        SQLRETURN GetResults(TaskParameters& io_parameters);

    private:
        TaskParameters m_parameters;
        Support::AutoArrayPtr<unsigned char> m_input;
        Support::AutoArrayPtr<unsigned char> m_output;
        SQLSMALLINT m_outputLength;
        SQLSMALLINT m_bufferLength;
    };
}
}

#endif
