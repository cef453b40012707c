// S9: SQLParamData named a parameter; its first piece must come.
#ifndef KOLVO_ODBC_STATEMENTSTATE9_H
#define KOLVO_ODBC_STATEMENTSTATE9_H

#include "odbc/statement/StatementStateNeedData.h"

namespace Kolvo
{
namespace ODBC
{
    // Stands between StatementState8, which builds it, and StatementState10, and passes the source
    // through unchanged.
    class StatementState9 : public StatementStateNeedData
    {
    public:
        StatementState9(Statement* in_statement, NeedDataSource in_source) : StatementStateNeedData(in_statement, in_source) {}

        // Refused, and out_value is not written.
        StateResult SQLParamData(SQLPOINTER* out_value) override;
        // Leads on to StatementState10 when the piece is stored.
        StateResult SQLPutData(SQLPOINTER in_data, SQLLEN in_length) override;
    };
}
}

#endif
