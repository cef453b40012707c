// The query executors over executors of a scripted data store: the choice of
// executor, parameter statuses and the processed count, the answer by the
// current result, values supplied at execution time in pieces, cancels,
// and the streaming executor's order of requests.
#include "odbc/execution/ExecutionFixture.h"
#include "odbc/execution/StatementCalls.h"

#include "odbc/OdbcTestSupport.h"

#include "dsi/interfaces/IParameterSet.h"
#include "dsi/interfaces/IParameterSetIter.h"
#include "dsi/interfaces/IParameterSetStatusSet.h"
#include "dsi/interfaces/IParameterSource.h"
#include "odbc/descriptor/AppDescriptor.h"
#include "odbc/descriptor/ImplParamDescriptor.h"
#include "odbc/querymanager/ClassicQueryExecutor.h"
#include "odbc/querymanager/SQLQueryManager.h"
#include "odbc/querymanager/StreamingQueryExecutor.h"

#include <gtest/gtest.h>

#include <sqlext.h>

#include <cstring>
#include <stdexcept>

using namespace Kolvo;
using namespace Kolvo::ODBC;
using namespace Kolvo::Support;
using namespace KolvoTest;

namespace
{
    // The input values of every set as text, read as a data store does.
    std::vector<std::string> ReadInputs(DSI::IParameterSetIter* in_inputs)
    {
        std::vector<std::string> values;
        while (in_inputs->Next())
        {
            std::vector<DSI::IParameterSource*> sources;
            in_inputs->GetParameterSet()->GetParamSources(sources);
            for (DSI::IParameterSource* source : sources)
            {
                // A value supplied at execution time has no number to read here, so a marker takes
                // its place and keeps the later values at their positions in the list.
                if (source->IsPushedValue())
                {
                    values.push_back("PUSHED");
                    continue;
                }
                SQLINTEGER number = 0;
                unsigned int length = 0;
                const void* data = source->GetInputData(length);
                // Copies four bytes without looking at length, so each value that is not pushed
                // must be a non-NULL 32-bit integer.
                memcpy(&number, data, sizeof(number));
                values.push_back(std::to_string(number));
            }
        }
        return values;
    }

    class QueryExecutorTest : public ExecutionFixture
    {
    protected:
        AppDescriptor* APD() { return m_statement->GetAPD(); }
        ImplParamDescriptor* IPD() { return m_statement->GetIPD(); }

        // A manager over a new scripted executor, which stays reachable.
        AutoPtr<SQLQueryManager> NewManager(unsigned short in_params = 0, int in_mode = DSI::DSI_PUSHED_PARAM_GATHERED)
        {
            // The manager owns the executor through the AutoPtr. The raw pointer kept here is good
            // only while that manager lives, and the next NewManager call points it at another
            // executor, whose counters start again at 0.
            m_executor = new ScriptedQueryExecutor(in_params, in_mode);
            return AutoPtr<SQLQueryManager>(new SQLQueryManager(AutoPtr<DSI::IQueryExecutor>(m_executor), m_statement));
        }

        SQLRETURN Execute(QueryManager& io_manager) { return ExecuteStatement(*m_statement, io_manager); }

        // A call of the need-data sequence; SQL_ERROR with the failure posted.
        template <typename Call>
        SQLRETURN Run(Call in_call)
        {
            // Catches exceptions of every type, so a std::exception becomes a posted diagnostic as
            // well. The posting has to happen inside the handler, where the exception is still the
            // current one.
            try
            {
                in_call();
                return SQL_SUCCESS;
            }
            catch (...)
            {
                m_statement->GetDiagManager().PostCurrentException();
                return SQL_ERROR;
            }
        }

