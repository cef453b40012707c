// Statements and descriptors freed, connections closed, freed or reset, and
// environments freed, while calls on other threads are inside them or come
// in. Each race is held at a known point: a call on another thread waits
// inside the driver at its begin event (its handle looked up), at the data
// store's connect, set of a connection attribute, catalog call, execution or
// fetch of rows, until the test lets it go; a call that comes during a free
// or a disconnect is made from the data store's "statement deleted" or
// "disconnect". Resets beside statement allocations (which have no point to
// hold), explicit descriptors freed beside fetches and connections freed
// beside calls on them run unheld, round after round. No call runs on a
// freed object (AddressSanitizer would report it; scripts/tsan.sh runs these
// under ThreadSanitizer too), and a free that a running call refuses leaves
// that call's records alone.
#include "odbc/cinterface/CInterfaceTestSupport.h"
#include "odbc/cinterface/HeldCalls.h"
#include "odbc/datastore/OdbcTestDataEngine.h"
#include "odbc/execution/ScriptedDataStore.h"
#include "support/HeapInUse.h"
#include "support/ThreadTestHelpers.h"

#include "dsi/exceptions/OperationCanceledException.h"
#include "odbc/connection/Connection.h"
#include "odbc/driver/Driver.h"
#include "support/ComponentIds.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <iterator>
#include <future>
#include <optional>
#include <set>
#include <thread>
#include <string>
#include <utility>
#include <vector>

using namespace Kolvo::ODBC;
using namespace Kolvo::Support;
using namespace KolvoTest;

namespace
{
    // A call on a statement or on its implicit application row descriptor
    // (the handle type it is made on), and where it can be held.
    struct StatementCall
    {
        const char* m_name;
        SQLSMALLINT m_handleType;
        HoldPoint m_holdAt;
        std::function<SQLRETURN(SQLHSTMT, SQLHDESC)> m_call;
    };

    // Direct calls on the statement and on its descriptor, and a catalog
    // call, which runs through the connection.
    const std::vector<StatementCall>& CallsOnAStatement()
    {
        static const std::vector<StatementCall> calls = {
            { "SQLCancel", SQL_HANDLE_STMT, AT_BEGIN, [](SQLHSTMT in_statement, SQLHDESC) { return SQLCancel(in_statement); } },
            { "SQLGetStmtAttr", SQL_HANDLE_STMT, AT_BEGIN,
                [](SQLHSTMT in_statement, SQLHDESC) {
                    SQLULEN value = 0;
                    return SQLGetStmtAttr(in_statement, SQL_ATTR_QUERY_TIMEOUT, &value, 0, nullptr);
                } },
            { "SQLGetDescField", SQL_HANDLE_DESC, AT_BEGIN,
                [](SQLHSTMT, SQLHDESC in_descriptor) {
                    SQLSMALLINT count = 0;
                    return SQLGetDescField(in_descriptor, 0, SQL_DESC_COUNT, &count, 0, nullptr);
                } },
            { "SQLTables", SQL_HANDLE_STMT, AT_CATALOG,
                [](SQLHSTMT in_statement, SQLHDESC) {
                    SQLCHAR pattern[] = "%";
                    return SQLTables(in_statement, nullptr, 0, nullptr, 0, pattern, SQL_NTS, nullptr, 0);
                } },
        };
        return calls;
    }

    // The two ways of freeing a statement.
    const std::vector<std::pair<const char*, std::function<SQLRETURN(SQLHSTMT)>>>& StatementFrees()
    {
        static const std::vector<std::pair<const char*, std::function<SQLRETURN(SQLHSTMT)>>> frees = {
            { "SQLFreeHandle", [](SQLHSTMT in_statement) { return SQLFreeHandle(SQL_HANDLE_STMT, in_statement); } },
            { "SQLFreeStmt", [](SQLHSTMT in_statement) { return SQLFreeStmt(in_statement, SQL_DROP); } },
        };
        return frees;
    }

    class HandleReleaseTest : public KolvoTest::CInterfaceFixture
    {
    protected:
        void SetUp() override
        {
            CInterfaceFixture::SetUp();
            InstallHoldHooks();
        }

        void TearDown() override
        {
            RemoveHoldHooks();
            TearDownConnections();
            CInterfaceFixture::TearDown();
        }

        // A second connection of the environment, connected; freed at
        // tear-down.
        SQLHDBC NewConnection()
        {
            SQLHDBC connection = SQL_NULL_HDBC;
            EXPECT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_DBC, m_environment, &connection));
            EXPECT_EQ(SQL_SUCCESS, Connect(connection));
            m_connections.push_back(connection);
            return connection;
        }

        void TearDownConnections()
        {
            for (SQLHDBC connection : m_connections)
            {
                SQLDisconnect(connection);
                EXPECT_EQ(SQL_SUCCESS, SQLFreeHandle(SQL_HANDLE_DBC, connection));
            }
        }

        static SQLHSTMT NewStatementOf(SQLHDBC in_connection)
        {
            SQLHSTMT statement = SQL_NULL_HSTMT;
            EXPECT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_STMT, in_connection, &statement)) << RecordsOf(SQL_HANDLE_DBC, in_connection);
            return statement;
        }

        // The statement's handle and its four descriptors'.
        static std::set<SQLHANDLE> HandlesOf(SQLHSTMT in_statement)
        {
            std::set<SQLHANDLE> handles = { in_statement };
            for (SQLINTEGER attribute : { SQL_ATTR_APP_ROW_DESC, SQL_ATTR_APP_PARAM_DESC, SQL_ATTR_IMP_ROW_DESC, SQL_ATTR_IMP_PARAM_DESC })
            {
                SQLHDESC descriptor = SQL_NULL_HDESC;
                EXPECT_EQ(SQL_SUCCESS, SQLGetStmtAttr(in_statement, attribute, &descriptor, 0, nullptr));
                handles.insert(descriptor);
            }
            return handles;
        }

        // Takes every value released before, keeping the statements on the
        // connection: the values given back next are then the next drawn.
        static void TakeReleasedValues(SQLHDBC in_connection)
        {
            for (int round = 0; round < 1000; ++round)
            {
                const SQLHSTMT first = NewStatementOf(in_connection);
                const std::set<SQLHANDLE> values = HandlesOf(first);
                EXPECT_EQ(SQL_SUCCESS, SQLFreeHandle(SQL_HANDLE_STMT, first));
                if (HandlesOf(NewStatementOf(in_connection)) == values)
                {
                    return;
                }
            }
            ADD_FAILURE() << "released values without end";
        }

        // The descriptor the statement attribute names.
        static SQLHDESC DescriptorOf(SQLHSTMT in_statement, SQLINTEGER in_attribute)
        {
            SQLHDESC descriptor = SQL_NULL_HDESC;
            EXPECT_EQ(SQL_SUCCESS, SQLGetStmtAttr(in_statement, in_attribute, &descriptor, 0, nullptr));
            return descriptor;
        }

        static SQLHDESC RowDescriptorOf(SQLHSTMT in_statement) { return DescriptorOf(in_statement, SQL_ATTR_APP_ROW_DESC); }

        static SQLHDESC NewDescriptorOf(SQLHDBC in_connection)
        {
            SQLHDESC descriptor = SQL_NULL_HDESC;
            EXPECT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_DESC, in_connection, &descriptor));
            return descriptor;
        }

        // Parameter 1, an input, described on the statement's parameter
        // descriptors (the explicit one given as its APD); with io_length,
        // its value comes at execution.
        static void DescribeParameter(
            SQLHSTMT in_statement, SQLHDESC in_apd, SQLSMALLINT in_cType, SQLSMALLINT in_sqlType, SQLPOINTER in_value, SQLLEN* io_length)
        {
            ASSERT_EQ(SQL_SUCCESS, SQLSetDescRec(in_apd, 1, in_cType, 0, 0, 0, 0, in_value, io_length, io_length));
            ASSERT_EQ(SQL_SUCCESS, SQLSetDescRec(DescriptorOf(in_statement, SQL_ATTR_IMP_PARAM_DESC), 1, in_sqlType, 0, 10, 0, 0, nullptr, nullptr, nullptr));
        }

        // Blocks of in_rows rows (1: row by row) go to the two columns'
        // buffers, bound through the statement.
        static void BindColumns(SQLHSTMT in_statement, SQLULEN in_rows, SQLINTEGER (&out_values)[2][ROWS], SQLLEN (&out_lengths)[2][ROWS])
        {
            ASSERT_EQ(SQL_SUCCESS, SQLSetStmtAttr(in_statement, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(in_rows), 0));
            for (SQLUSMALLINT column = 1; column <= 2; ++column)
            {
                ASSERT_EQ(SQL_SUCCESS, SQLBindCol(in_statement, column, SQL_C_SLONG, out_values[column - 1], 0, out_lengths[column - 1]));
            }
        }

        // SQL_ATTR_RESET_CONNECTION, as a connection pool sets it.
        static SQLRETURN Reset(SQLHDBC in_connection)
        {
            return SQLSetConnectAttr(in_connection, SQL_ATTR_RESET_CONNECTION, reinterpret_cast<SQLPOINTER>(SQL_RESET_CONNECTION_YES), SQL_IS_UINTEGER);
        }

        // The two calls that free what was allocated on a connection; after
        // a disconnect the test connects again.
        struct ConnectionClose
        {
            const char* m_name;
            SQLRETURN (*m_close)(SQLHDBC);
            bool m_disconnects;
        };
        static const std::vector<ConnectionClose>& ConnectionCloses()
        {
            static const std::vector<ConnectionClose> closes = {
                { "SQLDisconnect", [](SQLHDBC in_connection) { return SQLDisconnect(in_connection); }, true },
                { "reset", &Reset, false },
            };
            return closes;
        }

        static SQLRETURN DescriptorCount(SQLHDESC in_descriptor)
        {
            SQLSMALLINT count = 0;
            return SQLGetDescField(in_descriptor, 0, SQL_DESC_COUNT, &count, 0, nullptr);
        }

        std::vector<SQLHDBC> m_connections;
    };
}

