/*
 * The base does the preparing; the result it leaves then decides the next state, so
 * MakePreparedState is called only once the prepare has not failed.
 */
#include "odbc/statement/StatementState1.h"

#include "support/Trace.h"

KOLVO_TRACE_FILE("odbc/statement/StatementState1");

namespace Kolvo
{
namespace ODBC
{
    StateResult StatementState1::SQLPrepareW(SQLWCHAR* in_text, SQLINTEGER in_length)
    {
        KOLVO_STATE_ENTRY("StatementState1", "SQLPrepareW");
        if (StatementState::SQLPrepareW(in_text, in_length).m_returnCode == SQL_ERROR)
        {
            return Keep(SQL_ERROR);
        }
        return Next(MakePreparedState(), SQL_SUCCESS);
    }
}
}
