// Results and a query executor of a data store written by each test: result
// columns of any SQL type and encoding with their cells, row counts, and an
// executor whose parameter count, pushed-data mode, execution and cancel
// the test chooses. They sit on the data-store interfaces like any data
// store's, for the shapes the driver's own data store never produces.
#ifndef KOLVO_TESTS_ODBC_EXECUTION_SCRIPTEDDATASTORE_H
#define KOLVO_TESTS_ODBC_EXECUTION_SCRIPTEDDATASTORE_H

#include "dsi/columns/DSIResultSetColumns.h"
#include "dsi/interfaces/IQueryExecutor.h"
#include "dsi/interfaces/IResult.h"
#include "dsi/interfaces/IResults.h"
#include "dsi/results/DSISimpleResultSet.h"
#include "support/AutoVector.h"
#include "support/EncodingType.h"

#include <atomic>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Kolvo
{
namespace DSI
{
    class IConnection;
}
}

namespace KolvoTest
{
    struct ScriptedColumn
    {
        short m_sqlType;
        // Characters or bytes of a character or binary column.
        unsigned int m_length = 0;
        // The column's encoding when it is not the type's default.
        Kolvo::Support::EncodingType m_encoding = Kolvo::Support::ENC_NONE;
    };

    // A cell: nullopt is NULL; character cells are UTF-8 text, stored in the
    // column's encoding; binary cells are their bytes; INTEGER and DOUBLE
    // cells decimal text.
    typedef std::vector<std::optional<std::string>> ScriptedRow;

    class ScriptedResult : public Kolvo::DSI::DSISimpleResultSet
    {
    public:
        // Without columns the result has no column list.
        ScriptedResult(Kolvo::DSI::IConnection& in_connection, const std::vector<ScriptedColumn>& in_columns, std::vector<ScriptedRow> in_rows);

        bool RetrieveData(unsigned short in_column, Kolvo::Support::SqlData* io_data, long long in_offset, long long in_maxSize) override;
        bool HasRowCount() override { return true; }
        long long GetRowCount() override { return static_cast<long long>(m_rows.size()); }
        Kolvo::DSI::IColumns* GetSelectColumns() override { return m_hasColumns ? &m_columns : nullptr; }
        void SetFetchRowsetSize(unsigned long long in_rowsetSize) override { m_rowsetSizes.push_back(in_rowsetSize); }
        // With m_bulk the INTEGER and character columns come in segments.
        bool IsBulkFetchSupported(std::set<unsigned int>& in_columns) override;

        // What the cursor did.
        bool m_bulk = false;
        int m_bulkFetches = 0;
        int m_closes = 0;
        std::vector<unsigned long long> m_rowsetSizes;
        // CloseCursor raises this key (ErrorException) or a std::exception.
        std::string m_closeFailure;
        bool m_closeThrowsStd = false;

    protected:
        void DoCloseCursor() override;
        unsigned long long DoBulkFetch(unsigned long long in_rowCount, const std::vector<Kolvo::DSI::IBulkProcessor*>& in_processors) override;
        bool MoveToNextRow() override { return m_currentRow < m_rows.size(); }

    private:
        Kolvo::DSI::DSIResultSetColumns m_columns;
        std::vector<std::vector<std::optional<std::string>>> m_rows;
        bool m_hasColumns;
    };

    // A row-count result.
    class ScriptedRowCount : public Kolvo::DSI::IResult
    {
    public:
        explicit ScriptedRowCount(long long in_rowCount) : m_rowCount(in_rowCount) {}

