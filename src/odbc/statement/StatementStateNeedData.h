// The data-at-execution states (S8 need data, S9 must put data, S10 can put
// data). Each carries how the sequence began, which decides the state it
// returns to when it ends without completing. Every call but SQLParamData,
// SQLPutData, SQLCancel and SQLGetCursorName is refused.
#ifndef KOLVO_ODBC_STATEMENTSTATENEEDDATA_H
#define KOLVO_ODBC_STATEMENTSTATENEEDDATA_H

#include "odbc/statement/NeedDataSource.h"
#include "odbc/statement/StatementStateRefusing.h"

namespace Kolvo
{
namespace ODBC
{
    class StatementStateNeedData : public StatementStateRefusing
    {
    public:
        StatementStateNeedData(Statement* in_statement, NeedDataSource in_source);

        // Inside a cancelable call the data store alone is told; otherwise
        // the sequence ends.
        Support::AutoPtr<StatementState> SQLCancel(CancelReach in_reach, uint64_t in_call) override;

        NeedDataSource GetNeedDataSource() const { return m_source; }

    protected:
        // The state that ends the sequence without completing it: S1 after
        // SQLExecDirect, S3 or S2 after SQLExecute; null for an unknown
        // source.
        Support::AutoPtr<StatementState> MakeNewLeaveNeedDataState();

        // A failed step of the sequence (inside a catch block): the failure
        // posted and logged, the execution cancelled, the sequence left with
        // SQL_ERROR.
        StateResult FailSequence(const char* in_className, const char* in_functionName);

        // The query executor's part of the sequence: the data pointer of the
        // next parameter whose value comes now (found false when none is
        // left), a piece of its value, the execution with all values, and
        // cancelling it.
        SQLPOINTER GetNextNeedDataPtr(bool& io_found);
        void PutData(SQLPOINTER in_data, SQLLEN in_length);
        SQLRETURN CompleteExecution();
        void CancelExecute();

        NeedDataSource m_source;
    };
}
}

#endif
