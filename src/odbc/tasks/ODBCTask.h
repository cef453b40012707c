// One ODBC call packed to run on the task pool. The dispatcher owns the
// kinds of task; a handle only keeps the one it has not collected yet.
#ifndef KOLVO_ODBC_ODBCTASK_H
#define KOLVO_ODBC_ODBCTASK_H

namespace Kolvo
{
namespace ODBC
{
    class ODBCTask
    {
    public:
        ODBCTask() = default;
        virtual ~ODBCTask() {}

        ODBCTask(const ODBCTask&) = delete;
        ODBCTask& operator=(const ODBCTask&) = delete;
    };
}
}

#endif
