// The exported functions called in this process: handles of the wrong kind
// or of none, allocation and release, the argument checks made before any
// text is read, and the catalog functions on the task pool.
#include "odbc/cinterface/CInterfaceTestSupport.h"
#include "odbc/OdbcTestSupport.h"
#include "odbc/datastore/OdbcTestDataEngine.h"
#include "odbc/execution/ScriptedDataStore.h"
#include "support/ThreadTestHelpers.h"

#include "odbc/connection/Connection.h"
#include "odbc/driver/Driver.h"
#include "odbc/statement/Statement.h"

#include <functional>
#include <string>
#include <vector>

using namespace Kolvo::ODBC;

namespace
{
    // Drives the ODBC entry points largely from tables: a row pairs a name with a lambda that
    // makes one call, and a test loops over the rows, comparing the return code and then the
    // diagnostic records left on the handle. Handles come from the fixture, and tests that need an
    // unconnected or disposable handle allocate their own. Tests that need a result set first
    // install a scripted executor through a static hook, which is shared by the whole process and
    // so is reset at teardown. Sentinel values placed in outputs before a call show whether the
    // call wrote to them.
    class ExportsTest : public KolvoTest::CInterfaceFixture
    {
    protected:
        // Runs after each test here, including those that never set the hook, for which the reset
        // changes nothing. The hook is static, so without the reset a later test that prepares a
        // statement would still get the scripted result. It is cleared before the base class takes
        // its handles down.
        void TearDown() override
        {
            KolvoTest::OdbcTestDataEngine::Prepared() = nullptr;
            CInterfaceFixture::TearDown();
        }

        // Prepares "SELECT 1" on the statement: a result of one INTEGER column.
        void PrepareSelectOne()
        {
            // The lambda ignores the SQL text, so until the hook is reset whatever is prepared
            // gets this same result. It captures nothing, and so stays valid after this method
            // returns. Each call builds a new executor, which keeps one prepare from using up the
            // results of another.
            KolvoTest::OdbcTestDataEngine::Prepared() = [](const std::string&, Kolvo::DSI::IConnection& in_connection) -> Kolvo::DSI::IQueryExecutor* {
                KolvoTest::ScriptedQueryExecutor* executor = new KolvoTest::ScriptedQueryExecutor();
                // The first braces describe the columns and the second the rows: one column of
                // type SQL_INTEGER, and one row whose value is given as the text "1".
                executor->m_results.Add(new KolvoTest::ScriptedResult(in_connection, { { SQL_INTEGER } }, { { std::string("1") } }));
                return executor;
            };
            SQLCHAR select[] = "SELECT 1";
            // A failed ASSERT in a helper returns from the helper alone, and the test would go on
            // without a result. Callers therefore wrap this method in ASSERT_NO_FATAL_FAILURE.
            ASSERT_EQ(SQL_SUCCESS, SQLPrepare(m_statement, select, SQL_NTS)) << RecordsOf(SQL_HANDLE_STMT, m_statement);
        }
    };

    // One table row. The call takes a plain SQLHANDLE, so the compiler accepts a handle of any
    // kind; that is what lets the tests pass a connection to a statement function.
    struct HandleCall
    {
        // Used in failure messages, since the loops run many calls from the same source line.
        const char* m_name;
        // Makes the call on the handle given.
        std::function<SQLRETURN(SQLHANDLE)> m_call;
    };