// A statement freed while a call of another thread is inside it, or inside
// its row descriptor: the free answers SQL_ERROR and frees nothing, with
// HY010 on the statement unless the call runs on the statement itself,
// whose records are that call's; the call ends as on a live statement; then
// the free succeeds and the handles name nothing.
TEST_F(HandleReleaseTest, AFreeWhileAnotherCallIsInsideIsRefusedAndFreesNothing)
{
    for (const StatementCall& call : CallsOnAStatement())
    {
        for (const auto& free : StatementFrees())
        {
            SCOPED_TRACE(std::string(call.m_name) + " / " + free.first);
            const SQLHSTMT statement = NewStatement();
            const SQLHDESC descriptor = RowDescriptorOf(statement);
            HeldCall held(call.m_holdAt, [&] { return call.m_call(statement, descriptor); });
            EXPECT_EQ(SQL_ERROR, free.second(statement));
            EXPECT_EQ((call.m_handleType == SQL_HANDLE_STMT) ? "" : "HY010 FuncSeqErr", RecordsOf(SQL_HANDLE_STMT, statement));
            EXPECT_EQ(SQL_SUCCESS, held.Release()) << RecordsOf(SQL_HANDLE_STMT, statement);

            EXPECT_EQ(SQL_SUCCESS, free.second(statement)) << RecordsOf(SQL_HANDLE_STMT, statement);
            for (const StatementCall& after : CallsOnAStatement())
            {
                EXPECT_EQ(SQL_INVALID_HANDLE, after.m_call(statement, descriptor)) << after.m_name;
            }
        }
    }
}

// Calls that come while a statement is being freed, made from another
// thread while the data store deletes its statement: each finds no handle,
// whether on the statement or on its row descriptor.
TEST_F(HandleReleaseTest, CallsThatComeDuringAFreeFindNoHandle)
{
    for (const auto& free : StatementFrees())
    {
        SCOPED_TRACE(free.first);
        const SQLHSTMT statement = NewStatement();
        const SQLHDESC descriptor = RowDescriptorOf(statement);
        std::vector<std::string> answers;
        OdbcTestHooks::Events() = [&](const std::string& in_event) {
            if (in_event != "statement deleted" || !answers.empty())
            {
                return;
            }
            for (const StatementCall& call : CallsOnAStatement())
            {
                const SQLRETURN answer = std::async(std::launch::async, [&] { return call.m_call(statement, descriptor); }).get();
                answers.push_back(std::string(call.m_name) + " " + std::to_string(answer));
            }
        };
        EXPECT_EQ(SQL_SUCCESS, free.second(statement));
        OdbcTestHooks::Events() = nullptr;
        std::vector<std::string> expected;
        for (const StatementCall& call : CallsOnAStatement())
        {
            expected.push_back(std::string(call.m_name) + " " + std::to_string(SQL_INVALID_HANDLE));
        }
        EXPECT_EQ(expected, answers);
    }
}

// An explicit descriptor freed while a call of another thread is inside it:
// refused, freeing nothing, and the descriptor's records stay the call's;
// freed once the call has ended, and its handle names nothing.
TEST_F(HandleReleaseTest, AnExplicitDescriptorFreedWhileACallIsInsideItIsRefused)
{
    SQLHDESC descriptor = SQL_NULL_HDESC;
    ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_DESC, m_connection, &descriptor));
    const auto call = [descriptor] {
        SQLSMALLINT count = 0;
        return SQLGetDescField(descriptor, 0, SQL_DESC_COUNT, &count, 0, nullptr);
    };
    HeldCall held(AT_BEGIN, call);
    EXPECT_EQ(SQL_ERROR, SQLFreeHandle(SQL_HANDLE_DESC, descriptor));
    EXPECT_EQ("", RecordsOf(SQL_HANDLE_DESC, descriptor));
    EXPECT_EQ(SQL_SUCCESS, held.Release());
    EXPECT_EQ(SQL_SUCCESS, SQLFreeHandle(SQL_HANDLE_DESC, descriptor)) << RecordsOf(SQL_HANDLE_DESC, descriptor);
    EXPECT_EQ(SQL_INVALID_HANDLE, call());
}

