// S6: the cursor stands on a rowset fetched by SQLFetch or SQLFetchScroll.
#ifndef KOLVO_ODBC_STATEMENTSTATE6_H
#define KOLVO_ODBC_STATEMENTSTATE6_H

#include "odbc/statement/StatementStateCursor.h"

namespace Kolvo
{
namespace ODBC
{
    // Follows StatementState5 after its first fetch and stays for the later ones.
    class StatementState6 : public StatementStateCursor
    {
    public:
        // Starts with a closing mark of its own, still unset.
        explicit StatementState6(Statement* in_statement) : StatementStateCursor(in_statement) {}
        // Shares the closing mark of in_sameCursor, so a cancel noted there still counts here.
        StatementState6(Statement* in_statement, const StatementStateCursor& in_sameCursor) :
            StatementStateCursor(in_statement, in_sameCursor)
        {
        }

        StateResult SQLFetch() override;
        StateResult SQLFetchScroll(SQLSMALLINT in_fetchOrientation, SQLLEN in_fetchOffset) override;
    };
}
}

#endif