    // One call of every exported function that takes a handle of one kind,
    // by the kind it takes.
    std::vector<HandleCall> StatementCalls()
    {
        // These variables are static for two reasons: the lambdas can use them without a capture,
        // and they still exist when the rows are called, after this function has returned. The
        // rows share them, so no row may depend on what an earlier call left in them.
        static SQLCHAR text[] = "x";
        static SQLWCHAR wide[4] = {};
        // Larger than any length the rows pass for it (8 at most), so a call that did write within
        // its stated length would stay inside the array.
        static SQLCHAR buffer[64];
        static SQLSMALLINT length16;
        static SQLINTEGER length32;
        static SQLLEN lengthLen;
        static SQLULEN size;
        return {
            { "SQLBindCol", [](SQLHANDLE h) { return SQLBindCol(h, 1, SQL_C_CHAR, buffer, 8, &lengthLen); } },
            { "SQLBindParameter", [](SQLHANDLE h) {
                 return SQLBindParameter(h, 1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_CHAR, 1, 0, buffer, 8, &lengthLen);
             } },
            { "SQLCancel", [](SQLHANDLE h) { return SQLCancel(h); } },
            { "SQLCloseCursor", [](SQLHANDLE h) { return SQLCloseCursor(h); } },
            { "SQLColAttribute", [](SQLHANDLE h) { return SQLColAttribute(h, 1, SQL_DESC_NAME, buffer, 8, &length16, nullptr); } },
            { "SQLColAttributeW", [](SQLHANDLE h) { return SQLColAttributeW(h, 1, SQL_DESC_NAME, buffer, 8, &length16, nullptr); } },
            { "SQLColumnPrivileges", [](SQLHANDLE h) { return SQLColumnPrivileges(h, nullptr, 0, nullptr, 0, text, 1, text, 1); } },
            { "SQLColumnPrivilegesW", [](SQLHANDLE h) { return SQLColumnPrivilegesW(h, nullptr, 0, nullptr, 0, wide, 0, wide, 0); } },
            { "SQLColumns", [](SQLHANDLE h) { return SQLColumns(h, nullptr, 0, nullptr, 0, text, 1, text, 1); } },
            { "SQLColumnsW", [](SQLHANDLE h) { return SQLColumnsW(h, nullptr, 0, nullptr, 0, wide, 0, wide, 0); } },
            { "SQLDescribeCol", [](SQLHANDLE h) { return SQLDescribeCol(h, 1, buffer, 8, &length16, nullptr, &size, nullptr, nullptr); } },
            { "SQLDescribeColW", [](SQLHANDLE h) { return SQLDescribeColW(h, 1, wide, 2, &length16, nullptr, &size, nullptr, nullptr); } },
            { "SQLDescribeParam", [](SQLHANDLE h) { return SQLDescribeParam(h, 1, &length16, &size, nullptr, nullptr); } },
            { "SQLExecDirect", [](SQLHANDLE h) { return SQLExecDirect(h, text, SQL_NTS); } },
            { "SQLExecDirectW", [](SQLHANDLE h) { return SQLExecDirectW(h, wide, 0); } },
            { "SQLExecute", [](SQLHANDLE h) { return SQLExecute(h); } },
            { "SQLExtendedFetch", [](SQLHANDLE h) { return SQLExtendedFetch(h, SQL_FETCH_NEXT, 0, &size, nullptr); } },
            { "SQLFetch", [](SQLHANDLE h) { return SQLFetch(h); } },
            { "SQLFetchScroll", [](SQLHANDLE h) { return SQLFetchScroll(h, SQL_FETCH_NEXT, 0); } },
            { "SQLForeignKeys", [](SQLHANDLE h) {
                 // Only the primary key's table is named. SQLForeignKeys needs at least one of its
                 // two table names, so the arguments are valid as they stand and the handle is the
                 // one thing wrong with the call.
                 return SQLForeignKeys(h, nullptr, 0, nullptr, 0, text, 1, nullptr, 0, nullptr, 0, nullptr, 0);
             } },
            { "SQLForeignKeysW", [](SQLHANDLE h) {
                 return SQLForeignKeysW(h, nullptr, 0, nullptr, 0, wide, 0, nullptr, 0, nullptr, 0, nullptr, 0);
             } },
            { "SQLFreeStmt", [](SQLHANDLE h) { return SQLFreeStmt(h, SQL_CLOSE); } },
            { "SQLGetCursorName", [](SQLHANDLE h) { return SQLGetCursorName(h, buffer, 8, &length16); } },
            { "SQLGetCursorNameW", [](SQLHANDLE h) { return SQLGetCursorNameW(h, wide, 2, &length16); } },
            { "SQLGetData", [](SQLHANDLE h) { return SQLGetData(h, 1, SQL_C_CHAR, buffer, 8, &lengthLen); } },
            { "SQLGetStmtAttr", [](SQLHANDLE h) { return SQLGetStmtAttr(h, SQL_ATTR_ASYNC_ENABLE, buffer, 8, &length32); } },
            { "SQLGetStmtAttrW", [](SQLHANDLE h) { return SQLGetStmtAttrW(h, SQL_ATTR_ASYNC_ENABLE, buffer, 8, &length32); } },
            { "SQLGetTypeInfo", [](SQLHANDLE h) { return SQLGetTypeInfo(h, SQL_ALL_TYPES); } },
            { "SQLGetTypeInfoW", [](SQLHANDLE h) { return SQLGetTypeInfoW(h, SQL_ALL_TYPES); } },
            { "SQLMoreResults", [](SQLHANDLE h) { return SQLMoreResults(h); } },
            { "SQLNumParams", [](SQLHANDLE h) { return SQLNumParams(h, &length16); } },
            { "SQLNumResultCols", [](SQLHANDLE h) { return SQLNumResultCols(h, &length16); } },
            { "SQLParamData", [](SQLHANDLE h) {
                 // A local is enough here: SQLParamData would store into it before returning, and
                 // nobody looks at the value afterwards.
                 SQLPOINTER value = nullptr;
                 return SQLParamData(h, &value);
             } },
            { "SQLPrepare", [](SQLHANDLE h) { return SQLPrepare(h, text, SQL_NTS); } },
            { "SQLPrepareW", [](SQLHANDLE h) { return SQLPrepareW(h, wide, 0); } },
            { "SQLPrimaryKeys", [](SQLHANDLE h) { return SQLPrimaryKeys(h, nullptr, 0, nullptr, 0, text, 1); } },
            { "SQLPrimaryKeysW", [](SQLHANDLE h) { return SQLPrimaryKeysW(h, nullptr, 0, nullptr, 0, wide, 0); } },
            { "SQLProcedureColumns", [](SQLHANDLE h) { return SQLProcedureColumns(h, nullptr, 0, nullptr, 0, text, 1, text, 1); } },
            { "SQLProcedureColumnsW", [](SQLHANDLE h) { return SQLProcedureColumnsW(h, nullptr, 0, nullptr, 0, wide, 0, wide, 0); } },
            { "SQLProcedures", [](SQLHANDLE h) { return SQLProcedures(h, nullptr, 0, nullptr, 0, text, 1); } },
            { "SQLProceduresW", [](SQLHANDLE h) { return SQLProceduresW(h, nullptr, 0, nullptr, 0, wide, 0); } },
            { "SQLPutData", [](SQLHANDLE h) { return SQLPutData(h, buffer, 1); } },
            { "SQLRowCount", [](SQLHANDLE h) { return SQLRowCount(h, &lengthLen); } },
            { "SQLSetCursorName", [](SQLHANDLE h) { return SQLSetCursorName(h, text, SQL_NTS); } },
            { "SQLSetCursorNameW", [](SQLHANDLE h) { return SQLSetCursorNameW(h, wide, 0); } },
            { "SQLSetPos", [](SQLHANDLE h) { return SQLSetPos(h, 1, SQL_POSITION, SQL_LOCK_NO_CHANGE); } },
            { "SQLSetStmtAttr", [](SQLHANDLE h) { return SQLSetStmtAttr(h, SQL_ATTR_ASYNC_ENABLE, nullptr, SQL_IS_UINTEGER); } },
            { "SQLSetStmtAttrW", [](SQLHANDLE h) { return SQLSetStmtAttrW(h, SQL_ATTR_ASYNC_ENABLE, nullptr, SQL_IS_UINTEGER); } },
            { "SQLSpecialColumns", [](SQLHANDLE h) {
                 return SQLSpecialColumns(h, SQL_BEST_ROWID, nullptr, 0, nullptr, 0, text, 1, SQL_SCOPE_CURROW, SQL_NULLABLE);
             } },
            { "SQLSpecialColumnsW", [](SQLHANDLE h) {
                 return SQLSpecialColumnsW(h, SQL_BEST_ROWID, nullptr, 0, nullptr, 0, wide, 0, SQL_SCOPE_CURROW, SQL_NULLABLE);
             } },
            { "SQLStatistics", [](SQLHANDLE h) { return SQLStatistics(h, nullptr, 0, nullptr, 0, text, 1, SQL_INDEX_ALL, SQL_QUICK); } },
            { "SQLStatisticsW", [](SQLHANDLE h) { return SQLStatisticsW(h, nullptr, 0, nullptr, 0, wide, 0, SQL_INDEX_ALL, SQL_QUICK); } },
            { "SQLTablePrivileges", [](SQLHANDLE h) { return SQLTablePrivileges(h, nullptr, 0, nullptr, 0, text, 1); } },
            { "SQLTablePrivilegesW", [](SQLHANDLE h) { return SQLTablePrivilegesW(h, nullptr, 0, nullptr, 0, wide, 0); } },
            { "SQLTables", [](SQLHANDLE h) { return SQLTables(h, nullptr, 0, nullptr, 0, text, 1, nullptr, 0); } },
            { "SQLTablesW", [](SQLHANDLE h) { return SQLTablesW(h, nullptr, 0, nullptr, 0, wide, 0, nullptr, 0); } },
        };
    }

