// Preparing, executing and catalog calls on the statement over the test
// data store's engine: the special SQLTables patterns, the arguments a
// catalog call hands the data engine, what SQLPrepare does to the IPD, the
// row counts of an execution, and a cancel that arrives while the data
// store executes.
#include "odbc/statement/StatementTestSupport.h"

#include "odbc/OdbcTestSupport.h"
#include "odbc/datastore/OdbcTestDataEngine.h"
#include "odbc/execution/ScriptedDataStore.h"

#include "dsi/interfaces/IConnection.h"
#include "odbc/catalog/CatalogFunctionId.h"
#include "odbc/querymanager/QueryExecutor.h"
#include "odbc/statement/StatementState.h"
#include "support/Variant.h"

#include <sqlext.h>

#include <thread>

namespace KolvoTest
{
    namespace
    {
        using namespace Kolvo;
        using namespace Kolvo::ODBC;
        using namespace Kolvo::Support;

        // Null for "null", else the text.
        Variant Text(const char* in_text)
        {
            // The word itself can therefore not be tested as an argument. An empty literal takes
            // the second branch and stays an empty text, distinct from null; the SQLTables cases
            // turn on that difference.
            return (std::string(in_text) == "null") ? Variant(kolvo_wstring()) : Variant(kolvo_wstring(in_text));
        }

        // The position carries the meaning: index 0 is the catalog, 1 the schema, 2 the table and
        // 3 the type list, both for the pattern check and for the catalog call.
        std::vector<Variant> TablesArguments(const char* in_catalog, const char* in_schema, const char* in_table, const char* in_types)
        {
            return { Text(in_catalog), Text(in_schema), Text(in_table), Text(in_types) };
        }

        // Undoes Text() for failure messages and recorded calls, so null and empty stay apart in
        // the output. The variant has to hold a wide string.
        std::string Utf8(const Variant& in_value)
        {
            const kolvo_wstring& text = in_value.GetWStringValue();
            return text.IsNull() ? "null" : text.GetAsAnsiString(ENC_UTF8);
        }

        class PrepareAndExecuteTest : public StatementTest
        {
        protected:
            // The hooks are static members of the engine and outlive a test, while the lambdas in
            // them refer to locals of the test body. Those locals are gone by now, also after an
            // ASSERT that left early, so the hooks are emptied before the base class tears
            // anything down.
            void TearDown() override
            {
                OdbcTestDataEngine::Prepared() = nullptr;
                OdbcTestDataEngine::CatalogCalled() = nullptr;
                StatementTest::TearDown();
            }

            SQLRETURN Prepare(Statement* in_statement, const char* in_sql)
            {
                // The buffer has to live until the call returns, since the statement gets a bare
                // pointer into it. With SQL_NTS the terminator is the only mark of the text's end.
                std::vector<unsigned char> text = ToSqlWchar(in_sql);
                return in_statement->SQLPrepareW(reinterpret_cast<SQLWCHAR*>(text.data()), SQL_NTS);
            }

            // Runs the text without a separate SQLPrepare, so a statement that loses its execution
            // falls back to S1 and not to a prepared state.
            SQLRETURN ExecDirect(Statement* in_statement, const char* in_sql)
            {
                std::vector<unsigned char> text = ToSqlWchar(in_sql);
                return in_statement->SQLExecDirectW(reinterpret_cast<SQLWCHAR*>(text.data()), SQL_NTS);
            }
        };

