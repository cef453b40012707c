// The query executor for data stores that execute first and then ask for
// the values supplied at execution time one by one, in an order of their
// own choosing (per parameter, in the order of the APD's search).
#ifndef KOLVO_ODBC_STREAMINGQUERYEXECUTOR_H
#define KOLVO_ODBC_STREAMINGQUERYEXECUTOR_H

#include "odbc/querymanager/OutputParamSetIter.h"
#include "odbc/querymanager/ParameterSetStatusSet.h"
#include "odbc/querymanager/QueryExecutor.h"

#include <deque>
#include <vector>

namespace Kolvo
{
namespace ODBC
{
    class StreamingQueryExecutor : public QueryExecutor
    {
    public:
        StreamingQueryExecutor(Support::AutoPtr<DSI::IQueryExecutor> in_executor, Statement* in_statement);
        // The data store's executor goes first, then the execution's
        // parameter objects.
        ~StreamingQueryExecutor() override;

        // Nothing while a call runs. Otherwise the need-data state is
        // cleared and the data store's executor cancels; should that raise,
        // the failure is logged and posted (HY000) and the execution counts
        // as cancelled.
        void CancelExecute(bool in_isRunning) override;
        SQLRETURN Execute() override;
        SQLRETURN CompleteExecution() override;
        DSI::IQueryExecutor* GetDSIQueryExecutor() const override { return m_executor.Get(); }
        bool UseClearCancel() const override { return false; }
        // The value the data store asks for; "NoDataAtExecParameter" when the
        // APD's search did not list it next for its parameter.
        bool LocateNextNeedDataParam(unsigned short& io_parameter, uint64_t& io_row, uint64_t& io_setNumber) override;

    private:
        // Deletes the status set and the iterators, outputs first.
        void ReleaseExecution();

        Support::AutoPtr<DSI::IQueryExecutor> m_executor;
        Support::AutoPtr<ParameterSetStatusSet> m_statusSet;
        Support::AutoPtr<InputParamSetIter> m_inputs;
        Support::AutoPtr<OutputParamSetIter> m_outputs;
        // The row of each set number (index set - 1); 0 without a value
        // supplied at execution.
        std::vector<uint64_t> m_rowMap;
        // The set numbers each parameter's values are expected for.
        std::vector<std::deque<uint64_t>> m_requestQueues;
    };
}
}

#endif