        // SQLParamData: the pointer of the next value, or the completed
        // execution's answer.
        SQLRETURN ParamData(QueryManager& io_manager, void** out_pointer)
        {
            // Stays SQL_ERROR when either call below throws, because Run swallows the exception
            // and the assignment to rc is then skipped.
            SQLRETURN rc = SQL_ERROR;
            Run([&] {
                bool found = false;
                *out_pointer = io_manager.GetQueryExecutor()->GetNextNeedDataPtr(found);
                // The flag decides, not the pointer: while a value is found the application has to
                // put it, and once none is left the same call completes the execution.
                rc = found ? SQL_NEED_DATA : io_manager.GetQueryExecutor()->CompleteExecution();
            });
            return rc;
        }

        std::vector<std::string> Pushed()
        {
            // Renders each piece as set/parameter:bytes. The bytes "abcd" for parameter 1 of set 1
            // give "1/1:abcd", an empty value gives "1/1:" and a NULL gives "1/1:NULL", so an
            // empty value and a NULL stay distinct.
            std::vector<std::string> pieces;
            for (const PushedPiece& piece : m_executor->m_pushed)
            {
                pieces.push_back(std::to_string(piece.m_set) + "/" + std::to_string(piece.m_parameter) + ":" +
                    (piece.m_bytes ? *piece.m_bytes : std::string("NULL")));
            }
            return pieces;
        }

        // Not owned; null until the first NewManager call.
        ScriptedQueryExecutor* m_executor = nullptr;
    };
}

// The executor follows the data store's pushed-data mode; another mode, no
// data store executor or no statement are refused.
TEST_F(QueryExecutorTest, ChoiceOfExecutor)
{
    // The temporary manager lives until the end of the full expression, so the executor it owns is
    // still there when dynamic_cast looks at it.
    EXPECT_NE(nullptr, dynamic_cast<ClassicQueryExecutor*>(NewManager(0, DSI::DSI_PUSHED_PARAM_GATHERED)->GetQueryExecutor()));
    EXPECT_NE(nullptr, dynamic_cast<StreamingQueryExecutor*>(NewManager(0, DSI::DSI_PUSHED_PARAM_STREAMED)->GetQueryExecutor()));
    // Turns the outcome into a comparable key. A call that raises nothing gives "no error", which
    // fails the comparison, and an exception of another type escapes and fails the test.
    const auto keyOf = [](const std::function<void()>& in_call) {
        try
        {
            in_call();
        }
        catch (const ErrorException& e)
        {
            return e.GetMessageKeyOrText();
        }
        return kolvo_wstring(L"no error");
    };
    // The scripted executor keeps its mode as an int and casts it when asked, which lets a value
    // outside the two modes above reach the manager.
    EXPECT_EQ(kolvo_wstring(L"InvalidQueryMgr"), keyOf([&] { NewManager(0, 2); }));
    // Without a data store executor there is no mode to ask for, so the factory is called directly
    // with an empty pointer.
    EXPECT_EQ(kolvo_wstring(L"InvalidExecResults"), keyOf([&] { QueryExecutor::CreateQueryExecutor(AutoPtr<DSI::IQueryExecutor>(), m_statement); }));
    EXPECT_EQ(kolvo_wstring(L"InvalidExecResults"),
        keyOf([&] { ClassicQueryExecutor executor(AutoPtr<DSI::IQueryExecutor>(new ScriptedQueryExecutor()), nullptr); }));
}