        TEST_F(PrepareAndExecuteTest, SQLTablesSpecialCases)
        {
            const struct
            {
                CatalogFunctionId m_id;
                std::vector<Variant> m_arguments;
                bool m_metadataId;
                // Equal to m_id where the arguments form no special pattern. The type list does
                // not matter for the catalog pattern: "%", "", "" gives the catalogs with null
                // types and with "TABLE" alike. The table name does matter for the schema pattern:
                // "", "%", "x" stays an ordinary table search.
                CatalogFunctionId m_expected;
            } cases[] = {
                { CATALOG_FUNCTION_TABLES, TablesArguments("%", "", "", "null"), false, CATALOG_FUNCTION_TABLES_CATALOGS },
                { CATALOG_FUNCTION_TABLES, TablesArguments("%", "", "", "TABLE"), false, CATALOG_FUNCTION_TABLES_CATALOGS },
                // A null schema is not empty.
                { CATALOG_FUNCTION_TABLES, TablesArguments("%", "null", "", "null"), false, CATALOG_FUNCTION_TABLES },
                { CATALOG_FUNCTION_TABLES, TablesArguments("", "%", "", "null"), false, CATALOG_FUNCTION_TABLES_SCHEMAS },
                { CATALOG_FUNCTION_TABLES, TablesArguments("", "%", "x", "null"), false, CATALOG_FUNCTION_TABLES },
                { CATALOG_FUNCTION_TABLES, TablesArguments("", "", "", "%"), false, CATALOG_FUNCTION_TABLES_TABLE_TYPES },
                { CATALOG_FUNCTION_TABLES, TablesArguments("", "", "%", "%"), false, CATALOG_FUNCTION_TABLES },
                { CATALOG_FUNCTION_TABLES, TablesArguments("null", "null", "null", "%"), false, CATALOG_FUNCTION_TABLES },
                // With metadata identifiers "%" is a name.
                { CATALOG_FUNCTION_TABLES, TablesArguments("%", "", "", "null"), true, CATALOG_FUNCTION_TABLES },
                { CATALOG_FUNCTION_COLUMNS, TablesArguments("%", "", "", "null"), false, CATALOG_FUNCTION_COLUMNS },
            };
            for (const auto& c : cases)
            {
                // The arguments are printed because some rows differ only in null against empty,
                // which a bare id mismatch would not show.
                EXPECT_EQ(c.m_expected, CheckForSQLTablesSpecialCases(c.m_id, c.m_arguments, c.m_metadataId))
                    << Utf8(c.m_arguments[0]) << "," << Utf8(c.m_arguments[1]) << "," << Utf8(c.m_arguments[2]) << ","
                    << Utf8(c.m_arguments[3]) << " metadata id " << c.m_metadataId;
            }
        }

        // The data engine receives the table kind and the arguments; the
        // schema list is restricted to the current catalog; the statement
        // opens the result and is no longer prepared.
        TEST_F(PrepareAndExecuteTest, CatalogCallHandsItsArgumentsToTheDataEngine)
        {
            // One line for each call that reaches the engine, in order. Comparing the whole list
            // at the end also shows that no further catalog call was made.
            std::vector<std::string> calls;
            OdbcTestDataEngine::CatalogCalled() = [&](DSI::DSIMetadataTableID in_table, const std::vector<Variant>& in_arguments) {
                // The line is the table id followed by a space and the text of each argument. For
                // id 2 with null, "%", "" and null this gives "2 null %  null", where the double
                // space is the empty table name.
                std::string call = std::to_string(in_table);
                for (const Variant& argument : in_arguments)
                {
                    call += " " + Utf8(argument);
                }
                calls.push_back(call);
            };
            // This test has set no current catalog yet, and the empty catalog argument reaches the
            // engine as null.
            std::vector<Variant> schemas = TablesArguments("", "%", "", "null");
            EXPECT_EQ("SUCCESS S5", Outcome(m_statement, m_statement->ExecuteCatalogFunction(CATALOG_FUNCTION_TABLES, schemas)));
            // S5 is an open cursor, and the SQLPrepare below would be a sequence error while it
            // stays open.
            ASSERT_EQ(SQL_SUCCESS, m_statement->SQLCloseCursor());

            // From here on a schema list belongs to this catalog: the same empty argument now
            // arrives at the engine as "sales".
            std::vector<unsigned char> catalog = ToSqlWchar("sales");
            ASSERT_EQ(SQL_SUCCESS, m_connection->SQLSetConnectAttr(SQL_ATTR_CURRENT_CATALOG, catalog.data(), SQL_NTS));
            ASSERT_EQ(SQL_SUCCESS, Prepare(m_statement, "SELECT id FROM t"));
            // Makes sure that the flag is set beforehand; otherwise the check after the catalog
            // call would hold without the call having done anything.
            ASSERT_TRUE(m_statement->GetPreparedBySQLPrepare());
            // The catalog was replaced in the first call's vector.
            schemas = TablesArguments("", "%", "", "null");
            EXPECT_EQ("SUCCESS S5", Outcome(m_statement, m_statement->ExecuteCatalogFunction(CATALOG_FUNCTION_TABLES, schemas)));
            EXPECT_FALSE(m_statement->GetPreparedBySQLPrepare());
            // Closed, the cursor leaves no prepared statement behind.
            EXPECT_EQ("SUCCESS S1", Outcome(m_statement, m_statement->SQLCloseCursor()));

            // A catalog list is not restricted to the current catalog: the "%" arrives unchanged
            // although "sales" is still set.
            std::vector<Variant> tables = TablesArguments("%", "", "", "null");
            EXPECT_EQ("SUCCESS S5", Outcome(m_statement, m_statement->ExecuteCatalogFunction(CATALOG_FUNCTION_TABLES, tables)));
            SQLSMALLINT columns = 0;
            EXPECT_EQ(SQL_SUCCESS, m_statement->SQLNumResultCols(&columns));
            // The list of catalogs keeps the five columns that ODBC defines for SQLTables.
            EXPECT_EQ(5, columns);
            EXPECT_EQ("NO_DATA S6", Outcome(m_statement, m_statement->SQLFetch()));

            // Empty texts print as nothing.
            EXPECT_EQ((std::vector<std::string>{ "2 null %  null", "2 sales %  null", "1 %   null" }), calls);
        }

