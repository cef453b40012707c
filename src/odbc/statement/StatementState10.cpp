/*
 * Takes in data-at-execution values and ends the exchange once none is still needed. SQLPutData
 * keeps the state, so a value can arrive in several calls; SQLParamData then either hands out the
 * next pointer and moves to StatementState9, or finishes the operation that asked for the data.
 * m_source tells which operation that was and so which state follows. An exception in either call
 * goes to FailSequence.
 */
#include "odbc/statement/StatementState10.h"

#include "dsi/interfaces/IResult.h"
#include "odbc/descriptor/AppDescriptor.h"
#include "odbc/descriptor/DescriptorLocks.h"
#include "odbc/descriptor/ImplParamDescriptor.h"
#include "odbc/querymanager/QueryManager.h"
#include "odbc/statement/Statement.h"
#include "odbc/statement/StatementState4.h"
#include "odbc/statement/StatementState5.h"
#include "odbc/statement/StatementState6.h"
#include "odbc/statement/StatementState7.h"
#include "odbc/statement/StatementState9.h"
#include "support/Trace.h"

KOLVO_TRACE_FILE("odbc/statement/StatementState10");

namespace Kolvo
{
namespace ODBC
{
    using namespace Support;

    namespace
    {
        const char* const CLASS_NAME = "StatementState10";
    }

    StateResult StatementState10::SQLParamData(SQLPOINTER* out_value)
    {
        KOLVO_STATE_ENTRY(CLASS_NAME, "SQLParamData");
        try
        {
            // Held over both the search for the next value and the execution; unwinding destroys
            // it before FailSequence runs.
            DescriptorLocks locks(m_statement->GetAPD(), m_statement->GetIPD());
            bool found = true;
            SQLPOINTER data = GetNextNeedDataPtr(found);
            if (found)
            {
                if (out_value != nullptr)
                {
                    *out_value = data;
                }
                // The source travels with the new state, so the last SQLParamData still knows what
                // to finish.
                return Next(new StatementState9(m_statement, m_source), SQL_NEED_DATA);
            }
            // The first three sources return to a cursor state with nothing executed here; the
            // next three leave the switch to run the statement.
            switch (m_source)
            {
                case NEED_DATA_SOURCE_EXTENDED_FETCH:
                    return Next(new StatementState7(m_statement), SQL_SUCCESS);
                case NEED_DATA_SOURCE_CURSOR_OPENED:
                    return Next(new StatementState5(m_statement), SQL_SUCCESS);
                case NEED_DATA_SOURCE_FETCH:
                    return Next(new StatementState6(m_statement), SQL_SUCCESS);
                case NEED_DATA_SOURCE_EXEC_DIRECT:
                case NEED_DATA_SOURCE_PREPARED_CURSOR:
                case NEED_DATA_SOURCE_PREPARED_NO_CURSOR:
                    break;
                default:
                    return Keep(SQL_ERROR);
            }
            // Only what the completion posts is reported.
            m_statement->GetDiagManager().Clear();
            const SQLRETURN result = CompleteExecution();
            m_statement->RefreshIRD();
            // A prepared source already tells whether a cursor opens; for direct execution
            // HasResultSet can answer only after CompleteExecution.
            if (m_source == NEED_DATA_SOURCE_PREPARED_CURSOR ||
                (m_source == NEED_DATA_SOURCE_EXEC_DIRECT && HasResultSet()))
            {
                return Next(new StatementState5(m_statement), result);
            }
            return Next(new StatementState4(m_statement), result);
        }
        catch (...)
        {
            return FailSequence(CLASS_NAME, "SQLParamData");
        }
    }

    StateResult StatementState10::SQLPutData(SQLPOINTER in_data, SQLLEN in_length)
    {
        KOLVO_STATE_ENTRY(CLASS_NAME, "SQLPutData");
        try
        {
            PutData(in_data, in_length);
            return Keep(SQL_SUCCESS);
        }
        catch (...)
        {
            return FailSequence(CLASS_NAME, "SQLPutData");
        }
    }
}
}
