/*
 * Starts the exchange of parameter data for a waiting execution. SQLParamData hands out the
 * pointer for the parameter and moves to StatementState9, while SQLPutData is refused because no
 * parameter has been named yet.
 */
#include "odbc/statement/StatementState8.h"

#include "odbc/statement/StatementState9.h"
#include "support/Trace.h"

KOLVO_TRACE_FILE("odbc/statement/StatementState8");

namespace Kolvo
{
namespace ODBC
{
    namespace
    {
        const char* const CLASS_NAME = "StatementState8";
    }

    StateResult StatementState8::SQLParamData(SQLPOINTER* out_value)
    {
        KOLVO_STATE_ENTRY(CLASS_NAME, "SQLParamData");
        try
        {
            bool found = true;
            SQLPOINTER data = GetNextNeedDataPtr(found);
            // The caller may pass null; the move to StatementState9 happens whether or not a
            // pointer was stored.
            if (out_value != nullptr && found)
            {
                *out_value = data;
            }
            return Next(new StatementState9(m_statement, m_source), SQL_NEED_DATA);
        }
        catch (...)
        {
            return FailSequence(CLASS_NAME, "SQLParamData");
        }
    }

    StateResult StatementState8::SQLPutData(SQLPOINTER, SQLLEN)
    {
        KOLVO_STATE_ENTRY(CLASS_NAME, "SQLPutData");
        RefuseSequence();
    }
}
}
