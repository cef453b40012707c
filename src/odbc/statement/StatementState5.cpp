/*
 * Opens a cursor over the current result and waits for the first fetch. SQLFetch and
 * SQLFetchScroll lead to StatementState6, SQLExtendedFetch to StatementState7, and the new state
 * is built from this one so that both speak of the same cursor. Calls that need a fetched row are
 * refused.
 */
#include "odbc/statement/StatementState5.h"

#include "dsi/interfaces/IResult.h"
#include "odbc/exceptions/ODBCInternalException.h"
#include "odbc/querymanager/QueryManager.h"
#include "odbc/statement/Statement.h"
#include "odbc/statement/StatementState6.h"
#include "odbc/statement/StatementState7.h"
#include "support/CriticalSectionGuard.h"
#include "support/Trace.h"

#include <sqlext.h>

KOLVO_TRACE_FILE("odbc/statement/StatementState5");

namespace Kolvo
{
namespace ODBC
{
    using namespace Support;

    namespace
    {
        const char* const CLASS_NAME = "StatementState5";
    }

    StatementState5::StatementState5(Statement* in_statement) : StatementStateCursor(in_statement)
    {
        QueryManager* manager = m_statement->GetQueryManager();
        DSI::IResult* result = (manager == nullptr) ? nullptr : manager->GetCurrentResult();
        // Covers a missing manager as well as a manager without a result, so both pointers can be
        // used below.
        if (result == nullptr)
        {
            KOLVO_THROW(ODBCInternalException(kolvo_wstring(L"NoAvailableResultSet")));
        }
        manager->InitializeCursor();
        // -1 stands for an unknown count: a result that knows it has 42 rows gives 42, one without
        // a row count gives -1.
        const int64_t cursorRowCount = result->HasRowCount() ? result->GetRowCount() : -1;
        DiagManager& diagnostics = m_statement->GetDiagManager();
        // Both counts are written under the diagnostics lock, so a reader that holds it sees them
        // change together.
        CriticalSectionGuard guard(diagnostics.GetLock());
        diagnostics.GetHeader().m_cursorRowCount = cursorRowCount;
        diagnostics.GetHeader().m_rowCount = -1;
    }

    StateResult StatementState5::SQLExtendedFetch(
        SQLUSMALLINT in_fetchOrientation, SQLLEN in_fetchOffset, SQLULEN* out_rowCount, SQLUSMALLINT* out_rowStatus)
    {
        KOLVO_STATE_ENTRY(CLASS_NAME, "SQLExtendedFetch");
        const SQLRETURN result = DoExtendedFetch(in_fetchOrientation, in_fetchOffset, out_rowCount, out_rowStatus);
        // A fetch that throws never gets here, so the statement stays unpositioned; any returned
        // code moves it on.
        return Next(new StatementState7(m_statement, *this), result);
    }

    StateResult StatementState5::SQLFetch()
    {
        KOLVO_STATE_ENTRY(CLASS_NAME, "SQLFetch");
        const SQLRETURN result = DoFetchScroll(SQL_FETCH_NEXT, 0);
        // Passing *this shares the cursor's closing mark. The constructor without it would start a
        // fresh mark and lose a cancel noted so far.
        return Next(new StatementState6(m_statement, *this), result);
    }

    StateResult StatementState5::SQLFetchScroll(SQLSMALLINT in_fetchOrientation, SQLLEN in_fetchOffset)
    {
        KOLVO_STATE_ENTRY(CLASS_NAME, "SQLFetchScroll");
        const SQLRETURN result = DoFetchScroll(in_fetchOrientation, in_fetchOffset);
        return Next(new StatementState6(m_statement, *this), result);
    }

    StateResult StatementState5::SQLGetData(SQLUSMALLINT, SQLSMALLINT, SQLPOINTER, SQLLEN, SQLLEN*)
    {
        KOLVO_STATE_ENTRY(CLASS_NAME, "SQLGetData");
        RefuseCursorState();
    }

    void StatementState5::SQLGetStmtAttrW(SQLINTEGER in_attribute, SQLPOINTER out_value, SQLINTEGER in_bufferLength, SQLINTEGER* out_stringLength)
    {
        KOLVO_STATE_ENTRY(CLASS_NAME, "SQLGetStmtAttrW");
        // Must come first. The call below then goes straight to StatementState, past the version
        // in StatementStateCursor that would ask for the cursor's row.
        RefuseRowNumber(in_attribute);
        StatementState::SQLGetStmtAttrW(in_attribute, out_value, in_bufferLength, out_stringLength);
    }

    StateResult StatementState5::SQLSetPos(SQLSETPOSIROW, SQLUSMALLINT, SQLUSMALLINT)
    {
        KOLVO_STATE_ENTRY(CLASS_NAME, "SQLSetPos");
        RefuseCursorState();
    }
}
}
