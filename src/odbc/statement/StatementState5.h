// S5: a cursor is open on a result set and not yet positioned. Building it
// opens the cursor over the query manager's current result and sets the
// diagnostic header's counts.
#ifndef KOLVO_ODBC_STATEMENTSTATE5_H
#define KOLVO_ODBC_STATEMENTSTATE5_H

#include "odbc/statement/StatementStateCursor.h"

namespace Kolvo
{
namespace ODBC
{
    class StatementState5 : public StatementStateCursor
    {
    public:
        // "NoAvailableResultSet" without a current result.
        explicit StatementState5(Statement* in_statement);

        StateResult SQLExtendedFetch(
            SQLUSMALLINT in_fetchOrientation, SQLLEN in_fetchOffset, SQLULEN* out_rowCount, SQLUSMALLINT* out_rowStatus) override;
        StateResult SQLFetch() override;
        StateResult SQLFetchScroll(SQLSMALLINT in_fetchOrientation, SQLLEN in_fetchOffset) override;
        StateResult SQLGetData(
            SQLUSMALLINT in_columnNumber, SQLSMALLINT in_targetType, SQLPOINTER out_value, SQLLEN in_bufferLength, SQLLEN* out_indicator) override;
        void SQLGetStmtAttrW(SQLINTEGER in_attribute, SQLPOINTER out_value, SQLINTEGER in_bufferLength, SQLINTEGER* out_stringLength) override;
        StateResult SQLSetPos(SQLSETPOSIROW in_rowNumber, SQLUSMALLINT in_operation, SQLUSMALLINT in_lockType) override;
    };
}
}

#endif
