// S4: executed, without a result set.
#ifndef KOLVO_ODBC_STATEMENTSTATE4_H
#define KOLVO_ODBC_STATEMENTSTATE4_H

#include "odbc/statement/StatementStateExecuted.h"

namespace Kolvo
{
namespace ODBC
{
    // Entered too from an open cursor, when EndTransaction closes the cursor and its flag is true.
    class StatementState4 : public StatementStateExecuted
    {
    public:
        explicit StatementState4(Statement* in_statement) : StatementStateExecuted(in_statement) {}

        StateResult SQLExecDirectW(SQLWCHAR* in_text, SQLINTEGER in_length) override;
        // Only after SQLPrepare: executes again.
        StateResult SQLExecute() override;
        // The three fetch calls are refused as cursor state errors, whereas
        // StatementStateAllocated refuses SQLFetch as a sequence error: here something was
        // executed, but it opened no cursor.
        StateResult SQLExtendedFetch(
            SQLUSMALLINT in_fetchOrientation, SQLLEN in_fetchOffset, SQLULEN* out_rowCount, SQLUSMALLINT* out_rowStatus) override;
        StateResult SQLFetch() override;
        StateResult SQLFetchScroll(SQLSMALLINT in_fetchOrientation, SQLLEN in_fetchOffset) override;
        StateResult SQLPrepareW(SQLWCHAR* in_text, SQLINTEGER in_length) override;
    };
}
}

#endif