// The processed count and the statuses after a failing and a successful
// execution over three sets, with and without a status array.
TEST_F(QueryExecutorTest, ParameterStatusesAndProcessedCount)
{
    SQLINTEGER numbers[3] = { 1, 2, 3 };
    SQLLEN lengths[3] = { 4, 4, 4 };
    SQLUSMALLINT statuses[3] = {};
    // 99 is a count that three sets cannot give, so a changed value shows that the driver wrote
    // it. It is set again before the second execution for the same reason.
    SQLULEN processed = 99;
    SetHeader(APD(), SQL_DESC_ARRAY_SIZE, 3);
    // The two descriptors use their status arrays differently: the IPD's receives the outcome of
    // each set, while the APD's, set further down, tells the driver which sets to process.
    SetHeader(IPD(), SQL_DESC_ARRAY_STATUS_PTR, reinterpret_cast<intptr_t>(statuses));
    SetHeader(IPD(), SQL_DESC_ROWS_PROCESSED_PTR, reinterpret_cast<intptr_t>(&processed));
    BindParameter(1, SQL_PARAM_INPUT, SQL_C_LONG, SQL_INTEGER, 0, numbers, 0, lengths);

    AutoPtr<SQLQueryManager> manager = NewManager(1);
    std::vector<std::string> seen;
    // Takes the first set, reports it as successful and then fails, which leaves sets 2 and 3
    // without a status.
    m_executor->m_execute = [&](DSI::IParameterSetIter* in_inputs, DSI::IParameterSetIter*, DSI::IParameterSetStatusSet* io_statuses) {
        in_inputs->Next();
        io_statuses->SetStatus(1, DSI::DSI_PARAM_SUCCESS);
        throw ErrorException(DIAG_GENERAL_ERROR, DSI_ERROR, kolvo_wstring(L"GenErr"));
    };
    EXPECT_EQ(SQL_ERROR, Execute(*manager));
    EXPECT_EQ(1u, processed);
    // The array started as zeros, and zero is SQL_PARAM_SUCCESS, so the two SQL_PARAM_UNUSED
    // entries are what show that the driver filled it.
    EXPECT_EQ((std::vector<SQLUSMALLINT>{ SQL_PARAM_SUCCESS, SQL_PARAM_UNUSED, SQL_PARAM_UNUSED }), std::vector<SQLUSMALLINT>(statuses, statuses + 3));
    EXPECT_EQ("HY000", TakeStates());

    // The same failing hook runs again without a status array. The count then goes from 99 to 0,
    // not to 1, although the hook reports the first set just as before.
    SetHeader(IPD(), SQL_DESC_ARRAY_STATUS_PTR, 0);
    processed = 99;
    EXPECT_EQ(SQL_ERROR, Execute(*manager));
    EXPECT_EQ(0u, processed);
    TakeStates();

    // Success over the sets not ignored.
    SQLUSMALLINT operations[3] = { SQL_PARAM_PROCEED, SQL_PARAM_IGNORE, SQL_PARAM_PROCEED };
    SetHeader(IPD(), SQL_DESC_ARRAY_STATUS_PTR, reinterpret_cast<intptr_t>(statuses));
    SetHeader(APD(), SQL_DESC_ARRAY_STATUS_PTR, reinterpret_cast<intptr_t>(operations));
    // Replaces the failing hook on the same executor, so the finalize count at the end covers the
    // three executions of this test.
    m_executor->m_execute = [&](DSI::IParameterSetIter* in_inputs, DSI::IParameterSetIter* in_outputs, DSI::IParameterSetStatusSet* io_statuses) {
        seen = ReadInputs(in_inputs);
        while (in_outputs->Next())
        {
        }
        // The data store numbers the sets it was given, not the application's. Set 2 is ignored,
        // so its status 1 belongs to application set 1 and its status 2 to application set 3,
        // which lands in statuses[2]; the skipped set reads SQL_PARAM_UNUSED.
        io_statuses->SetStatus(1, DSI::DSI_PARAM_SUCCESS);
        io_statuses->SetStatus(2, DSI::DSI_PARAM_SUCCESS_WITH_INFO);
    };
    EXPECT_EQ(SQL_NO_DATA, Execute(*manager));
    EXPECT_EQ((std::vector<std::string>{ "1", "3" }), seen);
    // The ignored set counts as processed: two sets reached the data store, yet the count is 3.
    EXPECT_EQ(3u, processed);
    EXPECT_EQ((std::vector<SQLUSMALLINT>{ SQL_PARAM_SUCCESS, SQL_PARAM_UNUSED, SQL_PARAM_SUCCESS_WITH_INFO }),
        std::vector<SQLUSMALLINT>(statuses, statuses + 3));
    // One call for each execution, the two failing ones included, even though no value was put at
    // execution time.
    EXPECT_EQ(3, m_executor->m_finalizes);
}

