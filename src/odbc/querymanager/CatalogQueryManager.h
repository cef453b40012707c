// The query manager of a catalog call: it owns the catalog result and has
// no query executor, no further result and no parameters.
#ifndef KOLVO_ODBC_CATALOGQUERYMANAGER_H
#define KOLVO_ODBC_CATALOGQUERYMANAGER_H

#include "odbc/querymanager/QueryManager.h"

namespace Kolvo
{
namespace ODBC
{
    class CatalogQueryManager : public QueryManager
    {
    public:
        // Takes the result.
        CatalogQueryManager(Support::AutoPtr<DSI::IResult> in_result, Statement* in_statement);
        // Closes the cursor before the result goes.
        ~CatalogQueryManager() override;

        // "NoQueryExecutor".
        QueryExecutor* GetQueryExecutor() override;
        DSI::IResult* GetCurrentResult() override { return m_result.Get(); }
        // Nothing to cancel.
        void DoCancelOperation(bool in_isRunning) override;

    private:
        Support::AutoPtr<DSI::IResult> m_result;
    };
}
}

#endif
