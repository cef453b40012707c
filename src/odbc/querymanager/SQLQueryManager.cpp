/*
 * Answers for results and parameters by asking the data store's executor afresh on each call, so
 * no result pointer is kept here that could go stale.
 */
#include "odbc/querymanager/SQLQueryManager.h"

#include "dsi/interfaces/IQueryExecutor.h"
#include "dsi/interfaces/IResults.h"

namespace Kolvo
{
namespace ODBC
{
    SQLQueryManager::SQLQueryManager(Support::AutoPtr<DSI::IQueryExecutor> in_executor, Statement* in_statement) :
        QueryManager(in_statement),
        m_executor(QueryExecutor::CreateQueryExecutor(std::move(in_executor), in_statement))
    {
    }

    SQLQueryManager::~SQLQueryManager()
    {
        // The cursor was built over a result reached through m_executor. Left to the base
        // destructor, it would be deleted only after this class's members, and so after that
        // result's owner.
        CloseCursor();
        m_executor.Reset();
    }

    DSI::IResult* SQLQueryManager::GetCurrentResult()
    {
        DSI::IResults* results = m_executor->GetDSIQueryExecutor()->GetResults();
        return (results == nullptr) ? nullptr : results->GetCurrentResult();
    }

    bool SQLQueryManager::MoveToNextResult()
    {
        // Without a cursor the ARD is not marked as changed.
        if (HasCursor())
        {
            CloseCursor();
        }
        DSI::IResults* results = m_executor->GetDSIQueryExecutor()->GetResults();
        return (results != nullptr) && results->Next();
    }

    unsigned short SQLQueryManager::GetNumParams()
    {
        return m_executor->GetDSIQueryExecutor()->GetNumParams();
    }

    void SQLQueryManager::DoCancelOperation(bool in_isRunning)
    {
        m_executor->CancelExecute(in_isRunning);
    }
}
}
