// SQLConnect and SQLConnectW: the data source name, the user name and the
// authentication, each with its 16-bit length.
#ifndef KOLVO_ODBC_SQLCONNECTTASK_H
#define KOLVO_ODBC_SQLCONNECTTASK_H

#include "odbc/tasks/ODBCTask.h"
#include "support/AutoArrayPtr.h"

#include <type_traits>

namespace Kolvo
{
namespace ODBC
{
    // Carries a connect call as a task: it stores the parameters, and RunTask hands them to the
    // static DoSynchronously, which needs no task object and so also serves a direct call. The
    // call has no output besides its return code, so no GetResults is declared here.
    template <bool WIDE>
    class SQLConnectTask : public ConnectionTask<SQLConnectTask<WIDE>>
    {
    public:
        // Ties the text pointers to the form, so an ANSI parameter set does not compile where a
        // wide one is expected.
        typedef typename std::conditional<WIDE, SQLWCHAR, SQLCHAR>::type CharType;
        struct TaskParameters
        {
            CharType* ServerName;
            SQLSMALLINT NameLength1;
            CharType* UserName;
            SQLSMALLINT NameLength2;
            CharType* Authentication;
            SQLSMALLINT NameLength3;
        };

        static constexpr TaskKind KIND = TASK_CONNECT;
        static constexpr uint64_t FUNCTION_ID = SQL_API_SQLCONNECT;
        static constexpr const char* CLASS_NAME = "SQLConnectTask";
        static constexpr bool NEVER_ASYNC = false;

        // The wide form copies the three texts.
        SQLConnectTask(Connection& in_connection, const TaskParameters& in_parameters);

        static SQLRETURN DoSynchronously(Connection& in_connection, const TaskParameters& in_parameters);

        SQLRETURN RunTask() { return DoSynchronously(this->GetHandle(), m_parameters); }

    private:
        TaskParameters m_parameters;
        // Backs the pointers of m_parameters in the wide form, in the order server, user,
        // authentication. It must live as long as they are used; a slot stays unfilled for a null
        // text and in the ANSI form.
        Support::AutoArrayPtr<unsigned char> m_texts[3];
    };

    extern template class SQLConnectTask<false>;
    extern template class SQLConnectTask<true>;
}
}

#endif
