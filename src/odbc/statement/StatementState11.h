// S11: still executing asynchronously (never entered).
#ifndef KOLVO_ODBC_STATEMENTSTATE11_H
#define KOLVO_ODBC_STATEMENTSTATE11_H

#include "odbc/statement/StatementStateAsync.h"

namespace Kolvo
{
namespace ODBC
{
    // Adds no override of its own, so a call gets whatever answer StatementStateAsync or its bases
    // give.
    class StatementState11 : public StatementStateAsync
    {
    public:
        explicit StatementState11(Statement* in_statement) : StatementStateAsync(in_statement) {}
    };
}
}

#endif
