// S7: the cursor stands on a rowset fetched by SQLExtendedFetch.
#ifndef KOLVO_ODBC_STATEMENTSTATE7_H
#define KOLVO_ODBC_STATEMENTSTATE7_H

#include "odbc/statement/StatementStateCursor.h"

namespace Kolvo
{
namespace ODBC
{
    // Counterpart of StatementState6 whose rowset size comes from the SQL_ROWSET_SIZE attribute
    // instead of the ARD header.
    class StatementState7 : public StatementStateCursor
    {
    public:
        explicit StatementState7(Statement* in_statement) : StatementStateCursor(in_statement) {}
        // Used by StatementState5: it takes over the closing mark of the state before it instead
        // of starting a new one.
        StatementState7(Statement* in_statement, const StatementStateCursor& in_sameCursor) :
            StatementStateCursor(in_statement, in_sameCursor)
        {
        }

        StateResult SQLExtendedFetch(
            SQLUSMALLINT in_fetchOrientation, SQLLEN in_fetchOffset, SQLULEN* out_rowCount, SQLUSMALLINT* out_rowStatus) override;
        // Refused until the cursor is closed, as is SQLFetchScroll.
        StateResult SQLFetch() override;
        StateResult SQLFetchScroll(SQLSMALLINT in_fetchOrientation, SQLLEN in_fetchOffset) override;
    };
}
}

#endif