    // Same scheme as StatementCalls, with storage of its own. The rows include calls that would
    // change the connection's state, such as SQLDisconnect and SQLConnect, so they are meant for
    // handles that must be refused; run on the fixture's live connection they would disturb the
    // tests' shared setup.
    std::vector<HandleCall> ConnectionCalls()
    {
        static SQLCHAR text[] = "x";
        static SQLWCHAR wide[4] = {};
        static SQLCHAR buffer[64];
        static SQLSMALLINT length16;
        static SQLINTEGER length32;
        return {
            { "SQLBrowseConnect", [](SQLHANDLE h) { return SQLBrowseConnect(h, text, SQL_NTS, buffer, 8, &length16); } },
            { "SQLBrowseConnectW", [](SQLHANDLE h) { return SQLBrowseConnectW(h, wide, 0, wide, 2, &length16); } },
            { "SQLConnect", [](SQLHANDLE h) { return SQLConnect(h, text, SQL_NTS, text, SQL_NTS, text, SQL_NTS); } },
            { "SQLConnectW", [](SQLHANDLE h) { return SQLConnectW(h, wide, 0, wide, 0, wide, 0); } },
            { "SQLDisconnect", [](SQLHANDLE h) { return SQLDisconnect(h); } },
            { "SQLDriverConnect", [](SQLHANDLE h) { return SQLDriverConnect(h, nullptr, text, SQL_NTS, buffer, 8, &length16, SQL_DRIVER_NOPROMPT); } },
            { "SQLDriverConnectW", [](SQLHANDLE h) { return SQLDriverConnectW(h, nullptr, wide, 0, wide, 2, &length16, SQL_DRIVER_NOPROMPT); } },
            { "SQLEndTran", [](SQLHANDLE h) { return SQLEndTran(SQL_HANDLE_DBC, h, SQL_COMMIT); } },
            { "SQLCancelHandle", [](SQLHANDLE h) { return SQLCancelHandle(SQL_HANDLE_DBC, h); } },
            { "SQLGetConnectAttr", [](SQLHANDLE h) { return SQLGetConnectAttr(h, SQL_ATTR_AUTOCOMMIT, buffer, 8, &length32); } },
            { "SQLGetConnectAttrW", [](SQLHANDLE h) { return SQLGetConnectAttrW(h, SQL_ATTR_AUTOCOMMIT, buffer, 8, &length32); } },
            { "SQLGetFunctions", [](SQLHANDLE h) {
                 // Asking about a single function makes SQLGetFunctions write one value. The
                 // identifiers that ask about all functions write a whole array, for which this
                 // variable would be too small.
                 SQLUSMALLINT supported = 0;
                 return SQLGetFunctions(h, SQL_API_SQLFETCH, &supported);
             } },
            { "SQLGetInfo", [](SQLHANDLE h) { return SQLGetInfo(h, SQL_DRIVER_NAME, buffer, 8, &length16); } },
            { "SQLGetInfoW", [](SQLHANDLE h) { return SQLGetInfoW(h, SQL_DRIVER_NAME, buffer, 8, &length16); } },
            { "SQLNativeSql", [](SQLHANDLE h) { return SQLNativeSql(h, text, SQL_NTS, buffer, 8, &length32); } },
            { "SQLNativeSqlW", [](SQLHANDLE h) { return SQLNativeSqlW(h, wide, 0, wide, 2, &length32); } },
            { "SQLSetConnectAttr", [](SQLHANDLE h) { return SQLSetConnectAttr(h, SQL_ATTR_AUTOCOMMIT, nullptr, SQL_IS_UINTEGER); } },
            { "SQLSetConnectAttrW", [](SQLHANDLE h) { return SQLSetConnectAttrW(h, SQL_ATTR_AUTOCOMMIT, nullptr, SQL_IS_UINTEGER); } },
        };
    }

    // The fixture's named handles are an environment, a connection and a statement, so for these
    // rows all three are of the wrong kind.
    std::vector<HandleCall> DescriptorCalls()
    {
        static SQLCHAR buffer[64];
        static SQLSMALLINT length16;
        static SQLINTEGER length32;
        static SQLLEN lengthLen;
        return {
            { "SQLGetDescField", [](SQLHANDLE h) { return SQLGetDescField(h, 1, SQL_DESC_NAME, buffer, 8, &length32); } },
            { "SQLGetDescFieldW", [](SQLHANDLE h) { return SQLGetDescFieldW(h, 1, SQL_DESC_NAME, buffer, 8, &length32); } },
            { "SQLGetDescRec", [](SQLHANDLE h) {
                 return SQLGetDescRec(h, 1, buffer, 8, &length16, nullptr, nullptr, &lengthLen, nullptr, nullptr, nullptr);
             } },
            { "SQLGetDescRecW", [](SQLHANDLE h) {
                 return SQLGetDescRecW(h, 1, nullptr, 0, &length16, nullptr, nullptr, &lengthLen, nullptr, nullptr, nullptr);
             } },
            { "SQLSetDescField", [](SQLHANDLE h) { return SQLSetDescField(h, 1, SQL_DESC_NAME, buffer, 0); } },
            { "SQLSetDescFieldW", [](SQLHANDLE h) { return SQLSetDescFieldW(h, 1, SQL_DESC_NAME, buffer, 0); } },
            { "SQLSetDescRec", [](SQLHANDLE h) {
                 // The last three arguments are deferred pointers: a descriptor that accepted the
                 // call would keep them for later fetches. Static storage keeps them valid even
                 // then.
                 return SQLSetDescRec(h, 1, SQL_CHAR, 0, 8, 0, 0, buffer, &lengthLen, &lengthLen);
             } },
            { "SQLCopyDesc", [](SQLHANDLE h) { return SQLCopyDesc(h, h); } },
        };
    }

