// S12: asynchronous execution cancelled (never entered).
#ifndef KOLVO_ODBC_STATEMENTSTATE12_H
#define KOLVO_ODBC_STATEMENTSTATE12_H

#include "odbc/statement/StatementStateAsync.h"

namespace Kolvo
{
namespace ODBC
{
    // Differs from StatementState11 in its type alone; calls are likewise answered by
    // StatementStateAsync and its bases.
    class StatementState12 : public StatementStateAsync
    {
    public:
        explicit StatementState12(Statement* in_statement) : StatementStateAsync(in_statement) {}
    };
}
}

#endif