        TEST_F(PrepareAndExecuteTest, PrepareDescribesParametersOnlyWithAutomaticIpd)
        {
            // The second round uses the value that an untouched statement reports, so the loop
            // covers "off" and the default. Should the default be off too, both rounds expect one
            // parameter.
            SQLULEN autoIpd = 0;
            ASSERT_EQ(SQL_SUCCESS, m_statement->SQLGetStmtAttrW(SQL_ATTR_ENABLE_AUTO_IPD, &autoIpd, 0, nullptr));
            for (const SQLULEN on : { SQLULEN(SQL_FALSE), autoIpd })
            {
                Statement* statement = NewStatement();
                ASSERT_EQ(SQL_SUCCESS, statement->SQLSetStmtAttrW(SQL_ATTR_ENABLE_AUTO_IPD, reinterpret_cast<SQLPOINTER>(on), 0));
                // This binding gives the IPD its one record before the prepare. A count of 1
                // afterwards means that SQLPrepare kept the application's record, 0 that automatic
                // population removed it.
                ASSERT_EQ(SQL_SUCCESS,
                    statement->SQLBindParameter(1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, &m_parameter, 0, nullptr));
                ASSERT_EQ(SQL_SUCCESS, Prepare(statement, "SELECT id FROM t WHERE id = ?"));
                // This data engine describes no parameter, so automatic
                // population leaves none.
                EXPECT_EQ(on == SQL_TRUE ? 0 : 1, statement->GetIPD()->GetHeader().m_count) << "automatic IPD " << on;
                // The columns are described at once.
                SQLSMALLINT columns = 0;
                EXPECT_EQ(SQL_SUCCESS, statement->SQLNumResultCols(&columns));
                // The count comes from the test engine and not from the select list, which names a
                // single column.
                EXPECT_EQ(2, columns);
                FreeStatement(statement);
            }
        }

