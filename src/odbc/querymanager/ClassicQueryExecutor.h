// The query executor for data stores that take every value supplied at
// execution time before they execute (this driver's).
#ifndef KOLVO_ODBC_CLASSICQUERYEXECUTOR_H
#define KOLVO_ODBC_CLASSICQUERYEXECUTOR_H

#include "odbc/querymanager/QueryExecutor.h"

namespace Kolvo
{
namespace ODBC
{
    class ClassicQueryExecutor : public QueryExecutor
    {
    public:
        // "InvalidExecResults" without an executor or a statement.
        ClassicQueryExecutor(Support::AutoPtr<DSI::IQueryExecutor> in_executor, Statement* in_statement);
        // The data store's executor goes first.
        ~ClassicQueryExecutor() override;

        // Carried to the data store's executor. Without a call running the
        // need-data state is cleared first; a running call's is left to it.
        void CancelExecute(bool in_isRunning) override;
        SQLRETURN Execute() override;
        SQLRETURN CompleteExecution() override;
        DSI::IQueryExecutor* GetDSIQueryExecutor() const override { return m_executor.Get(); }
        bool UseClearCancel() const override { return true; }
        // The APD's search, passing over parameters the data store does not
        // have and output parameters.
        bool LocateNextNeedDataParam(unsigned short& io_parameter, uint64_t& io_row, uint64_t& io_setNumber) override;

    private:
        Support::AutoPtr<DSI::IQueryExecutor> m_executor;
    };
}
}

#endif
