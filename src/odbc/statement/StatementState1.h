// S1: allocated.
#ifndef KOLVO_ODBC_STATEMENTSTATE1_H
#define KOLVO_ODBC_STATEMENTSTATE1_H

#include "odbc/statement/StatementStateAllocated.h"

namespace Kolvo
{
namespace ODBC
{
    class StatementState1 : public StatementStateAllocated
    {
    public:
        explicit StatementState1(Statement* in_statement) : StatementStateAllocated(in_statement) {}

        // S3 for a result set, else S2; a failure keeps S1.
        StateResult SQLPrepareW(SQLWCHAR* in_text, SQLINTEGER in_length) override;
    };
}
}

#endif