// The answer by the current result: none, a result set, a row count, and a
// row count of 0 (SQL_NO_DATA under ODBC 3, success under ODBC 2).
TEST_F(QueryExecutorTest, AnswerByTheCurrentResult)
{
    AutoPtr<SQLQueryManager> manager = NewManager();
    // No result was added, so there is no current result to answer by. The row count of 0 added
    // next to the same executor gives the same code for a different reason.
    EXPECT_EQ(SQL_NO_DATA, Execute(*manager));
    m_executor->m_results.Add(new ScriptedRowCount(0));
    EXPECT_EQ(SQL_NO_DATA, Execute(*manager));
    // A fresh manager brings an executor with an empty result list; otherwise the row count of 0
    // would still be the first result and decide the answer.
    manager = NewManager();
    m_executor->m_results.Add(new ScriptedRowCount(3));
    EXPECT_EQ(SQL_SUCCESS, Execute(*manager));
    manager = NewManager();
    // One INTEGER column and no rows. An empty result set is still a success, unlike a row count
    // of 0, although GetRowCount gives 0 for both.
    m_executor->m_results.Add(NewResult({ { SQL_INTEGER } }, {}));
    EXPECT_EQ(SQL_SUCCESS, Execute(*manager));
    manager.Reset();

    // An ODBC 2 application.
    void* environmentHandle = nullptr;
    ASSERT_EQ(SQL_SUCCESS, m_driver->CreateEnvironment(&environmentHandle));
    Environment* environment = m_driver->GetEnvironment(environmentHandle);
    // The version has to be set before a connection is allocated, since ODBC refuses to change it
    // once the environment has one.
    ASSERT_EQ(SQL_SUCCESS, environment->SQLSetEnvAttr(SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC2), 0));
    SQLHANDLE connectionHandle = nullptr;
    ASSERT_EQ(SQL_SUCCESS, environment->SQLAllocHandle(SQL_HANDLE_DBC, environmentHandle, &connectionHandle));
    Connection* connection = m_driver->GetConnection(connectionHandle);
    std::vector<unsigned char> text = ToSqlWchar("DRIVER={Test}");
    ASSERT_EQ(SQL_SUCCESS,
        connection->SQLDriverConnectW(nullptr, reinterpret_cast<SQLWCHAR*>(text.data()), SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT));
    SQLHANDLE statementHandle = nullptr;
    ASSERT_EQ(SQL_SUCCESS, connection->SQLAllocHandle(SQL_HANDLE_STMT, nullptr, &statementHandle));
    {
        ScriptedQueryExecutor* executor = new ScriptedQueryExecutor();
        executor->m_results.Add(new ScriptedRowCount(0));
        SQLQueryManager odbc2(AutoPtr<DSI::IQueryExecutor>(executor), m_driver->GetStatement(statementHandle));
        // Drives the executor directly, with Reset ahead of Execute. The row count is 0 again, so
        // the ODBC version of the environment is what makes the answer SQL_SUCCESS here.
        odbc2.GetQueryExecutor()->Reset();
        EXPECT_EQ(SQL_SUCCESS, odbc2.GetQueryExecutor()->Execute());
    }
    // Handles go in the reverse order of their creation, and the connection must be disconnected
    // before it can be freed.
    EXPECT_EQ(SQL_SUCCESS, connection->SQLFreeHandle(SQL_HANDLE_STMT, statementHandle));
    EXPECT_EQ(SQL_SUCCESS, connection->SQLDisconnect());
    EXPECT_EQ(SQL_SUCCESS, environment->SQLFreeHandle(SQL_HANDLE_DBC, connectionHandle));
    EXPECT_EQ(SQL_SUCCESS, m_driver->FreeEnvironment(environmentHandle));
}

