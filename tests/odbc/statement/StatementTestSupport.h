// What the statement tests share: results over fixture columns, a query
// manager over a list of them (the statement's slot needs a manager before
// the SQL and catalog managers exist), a recorder of the test data store's
// events, and a fixture that puts a fresh statement into any state S1 to
// S12 and reads back which state it is in.
#ifndef KOLVO_TESTS_ODBC_STATEMENT_STATEMENTTESTSUPPORT_H
#define KOLVO_TESTS_ODBC_STATEMENT_STATEMENTTESTSUPPORT_H

#include "odbc/descriptor/StatementFixture.h"

#include "dsi/columns/DSIResultSetColumns.h"
#include "dsi/results/DSISimpleResultSet.h"
#include "odbc/querymanager/QueryManager.h"
#include "odbc/statement/NeedDataSource.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace KolvoTest
{
    // A result set over its own columns (no rows), or a row count.
    class FixtureResult : public Kolvo::DSI::DSISimpleResultSet
    {
    public:
        explicit FixtureResult(std::unique_ptr<Kolvo::DSI::DSIResultSetColumns> in_columns, long long in_rowCount = -1);
        // A row count; -1 for one without a count.
        explicit FixtureResult(long long in_rowCount);
        ~FixtureResult() override;

        Kolvo::DSI::DSIResultType GetResultType() override;
        bool HasRowCount() override { return m_rowCount >= 0; }
        long long GetRowCount() override { return m_rowCount; }
        Kolvo::DSI::IColumns* GetSelectColumns() override { return m_columns.get(); }
        bool RetrieveData(unsigned short, Kolvo::Support::SqlData*, long long, long long) override { return false; }

    protected:
        void DoCloseCursor() override {}
        bool MoveToNextRow() override { return false; }

    private:
        std::unique_ptr<Kolvo::DSI::DSIResultSetColumns> m_columns;
        long long m_rowCount;
    };

    // A query manager over results handed to it, the first current. It
    // records the cancels it is given and can run hooks where a data store
    // would do its work, so that a test can hold a call there.
    class FixtureQueryManager : public Kolvo::ODBC::QueryManager
    {
    public:
        explicit FixtureQueryManager(Kolvo::ODBC::Statement* in_statement);
        ~FixtureQueryManager() override;

        void Add(Kolvo::DSI::IResult* in_result) { m_results.push_back(std::unique_ptr<Kolvo::DSI::IResult>(in_result)); }

        // "NoQueryExecutor".
        Kolvo::ODBC::QueryExecutor* GetQueryExecutor() override;
        Kolvo::DSI::IResult* GetCurrentResult() override;
        // Closes the cursor, lets the current result go and moves on.
        bool MoveToNextResult() override;
        uint16_t GetNumParams() override;
        void DoCancelOperation(bool in_callRunning) override;

        std::vector<bool> m_cancels;
        uint16_t m_numParams = 0;
        // Run at the start of GetCurrentResult and GetNumParams.
        std::function<void()> m_onCurrentResult;
        std::function<void()> m_onNumParams;
        // Run at the start of DoCancelOperation.
        std::function<void()> m_onCancel;

    private:
        std::vector<std::unique_ptr<Kolvo::DSI::IResult>> m_results;
        size_t m_current = 0;
    };

    // The test data store's events, in order, from any thread.
    class EventRecorder
    {
    public:
        EventRecorder();
        ~EventRecorder();

        std::vector<std::string> Events();
        size_t Count(const std::string& in_event);
        void Clear();

    private:
        std::mutex m_mutex;
        std::vector<std::string> m_events;
    };

    class StatementTest : public StatementFixture
    {
    protected:
        enum ResultKind
        {
            NO_RESULT,
            ROW_COUNT,
            RESULT_SET
        };

        // Two columns: INTEGER "id" and VARCHAR(20) "name".
        std::unique_ptr<Kolvo::DSI::DSIResultSetColumns> TwoColumns();

        // Installs a fixture manager with one result of the kind (a result
        // set over TwoColumns, a row count of 3) and describes it in the
        // IRD. Returns the manager, which the statement owns.
        FixtureQueryManager* InstallManager(Kolvo::ODBC::Statement* in_statement, ResultKind in_kind);
        // The same with a result the caller made, or none.
        FixtureQueryManager* InstallManager(Kolvo::ODBC::Statement* in_statement, Kolvo::DSI::IResult* in_result);

        // Puts the statement into state 1 to 12 as a real sequence of calls
        // would have left it: parameter 1 bound, a manager whose result
        // fits the state, the prepared-by-SQLPrepare flag as asked (S2 and
        // S3 set it themselves), the data-at-execution states begun as
        // given.
        void EnterState(
            Kolvo::ODBC::Statement* in_statement,
            int in_state,
            bool in_prepared = true,
            Kolvo::ODBC::NeedDataSource in_source = Kolvo::ODBC::NEED_DATA_SOURCE_PREPARED_CURSOR);

        // The same through the statement's own calls over the test data
        // store's engine: SQLPrepare of "SELECT ... ?" (S3) or "INSERT ... ?"
        // (S2), SQLExecute or, when not prepared, SQLExecDirect (S4, S5),
        // SQLFetch (S6) or SQLExtendedFetch (S7) on the empty result, and a
        // data-at-execution parameter through SQLParamData (S9) and
        // SQLPutData (S10). S11 and S12 are installed.
        void EnterStateByCalls(
            Kolvo::ODBC::Statement* in_statement,
            int in_state,
            bool in_prepared = true,
            Kolvo::ODBC::NeedDataSource in_source = Kolvo::ODBC::NEED_DATA_SOURCE_PREPARED_CURSOR);

        // 1 to 12, or 0 for no state.
        static int StateOf(Kolvo::ODBC::Statement* in_statement);

        // A call's outcome as the tables write it: the return code, the
        // SQLSTATEs of its records, and the state after it.
        static std::string Outcome(Kolvo::ODBC::Statement* in_statement, SQLRETURN in_result);

        SQLINTEGER m_parameter = 0;
        SQLLEN m_atExecution = SQL_DATA_AT_EXEC;
    };
}

#endif
