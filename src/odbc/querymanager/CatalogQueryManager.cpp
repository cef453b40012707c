/*
 * Wraps a finished catalog result for a statement, so that it is read through the same interface
 * as a query's result, with nothing to execute or cancel.
 */
#include "odbc/querymanager/CatalogQueryManager.h"

#include "dsi/interfaces/IResult.h"
#include "odbc/exceptions/ODBCInternalException.h"
#include "support/Trace.h"

KOLVO_TRACE_FILE("odbc/querymanager/CatalogQueryManager");

namespace Kolvo
{
namespace ODBC
{
    CatalogQueryManager::CatalogQueryManager(Support::AutoPtr<DSI::IResult> in_result, Statement* in_statement) :
        QueryManager(in_statement),
        m_result(std::move(in_result))
    {
    }

    CatalogQueryManager::~CatalogQueryManager()
    {
        // Done here because the base class's destructor runs after m_result is destroyed, too late
        // for the cursor.
        CloseCursor();
        m_result.Reset();
    }

    QueryExecutor* CatalogQueryManager::GetQueryExecutor()
    {
        KOLVO_THROW(ODBCInternalException(Support::kolvo_wstring(L"NoQueryExecutor")));
    }

    void CatalogQueryManager::DoCancelOperation(bool /* in_isRunning */)
    {
    }
}
}
