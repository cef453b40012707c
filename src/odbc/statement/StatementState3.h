// S3: prepared, with a result set.
#ifndef KOLVO_ODBC_STATEMENTSTATE3_H
#define KOLVO_ODBC_STATEMENTSTATE3_H

#include "odbc/statement/StatementStatePrepared.h"

namespace Kolvo
{
namespace ODBC
{
    // Also the state a prepared statement falls back to when its cursor closes, so it can be built
    // many times for one prepared text.
    class StatementState3 : public StatementStatePrepared
    {
    public:
        explicit StatementState3(Statement* in_statement) : StatementStatePrepared(in_statement) {}

        // Passes the column number and all buffers on, where StatementState2 drops them.
        void SQLColAttributeW(
            SQLUSMALLINT in_columnNumber,
            SQLUSMALLINT in_fieldIdentifier,
            SQLPOINTER out_characterAttribute,
            SQLSMALLINT in_bufferLength,
            SQLSMALLINT* out_stringLength,
            SQLLEN* out_numericAttribute) override;
        StateResult SQLExecute() override;
    };
}
}

#endif
