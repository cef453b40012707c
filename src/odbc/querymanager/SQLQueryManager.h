// The query manager of a prepared SQL statement: it owns the statement's
// query executor, and through it the data store's executor and results.
#ifndef KOLVO_ODBC_SQLQUERYMANAGER_H
#define KOLVO_ODBC_SQLQUERYMANAGER_H

#include "odbc/querymanager/QueryExecutor.h"
#include "odbc/querymanager/QueryManager.h"

namespace Kolvo
{
namespace DSI
{
    class IQueryExecutor;
}

namespace ODBC
{
    class SQLQueryManager : public QueryManager
    {
    public:
        // Takes the data store's executor.
        SQLQueryManager(Support::AutoPtr<DSI::IQueryExecutor> in_executor, Statement* in_statement);
        // Closes the cursor before the executor and its results go.
        ~SQLQueryManager() override;

        QueryExecutor* GetQueryExecutor() override { return m_executor.Get(); }
        // The data store executor's current result.
        DSI::IResult* GetCurrentResult() override;
        // Closes an open cursor, then moves the results on.
        bool MoveToNextResult() override;
        unsigned short GetNumParams() override;
        void DoCancelOperation(bool in_isRunning) override;

    private:
        Support::AutoPtr<QueryExecutor> m_executor;
    };
}
}

#endif