// A character value in pieces is re-encoded and sent in chunks; more than
// its parameter holds is 22001; a value never put arrives empty.
TEST_F(QueryExecutorTest, CharacterDataAtExecution)
{
    // The address matters, not the content: the driver hands &token back to say which value it
    // wants. The variable and its indicator must outlive the executions, because bound buffers are
    // read when the statement executes, not when it is bound.
    char token = 't';
    SQLLEN atExec = SQL_DATA_AT_EXEC;
    BindParameter(1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 10, &token, 0, &atExec);
    AutoPtr<SQLQueryManager> manager = NewManager(1);
    QueryExecutor& executor = *manager->GetQueryExecutor();

    ASSERT_EQ(SQL_NEED_DATA, Execute(*manager));
    void* pointer = nullptr;
    ASSERT_EQ(SQL_NEED_DATA, ParamData(*manager, &pointer));
    EXPECT_EQ(&token, pointer);
    // 3 + 7 characters fill the VARCHAR(10) exactly, so the single character that follows is the
    // first one too many.
    EXPECT_EQ(SQL_SUCCESS, Run([&] { executor.PutData(const_cast<char*>("abc"), 3); }));
    EXPECT_EQ(SQL_SUCCESS, Run([&] { executor.PutData(const_cast<char*>("defghij"), 7); }));
    EXPECT_EQ(SQL_ERROR, Run([&] { executor.PutData(const_cast<char*>("k"), 1); }));
    EXPECT_EQ("22001(1,1)", Cells());
    // Two calls arrive as one piece, and the refused "k" is not part of it.
    EXPECT_EQ((std::vector<std::string>{ "1/1:abcdefghij" }), Pushed());

    // The executor appends to m_pushed across executions, so each part of the test empties it
    // first.
    m_executor->m_pushed.clear();
    std::vector<std::string> seen;
    m_executor->m_execute = [&](DSI::IParameterSetIter* in_inputs, DSI::IParameterSetIter*, DSI::IParameterSetStatusSet*) {
        seen = ReadInputs(in_inputs);
    };
    // The sequence above was left unfinished after its error. A new Execute starts over from the
    // first value.
    ASSERT_EQ(SQL_NEED_DATA, Execute(*manager));
    ASSERT_EQ(SQL_NEED_DATA, ParamData(*manager, &pointer));
    EXPECT_EQ(SQL_SUCCESS, Run([&] { executor.PutData(const_cast<char*>("ab"), 2); }));
    // With SQL_NTS the length comes from the terminator, so "cd" counts as 2 characters.
    EXPECT_EQ(SQL_SUCCESS, Run([&] { executor.PutData(const_cast<char*>("cd"), SQL_NTS); }));
    // Nothing is left to ask for, so this call completes the execution. The hook runs here, after
    // the value has been pushed, and SQL_NO_DATA follows because the executor has no result.
    EXPECT_EQ(SQL_NO_DATA, ParamData(*manager, &pointer));
    EXPECT_EQ((std::vector<std::string>{ "1/1:abcd" }), Pushed());
    EXPECT_EQ((std::vector<std::string>{ "PUSHED" }), seen);

    m_executor->m_pushed.clear();
    ASSERT_EQ(SQL_NEED_DATA, Execute(*manager));
    ASSERT_EQ(SQL_NEED_DATA, ParamData(*manager, &pointer));
    EXPECT_EQ(SQL_NO_DATA, ParamData(*manager, &pointer));
    // The piece has bytes of length 0. A NULL would read "1/1:NULL".
    EXPECT_EQ((std::vector<std::string>{ "1/1:" }), Pushed());
}