    // SQLEndTran appears here as well as in ConnectionCalls, because its first argument decides
    // which kind of handle the second one must be. The two rows check the two branches separately.
    std::vector<HandleCall> EnvironmentCalls()
    {
        static SQLINTEGER value;
        return {
            { "SQLGetEnvAttr", [](SQLHANDLE h) { return SQLGetEnvAttr(h, SQL_ATTR_ODBC_VERSION, &value, 0, nullptr); } },
            { "SQLSetEnvAttr", [](SQLHANDLE h) {
                 // The version is an integer attribute, so it travels in the pointer argument
                 // itself and not in memory the pointer refers to.
                 return SQLSetEnvAttr(h, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
             } },
            { "SQLEndTran", [](SQLHANDLE h) { return SQLEndTran(SQL_HANDLE_ENV, h, SQL_COMMIT); } },
        };
    }
}

// Runs each row against each handle its kind must refuse. The statement, connection and descriptor
// tables and the environment's make 56 * 4 + 18 * 4 + 8 * 5 + 3 * 4 = 348 calls. The records are
// read once at the end: a call that mistook a live handle for its own kind, or reported the
// refusal on it, would leave a record there.
TEST_F(ExportsTest, EveryFunctionAnswersInvalidHandleForAHandleOfAnotherKindAndPostsNothing)
{
    // A value that is not null and that no allocation call gave this test. Refusing it takes a
    // lookup among the known handles, where a null check or a read through the pointer would not
    // do.
    const void* const unknown = reinterpret_cast<void*>(0x7fffffff);
    struct Kind
    {
        std::vector<HandleCall> m_calls;
        // The fixture's handles except the one of the row's own kind, then the unknown value and
        // null. That makes four entries, or five for descriptors, which exclude none of the
        // fixture's handles.
        std::vector<SQLHANDLE> m_wrongHandles;
    };
    const std::vector<Kind> kinds = {
        { StatementCalls(), { m_connection, m_environment, const_cast<void*>(unknown), SQL_NULL_HANDLE } },
        { ConnectionCalls(), { m_statement, m_environment, const_cast<void*>(unknown), SQL_NULL_HANDLE } },
        { DescriptorCalls(), { m_statement, m_connection, m_environment, const_cast<void*>(unknown), SQL_NULL_HANDLE } },
        { EnvironmentCalls(), { m_statement, m_connection, const_cast<void*>(unknown), SQL_NULL_HANDLE } },
    };
    size_t functions = 0;
    for (const Kind& kind : kinds)
    {
        for (const HandleCall& call : kind.m_calls)
        {
            // Counts table rows, not the calls made with them: 56 + 18 + 8 + 3 = 85. SQLEndTran is
            // counted twice, once for each handle type it is tried with. Whoever adds or removes a
            // row must change the expected number below too.
            ++functions;
            for (SQLHANDLE handle : kind.m_wrongHandles)
            {
                EXPECT_EQ(SQL_INVALID_HANDLE, call.m_call(handle)) << call.m_name << " on " << handle;
            }
        }
    }
    // Every exported function but the allocation, release and diagnostic ones
    // (tested on their own).
    EXPECT_EQ(85u, functions);
    // These three handles were passed as wrong handles again and again above, so an empty list on
    // each shows that SQL_INVALID_HANDLE comes without any record on the object the handle really
    // names.
    EXPECT_EQ("", RecordsOf(SQL_HANDLE_STMT, m_statement));
    EXPECT_EQ("", RecordsOf(SQL_HANDLE_DBC, m_connection));
    EXPECT_EQ("", RecordsOf(SQL_HANDLE_ENV, m_environment));
}

// The name buffer is null with a length of 0, so the length is the only output there is to
// observe.
TEST_F(ExportsTest, CursorNameGettersReportALengthOfZeroForAHandleThatIsNoStatement)
{
    // Starts at a value other than 0; otherwise a getter that left the length untouched would pass
    // the check as well.
    SQLSMALLINT length = 99;
    EXPECT_EQ(SQL_INVALID_HANDLE, SQLGetCursorName(m_connection, nullptr, 0, &length));
    EXPECT_EQ(0, length);
    // Set again because the ANSI call has just made it 0, which would hide a wide form that writes
    // nothing.
    length = 99;
    EXPECT_EQ(SQL_INVALID_HANDLE, SQLGetCursorNameW(m_connection, nullptr, 0, &length));
    EXPECT_EQ(0, length);
}

// Goes through refused allocations first, then refused releases, then releases that succeed. The
// order matters: the connection and statement handed to the refused SQLFreeHandle calls must
// survive them, and the connection is used afterwards to allocate a descriptor and a statement.
TEST_F(ExportsTest, AllocationAndReleaseByHandleType)
{
    // A non-null start value, so that finding SQL_NULL_HANDLE afterwards proves that the failed
    // call cleared the output. It is set again before each later check of the output, as the call
    // before has already cleared it.
    SQLHANDLE handle = reinterpret_cast<SQLHANDLE>(0x1);
    // An environment has no parent.
    EXPECT_EQ(SQL_INVALID_HANDLE, SQLAllocHandle(SQL_HANDLE_ENV, m_environment, &handle));
    EXPECT_EQ(SQL_NULL_HANDLE, handle);
    // A connection's parent must be an environment, a statement's a connection.
    handle = reinterpret_cast<SQLHANDLE>(0x1);
    EXPECT_EQ(SQL_INVALID_HANDLE, SQLAllocHandle(SQL_HANDLE_DBC, m_connection, &handle));
    EXPECT_EQ(SQL_NULL_HANDLE, handle);
    // The handle is already null at this point, so this call and the next are judged by their
    // return codes alone.
    EXPECT_EQ(SQL_INVALID_HANDLE, SQLAllocHandle(SQL_HANDLE_STMT, m_environment, &handle));
    EXPECT_EQ(SQL_INVALID_HANDLE, SQLAllocHandle(SQL_HANDLE_DESC, m_statement, &handle));
    // Other types are errors with nothing to report on.
    handle = reinterpret_cast<SQLHANDLE>(0x1);
    // The parent is a valid connection, yet the answer is SQL_ERROR and not SQL_INVALID_HANDLE: it
    // is the type that is refused. The output is cleared in this case too.
    EXPECT_EQ(SQL_ERROR, SQLAllocHandle(5, m_connection, &handle));
    EXPECT_EQ(SQL_NULL_HANDLE, handle);
    EXPECT_EQ(SQL_ERROR, SQLFreeHandle(5, m_connection));
    // Nowhere to put the handle: an error on the parent, not a crash.
    EXPECT_EQ(SQL_ERROR, SQLAllocHandle(SQL_HANDLE_STMT, m_connection, nullptr));
    EXPECT_EQ("HY009 InvalidNullPtr", RecordsOf(SQL_HANDLE_DBC, m_connection));
    // With no parent handle there is no object that could carry a record, so the return code is
    // all there is to check; the statement case above had its connection to report on.
    EXPECT_EQ(SQL_ERROR, SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, nullptr));
    // A value that is no environment is the driver's to refuse.
    EXPECT_EQ(SQL_INVALID_HANDLE, SQLFreeHandle(SQL_HANDLE_ENV, m_connection));
    EXPECT_EQ(SQL_INVALID_HANDLE, SQLFreeHandle(SQL_HANDLE_DBC, m_statement));
    EXPECT_EQ(SQL_INVALID_HANDLE, SQLFreeHandle(SQL_HANDLE_STMT, m_connection));
    EXPECT_EQ(SQL_INVALID_HANDLE, SQLFreeHandle(SQL_HANDLE_DESC, m_statement));

    // An explicit descriptor goes with SQLFreeHandle; a statement with either call.
    SQLHDESC descriptor = SQL_NULL_HDESC;
    ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_DESC, m_connection, &descriptor));
    EXPECT_EQ(SQL_SUCCESS, SQLFreeHandle(SQL_HANDLE_DESC, descriptor));
    // A second release finds nothing under the handle any more and answers as for a handle that
    // was never valid.
    EXPECT_EQ(SQL_INVALID_HANDLE, SQLFreeHandle(SQL_HANDLE_DESC, descriptor));
    SQLHSTMT statement = NewStatement();
    // SQL_DROP releases the handle itself, unlike SQL_CLOSE, which ends only the cursor. The
    // SQLFreeHandle that follows confirms that the statement is gone.
    EXPECT_EQ(SQL_SUCCESS, SQLFreeStmt(statement, SQL_DROP));
    EXPECT_EQ(SQL_INVALID_HANDLE, SQLFreeHandle(SQL_HANDLE_STMT, statement));
}

TEST_F(ExportsTest, HandleTypesOfCancelAndEndTransaction)
{
    EXPECT_EQ(SQL_ERROR, SQLCancelHandle(SQL_HANDLE_ENV, m_environment));
    // A statement handle under the descriptor type still gives SQL_ERROR, not SQL_INVALID_HANDLE,
    // so the answer follows from the type and not from a mismatch between type and handle.
    EXPECT_EQ(SQL_ERROR, SQLCancelHandle(SQL_HANDLE_DESC, m_statement));
    EXPECT_EQ(SQL_SUCCESS, SQLCancelHandle(SQL_HANDLE_STMT, m_statement));
    EXPECT_EQ(SQL_SUCCESS, SQLCancelHandle(SQL_HANDLE_DBC, m_connection));
    // SQLEndTran differs from SQLCancelHandle here: for a type it does not serve it answers
    // SQL_INVALID_HANDLE, even though the handle is a live statement of just that type.
    EXPECT_EQ(SQL_INVALID_HANDLE, SQLEndTran(SQL_HANDLE_STMT, m_statement, SQL_COMMIT));
    EXPECT_EQ(SQL_SUCCESS, SQLEndTran(SQL_HANDLE_DBC, m_connection, SQL_COMMIT));
    EXPECT_EQ(SQL_SUCCESS, SQLEndTran(SQL_HANDLE_ENV, m_environment, SQL_ROLLBACK));
    EXPECT_EQ("", RecordsOf(SQL_HANDLE_STMT, m_statement));
}

