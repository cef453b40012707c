/*
 * Takes the first piece of the parameter just named. SQLPutData stores it and moves to
 * StatementState10, where more may follow; SQLParamData is refused until then.
 */
#include "odbc/statement/StatementState9.h"

#include "odbc/statement/StatementState10.h"
#include "support/Trace.h"

KOLVO_TRACE_FILE("odbc/statement/StatementState9");

namespace Kolvo
{
namespace ODBC
{
    namespace
    {
        const char* const CLASS_NAME = "StatementState9";
    }

    StateResult StatementState9::SQLParamData(SQLPOINTER*)
    {
        KOLVO_STATE_ENTRY(CLASS_NAME, "SQLParamData");
        RefuseSequence();
    }

    StateResult StatementState9::SQLPutData(SQLPOINTER in_data, SQLLEN in_length)
    {
        KOLVO_STATE_ENTRY(CLASS_NAME, "SQLPutData");
        try
        {
            PutData(in_data, in_length);
            return Next(new StatementState10(m_statement, m_source), SQL_SUCCESS);
        }
        catch (...)
        {
            // Called inside the handler, while the exception is still the current one.
            return FailSequence(CLASS_NAME, "SQLPutData");
        }
    }
}
}
