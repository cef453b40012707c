/*
 * Builds the fixtures that put an ODBC statement into a chosen state and read back what a call did
 * to it. EnterState gets there by installing a manager, a result and a state object directly,
 * while EnterStateByCalls drives the statement's own ODBC functions. Both finish by comparing
 * StateOf with the state asked for, except for S1, where they return early. StateOf and Outcome
 * then turn the statement's state, return code and diagnostics into values a test can compare.
 * EventRecorder collects events under a lock for as long as it lives.
 */
#include "odbc/statement/StatementTestSupport.h"

#include "odbc/OdbcTestSupport.h"
#include "odbc/datastore/OdbcTestDataStore.h"

#include "odbc/exceptions/ODBCInternalException.h"
#include "odbc/statement/StatementState1.h"
#include "odbc/statement/StatementState10.h"
#include "odbc/statement/StatementState11.h"
#include "odbc/statement/StatementState12.h"
#include "odbc/statement/StatementState2.h"
#include "odbc/statement/StatementState3.h"
#include "odbc/statement/StatementState4.h"
#include "odbc/statement/StatementState5.h"
#include "odbc/statement/StatementState6.h"
#include "odbc/statement/StatementState7.h"
#include "odbc/statement/StatementState8.h"
#include "odbc/statement/StatementState9.h"

#include <sqlext.h>

#include <algorithm>
#include <typeinfo>

namespace KolvoTest
{
    using namespace Kolvo;
    using namespace Kolvo::ODBC;
    using namespace Kolvo::Support;

    FixtureResult::FixtureResult(std::unique_ptr<DSI::DSIResultSetColumns> in_columns, long long in_rowCount) :
        m_columns(std::move(in_columns)), m_rowCount(in_rowCount)
    {
    }

    // Leaves m_columns null, and that alone makes GetResultType report a row count.
    FixtureResult::FixtureResult(long long in_rowCount) : m_rowCount(in_rowCount)
    {
    }

    FixtureResult::~FixtureResult()
    {
        Notify("result deleted");
    }

    DSI::DSIResultType FixtureResult::GetResultType()
    {
        // The columns decide, not the count: a result built with columns and a count of 5 is still
        // a result set.
        return m_columns ? DSI::DSI_RESULT_SET : DSI::DSI_ROW_COUNT;
    }

    FixtureQueryManager::FixtureQueryManager(Statement* in_statement) : QueryManager(in_statement)
    {
    }

    FixtureQueryManager::~FixtureQueryManager()
    {
        // A cursor reads its result until it goes, so it goes first, as in
        // the SQL and catalog managers.
        CloseCursor();
        // Members go after this body, so results still held are deleted after this event: "query
        // manager deleted" comes before their "result deleted".
        Notify("query manager deleted");
    }

    QueryExecutor* FixtureQueryManager::GetQueryExecutor()
    {
        throw ODBCInternalException(kolvo_wstring(L"NoQueryExecutor"));
    }

    DSI::IResult* FixtureQueryManager::GetCurrentResult()
    {
        // The hook runs before m_current is read, so a result change made while it holds the call
        // shows in the pointer returned.
        if (m_onCurrentResult)
        {
            m_onCurrentResult();
        }
        // Null when no result was added or all have been passed. The manager keeps ownership, so
        // the pointer is good only until MoveToNextResult or the manager's end.
        return (m_current < m_results.size()) ? m_results[m_current].get() : nullptr;
    }

    bool FixtureQueryManager::MoveToNextResult()
    {
        // The cursor must go before reset() deletes the result it may be reading.
        CloseCursor();
        if (m_current < m_results.size())
        {
            // The slot stays in the vector as null, so the indexes of later results don't shift.
            // With one result, the first call empties slot 0, moves m_current to 1 and returns
            // false; further calls leave it at 1 and return false again.
            m_results[m_current].reset();
            ++m_current;
        }
        return m_current < m_results.size();
    }

    uint16_t FixtureQueryManager::GetNumParams()
    {
        if (m_onNumParams)
        {
            m_onNumParams();
        }
        // Read after the hook, so a hook may still set m_numParams for this very call.
        return m_numParams;
    }

    void FixtureQueryManager::DoCancelOperation(bool in_callRunning)
    {
        if (m_onCancel)
        {
            m_onCancel();
        }
        // Recorded after the hook returns: while a test holds the cancel in m_onCancel, m_cancels
        // doesn't show it yet.
        m_cancels.push_back(in_callRunning);
    }