// A negative text length other than SQL_NTS is refused before any text is
// read, and so is a statement's text of length 0, which holds no statement
// (other texts, such as the catalog functions' names, may be empty).
TEST_F(ExportsTest, NegativeTextLengthsAreRefusedBeforeAnyTextIsRead)
{
    // Text that would be read far past its end if the length were believed.
    static SQLCHAR text[] = "SELECT 1";
    // Static like the narrow text, so that the lambdas below need no capture.
    static SQLWCHAR wide[16] = {};
    // SQL_NTS is -3, so the negative lengths here avoid that value: -5, -2, -7, -9, -4, -100 and
    // -1. The rows cover statement text, a cursor name, catalog names and output buffers, in a mix
    // of ANSI and wide forms.
    const std::vector<HandleCall> statementCalls = {
        { "SQLExecDirect", [](SQLHANDLE h) { return SQLExecDirect(h, text, -5); } },
        { "SQLExecDirectW", [](SQLHANDLE h) { return SQLExecDirectW(h, wide, -5); } },
        { "SQLPrepare", [](SQLHANDLE h) { return SQLPrepare(h, text, -2); } },
        { "SQLPrepareW", [](SQLHANDLE h) { return SQLPrepareW(h, wide, -2); } },
        { "SQLExecDirect, length 0", [](SQLHANDLE h) { return SQLExecDirect(h, text, 0); } },
        { "SQLExecDirectW, length 0", [](SQLHANDLE h) { return SQLExecDirectW(h, wide, 0); } },
        { "SQLPrepare, length 0", [](SQLHANDLE h) { return SQLPrepare(h, text, 0); } },
        { "SQLPrepareW, length 0", [](SQLHANDLE h) { return SQLPrepareW(h, wide, 0); } },
        { "SQLSetCursorName", [](SQLHANDLE h) { return SQLSetCursorName(h, text, -7); } },
        { "SQLSetCursorNameW", [](SQLHANDLE h) { return SQLSetCursorNameW(h, wide, -7); } },
        { "SQLTables", [](SQLHANDLE h) { return SQLTables(h, nullptr, 0, nullptr, 0, text, -9, nullptr, 0); } },
        { "SQLColumnsW", [](SQLHANDLE h) { return SQLColumnsW(h, nullptr, 0, nullptr, 0, wide, 0, wide, -4); } },
        { "SQLForeignKeys", [](SQLHANDLE h) {
             // The first table name has a good length and only the last one is bad, so a check
             // that stopped at the first name would let this call through.
             return SQLForeignKeys(h, nullptr, 0, nullptr, 0, text, SQL_NTS, nullptr, 0, nullptr, 0, text, -100);
         } },
        { "SQLDescribeCol", [](SQLHANDLE h) {
             // Here the bad length belongs to an output buffer. The statement has nothing
             // prepared, so the expected HY090 also means that the length is judged before the
             // lack of a result is.
             SQLULEN size = 0;
             return SQLDescribeCol(h, 1, text, -1, nullptr, nullptr, &size, nullptr, nullptr);
         } },
        { "SQLColAttribute", [](SQLHANDLE h) { return SQLColAttribute(h, 1, SQL_DESC_NAME, nullptr, -1, nullptr, nullptr); } },
    };
    for (const HandleCall& call : statementCalls)
    {
        EXPECT_EQ(SQL_ERROR, call.m_call(m_statement)) << call.m_name;
        // The comparison is with the statement's whole record list, so each refusal must also
        // replace the record of the row before; if records piled up, the second row would already
        // fail.
        EXPECT_EQ("HY090 InvalidStrOrBuffLen", RecordsOf(SQL_HANDLE_STMT, m_statement)) << call.m_name;
    }

    // A connection that is asked nothing of: the connect is never attempted.
    SQLHDBC connection = SQL_NULL_HDBC;
    // Never connected, so that the connect functions have no other reason to refuse it, as they
    // would a connection that is already open.
    ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_DBC, m_environment, &connection));
    bool connected = false;
    const std::vector<HandleCall> connectionCalls = {
        { "SQLConnect", [](SQLHANDLE h) { return SQLConnect(h, text, -2, text, SQL_NTS, text, SQL_NTS); } },
        { "SQLConnectW", [](SQLHANDLE h) { return SQLConnectW(h, wide, SQL_NTS, wide, -8, wide, SQL_NTS); } },
        { "SQLDriverConnect", [](SQLHANDLE h) { return SQLDriverConnect(h, nullptr, text, -6, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT); } },
        { "SQLDriverConnect buffer", [](SQLHANDLE h) {
             // The connection string is acceptable and there is no output buffer at all, yet the
             // negative buffer length alone is enough to refuse the call.
             return SQLDriverConnect(h, nullptr, text, SQL_NTS, nullptr, -1, nullptr, SQL_DRIVER_NOPROMPT);
         } },
        { "SQLBrowseConnectW", [](SQLHANDLE h) { return SQLBrowseConnectW(h, wide, -3 - 1, nullptr, 0, nullptr); } },
        { "SQLNativeSql", [](SQLHANDLE h) { return SQLNativeSql(h, text, -4, nullptr, 0, nullptr); } },
        { "SQLNativeSql buffer", [](SQLHANDLE h) { return SQLNativeSql(h, nullptr, 0, text, -1, nullptr); } },
        { "SQLNativeSqlW", [](SQLHANDLE h) { return SQLNativeSqlW(h, wide, -4, nullptr, 0, nullptr); } },
    };
    Connection* object = Kolvo::ODBC::Driver::GetDriver()->GetConnection(connection);
    // The hook is the witness that the data store was asked to connect. The cast relies on the
    // driver under test creating OdbcTestConnection objects. The lambda refers to the local flag,
    // so the connection has to be freed before this test returns, as it is at the end.
    dynamic_cast<KolvoTest::OdbcTestConnection*>(object->GetDSIConnection())->Hooks().m_connect =
        [&connected](const Kolvo::DSI::DSIConnSettingRequestMap&) { connected = true; };
    for (const HandleCall& call : connectionCalls)
    {
        EXPECT_EQ(SQL_ERROR, call.m_call(connection)) << call.m_name;
        EXPECT_EQ("HY090 InvalidStrOrBuffLen", RecordsOf(SQL_HANDLE_DBC, connection)) << call.m_name;
    }
    // The return codes alone would not tell an early refusal from a connect that was tried and
    // failed; the flag does.
    EXPECT_FALSE(connected);
    EXPECT_EQ(SQL_SUCCESS, SQLFreeHandle(SQL_HANDLE_DBC, connection));
}

