#include "odbc/querymanager/QueryManager.h"

#include "dsi/interfaces/IStatement.h"
#include "dsi/properties/DSIStmtPropertyKeys.h"
#include "odbc/attributes/StatementAttributes.h"
#include "odbc/descriptor/AppDescriptor.h"
#include "odbc/exceptions/ODBCInternalException.h"
#include "odbc/statement/Statement.h"
#include "odbc/utilities/AttributeUtilities.h"
#include "support/ErrorException.h"
#include "support/Trace.h"

#include <sqlext.h>

KOLVO_TRACE_FILE("odbc/querymanager/QueryManager");

namespace Kolvo
{
namespace ODBC
{
    using namespace Support;

    namespace
    {
        // The forward-only cursor is not in this layer yet.
        [[noreturn]] void ThrowNoCursor()
        {
            KOLVO_THROW(ErrorException(DIAG_OPTL_FEAT_NOT_IMPLD, DSI_ERROR, kolvo_wstring(L"FuncNotSupported")));
        }
    }

    QueryManager::QueryManager(Statement* in_statement) :
        m_statement(in_statement),
        m_rowsetSize(AttributeUtilities::ToUInt64(in_statement->GetDSIStatement()->GetProperty(DSI::DSI_STMT_ROWSET_SIZE)))
    {
    }

    QueryManager::~QueryManager()
    {
    }

    bool QueryManager::MoveToNextResult()
    {
        return false;
    }

    uint16_t QueryManager::GetNumParams()
    {
        return 0;
    }

    void QueryManager::CancelOperation(bool in_callRunning)
    {
        DoCancelOperation(in_callRunning);
    }

    SQLRETURN QueryManager::FetchRowset(SQLSMALLINT, SQLLEN, SQLULEN, SQLUSMALLINT*, SQLULEN*)
    {
        ThrowNoCursor();
    }

    void QueryManager::InitializeCursor()
    {
        if (GetCurrentResult() == nullptr)
        {
            KOLVO_THROW(ODBCInternalException(kolvo_wstring(L"NoMoreDataToFetch")));
        }
        if (AttributeUtilities::ToUInt64(m_statement->GetAttributes()->GetAttribute(SQL_ATTR_CURSOR_TYPE)) != SQL_CURSOR_FORWARD_ONLY)
        {
            KOLVO_THROW(ODBCInternalException(kolvo_wstring(L"InvalidCursorType")));
        }
    }

    SQLULEN QueryManager::GetCursorRow()
    {
        ThrowNoCursor();
    }

    void QueryManager::GetData(SQLUSMALLINT, SqlCData*, SQLLEN*)
    {
        ThrowNoCursor();
    }

    bool QueryManager::IsCursorOnValidRow() const
    {
        return false;
    }

    void QueryManager::CloseCursor()
    {
        m_statement->GetARD()->SetModifiedBoundColumns(true);
    }
}
}