// Pieces after a NULL, a second piece of a number, which values are asked
// for (output parameters never, SQL_LEN_DATA_AT_EXEC too), and the data
// pointer of a later set.
TEST_F(QueryExecutorTest, WhichValuesArePutInPieces)
{
    char textToken = 't';
    SQLINTEGER numberToken = 0;
    SQLINTEGER output = 0;
    // The macro encodes the length as -100 - 10 = -110, a different indicator from
    // SQL_DATA_AT_EXEC, and the driver must take both as a request for data at execution.
    SQLLEN textAtExec = SQL_LEN_DATA_AT_EXEC(10);
    SQLLEN numberAtExec = SQL_DATA_AT_EXEC;
    SQLLEN outputAtExec = SQL_DATA_AT_EXEC;
    BindParameter(1, SQL_PARAM_OUTPUT, SQL_C_LONG, SQL_INTEGER, 0, &output, 0, &outputAtExec);
    BindParameter(2, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 10, &textToken, 0, &textAtExec);
    BindParameter(3, SQL_PARAM_INPUT, SQL_C_LONG, SQL_INTEGER, 0, &numberToken, 0, &numberAtExec);
    AutoPtr<SQLQueryManager> manager = NewManager(3);
    QueryExecutor& executor = *manager->GetQueryExecutor();

    ASSERT_EQ(SQL_NEED_DATA, Execute(*manager));
    // Execute itself moves to the first value to ask for, before SQLParamData is called. The
    // output parameter is passed over despite its indicator, so this is parameter 2.
    EXPECT_EQ(2, executor.GetCurrentParameter());
    void* pointer = nullptr;
    ASSERT_EQ(SQL_NEED_DATA, ParamData(*manager, &pointer));
    EXPECT_EQ(&textToken, pointer);
    // A NULL is complete in one call, so the next piece for the same value is refused with HY020.
    EXPECT_EQ(SQL_SUCCESS, Run([&] { executor.PutData(nullptr, SQL_NULL_DATA); }));
    EXPECT_EQ(SQL_ERROR, Run([&] { executor.PutData(const_cast<char*>("a"), 1); }));
    EXPECT_EQ("HY020(1,2)", Cells());
    // The refused piece does not end the sequence: the NULL stands and the next value can be asked
    // for.
    ASSERT_EQ(SQL_NEED_DATA, ParamData(*manager, &pointer));
    EXPECT_EQ(&numberToken, pointer);
    SQLINTEGER seven = 7;
    EXPECT_EQ(SQL_SUCCESS, Run([&] { executor.PutData(&seven, 4); }));
    // Only character and binary data may come in pieces, so a second call for the number is HY019.
    // The first 7 stays in force and the execution below still completes.
    EXPECT_EQ(SQL_ERROR, Run([&] { executor.PutData(&seven, 4); }));
    EXPECT_EQ("HY019(1,3)", Cells());
    EXPECT_EQ(SQL_NO_DATA, ParamData(*manager, &pointer));
    // The expected string is built with an explicit length because the integer 7 contains zero
    // bytes, which would otherwise end it after the first. The order of the bytes is
    // little-endian.
    EXPECT_EQ((std::vector<std::string>{ "1/2:NULL", "1/3:" + std::string("\x07\0\0\0", 4) }), Pushed());

    // Two sets: the same bound pointer for each, the set's row processed.
    SQLULEN processed = 0;
    SetHeader(IPD(), SQL_DESC_ROWS_PROCESSED_PTR, reinterpret_cast<intptr_t>(&processed));
    SQLLEN twoAtExec[2] = { SQL_DATA_AT_EXEC, SQL_DATA_AT_EXEC };
    SQLINTEGER numbers[2] = {};
    SetHeader(APD(), SQL_DESC_ARRAY_SIZE, 2);
    BindParameter(1, SQL_PARAM_INPUT, SQL_C_LONG, SQL_INTEGER, 0, numbers, 0, twoAtExec);
    // Parameters 2 and 3 are still bound on the statement, but this data store reports one
    // parameter, so their indicators bring no requests.
    AutoPtr<SQLQueryManager> sets = NewManager(1);
    ASSERT_EQ(SQL_NEED_DATA, Execute(*sets));
    for (uint64_t set = 1; set <= 2; ++set)
    {
        ASSERT_EQ(SQL_NEED_DATA, ParamData(*sets, &pointer));
        // The pointer is the bound address for both sets, not &numbers[1] for the second, so the
        // application tells the sets apart by the processed count, which reads 1 and then 2.
        EXPECT_EQ(numbers, pointer);
        EXPECT_EQ(set, sets->GetQueryExecutor()->GetCurrentSetNumber());
        EXPECT_EQ(set, processed);
        EXPECT_EQ(SQL_SUCCESS, Run([&] { sets->GetQueryExecutor()->PutData(&seven, 4); }));
    }
    EXPECT_EQ(SQL_NO_DATA, ParamData(*sets, &pointer));
}

