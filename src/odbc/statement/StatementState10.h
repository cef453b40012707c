// S10: pieces of a parameter's value are arriving.
#ifndef KOLVO_ODBC_STATEMENTSTATE10_H
#define KOLVO_ODBC_STATEMENTSTATE10_H

#include "odbc/statement/StatementStateNeedData.h"

namespace Kolvo
{
namespace ODBC
{
    // Built by StatementState9 once the first piece is stored, with the same NeedDataSource, so
    // the kind of waiting execution is carried along. Only the two data calls differ from the
    // base.
    class StatementState10 : public StatementStateNeedData
    {
    public:
        StatementState10(Statement* in_statement, NeedDataSource in_source) : StatementStateNeedData(in_statement, in_source) {}

        StateResult SQLParamData(SQLPOINTER* out_value) override;
        StateResult SQLPutData(SQLPOINTER in_data, SQLLEN in_length) override;
    };
}
}

#endif
