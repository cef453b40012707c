// A task kind without text arguments: the call's arguments are copied as
// they are, and the worker makes the same call with them. Call names the
// kind (KIND, FUNCTION_ID, CLASS_NAME), its handle, its TaskParameters and
// Perform, the handle operation.
#ifndef KOLVO_ODBC_PLAINTASK_H
#define KOLVO_ODBC_PLAINTASK_H

#include "odbc/tasks/ODBCTask.h"

namespace Kolvo
{
namespace ODBC
{
    template <typename Call>
    class PlainTask : public ODBCTask<typename Call::HandleType, PlainTask<Call>>
    {
    public:
        typedef typename Call::HandleType HandleType;
        typedef typename Call::TaskParameters TaskParameters;

        static constexpr TaskKind KIND = Call::KIND;
        static constexpr uint64_t FUNCTION_ID = Call::FUNCTION_ID;
        static constexpr const char* CLASS_NAME = Call::CLASS_NAME;
        static constexpr bool NEVER_ASYNC = false;

        PlainTask(HandleType& in_handle, const TaskParameters& in_parameters) :
            ODBCTask<HandleType, PlainTask<Call>>(in_handle), m_parameters(in_parameters)
        {
        }

        static SQLRETURN DoSynchronously(HandleType& in_handle, const TaskParameters& in_parameters)
        {
            return Call::Perform(in_handle, in_parameters);
        }

        SQLRETURN RunTask() { return DoSynchronously(this->GetHandle(), m_parameters); }

    private:
        TaskParameters m_parameters;
    };
}
}

#endif