// A data store without parameters is never asked for values at execution.
TEST_F(QueryExecutorTest, NoParametersNoDataAtExecution)
{
    SQLINTEGER token = 0;
    SQLLEN atExec = SQL_DATA_AT_EXEC;
    BindParameter(1, SQL_PARAM_INPUT, SQL_C_LONG, SQL_INTEGER, 0, &token, 0, &atExec);
    AutoPtr<SQLQueryManager> manager = NewManager(0);
    // The binding alone would ask for data, but the data store's parameter count of 0 decides, and
    // the execution goes straight through.
    EXPECT_EQ(SQL_NO_DATA, Execute(*manager));
    EXPECT_EQ(1, m_executor->m_executes);
}

// A cancel that comes while the data store executes makes the execution
// HY008; the next execution starts clean. Without a call running the cancel
// also drops the values being put.
TEST_F(QueryExecutorTest, Cancel)
{
    AutoPtr<SQLQueryManager> manager = NewManager();
    // With a row count of 1 a normal execution answers SQL_SUCCESS, so an error below can come
    // only from the cancel.
    m_executor->m_results.Add(new ScriptedRowCount(1));
    // Cancels from inside the data store's Execute, which stands for a cancel arriving in
    // mid-call. The true says that a call is running. The hook then returns normally, so HY008
    // comes from the request and not from a data store failure.
    m_executor->m_execute = [&](DSI::IParameterSetIter*, DSI::IParameterSetIter*, DSI::IParameterSetStatusSet*) {
        manager->CancelOperation(true);
    };
    EXPECT_EQ(SQL_ERROR, Execute(*manager));
    EXPECT_EQ("HY008", TakeStates());
    EXPECT_EQ(1, m_executor->m_cancels);
    // The hook has to go, or the second execution would cancel itself too. The row count is still
    // in the list and gives the success.
    m_executor->m_execute = nullptr;
    EXPECT_EQ(SQL_SUCCESS, Execute(*manager));

    char token = 't';
    SQLLEN atExec = SQL_DATA_AT_EXEC;
    BindParameter(1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 10, &token, 0, &atExec);
    AutoPtr<SQLQueryManager> needing = NewManager(1);
    ASSERT_EQ(SQL_NEED_DATA, Execute(*needing));
    // The argument claims a running call, so the cancel reaches the data store but the values
    // being put are kept.
    needing->CancelOperation(true);
    EXPECT_TRUE(needing->GetQueryExecutor()->IsNeedingData());
    // Earlier steps may already have cleared a cancel, so the test compares the difference and not
    // the absolute count.
    const int clears = m_executor->m_clearCancels;
    needing->CancelOperation(false);
    EXPECT_FALSE(needing->GetQueryExecutor()->IsNeedingData());
    EXPECT_EQ(clears + 1, m_executor->m_clearCancels);
    // Both cancels were passed on. The counter belongs to the second executor, so the cancel of
    // the first part is not in it.
    EXPECT_EQ(2, m_executor->m_cancels);
}