// An explicit descriptor freed while a call of another thread runs through
// it on a statement that uses it, as its row descriptor (a fetch in blocks
// or row by row, held inside the data store's fetch) or as its parameter
// descriptor (an execution, held inside the data store's): refused with
// HY010 on the descriptor, freeing nothing; the statement's call ends as it
// would have, into the descriptor's buffers, and keeps its records. Once it
// has ended the free succeeds, and the statement's calls go through its
// implicit descriptor.
TEST_F(HandleReleaseTest, AnExplicitDescriptorFreedUnderACallThroughItIsRefused)
{
    static SQLCHAR select[] = "SELECT a, b FROM t";
    static SQLCHAR selectWithParameter[] = "SELECT a, b FROM t WHERE a = ?";
    const struct
    {
        const char* m_name;
        SQLINTEGER m_attribute;
        // Rows of a fetch (0: the call is an execution).
        SQLULEN m_rows;
    } cases[] = {
        { "row descriptor, fetch in blocks", SQL_ATTR_APP_ROW_DESC, 16 },
        { "row descriptor, fetch row by row", SQL_ATTR_APP_ROW_DESC, 1 },
        { "parameter descriptor, execution", SQL_ATTR_APP_PARAM_DESC, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        PrepareHeldResults(c.m_rows > 1);
        const SQLHSTMT statement = NewStatement();
        const SQLHDESC implicit = DescriptorOf(statement, c.m_attribute);
        const SQLHDESC descriptor = NewDescriptorOf(m_connection);
        ASSERT_EQ(SQL_SUCCESS, SQLSetStmtAttr(statement, c.m_attribute, descriptor, 0));
        SQLINTEGER values[2][ROWS];
        std::fill(&values[0][0], &values[0][0] + 2 * ROWS, -1);
        SQLLEN lengths[2][ROWS] = {};
        SQLINTEGER parameter = 7;
        std::function<SQLRETURN()> call = [statement] { return SQLExecDirect(statement, selectWithParameter, SQL_NTS); };
        if (c.m_rows != 0)
        {
            BindColumns(statement, c.m_rows, values, lengths);
            ASSERT_EQ(SQL_SUCCESS, SQLExecDirect(statement, select, SQL_NTS)) << RecordsOf(SQL_HANDLE_STMT, statement);
            call = [statement] { return SQLFetch(statement); };
        }
        else
        {
            DescribeParameter(statement, descriptor, SQL_C_SLONG, SQL_INTEGER, &parameter, nullptr);
        }
        HeldCall held((c.m_rows != 0) ? AT_FETCH : AT_EXECUTE, call);
        EXPECT_EQ(SQL_ERROR, SQLFreeHandle(SQL_HANDLE_DESC, descriptor));
        EXPECT_EQ("HY010 FuncSeqErr", RecordsOf(SQL_HANDLE_DESC, descriptor));
        EXPECT_EQ(SQL_SUCCESS, held.Release()) << RecordsOf(SQL_HANDLE_STMT, statement);
        EXPECT_EQ("", RecordsOf(SQL_HANDLE_STMT, statement));
        if (c.m_rows != 0)
        {
            EXPECT_EQ(static_cast<SQLINTEGER>(c.m_rows - 1), values[0][c.m_rows - 1]);
        }

        EXPECT_EQ(SQL_SUCCESS, SQLFreeHandle(SQL_HANDLE_DESC, descriptor)) << RecordsOf(SQL_HANDLE_DESC, descriptor);
        EXPECT_EQ(implicit, DescriptorOf(statement, c.m_attribute));
        EXPECT_EQ(SQL_SUCCESS, SQLFetch(statement)) << RecordsOf(SQL_HANDLE_STMT, statement);
    }
}

// An explicit parameter descriptor freed while an execution of a statement
// that uses it waits for data at execution: refused with HY010, since the
// data still to come is read through it; the execution goes on to its end,
// and then the free succeeds.
TEST_F(HandleReleaseTest, AnExplicitDescriptorFreedUnderAnExecutionWaitingForDataIsRefused)
{
    static SQLCHAR insert[] = "INSERT INTO t VALUES (?)";
    static SQLCHAR data[] = "abc";
    const SQLHSTMT statement = NewStatement();
    const SQLHDESC descriptor = NewDescriptorOf(m_connection);
    ASSERT_EQ(SQL_SUCCESS, SQLSetStmtAttr(statement, SQL_ATTR_APP_PARAM_DESC, descriptor, 0));
    SQLLEN atExecution = SQL_DATA_AT_EXEC;
    DescribeParameter(statement, descriptor, SQL_C_CHAR, SQL_VARCHAR, reinterpret_cast<SQLPOINTER>(1), &atExecution);
    ASSERT_EQ(SQL_NEED_DATA, SQLExecDirect(statement, insert, SQL_NTS)) << RecordsOf(SQL_HANDLE_STMT, statement);
    SQLPOINTER token = nullptr;
    ASSERT_EQ(SQL_NEED_DATA, SQLParamData(statement, &token)) << RecordsOf(SQL_HANDLE_STMT, statement);
    EXPECT_EQ(SQL_ERROR, SQLFreeHandle(SQL_HANDLE_DESC, descriptor));
    EXPECT_EQ("HY010 FuncSeqErr", RecordsOf(SQL_HANDLE_DESC, descriptor));
    EXPECT_EQ(SQL_SUCCESS, SQLPutData(statement, data, 3)) << RecordsOf(SQL_HANDLE_STMT, statement);
    EXPECT_EQ(SQL_SUCCESS, SQLParamData(statement, &token)) << RecordsOf(SQL_HANDLE_STMT, statement);
    EXPECT_EQ(SQL_SUCCESS, SQLFreeHandle(SQL_HANDLE_DESC, descriptor)) << RecordsOf(SQL_HANDLE_DESC, descriptor);
}

// Freeing an explicit row descriptor races fetches in blocks through it on
// another thread, round after round, without holds: the free succeeds, or is
// refused with HY010 on the descriptor and succeeds once the fetches have
// ended; the fetches run to the end of the rows whichever descriptor they
// find, and no call touches a freed one (AddressSanitizer and
// ThreadSanitizer watch).
TEST_F(HandleReleaseTest, AnExplicitDescriptorFreedUnderFetchesThroughItLeavesNoCallOnFreedMemory)
{
    static SQLCHAR select[] = "SELECT a, b FROM t";
    PrepareHeldResults(true);
    const SQLHSTMT statement = NewStatement();
    SQLINTEGER values[2][ROWS] = {};
    SQLLEN lengths[2][ROWS] = {};
    for (int round = 0; round < 300; ++round)
    {
        SCOPED_TRACE(round);
        const SQLHDESC descriptor = NewDescriptorOf(m_connection);
        ASSERT_EQ(SQL_SUCCESS, SQLSetStmtAttr(statement, SQL_ATTR_APP_ROW_DESC, descriptor, 0));
        BindColumns(statement, 8, values, lengths);
        ASSERT_EQ(SQL_SUCCESS, SQLExecDirect(statement, select, SQL_NTS)) << RecordsOf(SQL_HANDLE_STMT, statement);
        // The free comes once the first block is in.
        Gate fetching;
        std::future<std::string> fetches = std::async(std::launch::async, [statement, &fetching] {
            SQLRETURN code = SQLFetch(statement);
            fetching.Open();
            while (code == SQL_SUCCESS)
            {
                code = SQLFetch(statement);
            }
            return (code == SQL_NO_DATA) ? std::string() : std::to_string(code) + " " + RecordsOf(SQL_HANDLE_STMT, statement);
        });
        fetching.Pass();
        const SQLRETURN freed = SQLFreeHandle(SQL_HANDLE_DESC, descriptor);
        if (freed != SQL_SUCCESS)
        {
            EXPECT_EQ(SQL_ERROR, freed);
            EXPECT_EQ("HY010 FuncSeqErr", RecordsOf(SQL_HANDLE_DESC, descriptor));
        }
        EXPECT_EQ("", fetches.get());
        if (freed != SQL_SUCCESS)
        {
            EXPECT_EQ(SQL_SUCCESS, SQLFreeHandle(SQL_HANDLE_DESC, descriptor)) << RecordsOf(SQL_HANDLE_DESC, descriptor);
        }
        ASSERT_EQ(SQL_SUCCESS, SQLCloseCursor(statement)) << RecordsOf(SQL_HANDLE_STMT, statement);
    }
}

// A free that a running call of another thread refuses leaves that call's
// records alone. The call, an execution held inside the data store after it
// cleared its records, is then cancelled: it ends with its own HY008 alone,
// and the free succeeds after it.
TEST_F(HandleReleaseTest, ARefusedFreeLeavesTheRunningCallsRecordsAlone)
{
    static SQLCHAR select[] = "SELECT a, b FROM t";
    PrepareHeldResults(false);
    for (const auto& free : StatementFrees())
    {
        SCOPED_TRACE(free.first);
        const SQLHSTMT statement = NewStatement();
        HeldCall held(AT_EXECUTE, [statement] { return SQLExecDirect(statement, select, SQL_NTS); });
        EXPECT_EQ(SQL_ERROR, free.second(statement));
        EXPECT_EQ("", RecordsOf(SQL_HANDLE_STMT, statement));
        EXPECT_EQ(SQL_SUCCESS, SQLCancel(statement)) << RecordsOf(SQL_HANDLE_STMT, statement);
        EXPECT_EQ(SQL_ERROR, held.Release());
        EXPECT_EQ("HY008 OperationCanceled", RecordsOf(SQL_HANDLE_STMT, statement));
        EXPECT_EQ(SQL_SUCCESS, free.second(statement)) << RecordsOf(SQL_HANDLE_STMT, statement);
    }
}

// The value of a freed statement goes back only once the freeing call has
// left it. Made while the data store deletes the statement, a statement of
// another connection gets other values, and that connection, idle, closes
// at once; after the free the value comes back.
TEST_F(HandleReleaseTest, AFreedStatementsValueComesBackOnlyOnceTheFreeHasLeftIt)
{
    const SQLHSTMT statement = NewStatement();
    const SQLHDBC other = NewConnection();
    TakeReleasedValues(NewConnection());
    std::set<SQLHANDLE> drawn;
    SQLRETURN closed = SQL_ERROR;
    OdbcTestHooks::Events() = [&](const std::string& in_event) {
        if (in_event != "statement deleted" || !drawn.empty())
        {
            return;
        }
        drawn = HandlesOf(NewStatementOf(other));
        closed = SQLDisconnect(other);
    };
    EXPECT_EQ(SQL_SUCCESS, SQLFreeHandle(SQL_HANDLE_STMT, statement));
    OdbcTestHooks::Events() = nullptr;
    EXPECT_EQ(0u, drawn.count(statement));
    EXPECT_EQ(SQL_SUCCESS, closed) << RecordsOf(SQL_HANDLE_DBC, other);

    std::set<SQLHANDLE> next = HandlesOf(NewStatement());
    const std::set<SQLHANDLE> more = HandlesOf(NewStatement());
    next.insert(more.begin(), more.end());
    EXPECT_EQ(1u, next.count(statement));
}

// A statement or an explicit descriptor allocated while its connection
// closes does not outlive the disconnect: made on another thread while the
// disconnect is inside the data store (its statements and descriptors
// already freed), or once it has ended, it is refused and gives no handle;
// connected again, the connection holds no statement. While the disconnect
// runs the connection's records are the disconnect's: the refusal (HY010)
// posts none, and the disconnect answers with none. Once the connection is
// closed the refusal posts its 08003. (An allocation that read the state
// before the disconnect and adds after it:
// ConnectionStates.AStatementIsAddedOnlyToAConnectedConnection.)
TEST_F(HandleReleaseTest, AStatementAllocatedWhileTheConnectionClosesDoesNotOutliveIt)
{
    const struct
    {
        const char* m_name;
        SQLSMALLINT m_handleType;
        bool m_duringTheDisconnect;
        const char* m_record;
    } cases[] = {
        { "statement during the disconnect", SQL_HANDLE_STMT, true, "" },
        { "statement after the disconnect", SQL_HANDLE_STMT, false, "08003 NoEstConn" },
        { "descriptor during the disconnect", SQL_HANDLE_DESC, true, "" },
        { "descriptor after the disconnect", SQL_HANDLE_DESC, false, "08003 NoEstConn" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        SQLHANDLE allocated = SQL_NULL_HANDLE;
        const auto allocate = [&] {
            return std::async(std::launch::async, [&] { return SQLAllocHandle(c.m_handleType, m_connection, &allocated); }).get();
        };
        SQLRETURN allocation = SQL_SUCCESS;
        if (c.m_duringTheDisconnect)
        {
            OdbcTestHooks::Events() = [&](const std::string& in_event) {
                if (in_event == "disconnect")
                {
                    allocation = allocate();
                }
            };
        }
        EXPECT_EQ(SQL_SUCCESS, SQLDisconnect(m_connection)) << RecordsOf(SQL_HANDLE_DBC, m_connection);
        OdbcTestHooks::Events() = nullptr;
        if (!c.m_duringTheDisconnect)
        {
            allocation = allocate();
        }
        EXPECT_EQ(SQL_ERROR, allocation);
        EXPECT_EQ(SQL_NULL_HANDLE, allocated);
        EXPECT_EQ(c.m_record, RecordsOf(SQL_HANDLE_DBC, m_connection));
        Reconnect();
        EXPECT_FALSE(ConnectionObject().HasStatements());
    }
}

// A connected connection is not freed, whether or not a call of another
// thread runs on one of its statements (held at its begin, or inside the
// data store's execution): SQLFreeHandle answers HY010 on the connection and
// frees nothing, and the call ends as on a live statement. Closed, the
// connection goes (at tear-down).
TEST_F(HandleReleaseTest, AConnectedConnectionIsNotFreed)
{
    static SQLCHAR select[] = "SELECT a, b FROM t";
    PrepareHeldResults(false);
    const struct
    {
        const char* m_name;
        HoldPoint m_holdAt;
        std::function<SQLRETURN(SQLHSTMT)> m_call;
    } cases[] = {
        { "no call", NOWHERE, nullptr },
        { "SQLGetStmtAttr", AT_BEGIN,
            [](SQLHSTMT in_statement) {
                SQLULEN value = 0;
                return SQLGetStmtAttr(in_statement, SQL_ATTR_QUERY_TIMEOUT, &value, 0, nullptr);
            } },
        { "SQLExecDirect", AT_EXECUTE, [](SQLHSTMT in_statement) { return SQLExecDirect(in_statement, select, SQL_NTS); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        const SQLHDBC connection = NewConnection();
        const SQLHSTMT statement = NewStatementOf(connection);
        std::optional<HeldCall> held;
        if (c.m_call)
        {
            held.emplace(c.m_holdAt, [&] { return c.m_call(statement); });
        }
        EXPECT_EQ(SQL_ERROR, SQLFreeHandle(SQL_HANDLE_DBC, connection));
        EXPECT_EQ("HY010 FuncSeqErr", RecordsOf(SQL_HANDLE_DBC, connection));
        if (held)
        {
            EXPECT_EQ(SQL_SUCCESS, held->Release()) << RecordsOf(SQL_HANDLE_STMT, statement);
        }
        EXPECT_EQ(SQL_SUCCESS, SQLFreeHandle(SQL_HANDLE_STMT, statement)) << RecordsOf(SQL_HANDLE_STMT, statement);
    }
}

// A disconnect, or a reset of the connection (a connection pool's, once its
// application has let the connection go), while a call of another thread is
// inside one of the statements on it, or inside its row descriptor: refused
// with HY010 on the connection at once, also while the call holds the
// connection (a catalog call, held in the data store), changing nothing (the
// statement stays, so do the values set on the connection); the call ends as
// on a live statement. Once it has ended the disconnect or the reset frees
// the statement, whose handles then name nothing.
TEST_F(HandleReleaseTest, ACloseWhileACallRunsOnAStatementIsRefusedAtOnceAndChangesNothing)
{
    for (const ConnectionClose& close : ConnectionCloses())
    {
        for (const StatementCall& call : CallsOnAStatement())
        {
            SCOPED_TRACE(std::string(close.m_name) + ", " + call.m_name);
            const SQLHSTMT statement = NewStatement();
            const SQLHDESC descriptor = RowDescriptorOf(statement);
            ASSERT_EQ(SQL_SUCCESS, SQLSetConnectAttr(m_connection, SQL_ATTR_MAX_ROWS, reinterpret_cast<SQLPOINTER>(7), 0));
            HeldCall held(call.m_holdAt, [&] { return call.m_call(statement, descriptor); });
            EXPECT_EQ(SQL_ERROR, close.m_close(m_connection));
            EXPECT_EQ("HY010 FuncSeqErr", RecordsOf(SQL_HANDLE_DBC, m_connection));
            EXPECT_EQ(SQL_SUCCESS, held.Release()) << RecordsOf(call.m_handleType, (call.m_handleType == SQL_HANDLE_STMT) ? statement : descriptor);
            SQLULEN rows = 0;
            EXPECT_EQ(SQL_SUCCESS, SQLGetConnectAttr(m_connection, SQL_ATTR_MAX_ROWS, &rows, 0, nullptr));
            EXPECT_EQ(7u, rows);

            EXPECT_EQ(SQL_SUCCESS, close.m_close(m_connection)) << RecordsOf(SQL_HANDLE_DBC, m_connection);
            EXPECT_EQ(SQL_INVALID_HANDLE, call.m_call(statement, descriptor));
            if (close.m_disconnects)
            {
                Reconnect();
                continue;
            }
            EXPECT_EQ(SQL_ERROR, SQLGetConnectAttr(m_connection, SQL_ATTR_MAX_ROWS, &rows, 0, nullptr));
            EXPECT_EQ("HY092 InvalidAttrIdent", RecordsOf(SQL_HANDLE_DBC, m_connection));
        }
    }
}

// A reset of a connection whose last user left an asynchronous call
// uncollected, which waits inside the data store (in a fetch, or in its
// execution, holding the connection): the call has no caller any more. The
// reset ends it as a cancel does, frees its statement and gives the
// connection a new connection's values: the next statement executes at
// once, asynchronous execution being off, and returns its rows, and what the
// last user set on the connection is gone. While an application thread is
// inside a call of the statement (held at its begin; the statement answers
// it HY010 since its call is not collected), the reset answers HY010 at
// once, also while the uncollected call holds the connection, and changes
// nothing: the call still waits.
TEST_F(HandleReleaseTest, AnAsynchronousCallLeftUncollectedEndsWithTheReset)
{
    static SQLCHAR select[] = "SELECT a, b FROM t";
    PrepareHeldResults(false);
    const struct
    {
        const char* m_name;
        HoldPoint m_waitAt;
        bool m_called;
    } cases[] = {
        { "fetching", AT_FETCH, false },
        { "fetching, an application call inside", AT_FETCH, true },
        { "executing", AT_EXECUTE, false },
        { "executing, an application call inside", AT_EXECUTE, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        const SQLHSTMT statement = NewStatement();
        const auto call = [&c, statement] { return (c.m_waitAt == AT_FETCH) ? SQLFetch(statement) : SQLExecDirect(statement, select, SQL_NTS); };
        if (c.m_waitAt == AT_FETCH)
        {
            ASSERT_EQ(SQL_SUCCESS, SQLExecDirect(statement, select, SQL_NTS)) << RecordsOf(SQL_HANDLE_STMT, statement);
        }
        ASSERT_EQ(SQL_SUCCESS, SQLSetConnectAttr(m_connection, SQL_ATTR_ASYNC_ENABLE, reinterpret_cast<SQLPOINTER>(SQL_ASYNC_ENABLE_ON), 0));
        ASSERT_EQ(SQL_SUCCESS, SQLSetConnectAttr(m_connection, SQL_ATTR_MAX_ROWS, reinterpret_cast<SQLPOINTER>(7), 0));
        PostedCallWait wait(c.m_waitAt);
        ASSERT_EQ(SQL_STILL_EXECUTING, call()) << RecordsOf(SQL_HANDLE_STMT, statement);
        wait.Inside();
        SQLULEN value = 0;
        if (c.m_called)
        {
            HeldCall inside(AT_BEGIN, [statement, &value] { return SQLGetStmtAttr(statement, SQL_ATTR_MAX_ROWS, &value, 0, nullptr); });
            EXPECT_EQ(SQL_ERROR, Reset(m_connection));
            EXPECT_EQ("HY010 FuncSeqErr", RecordsOf(SQL_HANDLE_DBC, m_connection));
            EXPECT_EQ(SQL_ERROR, inside.Release());
            EXPECT_EQ(SQL_STILL_EXECUTING, call());
            // An execution holds the connection, which its calls wait for.
            if (c.m_waitAt == AT_FETCH)
            {
                EXPECT_EQ(SQL_SUCCESS, SQLGetConnectAttr(m_connection, SQL_ATTR_MAX_ROWS, &value, 0, nullptr));
                EXPECT_EQ(7u, value);
            }
        }

        EXPECT_EQ(SQL_SUCCESS, Reset(m_connection)) << RecordsOf(SQL_HANDLE_DBC, m_connection);
        EXPECT_EQ(SQL_INVALID_HANDLE, call());
        const SQLHSTMT next = NewStatement();
        for (SQLINTEGER attribute : { SQL_ATTR_ASYNC_ENABLE, SQL_ATTR_MAX_ROWS })
        {
            value = 99;
            EXPECT_EQ(SQL_SUCCESS, SQLGetStmtAttr(next, attribute, &value, 0, nullptr)) << attribute;
            EXPECT_EQ(0u, value) << attribute;
        }
        EXPECT_EQ(SQL_SUCCESS, SQLExecDirect(next, select, SQL_NTS)) << RecordsOf(SQL_HANDLE_STMT, next);
        EXPECT_EQ(SQL_SUCCESS, SQLFetch(next)) << RecordsOf(SQL_HANDLE_STMT, next);
    }
}

// A reset refused while a transaction is in progress (the data store
// reports one of its own), with an asynchronous call left uncollected that
// waits in the data store: the reset decides before it ends anything, so the
// call still waits, and the statement answers as before once it is
// collected. Once the transaction has ended the reset ends the call and
// frees the statement.
TEST_F(HandleReleaseTest, ARefusedResetEndsNoCall)
{
    static SQLCHAR select[] = "SELECT a, b FROM t";
    PrepareHeldResults(false);
    DataStore().SetTransactionSupport(true, true);
    const SQLHSTMT statement = NewStatement();
    const auto fetch = [statement] { return SQLFetch(statement); };
    ASSERT_EQ(SQL_SUCCESS, SQLExecDirect(statement, select, SQL_NTS)) << RecordsOf(SQL_HANDLE_STMT, statement);
    ASSERT_EQ(SQL_SUCCESS, SQLSetStmtAttr(statement, SQL_ATTR_ASYNC_ENABLE, reinterpret_cast<SQLPOINTER>(SQL_ASYNC_ENABLE_ON), 0));
    {
        PostedCallWait wait(AT_FETCH);
        ASSERT_EQ(SQL_STILL_EXECUTING, fetch()) << RecordsOf(SQL_HANDLE_STMT, statement);
        wait.Inside();
        DataStore().BeginByItself();
        EXPECT_EQ(SQL_ERROR, Reset(m_connection));
        EXPECT_EQ("25000 InvalidTransState", RecordsOf(SQL_HANDLE_DBC, m_connection));
        EXPECT_EQ(SQL_STILL_EXECUTING, fetch());
        // The call goes on (as if the server answered at last) and is
        // collected.
        wait.Release();
        SQLRETURN result = SQL_STILL_EXECUTING;
        while ((result = fetch()) == SQL_STILL_EXECUTING)
        {
            std::this_thread::yield();
        }
        EXPECT_EQ(SQL_SUCCESS, result) << RecordsOf(SQL_HANDLE_STMT, statement);
    }
    EXPECT_EQ(SQL_SUCCESS, SQLSetStmtAttr(statement, SQL_ATTR_ASYNC_ENABLE, reinterpret_cast<SQLPOINTER>(SQL_ASYNC_ENABLE_OFF), 0));
    EXPECT_EQ(SQL_SUCCESS, SQLFetch(statement)) << RecordsOf(SQL_HANDLE_STMT, statement);

    ASSERT_EQ(SQL_SUCCESS, SQLSetStmtAttr(statement, SQL_ATTR_ASYNC_ENABLE, reinterpret_cast<SQLPOINTER>(SQL_ASYNC_ENABLE_ON), 0));
    PostedCallWait wait(AT_FETCH);
    ASSERT_EQ(SQL_STILL_EXECUTING, fetch()) << RecordsOf(SQL_HANDLE_STMT, statement);
    wait.Inside();
    DataStore().CommitByItself();
    EXPECT_EQ(SQL_SUCCESS, Reset(m_connection)) << RecordsOf(SQL_HANDLE_DBC, m_connection);
    EXPECT_EQ(SQL_INVALID_HANDLE, fetch());
}

// A disconnect or a reset that fails once it has closed the handles of the
// statements and of the explicit descriptors frees nothing more: what it
// freed before the failure names nothing, and what it left answers calls
// again. It fails before its body (the data store's clear of a cancel left
// pending), once it has freed the statements (the data store's disconnect:
// the explicit descriptors are left, one of them the freed statement's row
// descriptor), or in its body with everything left (a transaction that the
// data store begins by itself once the disconnect has decided: 25000). Then
// it succeeds, and frees what was left.
TEST_F(HandleReleaseTest, WhatAFailedCloseLeavesAnswersCallsAgain)
{
    const struct
    {
        const char* m_name;
        const char* m_close;
        const char* m_event;
        // Else the data store begins a transaction.
        bool m_fails;
        const char* m_records;
        bool m_statementLeft;
    } cases[] = {
        { "disconnect, failing before its body", "SQLDisconnect", "clear cancel", true, "HY000 GenErr", true },
        { "reset, failing before its body", "reset", "clear cancel", true, "HY000 GenErr", true },
        { "disconnect, failing once the statements are freed", "SQLDisconnect", "disconnect", true, "HY000 GenErr", false },
        { "disconnect, a transaction begun once it decided", "SQLDisconnect", "clear cancel", false, "25000 InvalidTransState", true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        const ConnectionClose& close = *std::find_if(ConnectionCloses().begin(), ConnectionCloses().end(),
            [&c](const ConnectionClose& in_close) { return std::string(in_close.m_name) == c.m_close; });
        DataStore().SetTransactionSupport(!c.m_fails, true);
        const SQLHSTMT statement = NewStatement();
        const SQLHDESC used = NewDescriptorOf(m_connection);
        const SQLHDESC unused = NewDescriptorOf(m_connection);
        ASSERT_EQ(SQL_SUCCESS, SQLSetStmtAttr(statement, SQL_ATTR_APP_ROW_DESC, used, 0));
        // The next call that runs through the connection clears it first.
        ASSERT_EQ(SQL_SUCCESS, SQLCancelHandle(SQL_HANDLE_DBC, m_connection));
        bool reached = false;
        OdbcTestHooks::Events() = [&](const std::string& in_event) {
            if (in_event != c.m_event || reached)
            {
                return;
            }
            reached = true;
            if (c.m_fails)
            {
                throw ErrorException(DIAG_GENERAL_ERROR, ODBC_ERROR, kolvo_wstring(L"GenErr"));
            }
            DataStore().BeginByItself();
        };
        EXPECT_EQ(SQL_ERROR, close.m_close(m_connection));
        OdbcTestHooks::Events() = nullptr;
        EXPECT_TRUE(reached);
        EXPECT_EQ(c.m_records, RecordsOf(SQL_HANDLE_DBC, m_connection));
        SQLULEN rows = 0;
        EXPECT_EQ(c.m_statementLeft ? SQL_SUCCESS : SQL_INVALID_HANDLE, SQLGetStmtAttr(statement, SQL_ATTR_MAX_ROWS, &rows, 0, nullptr));
        if (c.m_statementLeft)
        {
            EXPECT_EQ(used, RowDescriptorOf(statement));
            EXPECT_EQ(SQL_SUCCESS, DescriptorCount(DescriptorOf(statement, SQL_ATTR_IMP_PARAM_DESC)));
        }
        for (SQLHDESC descriptor : { used, unused })
        {
            EXPECT_EQ(SQL_SUCCESS, DescriptorCount(descriptor));
        }

        if (!c.m_fails)
        {
            // Not SQLEndTran, whose paths take the transaction's and the
            // statement list's locks in both orders (see scripts/tsan.sh).
            DataStore().CommitByItself();
        }
        EXPECT_EQ(SQL_SUCCESS, close.m_close(m_connection)) << RecordsOf(SQL_HANDLE_DBC, m_connection);
        EXPECT_EQ(SQL_INVALID_HANDLE, SQLGetStmtAttr(statement, SQL_ATTR_MAX_ROWS, &rows, 0, nullptr));
        for (SQLHDESC descriptor : { used, unused })
        {
            EXPECT_EQ(SQL_INVALID_HANDLE, DescriptorCount(descriptor));
        }
        if (close.m_disconnects)
        {
            Reconnect();
        }
    }
}

// The explicit descriptors of a connection go with its disconnect and with
// its reset, one of them with the statement that uses it as its row
// descriptor, unless a call of another thread is inside one of them: the
// disconnect or the reset then answers HY010 and frees nothing, and the call
// ends as on a live descriptor. Once it has ended they go, and their handles
// name nothing.
TEST_F(HandleReleaseTest, ExplicitDescriptorsGoWithTheDisconnectAndTheReset)
{
    for (const ConnectionClose& close : ConnectionCloses())
    {
        SCOPED_TRACE(close.m_name);
        const SQLHSTMT statement = NewStatement();
        const SQLHDESC used = NewDescriptorOf(m_connection);
        const SQLHDESC held = NewDescriptorOf(m_connection);
        ASSERT_EQ(SQL_SUCCESS, SQLSetStmtAttr(statement, SQL_ATTR_APP_ROW_DESC, used, 0));
        {
            HeldCall call(AT_BEGIN, [held] { return DescriptorCount(held); });
            EXPECT_EQ(SQL_ERROR, close.m_close(m_connection));
            EXPECT_EQ("HY010 FuncSeqErr", RecordsOf(SQL_HANDLE_DBC, m_connection));
            EXPECT_EQ(used, DescriptorOf(statement, SQL_ATTR_APP_ROW_DESC));
            EXPECT_EQ(SQL_SUCCESS, call.Release());
        }

        EXPECT_EQ(SQL_SUCCESS, close.m_close(m_connection)) << RecordsOf(SQL_HANDLE_DBC, m_connection);
        for (SQLHDESC descriptor : { used, held })
        {
            EXPECT_EQ(SQL_INVALID_HANDLE, DescriptorCount(descriptor));
            EXPECT_EQ(SQL_INVALID_HANDLE, SQLFreeHandle(SQL_HANDLE_DESC, descriptor));
        }
        EXPECT_EQ(SQL_INVALID_HANDLE, SQLFreeHandle(SQL_HANDLE_STMT, statement));
        if (close.m_disconnects)
        {
            Reconnect();
        }
    }
}

// Explicit descriptors that the application never frees, one of them a
// statement's row descriptor, leave nothing behind once the connection is
// closed and connected again, or reset, cycle after cycle: the heap holds no
// more after two thousand cycles than after one thousand (the four
// descriptors of a cycle would hold some 5 KiB).
TEST_F(HandleReleaseTest, ExplicitDescriptorsLeftAllocatedLeaveNoHeapBehind)
{
    for (const ConnectionClose& close : ConnectionCloses())
    {
        SCOPED_TRACE(close.m_name);
        const auto cycles = [this, &close](int in_count) {
            for (int cycle = 0; cycle < in_count; ++cycle)
            {
                const SQLHSTMT statement = NewStatement();
                for (int descriptor = 0; descriptor < 4; ++descriptor)
                {
                    const SQLHDESC allocated = NewDescriptorOf(m_connection);
                    if (descriptor == 0)
                    {
                        ASSERT_EQ(SQL_SUCCESS, SQLSetStmtAttr(statement, SQL_ATTR_APP_ROW_DESC, allocated, 0));
                    }
                }
                ASSERT_EQ(SQL_SUCCESS, close.m_close(m_connection)) << RecordsOf(SQL_HANDLE_DBC, m_connection);
                if (close.m_disconnects)
                {
                    Reconnect();
                }
            }
        };
        // The driver's log of this program keeps its lines in memory, as
        // many each time.
        const auto heap = [this] {
            dynamic_cast<KolvoTest::TestLog&>(*ConnectionObject().GetLog()).Clear();
            return HeapInUse();
        };
        EXPECT_EQ("", HeapGrowthOver(cycles, 1000, heap));
    }
}

// A reset and a statement allocated on another thread at the same moment,
// round after round without holds: the allocation reads the statement
// attributes set on the connection, which the reset drops. No call reads a
// dropped value (AddressSanitizer and ThreadSanitizer watch), and no
// statement outlives the reset with its last user's values: the statement
// made is freed by the reset (its handle names nothing), or starts from a
// new connection's values, or is refused (HY010) while the reset frees the
// connection's statements.
TEST_F(HandleReleaseTest, AStatementAllocatedWhileTheConnectionIsResetReadsNoDroppedValue)
{
    // Statement attributes of every kind: kept by the ODBC layer, by the
    // data store, and in the statement's descriptors.
    const SQLINTEGER attributes[] = { SQL_ROWSET_SIZE, SQL_ATTR_METADATA_ID, SQL_ATTR_MAX_ROWS, SQL_ATTR_QUERY_TIMEOUT,
        SQL_ATTR_MAX_LENGTH, SQL_ATTR_ROW_ARRAY_SIZE, SQL_ATTR_PARAMSET_SIZE, SQL_ATTR_ROW_BIND_TYPE, SQL_ATTR_PARAM_BIND_TYPE };
    const auto valuesOf = [&attributes](SQLHSTMT in_statement) {
        std::vector<SQLULEN> values;
        for (SQLINTEGER attribute : attributes)
        {
            SQLULEN value = 0;
            if (SQLGetStmtAttr(in_statement, attribute, &value, 0, nullptr) != SQL_SUCCESS)
            {
                return std::vector<SQLULEN>();
            }
            values.push_back(value);
        }
        return values;
    };
    const std::vector<SQLULEN> fresh = valuesOf(NewStatementOf(NewConnection()));
    ASSERT_EQ(std::size(attributes), fresh.size());
    for (int round = 0; round < 1000; ++round)
    {
        SCOPED_TRACE(round);
        for (SQLINTEGER attribute : attributes)
        {
            ASSERT_EQ(SQL_SUCCESS, SQLSetConnectAttr(m_connection, attribute, reinterpret_cast<SQLPOINTER>(1), 0))
                << attribute << ": " << RecordsOf(SQL_HANDLE_DBC, m_connection);
        }
        std::future<SQLHSTMT> allocation = std::async(std::launch::async, [this] {
            SQLHSTMT statement = SQL_NULL_HSTMT;
            // The reset's own call clears the connection's records, which the
            // refusal posts to.
            if (SQLAllocHandle(SQL_HANDLE_STMT, m_connection, &statement) != SQL_SUCCESS)
            {
                EXPECT_EQ(SQL_NULL_HSTMT, statement);
            }
            return statement;
        });
        EXPECT_EQ(SQL_SUCCESS, Reset(m_connection)) << RecordsOf(SQL_HANDLE_DBC, m_connection);
        const SQLHSTMT statement = allocation.get();
        SQLULEN value = 0;
        if (statement != SQL_NULL_HSTMT && SQLGetStmtAttr(statement, SQL_ATTR_MAX_ROWS, &value, 0, nullptr) != SQL_INVALID_HANDLE)
        {
            EXPECT_EQ(fresh, valuesOf(statement));
            EXPECT_EQ(SQL_SUCCESS, SQLFreeHandle(SQL_HANDLE_STMT, statement));
        }
    }
}

// A call clears and posts the records of its own handle only: calls on a
// statement, those that run through its connection (executions, catalog
// calls) and its free among them, leave the connection's records as another
// thread's call left them, and a warning of the connection's does not make
// them answer SQL_SUCCESS_WITH_INFO.
TEST_F(HandleReleaseTest, ACallClearsAndPostsTheRecordsOfItsOwnHandleOnly)
{
    static SQLCHAR select[] = "SELECT 1";
    static SQLCHAR pattern[] = "%";
    const struct
    {
        const char* m_name;
        std::function<SQLRETURN(SQLHSTMT, SQLHDESC)> m_call;
        SQLRETURN m_code;
        // The records of the statement, or of its row descriptor, after it.
        SQLSMALLINT m_handleType;
        const char* m_records;
    } cases[] = {
        { "SQLExecDirect", [](SQLHSTMT s, SQLHDESC) { return SQLExecDirect(s, select, SQL_NTS); }, SQL_SUCCESS, SQL_HANDLE_STMT, "" },
        { "SQLExecute",
            [](SQLHSTMT s, SQLHDESC) {
                EXPECT_EQ(SQL_SUCCESS, SQLPrepare(s, select, SQL_NTS));
                return SQLExecute(s);
            },
            SQL_SUCCESS, SQL_HANDLE_STMT, "" },
        { "SQLExecute unprepared", [](SQLHSTMT s, SQLHDESC) { return SQLExecute(s); }, SQL_ERROR, SQL_HANDLE_STMT, "HY010 FuncSeqErr" },
        { "SQLTables", [](SQLHSTMT s, SQLHDESC) { return SQLTables(s, nullptr, 0, nullptr, 0, pattern, SQL_NTS, nullptr, 0); },
            SQL_SUCCESS, SQL_HANDLE_STMT, "" },
        { "SQLGetTypeInfo", [](SQLHSTMT s, SQLHDESC) { return SQLGetTypeInfo(s, SQL_ALL_TYPES); }, SQL_SUCCESS, SQL_HANDLE_STMT, "" },
        { "SQLFreeHandle", [](SQLHSTMT s, SQLHDESC) { return SQLFreeHandle(SQL_HANDLE_STMT, s); }, SQL_SUCCESS, SQL_HANDLE_STMT,
            "<no handle>" },
        { "SQLFreeStmt", [](SQLHSTMT s, SQLHDESC) { return SQLFreeStmt(s, SQL_DROP); }, SQL_SUCCESS, SQL_HANDLE_STMT, "<no handle>" },
        { "SQLFreeHandle of the implicit row descriptor", [](SQLHSTMT, SQLHDESC d) { return SQLFreeHandle(SQL_HANDLE_DESC, d); },
            SQL_ERROR, SQL_HANDLE_DESC, "HY017 FreeImplicitAppDesc" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        const SQLHSTMT statement = NewStatement();
        const SQLHDESC descriptor = RowDescriptorOf(statement);
        ASSERT_EQ(SQL_ERROR, SQLSetConnectAttr(m_connection, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(5), 0));
        ConnectionObject().GetDiagManager().PostWarning(DIAG_OPT_VALUE_CHANGED, ODBC_ERROR, kolvo_wstring(L"OptAttrValChangedWarn"), -1, -1);
        const std::string connectionRecords = RecordsOf(SQL_HANDLE_DBC, m_connection);
        ASSERT_EQ("HY024 InvalidAttrVal, 01S02 OptAttrValChangedWarn", connectionRecords);
        EXPECT_EQ(c.m_code, c.m_call(statement, descriptor));
        EXPECT_EQ(c.m_records, RecordsOf(c.m_handleType, (c.m_handleType == SQL_HANDLE_STMT) ? statement : descriptor));
        EXPECT_EQ(connectionRecords, RecordsOf(SQL_HANDLE_DBC, m_connection));
    }
}

namespace
{
    // A connection of the environment, not connected; a browse connect on
    // it asks for UID until it has one.
    SQLHDBC NewUnconnectedConnection(SQLHENV in_environment)
    {
        SQLHDBC connection = SQL_NULL_HDBC;
        EXPECT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_DBC, in_environment, &connection));
        Connection* object = Driver::GetDriver()->GetConnection(connection);
        dynamic_cast<KolvoTest::OdbcTestConnection&>(*object->GetDSIConnection()).Hooks().m_update =
            [](const Kolvo::DSI::DSIConnSettingRequestMap& in_request, Kolvo::DSI::DSIConnSettingResponseMap& out_response) {
                if (in_request.find(kolvo_wstring(L"UID")) == in_request.end())
                {
                    out_response[kolvo_wstring(L"UID")] = KolvoTest::Asked(SETTING_REQUIRED, "UID", { "?" });
                }
            };
        return connection;
    }

    SQLRETURN Browse(SQLHDBC in_connection, const char* in_text)
    {
        std::string text = in_text;
        SQLCHAR out[256];
        return SQLBrowseConnect(in_connection, reinterpret_cast<SQLCHAR*>(&text[0]), SQL_NTS, out, sizeof(out), nullptr);
    }
}

// A connection that is not connected is not freed while a call of another
// thread runs on it: a connect held inside the data store's connect, the
// step of a browse connect that connects, or a call held at its begin. The
// free answers SQL_ERROR and frees nothing, leaving the connection's records
// to the running call, which ends as on a live connection; then the free
// succeeds (once closed again) and the handle names nothing.
TEST_F(HandleReleaseTest, AConnectionIsNotFreedWhileACallRunsOnIt)
{
    const struct
    {
        const char* m_name;
        HoldPoint m_holdAt;
        std::function<SQLRETURN(SQLHDBC)> m_call;
        // The call connects.
        bool m_connects;
    } cases[] = {
        { "SQLDriverConnect", AT_CONNECT, [](SQLHDBC in_connection) { return Connect(in_connection); }, true },
        { "SQLBrowseConnect", AT_CONNECT,
            [](SQLHDBC in_connection) {
                EXPECT_EQ(SQL_NEED_DATA, Browse(in_connection, "DRIVER={PelloxODBC}"));
                return Browse(in_connection, "UID=user");
            },
            true },
        { "SQLGetInfo", AT_BEGIN,
            [](SQLHDBC in_connection) {
                SQLCHAR name[64];
                return SQLGetInfo(in_connection, SQL_DRIVER_NAME, name, sizeof(name), nullptr);
            },
            false },
        { "SQLGetConnectAttr", AT_BEGIN,
            [](SQLHDBC in_connection) {
                SQLUINTEGER timeout = 0;
                return SQLGetConnectAttr(in_connection, SQL_ATTR_LOGIN_TIMEOUT, &timeout, 0, nullptr);
            },
            false },
        { "SQLSetConnectAttr", AT_CUSTOM_ATTRIBUTE,
            [](SQLHDBC in_connection) { return SQLSetConnectAttr(in_connection, 20000, reinterpret_cast<SQLPOINTER>(5), SQL_IS_UINTEGER); },
            false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        const SQLHDBC connection = NewUnconnectedConnection(m_environment);
        HeldCall held(c.m_holdAt, [&] { return c.m_call(connection); });
        EXPECT_EQ(SQL_ERROR, SQLFreeHandle(SQL_HANDLE_DBC, connection));
        EXPECT_EQ("", RecordsOf(SQL_HANDLE_DBC, connection));
        EXPECT_EQ(SQL_SUCCESS, held.Release()) << RecordsOf(SQL_HANDLE_DBC, connection);
        if (c.m_connects)
        {
            EXPECT_EQ(SQL_SUCCESS, SQLDisconnect(connection)) << RecordsOf(SQL_HANDLE_DBC, connection);
        }
        EXPECT_EQ(SQL_SUCCESS, SQLFreeHandle(SQL_HANDLE_DBC, connection)) << RecordsOf(SQL_HANDLE_DBC, connection);
        EXPECT_EQ("<no handle>", RecordsOf(SQL_HANDLE_DBC, connection));
    }
}

// A browse connect that answered SQL_NEED_DATA leaves its connection
// connecting: the free is refused with HY010 and frees nothing. A disconnect
// ends the browse, and then the free succeeds.
TEST_F(HandleReleaseTest, AConnectionWhoseBrowseConnectNeedsDataIsNotFreed)
{
    const SQLHDBC connection = NewUnconnectedConnection(m_environment);
    ASSERT_EQ(SQL_NEED_DATA, Browse(connection, "DRIVER={PelloxODBC}")) << RecordsOf(SQL_HANDLE_DBC, connection);
    EXPECT_EQ(SQL_ERROR, SQLFreeHandle(SQL_HANDLE_DBC, connection));
    EXPECT_EQ("HY010 FuncSeqErr", RecordsOf(SQL_HANDLE_DBC, connection));
    EXPECT_EQ(SQL_SUCCESS, SQLDisconnect(connection)) << RecordsOf(SQL_HANDLE_DBC, connection);
    EXPECT_EQ(SQL_SUCCESS, SQLFreeHandle(SQL_HANDLE_DBC, connection)) << RecordsOf(SQL_HANDLE_DBC, connection);
}

// A connection free refused (a browse connect needs data) while a browse
// step of another thread comes in, round after round without holds: the
// free's HY010 is posted while its handle is sealed, so it never lands in
// the records of the step, which goes on as on a connection nobody frees
// and connects it.
TEST_F(HandleReleaseTest, ARefusedConnectionFreePostsBeforeCallsComeIn)
{
    for (int round = 0; round < 1000; ++round)
    {
        SCOPED_TRACE(round);
        const SQLHDBC connection = NewUnconnectedConnection(m_environment);
        ASSERT_EQ(SQL_NEED_DATA, Browse(connection, "DRIVER={PelloxODBC}")) << RecordsOf(SQL_HANDLE_DBC, connection);
        std::future<std::string> step = std::async(std::launch::async, [this, connection] {
            const SQLRETURN result = Browse(connection, "UID=user");
            return (result == SQL_SUCCESS) ? std::string() : std::to_string(result) + " " + RecordsOf(SQL_HANDLE_DBC, connection);
        });
        EXPECT_EQ(SQL_ERROR, SQLFreeHandle(SQL_HANDLE_DBC, connection));
        EXPECT_EQ("", step.get());
        EXPECT_EQ(SQL_SUCCESS, SQLDisconnect(connection)) << RecordsOf(SQL_HANDLE_DBC, connection);
        EXPECT_EQ(SQL_SUCCESS, SQLFreeHandle(SQL_HANDLE_DBC, connection));
    }
}

// An environment is not freed while a call of another thread runs on it,
// held at its begin: the free answers SQL_ERROR and frees nothing, leaving
// the environment's records to the running call, which ends as on a live
// environment; then the free succeeds (once the connection the call made is
// freed) and the handle names nothing.
TEST_F(HandleReleaseTest, AnEnvironmentIsNotFreedWhileACallRunsOnIt)
{
    SQLHDBC made = SQL_NULL_HDBC;
    const struct
    {
        const char* m_name;
        std::function<SQLRETURN(SQLHENV)> m_call;
    } cases[] = {
        { "SQLGetEnvAttr",
            [](SQLHENV in_environment) {
                SQLINTEGER version = 0;
                return SQLGetEnvAttr(in_environment, SQL_ATTR_ODBC_VERSION, &version, 0, nullptr);
            } },
        { "SQLSetEnvAttr",
            [](SQLHENV in_environment) {
                return SQLSetEnvAttr(in_environment, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
            } },
        { "SQLAllocHandle", [&made](SQLHENV in_environment) { return SQLAllocHandle(SQL_HANDLE_DBC, in_environment, &made); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        SQLHENV environment = SQL_NULL_HENV;
        ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &environment));
        ASSERT_EQ(SQL_SUCCESS, SQLSetEnvAttr(environment, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0));
        made = SQL_NULL_HDBC;
        HeldCall held(AT_BEGIN, [&] { return c.m_call(environment); });
        EXPECT_EQ(SQL_ERROR, SQLFreeHandle(SQL_HANDLE_ENV, environment));
        EXPECT_EQ("", RecordsOf(SQL_HANDLE_ENV, environment));
        EXPECT_EQ(SQL_SUCCESS, held.Release()) << RecordsOf(SQL_HANDLE_ENV, environment);
        if (made != SQL_NULL_HDBC)
        {
            EXPECT_EQ(SQL_SUCCESS, SQLFreeHandle(SQL_HANDLE_DBC, made));
        }
        EXPECT_EQ(SQL_SUCCESS, SQLFreeHandle(SQL_HANDLE_ENV, environment)) << RecordsOf(SQL_HANDLE_ENV, environment);
        EXPECT_EQ("<no handle>", RecordsOf(SQL_HANDLE_ENV, environment));
    }
}

// Connections allocated, used and freed on one thread while another calls
// on them and reads their records, round after round without holds: a free
// succeeds, or is refused and succeeds when tried again; the calls answer
// as on a live connection, or find no handle once it is freed. No call
// touches a freed connection (AddressSanitizer and ThreadSanitizer watch).
TEST_F(HandleReleaseTest, ConnectionsFreedBesideCallsOnThemLeaveNoCallOnFreedMemory)
{
    std::atomic<SQLHDBC> current{ SQL_NULL_HDBC };
    std::atomic<bool> done{ false };
    std::future<std::string> calls = std::async(std::launch::async, [&] {
        std::string unexpected;
        while (!done.load())
        {
            const SQLHDBC connection = current.load();
            SQLCHAR name[64];
            const SQLRETURN info = SQLGetInfo(connection, SQL_DRIVER_NAME, name, sizeof(name), nullptr);
            SQLUINTEGER timeout = 0;
            const SQLRETURN attribute = SQLGetConnectAttr(connection, SQL_ATTR_LOGIN_TIMEOUT, &timeout, 0, nullptr);
            SQLCHAR state[6];
            SQLGetDiagRec(SQL_HANDLE_DBC, connection, 1, state, nullptr, nullptr, 0, nullptr);
            for (SQLRETURN answer : { info, attribute })
            {
                if (answer != SQL_SUCCESS && answer != SQL_INVALID_HANDLE)
                {
                    unexpected += std::to_string(answer) + " ";
                }
            }
        }
        return unexpected;
    });
    for (int round = 0; round < 1000; ++round)
    {
        SCOPED_TRACE(round);
        SQLHDBC connection = SQL_NULL_HDBC;
        if (SQLAllocHandle(SQL_HANDLE_DBC, m_environment, &connection) != SQL_SUCCESS)
        {
            ADD_FAILURE() << RecordsOf(SQL_HANDLE_ENV, m_environment);
            break;
        }
        current.store(connection);
        EXPECT_EQ(SQL_SUCCESS, SQLSetConnectAttr(connection, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(5), SQL_IS_UINTEGER));
        SQLRETURN freed;
        while ((freed = SQLFreeHandle(SQL_HANDLE_DBC, connection)) == SQL_ERROR)
        {
        }
        EXPECT_EQ(SQL_SUCCESS, freed);
    }
    done.store(true);
    EXPECT_EQ("", calls.get());
}