        // The diagnostic header's row count, and SQL_NO_DATA for a row
        // count of 0 under ODBC 3.
        TEST_F(PrepareAndExecuteTest, ExecutionSetsTheRowCount)
        {
            long long rows = 0;
            // The hook reads the row count through a reference when the engine prepares, so each
            // round only has to change the variable before it executes.
            OdbcTestDataEngine::Prepared() = [&](const std::string&, DSI::IConnection&) -> DSI::IQueryExecutor* {
                ScriptedQueryExecutor* executor = new ScriptedQueryExecutor();
                executor->m_results.Add(new ScriptedRowCount(rows));
                return executor;
            };
            for (const long long count : { 3LL, 0LL })
            {
                rows = count;
                Statement* statement = NewStatement();
                // Both rounds end in S4, executed without a result set: a count of 3 gives
                // SUCCESS, 0 gives NO_DATA, which is no failure and does not undo the execution.
                EXPECT_EQ(count == 0 ? "NO_DATA S4" : "SUCCESS S4", Outcome(statement, ExecDirect(statement, "UPDATE t SET a = 1")));
                // Neither a possible row count nor the -1 that ODBC uses for an unknown one, so an
                // output that was never written is noticed.
                SQLLEN headerCount = -2;
                // Read before SQLRowCount, because the header field belongs to the execution and a
                // further call on the statement starts with fresh diagnostics.
                ASSERT_EQ(SQL_SUCCESS, statement->GetDiagManager().SQLGetDiagFieldW(0, SQL_DIAG_ROW_COUNT, &headerCount, 0, nullptr));
                EXPECT_EQ(count, headerCount);
                SQLLEN rowCount = -2;
                EXPECT_EQ(SQL_SUCCESS, statement->SQLRowCount(&rowCount));
                EXPECT_EQ(count, rowCount);
                FreeStatement(statement);
            }
        }

        // A cancel that reaches the statement while the data store executes
        // is HY008: SQLExecDirect leaves S1, SQLExecute keeps the prepared
        // statement.
        TEST_F(PrepareAndExecuteTest, CancelDuringExecutionIsReported)
        {
            // Declared ahead of the hook, which captures it by reference: the same hook cancels
            // whichever statement is current, first the one for SQLExecDirect and then the one for
            // SQLExecute.
            Statement* statement = nullptr;
            OdbcTestDataEngine::Prepared() = [&](const std::string&, DSI::IConnection& in_connection) -> DSI::IQueryExecutor* {
                ScriptedQueryExecutor* executor = new ScriptedQueryExecutor();
                // A result with one row is ready, so without the cancel the execution would
                // succeed and open a cursor in S5.
                executor->m_results.Add(new ScriptedResult(in_connection, { { SQL_INTEGER } }, { { std::string("1") } }));
                executor->m_execute = [&](DSI::IParameterSetIter*, DSI::IParameterSetIter*, DSI::IParameterSetStatusSet*) {
                    // Joining inside the execution means that the cancel has fully returned before
                    // the data store does, so no timing is involved. It also means that SQLCancel
                    // must not wait for the executing call, or both would hang.
                    std::thread canceller([&] { EXPECT_EQ(SQL_SUCCESS, statement->SQLCancel()); });
                    canceller.join();
                };
                return executor;
            };
            statement = NewStatement();
            EXPECT_EQ("ERROR HY008 S1", Outcome(statement, ExecDirect(statement, "SELECT 1")));
            // Nothing of the cancelled direct execution stays behind, unlike after SQLExecute
            // below, where the query manager is needed again.
            EXPECT_EQ(nullptr, statement->GetQueryManager());

            statement = NewStatement();
            ASSERT_EQ(SQL_SUCCESS, Prepare(statement, "SELECT 1"));
            EXPECT_EQ("ERROR HY008 S3", Outcome(statement, statement->SQLExecute()));
            // The next execution runs and opens the cursor.
            ASSERT_NE(nullptr, statement->GetQueryManager());
            // The hook would cancel every further execution as well, so it is taken out. The cast
            // holds because the engine hook above made this executor.
            static_cast<ScriptedQueryExecutor*>(statement->GetQueryManager()->GetQueryExecutor()->GetDSIQueryExecutor())->m_execute = nullptr;
            // Success here also shows that the earlier cancel does not carry over into the next
            // execution.
            EXPECT_EQ("SUCCESS S5", Outcome(statement, statement->SQLExecute()));
        }
    }
}
