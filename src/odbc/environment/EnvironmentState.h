// What the environment's ODBC functions do depends on its state: E1 (no
// connection) or E2 (at least one). A state object is small and made anew
// at each transition; the environment owns the current one.
#ifndef KOLVO_ODBC_ENVIRONMENTSTATE_H
#define KOLVO_ODBC_ENVIRONMENTSTATE_H

#include <sql.h>

#include <utility>

namespace Kolvo
{
namespace ODBC
{
    class Connection;
    class Environment;
    class EnvironmentState;

    // The next state (null for no change; otherwise owned by the caller)
    // and the return code.
    typedef std::pair<EnvironmentState*, SQLRETURN> EnvironmentStateResult;

    class EnvironmentState
    {
    public:
        explicit EnvironmentState(Environment* in_environment) : m_environment(in_environment) {}
        virtual ~EnvironmentState() {}

        EnvironmentState(const EnvironmentState&) = delete;
        EnvironmentState& operator=(const EnvironmentState&) = delete;

        virtual EnvironmentStateResult SQLAllocHandle(SQLSMALLINT in_handleType, SQLHANDLE in_inputHandle, SQLHANDLE* out_handle) = 0;
        virtual EnvironmentStateResult SQLEndTran(SQLSMALLINT in_completionType) = 0;
        virtual EnvironmentState* SQLFreeHandle(SQLSMALLINT in_handleType, SQLHANDLE in_handle) = 0;
        virtual void SQLSetEnvAttr(SQLINTEGER in_attribute, SQLPOINTER in_value, SQLINTEGER in_stringLength) = 0;

        // The same in every state.
        void SQLGetEnvAttr(SQLINTEGER in_attribute, SQLPOINTER out_value, SQLINTEGER in_bufferLength, SQLINTEGER* out_stringLength);

    protected:
        // A connection for SQL_HANDLE_DBC, registered with the driver and
        // listening to its data-store connection, not yet in the list;
        // "AllocNonConnInEnv" for any other handle type.
        Connection* AllocateConnection(SQLSMALLINT in_handleType, SQLHANDLE& out_handle);

        // Undoes AllocateConnection.
        static void DiscardConnection(Connection* in_connection, SQLHANDLE in_handle);

        Environment* m_environment;
    };
}
}

#endif