        unsigned long long BulkFetch(unsigned long long, const std::vector<Kolvo::DSI::IBulkProcessor*>&) override { return 0; }
        void CloseCursor() override {}
        void SetDataNeeded(unsigned short, bool) override {}
        bool GetDataNeeded(unsigned short) override { return false; }
        bool RetrieveData(unsigned short, Kolvo::Support::SqlData*, long long, long long) override { return false; }
        void MarkCell(unsigned short) override {}
        Kolvo::DSI::DSIResultType GetResultType() override { return Kolvo::DSI::DSI_ROW_COUNT; }
        bool HasRowCount() override { return true; }
        long long GetRowCount() override { return m_rowCount; }
        Kolvo::DSI::IColumns* GetSelectColumns() override { return nullptr; }
        bool IsBulkFetchSupported(std::set<unsigned int>&) override { return false; }
        void SetCursorType(Kolvo::DSI::DSICursorType) override {}
        void SetFetchRowsetSize(unsigned long long) override {}
        bool Move(Kolvo::DSI::DSIDirection, long long) override { return false; }

    private:
        long long m_rowCount;
    };

    // Results in order; owns them.
    class ScriptedResults : public Kolvo::DSI::IResults
    {
    public:
        Kolvo::DSI::IResult* GetCurrentResult() override { return (m_index < m_results.size()) ? m_results[m_index] : nullptr; }
        unsigned long long GetResultsCount() override { return m_results.size(); }
        bool Next() override { return ++m_index < m_results.size(); }
        void Reset() override { m_index = 0; }

        void Add(Kolvo::DSI::IResult* in_result) { m_results.push_back(in_result); }

    private:
        Kolvo::Support::AutoVector<Kolvo::DSI::IResult> m_results;
        size_t m_index = 0;
    };

    // One piece a data store received at execution time: its set and
    // parameter, and its bytes (nullopt for NULL, "<default>" for the
    // default).
    struct PushedPiece
    {
        unsigned long long m_set;
        unsigned short m_parameter;
        std::optional<std::string> m_bytes;
    };

    class ScriptedQueryExecutor : public Kolvo::DSI::IQueryExecutor
    {
    public:
        typedef std::function<void(Kolvo::DSI::IParameterSetIter*, Kolvo::DSI::IParameterSetIter*, Kolvo::DSI::IParameterSetStatusSet*)>
            ExecuteHook;

        explicit ScriptedQueryExecutor(unsigned short in_paramCount = 0, int in_pushedMode = Kolvo::DSI::DSI_PUSHED_PARAM_GATHERED)
            : m_paramCount(in_paramCount), m_pushedMode(in_pushedMode)
        {
        }

        void CancelExecute() override;
        void ClearCancel() override { ++m_clearCancels; }
        void PopulateParameters(Kolvo::DSI::IParameterManager*) override {}
        void PushParamData(unsigned long long in_set, Kolvo::DSI::IParameterSource* in_source) override;
        void FinalizePushedParamData() override { ++m_finalizes; }
        // Runs the hook, if any.
        void Execute(Kolvo::Support::IWarningListener* in_listener,
            Kolvo::DSI::IParameterSetIter* in_inputs,
            Kolvo::DSI::IParameterSetIter* in_outputs,
            Kolvo::DSI::IParameterSetStatusSet* io_statuses) override;
        Kolvo::DSI::IResults* GetResults() override { return &m_results; }
        unsigned short GetNumParams() override { return m_paramCount; }
        Kolvo::DSI::DSIPushedParamMode GetPushedParamMode() override
        {
            return static_cast<Kolvo::DSI::DSIPushedParamMode>(m_pushedMode);
        }
        // The next request of m_requests, or none.
        bool GetNextPushedParamRequested(unsigned long long& out_set, unsigned short& out_parameter) override;

        ScriptedResults m_results;
        ExecuteHook m_execute;
        std::function<void()> m_cancel;
        std::deque<std::pair<unsigned long long, unsigned short>> m_requests;
        std::vector<PushedPiece> m_pushed;
        std::atomic<int> m_cancels{ 0 };
        int m_clearCancels = 0;
        int m_finalizes = 0;
        int m_executes = 0;

    private:
        unsigned short m_paramCount;
        int m_pushedMode;
    };
}

#endif