// A negative output length (SQL_NTS among them) in a wide function is HY090
// as in the ANSI form: the output buffer is never scanned for a terminator
// nor written, nor is the length. The diagnostic functions answer SQL_ERROR
// and post nothing.
TEST_F(ExportsTest, WideFormsRefuseNegativeOutputLengthsAndWriteNothing)
{
    // The setup gives the functions real text to return: a result column, a parameter name and a
    // current catalog. Otherwise an untouched buffer could simply mean that there was nothing to
    // write.
    ASSERT_NO_FATAL_FAILURE(PrepareSelectOne());
    SQLHDESC ird = SQL_NULL_HDESC;
    // Taken after the prepare, so that record 1, which SQLGetDescRecW asks for below, describes
    // the column of the result.
    ASSERT_EQ(SQL_SUCCESS, SQLGetStmtAttr(m_statement, SQL_ATTR_IMP_ROW_DESC, &ird, 0, nullptr));
    SQLHDESC ipd = SQL_NULL_HDESC;
    ASSERT_EQ(SQL_SUCCESS, SQLGetStmtAttr(m_statement, SQL_ATTR_IMP_PARAM_DESC, &ipd, 0, nullptr));
    SQLCHAR name[] = "region";
    // Names parameter 1 in the implementation parameter descriptor; SQLGetDescFieldW reads this
    // field back below.
    ASSERT_EQ(SQL_SUCCESS, SQLSetDescField(ipd, 1, SQL_DESC_NAME, name, SQL_NTS));
    SQLCHAR catalog[] = "sales_db";
    ASSERT_EQ(SQL_SUCCESS, SQLSetConnectAttr(m_connection, SQL_ATTR_CURRENT_CATALOG, catalog, SQL_NTS));
    // For the two connect functions, which need a connection that is not open yet. They are
    // refused in every round, so the handle stays unconnected and can be used again for the next
    // length.
    SQLHDBC unconnected = SQL_NULL_HDBC;
    ASSERT_EQ(SQL_SUCCESS, SQLAllocHandle(SQL_HANDLE_DBC, m_environment, &unconnected));
    // Held as bytes because the width of SQLWCHAR depends on the platform and its driver manager.
    // The vectors must outlive the two pointers taken from them below, which the calls pass with
    // SQL_NTS.
    const std::vector<unsigned char> connectionString = KolvoTest::ToSqlWchar("DRIVER={PelloxODBC};UID=user;PWD=secret");
    const std::vector<unsigned char> statementText = KolvoTest::ToSqlWchar("SELECT 1");
    SQLWCHAR* const connectText = reinterpret_cast<SQLWCHAR*>(const_cast<unsigned char*>(connectionString.data()));
    SQLWCHAR* const sqlText = reinterpret_cast<SQLWCHAR*>(const_cast<unsigned char*>(statementText.data()));

    // Unlike HandleCall, the handle is fixed inside the lambda; what varies is the output buffer,
    // its length and the length pointer. All functions thus fit one signature and can share one
    // set of checks.
    struct OutputCall
    {
        const char* m_name;
        SQLSMALLINT m_handleType;
        // The handle whose records are read after the call. The descriptor functions post on the
        // descriptor, not on its statement. For rows that post nothing the type and handle are 0
        // and null, and are not used.
        SQLHANDLE m_handle;
        // Makes the call with the output buffer, its length and the length
        // pointer (of 32 bits, narrowed where the function takes 16).
        std::function<SQLRETURN(SQLWCHAR*, SQLINTEGER, SQLINTEGER*)> m_call;
        // The diagnostic functions post nothing.
        bool m_posts;
    };
    // Adapts functions with a 16-bit length pointer to the table's 32-bit one. The value goes in
    // as well as out: -99 is narrowed to -99 and, if the function leaves it alone, widened back to
    // -99, so the check for an unwritten length works the same for both widths.
    auto small = [](SQLINTEGER* io_length, const std::function<SQLRETURN(SQLSMALLINT*)>& in_call) {
        SQLSMALLINT length = static_cast<SQLSMALLINT>(*io_length);
        const SQLRETURN result = in_call(&length);
        *io_length = length;
        return result;
    };
    const SQLHSTMT statement = m_statement;
    const SQLHDBC connection = m_connection;
    const std::vector<OutputCall> calls = {
        { "SQLDescribeColW", SQL_HANDLE_STMT, statement, [&](SQLWCHAR* b, SQLINTEGER n, SQLINTEGER* l) {
             return small(l, [&](SQLSMALLINT* s) {
                 SQLULEN size = 0;
                 return SQLDescribeColW(statement, 1, b, static_cast<SQLSMALLINT>(n), s, nullptr, &size, nullptr, nullptr);
             });
         }, true },
        { "SQLColAttributeW", SQL_HANDLE_STMT, statement, [&](SQLWCHAR* b, SQLINTEGER n, SQLINTEGER* l) {
             return small(l, [&](SQLSMALLINT* s) { return SQLColAttributeW(statement, 1, SQL_DESC_NAME, b, static_cast<SQLSMALLINT>(n), s, nullptr); });
         }, true },
        { "SQLGetCursorNameW", SQL_HANDLE_STMT, statement, [&](SQLWCHAR* b, SQLINTEGER n, SQLINTEGER* l) {
             return small(l, [&](SQLSMALLINT* s) { return SQLGetCursorNameW(statement, b, static_cast<SQLSMALLINT>(n), s); });
         }, true },
        { "SQLGetDescFieldW", SQL_HANDLE_DESC, ipd, [&](SQLWCHAR* b, SQLINTEGER n, SQLINTEGER* l) {
             return SQLGetDescFieldW(ipd, 1, SQL_DESC_NAME, b, n, l);
         }, true },
        { "SQLGetDescRecW", SQL_HANDLE_DESC, ird, [&](SQLWCHAR* b, SQLINTEGER n, SQLINTEGER* l) {
             return small(l, [&](SQLSMALLINT* s) {
                 // Uses the row descriptor, while the SQLGetDescFieldW row uses the parameter
                 // descriptor, so both implementation descriptors are covered.
                 return SQLGetDescRecW(ird, 1, b, static_cast<SQLSMALLINT>(n), s, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
             });
         }, true },
        { "SQLNativeSqlW", SQL_HANDLE_DBC, connection, [&](SQLWCHAR* b, SQLINTEGER n, SQLINTEGER* l) {
             return SQLNativeSqlW(connection, sqlText, SQL_NTS, b, n, l);
         }, true },
        { "SQLGetInfoW", SQL_HANDLE_DBC, connection, [&](SQLWCHAR* b, SQLINTEGER n, SQLINTEGER* l) {
             return small(l, [&](SQLSMALLINT* s) { return SQLGetInfoW(connection, SQL_DBMS_NAME, b, static_cast<SQLSMALLINT>(n), s); });
         }, true },
        { "SQLGetConnectAttrW", SQL_HANDLE_DBC, connection, [&](SQLWCHAR* b, SQLINTEGER n, SQLINTEGER* l) {
             return SQLGetConnectAttrW(connection, SQL_ATTR_CURRENT_CATALOG, b, n, l);
         }, true },
        { "SQLDriverConnectW", SQL_HANDLE_DBC, unconnected, [&](SQLWCHAR* b, SQLINTEGER n, SQLINTEGER* l) {
             return small(l, [&](SQLSMALLINT* s) {
                 return SQLDriverConnectW(unconnected, nullptr, connectText, SQL_NTS, b, static_cast<SQLSMALLINT>(n), s, SQL_DRIVER_NOPROMPT);
             });
         }, true },
        { "SQLBrowseConnectW", SQL_HANDLE_DBC, unconnected, [&](SQLWCHAR* b, SQLINTEGER n, SQLINTEGER* l) {
             return small(l, [&](SQLSMALLINT* s) { return SQLBrowseConnectW(unconnected, connectText, SQL_NTS, b, static_cast<SQLSMALLINT>(n), s); });
         }, true },
        { "SQLGetDiagRecW", 0, SQL_NULL_HANDLE, [&](SQLWCHAR* b, SQLINTEGER n, SQLINTEGER* l) {
             return small(l, [&](SQLSMALLINT* s) {
                 // Reads record 1 of the statement, which the loop below puts there before each
                 // call; without a record the function would have no text to return and the
                 // refusal would not be tested.
                 return SQLGetDiagRecW(SQL_HANDLE_STMT, statement, 1, nullptr, nullptr, b, static_cast<SQLSMALLINT>(n), s);
             });
         }, false },
        { "SQLGetDiagFieldW", 0, SQL_NULL_HANDLE, [&](SQLWCHAR* b, SQLINTEGER n, SQLINTEGER* l) {
             return small(l, [&](SQLSMALLINT* s) {
                 return SQLGetDiagFieldW(SQL_HANDLE_STMT, statement, 1, SQL_DIAG_MESSAGE_TEXT, b, static_cast<SQLSMALLINT>(n), s);
             });
         }, false },
    };
    for (const OutputCall& call : calls)
    {
        // SQL_NTS is included because for an input text it is a valid length, meaning text up to
        // its terminator; for an output buffer it has to be refused like the other negative
        // values.
        for (const SQLINTEGER length : { SQLINTEGER(SQL_NTS), SQLINTEGER(-1), SQLINTEGER(-2) })
        {
            SCOPED_TRACE(std::string(call.m_name) + " with a length of " + std::to_string(length));
            // A record for the diagnostic functions to read.
            SQLINTEGER value = 0;
            // Repeated in each round, since a refused statement call replaces this record with its
            // own HY090.
            ASSERT_EQ(SQL_ERROR, SQLGetStmtAttr(m_statement, 99999, &value, 0, nullptr));
            // No terminator in it: a scan for one would read past its end.
            std::vector<unsigned char> buffer(4 * sizeof(SQLWCHAR), 0x7f);
            // A negative start value that none of the lengths passed equals, so that a length
            // written as 0, as the real text length, or as a copy of the argument would be
            // noticed.
            SQLINTEGER written = -99;
            EXPECT_EQ(SQL_ERROR, call.m_call(reinterpret_cast<SQLWCHAR*>(buffer.data()), length, &written));
            EXPECT_EQ(std::vector<unsigned char>(buffer.size(), 0x7f), buffer) << "written into the buffer";
            EXPECT_EQ(-99, written);
            if (call.m_posts)
            {
                EXPECT_EQ("HY090 InvalidStrOrBuffLen", RecordsOf(call.m_handleType, call.m_handle));
            }
            else
            {
                // The statement still holds exactly the record made at the start of the round: the
                // diagnostic functions neither add one of their own nor clear the one they were
                // asked about.
                EXPECT_EQ("HY092 InvalidAttrIdent", RecordsOf(SQL_HANDLE_STMT, m_statement));
            }
        }
    }
    // A connected handle would have to be disconnected before it could be freed, so success here
    // also shows that none of the refused connect calls opened the connection.
    EXPECT_EQ(SQL_SUCCESS, SQLFreeHandle(SQL_HANDLE_DBC, unconnected));
}

// A negative buffer length refuses SQLColAttribute, in either form, for a
// text field alone: a number's field answers as with any length, and so does
// an identifier that names no field of a column.
TEST_F(ExportsTest, ColAttributeRefusesANegativeLengthForTextFieldsAlone)
{
    // Column 1 must exist, or each field would fail for lack of a result and not for its length.
    ASSERT_NO_FATAL_FAILURE(PrepareSelectOne());
    struct FieldCase
    {
        SQLUSMALLINT m_field;
        // The statement's records after the call; empty: it succeeded.
        std::string m_records;
    };
    const std::string refused = "HY090 InvalidStrOrBuffLen";
    const std::string unknown = "HY091 InvalidDescFieldIdent";
    // Twelve fields, each tried in two forms with two lengths, which makes 48 calls: five text
    // fields that are refused, five numeric ones that succeed, and two identifiers that get HY091
    // in place of HY090, so an unknown field is reported as such whatever the length.
    const FieldCase cases[] = {
        { SQL_DESC_NAME, refused }, { SQL_DESC_LABEL, refused }, { SQL_DESC_TYPE_NAME, refused },
        { SQL_DESC_BASE_COLUMN_NAME, refused }, { SQL_DESC_LITERAL_PREFIX, refused },
        { SQL_DESC_TYPE, "" }, { SQL_DESC_COUNT, "" }, { SQL_DESC_LENGTH, "" }, { SQL_DESC_NULLABLE, "" },
        { SQL_DESC_UNNAMED, "" }, { SQL_DESC_MAXIMUM_SCALE, unknown }, { 9999, unknown },
    };
    for (const FieldCase& c : cases)
    {
        for (const bool wide : { false, true })
        {
            for (const SQLSMALLINT length : { SQLSMALLINT(-1), SQLSMALLINT(SQL_NTS) })
            {
                SCOPED_TRACE(std::to_string(c.m_field) + (wide ? " wide" : " ANSI") + " with a length of " + std::to_string(length));
                // Wide units give enough room for either form, and the function takes the buffer
                // as an untyped pointer, so one array serves both.
                SQLWCHAR buffer[16] = {};
                SQLSMALLINT written = 0;
                SQLLEN number = 0;
                const SQLRETURN result = wide ? SQLColAttributeW(m_statement, 1, c.m_field, buffer, length, &written, &number)
                                              : SQLColAttribute(m_statement, 1, c.m_field, buffer, length, &written, &number);
                // An empty list is a real check, because the earlier refusals leave records
                // behind: SQL_DESC_TYPE comes right after a refused SQL_DESC_LITERAL_PREFIX, so
                // its call must have cleared that HY090.
                EXPECT_EQ(c.m_records, RecordsOf(SQL_HANDLE_STMT, m_statement));
                EXPECT_EQ(c.m_records.empty() ? SQL_SUCCESS : SQL_ERROR, result);
            }
        }
    }
}

TEST_F(ExportsTest, AnsiFormsRefuseAttributeNumbersThatNameNoAttribute)
{
    SQLCHAR value[16] = {};
    SQLINTEGER length = 0;
    EXPECT_EQ(SQL_ERROR, SQLGetStmtAttr(m_statement, 99999, value, sizeof(value), &length));
    EXPECT_EQ("HY092 InvalidAttrIdent", RecordsOf(SQL_HANDLE_STMT, m_statement));
    // The message must carry the rejected number itself, so that the application can tell which
    // attribute was meant. RecordsOf shows only the state and the message key, hence the look at
    // the text.
    EXPECT_NE(std::string::npos, KolvoTest::MessageTexts(StatementObject().GetDiagManager()).find("99999"));
    EXPECT_EQ(SQL_ERROR, SQLSetStmtAttr(m_statement, 99999, value, SQL_NTS));
    EXPECT_EQ("HY092 InvalidAttrIdent", RecordsOf(SQL_HANDLE_STMT, m_statement));
    // The connection's setter and getter follow the same rule as the statement's, with the record
    // on the connection.
    EXPECT_EQ(SQL_ERROR, SQLSetConnectAttr(m_connection, 99999, value, SQL_NTS));
    EXPECT_EQ("HY092 InvalidAttrIdent", RecordsOf(SQL_HANDLE_DBC, m_connection));
    EXPECT_NE(std::string::npos, KolvoTest::MessageTexts(ConnectionObject().GetDiagManager()).find("99999"));
    EXPECT_EQ(SQL_ERROR, SQLGetConnectAttr(m_connection, 99999, value, sizeof(value), &length));
    EXPECT_EQ("HY092 InvalidAttrIdent", RecordsOf(SQL_HANDLE_DBC, m_connection));

    // An information type that is none.
    SQLSMALLINT infoLength = 0;
    // An unknown information type has its own record, under the general state HY000, and not the
    // HY092 used for attributes.
    EXPECT_EQ(SQL_ERROR, SQLGetInfo(m_connection, 200, value, sizeof(value), &infoLength));
    EXPECT_EQ("HY000 InvalidGetInfoField", RecordsOf(SQL_HANDLE_DBC, m_connection));
}

// ODBC 2 applications, and the managers' mapping of SQLSetConnectOption, set
// statement attributes on the connection: both forms take them, read them
// back, and the connection's new statements start from them.
TEST_F(ExportsTest, BothFormsKeepStatementAttributesSetOnTheConnection)
{
    // The ANSI and wide functions have the same signatures, because the value is an untyped
    // pointer in both. Plain function pointers are therefore enough to run both through one loop.
    struct Form
    {
        const char* m_name;
        SQLRETURN (*m_set)(SQLHDBC, SQLINTEGER, SQLPOINTER, SQLINTEGER);
        SQLRETURN (*m_get)(SQLHDBC, SQLINTEGER, SQLPOINTER, SQLINTEGER, SQLINTEGER*);
    };
    const Form forms[] = {
        { "ANSI", &SQLSetConnectAttr, &SQLGetConnectAttr },
        { "wide", &SQLSetConnectAttrW, &SQLGetConnectAttrW },
    };
    const SQLINTEGER attributes[] = { SQL_ROWSET_SIZE, SQL_ATTR_MAX_ROWS, SQL_ATTR_MAX_LENGTH };
    // Raised before each use, so the ANSI round sets 6, 7 and 8 and the wide round 9, 10 and 11.
    // No value comes twice, so a value left over from an earlier round cannot pass for the new
    // one.
    SQLULEN value = 5;
    for (const Form& form : forms)
    {
        for (const SQLINTEGER attribute : attributes)
        {
            ++value;
            // The number is passed in the pointer itself, as for other integer attributes, and the
            // length argument is 0.
            EXPECT_EQ(SQL_SUCCESS, form.m_set(m_connection, attribute, reinterpret_cast<SQLPOINTER>(value), 0))
                << form.m_name << " " << attribute << ": " << RecordsOf(SQL_HANDLE_DBC, m_connection);
            SQLULEN read = 0;
            EXPECT_EQ(SQL_SUCCESS, form.m_get(m_connection, attribute, &read, sizeof(read), nullptr))
                << form.m_name << " " << attribute << ": " << RecordsOf(SQL_HANDLE_DBC, m_connection);
            EXPECT_EQ(value, read) << form.m_name << " " << attribute;
            // Allocated after the attribute is set, since the point is what a new statement starts
            // with. The value is then read from the statement, not from the connection.
            SQLHSTMT statement = NewStatement();
            read = 0;
            EXPECT_EQ(SQL_SUCCESS, SQLGetStmtAttr(statement, attribute, &read, sizeof(read), nullptr)) << form.m_name << " " << attribute;
            EXPECT_EQ(value, read) << form.m_name << " " << attribute;
        }
    }
}

// Follows one posted call from start to collection: the first SQLTables posts it, repeated calls
// ask for it, and the one that no longer answers SQL_STILL_EXECUTING delivers its result.
TEST_F(ExportsTest, CatalogFunctionRunsOnThePoolWhenTheStatementAsksForIt)
{
    ASSERT_EQ(SQL_SUCCESS, SQLSetStmtAttr(m_statement, SQL_ATTR_ASYNC_ENABLE, reinterpret_cast<SQLPOINTER>(SQL_ASYNC_ENABLE_ON), 0));
    // Lives until the end of the test, and so through each of the repeated calls below, which pass
    // it again.
    SQLCHAR table[] = "T%";
    SQLRETURN result = SQLTables(m_statement, nullptr, 0, nullptr, 0, table, SQL_NTS, nullptr, 0);
    EXPECT_EQ(SQL_STILL_EXECUTING, result);
    // Stops at the first answer other than SQL_STILL_EXECUTING and keeps it for the check below.
    // That answer collects the task; one more SQLTables would start a new one.
    ASSERT_TRUE(Eventually([&] {
        result = SQLTables(m_statement, nullptr, 0, nullptr, 0, table, SQL_NTS, nullptr, 0);
        return result != SQL_STILL_EXECUTING;
    }));
    // The test data store's catalog results have their columns and no rows.
    EXPECT_EQ(SQL_SUCCESS, result) << RecordsOf(SQL_HANDLE_STMT, m_statement);
    SQLSMALLINT columns = 0;
    // Possible only now: while the call was posted, a call of another kind would have been refused
    // with HY010.
    EXPECT_EQ(SQL_SUCCESS, SQLNumResultCols(m_statement, &columns));
    // The standard SQLTables result: catalog, schema, table name, table type and remarks.
    EXPECT_EQ(5, columns);
    // A connection function never runs on the pool.
    ASSERT_EQ(SQL_SUCCESS, SQLSetConnectAttr(m_connection, SQL_ATTR_ASYNC_DBC_FUNCTIONS_ENABLE,
        reinterpret_cast<SQLPOINTER>(SQL_ASYNC_DBC_ENABLE_ON), SQL_IS_UINTEGER));
    // A posted call would answer SQL_STILL_EXECUTING here. SQL_SUCCESS, together with the absence
    // of a pending task, shows that the commit ran within the call although the attribute had been
    // switched on.
    EXPECT_EQ(SQL_SUCCESS, SQLEndTran(SQL_HANDLE_DBC, m_connection, SQL_COMMIT));
    EXPECT_EQ(nullptr, ConnectionObject().GetPendingTask());
}