// The streaming executor serves the data store's requests in the order the
// APD lists each parameter's values; other requests are refused. Its cancel
// leaves a running call alone and survives a data store that raises.
TEST_F(QueryExecutorTest, StreamingRequests)
{
    SQLINTEGER numbers[3] = { 1, 2, 3 };
    // Parameter 2 has its value at execution in sets 1 and 3, while set 2 is read from the bound
    // buffer. Parameter 1 is bound in every set.
    SQLLEN lengths[3] = { SQL_DATA_AT_EXEC, 4, SQL_DATA_AT_EXEC };
    SQLINTEGER plain[3] = { 4, 5, 6 };
    SQLLEN plainLengths[3] = { 4, 4, 4 };
    SetHeader(APD(), SQL_DESC_ARRAY_SIZE, 3);
    BindParameter(1, SQL_PARAM_INPUT, SQL_C_LONG, SQL_INTEGER, 0, plain, 0, plainLengths);
    BindParameter(2, SQL_PARAM_INPUT, SQL_C_LONG, SQL_INTEGER, 0, numbers, 0, lengths);
    SQLINTEGER seven = 7;

    AutoPtr<SQLQueryManager> manager = NewManager(2, DSI::DSI_PUSHED_PARAM_STREAMED);
    QueryExecutor& executor = *manager->GetQueryExecutor();
    std::vector<std::string> seen;
    m_executor->m_execute = [&](DSI::IParameterSetIter* in_inputs, DSI::IParameterSetIter*, DSI::IParameterSetStatusSet*) {
        seen = ReadInputs(in_inputs);
    };
    // Pairs of set and parameter, handed out from the front. The first two follow the list of
    // parameter 2's values at execution, sets 1 and 3; the third goes back to set 1, which has
    // already been served.
    m_executor->m_requests = { { 1, 2 }, { 3, 2 }, { 1, 2 } };
    ASSERT_EQ(SQL_NEED_DATA, Execute(*manager));
    // The data store has executed before a single value is put, the reverse of the gathered mode.
    // The inputs run set by set: 4 and a pushed value, 5 and 2, 6 and a pushed value.
    EXPECT_EQ((std::vector<std::string>{ "4", "PUSHED", "5", "2", "6", "PUSHED" }), seen);
    EXPECT_EQ(1u, executor.GetCurrentSetNumber());
    EXPECT_EQ(2, executor.GetCurrentParameter());
    void* pointer = nullptr;
    ASSERT_EQ(SQL_NEED_DATA, ParamData(*manager, &pointer));
    EXPECT_EQ(SQL_SUCCESS, Run([&] { executor.PutData(&seven, 4); }));
    // Moves from set 1 to set 3, as the second request says.
    ASSERT_EQ(SQL_NEED_DATA, ParamData(*manager, &pointer));
    EXPECT_EQ(3u, executor.GetCurrentSetNumber());
    // This takes the third request, for set 1 again. It is refused, and the execution ends without
    // finalizing the pushed data.
    EXPECT_EQ(SQL_ERROR, ParamData(*manager, &pointer));
    EXPECT_EQ("HY000", TakeStates());
    EXPECT_EQ(0, m_executor->m_finalizes);

    // A set without a value at execution is not one to ask for.
    m_executor->m_requests = { { 2, 2 } };
    // The bad request is the first one here, so Execute fails by itself and SQLParamData is not
    // reached.
    EXPECT_EQ(SQL_ERROR, Execute(*manager));
    EXPECT_EQ("HY000", TakeStates());

    // A data store that requests nothing gets nothing, although two values are marked for
    // execution time. The execution completes within Execute and finalizes once.
    m_executor->m_requests = {};
    EXPECT_EQ(SQL_NO_DATA, Execute(*manager));
    EXPECT_EQ(1, m_executor->m_finalizes);

    // Unlike the classic executor, this one does not pass the cancel on while a call is running.
    manager->CancelOperation(true);
    EXPECT_EQ(0, m_executor->m_cancels);
    // Raises a std::exception, not one of the driver's own. CancelOperation is called without Run,
    // so an escaping exception would fail the test; the failure has to arrive as a posted HY000,
    // with the cancel request still standing.
    m_executor->m_cancel = [] { throw std::runtime_error("cancel failed"); };
    manager->CancelOperation(false);
    EXPECT_EQ(1, m_executor->m_cancels);
    EXPECT_TRUE(executor.IsCancelRequested());
    EXPECT_EQ("HY000", TakeStates());
}
