/*
 * Serves a statement's fetch, SQLGetData and row position requests through one cursor, which
 * FetchRowset builds on demand over whatever result the subclass returns from GetCurrentResult.
 * Reading data or the row number needs that cursor to exist already, while the position test and
 * the end of a cancelled fetch accept its absence. Once CloseCursor has dropped it, the next fetch
 * builds another over the result current by then.
 */
#include "odbc/querymanager/QueryManager.h"

#include "dsi/DSIDriverSingleton.h"
#include "dsi/interfaces/IDriver.h"
#include "dsi/properties/DSIDriverPropertyKeys.h"
#include "odbc/attributes/StatementAttributes.h"
#include "odbc/cursor/ForwardOnlyCursor.h"
#include "odbc/descriptor/AppDescriptor.h"
#include "odbc/exceptions/ODBCInternalException.h"
#include "odbc/statement/Statement.h"
#include "odbc/utilities/AttributeUtilities.h"
#include "support/Trace.h"

#include <sqlext.h>

KOLVO_TRACE_FILE("odbc/querymanager/QueryManager");

namespace Kolvo
{
namespace ODBC
{
    using namespace Support;

    QueryManager::QueryManager(Statement* in_statement) :
        m_statement(in_statement),
        m_lastRowsetSize(in_statement->GetAttributes()->GetStoredRowsetSize())
    {
    }

    QueryManager::~QueryManager()
    {
    }

    bool QueryManager::MoveToNextResult()
    {
        return false;
    }

    unsigned short QueryManager::GetNumParams()
    {
        return 0;
    }

    void QueryManager::CancelOperation(bool in_isRunning)
    {
        DoCancelOperation(in_isRunning);
    }

    SQLRETURN QueryManager::FetchRowset(
        SQLSMALLINT in_orientation, SQLLEN in_offset, uint64_t in_rowsetSize, SQLUSMALLINT* out_rowStatus, SQLULEN* out_rowsFetched)
    {
        AppDescriptor* ard = m_statement->GetARD();
        // Comes before the rowset size is stored, so a refused cursor leaves the remembered size
        // as it was.
        if (m_cursor.IsNull())
        {
            InitializeCursor();
        }
        // With 1 remembered and 10 requested, 10 is stored once and later fetches of 10 skip the
        // call. The size is remembered only after the call returns, so one that throws is tried
        // again at the next fetch.
        if (in_rowsetSize != m_lastRowsetSize)
        {
            m_statement->GetAttributes()->StoreRowsetSize(in_rowsetSize);
            m_lastRowsetSize = in_rowsetSize;
        }
        return m_cursor->FetchRowset(in_orientation, in_offset, in_rowsetSize, ard, out_rowStatus, out_rowsFetched);
    }

    void QueryManager::InitializeCursor()
    {
        DSI::IResult* result = GetCurrentResult();
        if (result == nullptr)
        {
            KOLVO_THROW(ODBCInternalException(kolvo_wstring(L"NoMoreDataToFetch")));
        }
        StatementAttributes* attributes = m_statement->GetAttributes();
        // Both checks throw before m_cursor is set, so a later fetch starts again from here.
        if (attributes->GetNumber(SQL_ATTR_CURSOR_TYPE) != SQL_CURSOR_FORWARD_ONLY)
        {
            KOLVO_THROW(ODBCInternalException(kolvo_wstring(L"InvalidCursorType")));
        }
        const bool useBookmarks = attributes->GetNumber(SQL_ATTR_USE_BOOKMARKS) == SQL_UB_VARIABLE;
        DSI::IDriver* driver = DSI::DSIDriverSingleton::GetDSIDriver();
        // Only the property value 1 lifts the restriction: 0 gives true here, while a missing
        // driver gives false.
        const bool restrictedGetData =
            (driver != nullptr) && AttributeUtilities::ToUInt64(driver->GetProperty(DSI::DSI_DRIVER_GETDATA_ANY_ORDER)) != 1;
        m_cursor.Attach(new ForwardOnlyCursor(*m_statement, result, &m_statement->GetDiagManager(), useBookmarks, restrictedGetData));
    }

    Cursor& QueryManager::RequireCursor()
    {
        if (m_cursor.IsNull())
        {
            KOLVO_THROW(ErrorException(DIAG_INVALID_CURSOR_STATE, ODBC_ERROR, kolvo_wstring(L"InvalidCursorPos"), -1, -1));
        }
        return *m_cursor;
    }

    uint64_t QueryManager::GetCursorRow()
    {
        return RequireCursor().GetCurrentRow();
    }

    void QueryManager::GetData(unsigned short in_column, SqlCData* in_target, SQLLEN* out_lengthOrIndicator)
    {
        RequireCursor().GetData(in_column, in_target, out_lengthOrIndicator);
    }

    bool QueryManager::IsCursorOnValidRow() const
    {
        // The null test must come first, as this is also asked before a first fetch.
        return !m_cursor.IsNull() && m_cursor->GetPosition() == Cursor::ON_ROWSET;
    }

    void QueryManager::EndCancelledFetch() noexcept
    {
        if (!m_cursor.IsNull())
        {
            m_cursor->EndCancelledFetch();
        }
    }

    void QueryManager::CloseCursor()
    {
        AppDescriptor* ard = m_statement->GetARD();
        // The mark is set even when no cursor is open; a statement without an ARD just loses its
        // cursor.
        if (ard != nullptr)
        {
            ard->SetModifiedBoundColumns(true);
        }
        m_cursor.Reset();
    }
}
}
