// S8: an execution needs data; SQLParamData names the first parameter.
#ifndef KOLVO_ODBC_STATEMENTSTATE8_H
#define KOLVO_ODBC_STATEMENTSTATE8_H

#include "odbc/statement/StatementStateNeedData.h"

namespace Kolvo
{
namespace ODBC
{
    // Entered with SQL_NEED_DATA from a prepared or a direct execution; in_source says which and
    // goes on to StatementState9.
    class StatementState8 : public StatementStateNeedData
    {
    public:
        StatementState8(Statement* in_statement, NeedDataSource in_source) : StatementStateNeedData(in_statement, in_source) {}

        StateResult SQLParamData(SQLPOINTER* out_value) override;
        // Refused here, since SQLParamData has to choose the parameter first.
        StateResult SQLPutData(SQLPOINTER in_data, SQLLEN in_length) override;
    };
}
}

#endif
