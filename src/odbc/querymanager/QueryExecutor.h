// Runs executions of a prepared statement through the data store's query
// executor: the checks of the bindings, the parameter values supplied at
// execution time (SQL_NEED_DATA, then SQLParamData and SQLPutData, with
// character pieces re-encoded into the parameter's encoding and sent on in
// chunks), the data store's execution over every parameter set, the
// parameter status array and processed count, and the answer SQL_SUCCESS or
// SQL_NO_DATA. A cancel is carried to the data store, and one that came
// while the data store executed is reported as HY008.
//
// ClassicQueryExecutor gathers every value supplied at execution before
// the data store executes; StreamingQueryExecutor serves data stores that
// execute first and ask for those values afterwards.
#ifndef KOLVO_ODBC_QUERYEXECUTOR_H
#define KOLVO_ODBC_QUERYEXECUTOR_H

#include "odbc/querymanager/InputParamSetIter.h"
#include "support/AutoArrayPtr.h"
#include "support/AutoPtr.h"

#include <sql.h>

#include <atomic>
#include <cstdint>

namespace Kolvo
{
namespace Support
{
    class IWStreamConverter;
}

namespace DSI
{
    class IParameterSetIter;
    class IParameterSetStatusSet;
    class IQueryExecutor;
}

namespace ODBC
{
    class AppDescriptor;
    class ImplParamDescriptor;
    class Statement;

    class QueryExecutor
    {
    public:
        typedef InputParamSetIter::PushedValues PushedValues;

        // The classic executor for a data store that gathers pushed values
        // first, the streaming one for one that streams them; another mode
        // is "InvalidQueryMgr". Takes the data store's executor.
        static Support::AutoPtr<QueryExecutor> CreateQueryExecutor(
            Support::AutoPtr<DSI::IQueryExecutor> in_executor, Statement* in_statement);

        virtual ~QueryExecutor();

        QueryExecutor(const QueryExecutor&) = delete;
        QueryExecutor& operator=(const QueryExecutor&) = delete;

        // in_isRunning: a call on the statement runs on another thread.
        virtual void CancelExecute(bool in_isRunning) = 0;
        // SQL_NEED_DATA when a value is supplied at execution time, else the
        // answer of CompleteExecution.
        virtual SQLRETURN Execute() = 0;
        // Runs (or finishes) the data store's execution; SQL_SUCCESS, or
        // SQL_NO_DATA without a result or for a row count of 0 under ODBC 3.
        virtual SQLRETURN CompleteExecution() = 0;
        virtual DSI::IQueryExecutor* GetDSIQueryExecutor() const = 0;
        virtual bool UseClearCancel() const = 0;
        // The next value supplied at execution after the one given (none
        // when the parameter number is 0); false when there is none.
        virtual bool LocateNextNeedDataParam(unsigned short& io_parameter, uint64_t& io_row, uint64_t& io_setNumber) = 0;

        // Before every execution: no value current, nothing pushed, no
        // cancel pending.
        void Reset();
        // Parameters 1 to the data store's count are bound in APD and IPD.
        void CheckExecuteErrors();
        // Closes the current value (its last chunk sent) and makes the next
        // one current; false when none is left.
        bool FindNextNeedDataParam();
        void SetNeedDataValueInfo(uint64_t in_row, uint64_t in_setNumber, unsigned short in_parameter);
        // SQLParamData: the bound data pointer of the next value, or null
        // with out_found false once none is left.
        void* GetNextNeedDataPtr(bool& out_found);
        // SQLPutData: one piece of the current value, under the APD's and
        // IPD's locks.
        void PutData(void* in_data, SQLLEN in_length);
        void CheckPutDataErrors(void* in_data, SQLLEN in_length);
        // Sends what the current value's stream still holds.
        void FlushWStreamData();
        // Character, wide character and binary values: 22001 once a value
        // takes more bytes than its parameter holds.
        void AdjustBytesLeft(short in_sqlType, uint32_t in_bytes);
        // A fresh staging target for the stream.
        void ResetWStreamTarget();

        bool IsCancelRequested() const { return m_cancelRequested.load(); }
        bool IsNeedingData() const { return m_needData; }
        const PushedValues& GetPushedValues() const { return m_pushedValues; }
        unsigned short GetCurrentParameter() const { return m_currentParameter; }
        uint64_t GetCurrentRow() const { return m_currentRow; }
        uint64_t GetCurrentSetNumber() const { return m_currentSetNumber; }

    protected:
        // "InvalidExecResults" without a statement.
        explicit QueryExecutor(Statement* in_statement);

        // Reset's work without the data store's clear of a cancel.
        void ClearNeedDataState();
        // 07006 for a parameter whose bound C type and SQL type do not
        // convert in its direction; "DescRecNotFound" without its records.
        void CheckForIllegalConversion(unsigned short in_paramCount);
        // Processed count 0 and every status SQL_PARAM_UNUSED.
        void PrepareParameterStatus();
        // The data store's execution: a refused default becomes 07S01;
        // every failure is logged and leaves the processed count derived
        // from the status array; a cancel that came meanwhile is HY008.
        void ExecuteDataStore(DSI::IParameterSetIter* in_inputs,
            DSI::IParameterSetIter* in_outputs,
            DSI::IParameterSetStatusSet* io_statuses,
            bool in_finalizePushedData);
        // HY008 when a cancel came; logged like a failed execution.
        void CheckCanceled();
        // The answer from the data store's current result.
        SQLRETURN GetExecutionResult();
        void SetProcessedCount(uint64_t in_count);
        // The IPD's SQL_DESC_PARAMETER_TYPE; NoDataException past its records.
        short GetParameterType(unsigned short in_parameter) const;
        void MarkCancelRequested() { m_cancelRequested.store(true); }

        AppDescriptor* GetAPD() const;
        ImplParamDescriptor* GetIPD() const;

        Statement* m_statement;
        PushedValues m_pushedValues;

    private:
        // Inside a catch block: logs and traces the failure and derives the
        // processed count from the status array.
        void OnExecutionFailure();
        // Sends the first bytes of the staging buffer as one piece.
        void PushStagedBytes(uint32_t in_count);
        void CheckCurrentValue() const;
        [[noreturn]] void ThrowTruncation() const;

        bool m_needData;
        bool m_nullOrDefault;
        bool m_concatenation;
        uint64_t m_currentRow;
        uint64_t m_currentSetNumber;
        unsigned short m_currentParameter;
        int32_t m_chunkSize;
        Support::AutoPtr<Support::IWStreamConverter> m_streamConverter;
        Support::AutoArrayPtr<unsigned char> m_stagingBuffer;
        int64_t m_bytesLeft;
        bool m_newTarget;
        uint8_t m_codeUnitSize;
        bool m_dataPut;
        bool m_pointerGiven;
        std::atomic<bool> m_cancelRequested;
    };
}
}

#endif