    EventRecorder::EventRecorder()
    {
        // There is one slot for the whole process, so a second recorder takes over from the first,
        // and the end of either one empties it for both.
        OdbcTestHooks::Events() = [this](const std::string& in_event) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_events.push_back(in_event);
        };
    }

    EventRecorder::~EventRecorder()
    {
        // The installed lambda holds this, so the slot must be emptied before the recorder's
        // members go.
        OdbcTestHooks::Events() = nullptr;
    }

    std::vector<std::string> EventRecorder::Events()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A copy made under the lock, so the caller can walk it while other threads go on adding
        // events.
        return m_events;
    }

    size_t EventRecorder::Count(const std::string& in_event)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return static_cast<size_t>(std::count(m_events.begin(), m_events.end(), in_event));
    }

    void EventRecorder::Clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_events.clear();
    }

    std::unique_ptr<DSI::DSIResultSetColumns> StatementTest::TwoColumns()
    {
        return MakeColumns({ { SQL_INTEGER, 0, "id" }, { SQL_VARCHAR, 20, "name" } });
    }

    FixtureQueryManager* StatementTest::InstallManager(Statement* in_statement, ResultKind in_kind)
    {
        // Stays null for NO_RESULT, which the other overload takes as a manager without results.
        DSI::IResult* result = nullptr;
        if (in_kind == RESULT_SET)
        {
            result = new FixtureResult(TwoColumns());
        }
        else if (in_kind == ROW_COUNT)
        {
            result = new FixtureResult(3);
        }
        return InstallManager(in_statement, result);
    }

    FixtureQueryManager* StatementTest::InstallManager(Statement* in_statement, DSI::IResult* in_result)
    {
        FixtureQueryManager* manager = new FixtureQueryManager(in_statement);
        if (in_result != nullptr)
        {
            manager->Add(in_result);
        }
        // The statement owns the manager from here on; the raw pointer returned below is valid
        // only until the statement replaces or deletes it.
        in_statement->ReplaceQueryManager(AutoPtr<QueryManager>(manager));
        // Has to follow the swap, so that the IRD is filled from the new manager's result and not
        // the old one's.
        in_statement->RefreshIRD();
        return manager;
    }

    // The ASSERT macros return from this function only. A caller goes on after a failure unless it
    // checks for one itself, for example with HasFatalFailure.
    void StatementTest::EnterState(Statement* in_statement, int in_state, bool in_prepared, NeedDataSource in_source)
    {
        // The statement keeps the address of m_parameter, so the fixture has to outlive its use.
        // The null indicator means that this binding is not data-at-execution, even for S8 to S10,
        // which get their source through the state's constructor instead.
        ASSERT_EQ(SQL_SUCCESS,
            in_statement->SQLBindParameter(1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, &m_parameter, 0, nullptr))
            << Diag(in_statement->GetDiagManager());
        AutoPtr<StatementState> state;
        switch (in_state)
        {
            case 1:
                // S1 is taken to be where a fresh statement already is; it is neither installed
                // nor checked.
                return;
            case 2:
                InstallManager(in_statement, NO_RESULT);
                state.Attach(new StatementState2(in_statement));
                break;
            case 3:
                InstallManager(in_statement, RESULT_SET);
                state.Attach(new StatementState3(in_statement));
                break;
            case 4:
                InstallManager(in_statement, ROW_COUNT);
                in_statement->SetPreparedBySQLPrepare(in_prepared);
                state.Attach(new StatementState4(in_statement));
                break;
            case 5:
            case 6:
            case 7:
                InstallManager(in_statement, RESULT_SET);
                in_statement->SetPreparedBySQLPrepare(in_prepared);
                // S6 and S7 are entered from S5, as a fetch would do it. For 5 itself, state stays
                // empty, so the transition at the end must leave S5 in place for the final check
                // to hold.
                in_statement->TransitionState(AutoPtr<StatementState>(new StatementState5(in_statement)));
                if (in_state == 6)
                {
                    state.Attach(new StatementState6(in_statement));
                }
                else if (in_state == 7)
                {
                    state.Attach(new StatementState7(in_statement));
                }
                break;
            case 8:
            case 9:
            case 10:
                InstallManager(in_statement, NO_RESULT);
                // in_prepared is ignored here: the flag follows from the source, false for
                // EXEC_DIRECT and true for the other sources.
                in_statement->SetPreparedBySQLPrepare(in_source != NEED_DATA_SOURCE_EXEC_DIRECT);
                if (in_state == 8)
                {
                    state.Attach(new StatementState8(in_statement, in_source));
                }
                else if (in_state == 9)
                {
                    state.Attach(new StatementState9(in_statement, in_source));
                }
                else
                {
                    state.Attach(new StatementState10(in_statement, in_source));
                }
                break;
            case 11:
                // S11 and S12 install no manager, so the statement keeps whatever it had in that
                // slot.
                state.Attach(new StatementState11(in_statement));
                break;
            case 12:
                state.Attach(new StatementState12(in_statement));
                break;
            default:
                // FAIL returns, so no transition with an empty state follows.
                FAIL() << "no state " << in_state;
        }
        in_statement->TransitionState(std::move(state));
        ASSERT_EQ(in_state, StateOf(in_statement));
    }

    void StatementTest::EnterStateByCalls(Statement* in_statement, int in_state, bool in_prepared, NeedDataSource in_source)
    {
        if (in_state > 10)
        {
            EnterState(in_statement, in_state, in_prepared, in_source);
            return;
        }
        const bool needData = in_state >= 8;
        // After SQLPrepare, whose automatic IPD would drop the description.
        const auto bind = [&] {
            // For S8 to S10 the indicator points to SQL_DATA_AT_EXEC, which makes the execution
            // ask for data. A failed ASSERT leaves only the lambda, here and in call below, and
            // the steps after it still run.
            ASSERT_EQ(SQL_SUCCESS,
                in_statement->SQLBindParameter(
                    1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, &m_parameter, 0, needData ? &m_atExecution : nullptr))
                << Diag(in_statement->GetDiagManager());
        };
        // Chooses SELECT or INSERT. S4 gives false and so INSERT, S5 gives SELECT, and S8 gives
        // SELECT unless the source is PREPARED_NO_CURSOR.
        const bool resultSet = needData ? in_source != NEED_DATA_SOURCE_PREPARED_NO_CURSOR : in_state != 2 && in_state != 4;
        std::vector<unsigned char> text = ToSqlWchar(resultSet ? "SELECT id, name FROM t WHERE id = ?" : "INSERT INTO t VALUES (?)");
        // Points into text, which has to stay alive and unchanged until the statement has been
        // prepared or executed.
        SQLWCHAR* sql = reinterpret_cast<SQLWCHAR*>(text.data());
        // S2 and S3 exist only after SQLPrepare, so in_prepared counts just for S4 to S7.
        const bool prepared = needData ? in_source != NEED_DATA_SOURCE_EXEC_DIRECT : (in_state == 2 || in_state == 3 || in_prepared);
        const auto call = [&](SQLRETURN in_expected, SQLRETURN in_result, const char* in_name) {
            ASSERT_EQ(in_expected, in_result) << in_name << ": " << Diag(in_statement->GetDiagManager());
        };
        if (in_state == 1)
        {
            bind();
            return;
        }
        const SQLRETURN executed = needData ? SQL_NEED_DATA : SQL_SUCCESS;
        if (prepared)
        {
            call(SQL_SUCCESS, in_statement->SQLPrepareW(sql, SQL_NTS), "SQLPrepare");
            bind();
            // S2 and S3 are reached by the preparation alone; executing would leave them.
            if (in_state > 3)
            {
                call(executed, in_statement->SQLExecute(), "SQLExecute");
            }
        }
        else
        {
            bind();
            call(executed, in_statement->SQLExecDirectW(sql, SQL_NTS), "SQLExecDirect");
        }
        SQLULEN rows = 0;
        SQLUSMALLINT status[1];
        SQLPOINTER value = nullptr;
        switch (in_state)
        {
            case 6:
                call(SQL_NO_DATA, in_statement->SQLFetch(), "SQLFetch");
                break;
            case 7:
                call(SQL_NO_DATA, in_statement->SQLExtendedFetch(SQL_FETCH_NEXT, 0, &rows, status), "SQLExtendedFetch");
                break;
            case 9:
            case 10:
                call(SQL_NEED_DATA, in_statement->SQLParamData(&value), "SQLParamData");
                // SQLParamData hands back the pointer given at binding, which tells the
                // application which parameter wants data.
                ASSERT_EQ(&m_parameter, value);
                if (in_state == 10)
                {
                    call(SQL_SUCCESS, in_statement->SQLPutData(&m_parameter, sizeof(m_parameter)), "SQLPutData");
                }
                break;
            default:
                break;
        }
        ASSERT_EQ(in_state, StateOf(in_statement));
    }

    int StatementTest::StateOf(Statement* in_statement)
    {
        const StatementState* state = in_statement->GetCurrentState();
        if (state == nullptr)
        {
            return 0;
        }
        // The order is the mapping: entry i stands for state i + 1, so index 4, StatementState5,
        // gives 5.
        const std::type_info* const types[] = { &typeid(StatementState1), &typeid(StatementState2), &typeid(StatementState3),
            &typeid(StatementState4), &typeid(StatementState5), &typeid(StatementState6), &typeid(StatementState7),
            &typeid(StatementState8), &typeid(StatementState9), &typeid(StatementState10), &typeid(StatementState11),
            &typeid(StatementState12) };
        for (int i = 0; i < 12; ++i)
        {
            // Compares the exact dynamic type: an object of a class derived from one of these
            // would match none and give 0.
            if (typeid(*state) == *types[i])
            {
                return i + 1;
            }
        }
        return 0;
    }

    std::string StatementTest::Outcome(Statement* in_statement, SQLRETURN in_result)
    {
        std::string text;
        switch (in_result)
        {
            case SQL_SUCCESS:
                text = "SUCCESS";
                break;
            case SQL_SUCCESS_WITH_INFO:
                text = "SUCCESS_WITH_INFO";
                break;
            case SQL_ERROR:
                text = "ERROR";
                break;
            case SQL_NO_DATA:
                text = "NO_DATA";
                break;
            case SQL_NEED_DATA:
                text = "NEED_DATA";
                break;
            default:
                // Other codes appear as numbers: SQL_STILL_EXECUTING in S11 without records gives
                // "2 S11".
                text = std::to_string(in_result);
        }
        const std::string states = States(in_statement->GetDiagManager());
        if (!states.empty())
        {
            text += " " + states;
        }
        // Without records the middle part drops out, as in "SUCCESS S5".
        return text + " S" + std::to_string(StateOf(in_statement));
    }
}
