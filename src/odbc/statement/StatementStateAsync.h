// The asynchronous states (S11 still executing, S12 asynchronous execution
// cancelled). The task runner keeps the statement's state while a task runs,
// so nothing enters them; they answer as their ODBC states would.
#ifndef KOLVO_ODBC_STATEMENTSTATEASYNC_H
#define KOLVO_ODBC_STATEMENTSTATEASYNC_H

#include "odbc/statement/StatementStateRefusing.h"

namespace Kolvo
{
namespace ODBC
{
    class StatementStateAsync : public StatementStateRefusing
    {
    public:
        explicit StatementStateAsync(Statement* in_statement) : StatementStateRefusing(in_statement) {}
    };
}
}

#endif
