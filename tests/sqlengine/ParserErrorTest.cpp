// The failures of a parse: statement text to the error it raises, with its
// key, its parameters (for a syntax error: the parser's message and the
// statement marked where the parser stopped) and its diagnostic state.
#include "SqlEngineTestSupport.h"

#include "support/ComponentIds.h"
#include "support/DiagState.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Kolvo::SQLEngine;
using namespace Kolvo::SQLEngine::Test;
using namespace Kolvo::DSI;
using namespace Kolvo::Support;

namespace
{
    // The constants are named after the SQLSTATE each one stands for. The S is needed because an
    // identifier cannot begin with a digit.
    const int HY000 = DIAG_GENERAL_ERROR;
    const int S42000 = DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION;

    struct ErrorCase
    {
        const char* m_statement;
        const char* m_key;
        // Compared as a whole, so an empty list states that the error carries no parameters, not
        // that they are left unchecked.
        std::vector<std::string> m_params;
        int m_state;
    };

    // Without properties a null pointer goes on to ParseError, and the case does not depend on a
    // limit set here.
    void ExpectError(const ErrorCase& in_case, Kolvo::DSI::IConnection* in_properties = nullptr)
    {
        // The tables are run in loops, so without the statement in the trace a failure would not
        // tell which row it belongs to.
        SCOPED_TRACE(in_case.m_statement);
        const ErrorSummary error = ParseError(in_case.m_statement, in_properties);
        EXPECT_EQ(in_case.m_key, error.m_key);
        EXPECT_EQ(in_case.m_params, error.m_params);
        EXPECT_EQ(in_case.m_state, error.m_state);
    }

    // A syntax error, marked where the parser stopped.
    ErrorCase Syntax(const char* in_statement, const char* in_marked)
    {
        return ErrorCase{in_statement, "ParsingFailure", {"syntax error", in_marked}, S42000};
    }

    // The marker follows the token the parser could not accept: in "SELECT a, FROM t" that is
    // FROM, where an expression was due. If the statement ends too early, the marker stands at its
    // end. Where a check of a value rejects it instead, as with LIMIT 1.5, the marker stands
    // before the value. Rows written without Syntax() raise other keys and have no marked text. A
    // changed grammar rule can move a marker without changing what is accepted, so expect to
    // update rows here with it.
    const ErrorCase s_grammarErrors[] = {
        // Empty statements; comments do not count for the marker.
        Syntax("", "<<< ??? >>>"),
        Syntax("/* only a comment */", "<<< ??? >>>/* only a comment */"),
        Syntax("   ", "   <<< ??? >>>"),
        Syntax("SELEC x", "SELEC<<< ??? >>> x"),
        Syntax("SELECT a FROM", "SELECT a FROM<<< ??? >>>"),
        Syntax("SELECT /* c */ a FROM", "SELECT /* c */<<< ??? >>> a FROM"),
        Syntax("SELECT a FROM t WHERE a", "SELECT a FROM t WHERE a<<< ??? >>>"),
        Syntax("SELECT a WHERE a = 1", "SELECT a WHERE<<< ??? >>> a = 1"),
        Syntax("SELECT a FROM t WHERE a = 1 SELECT", "SELECT a FROM t WHERE a = 1 SELECT<<< ??? >>>"),
        Syntax("SELECT a FROM t WHERE NOT NOT a = 1", "SELECT a FROM t WHERE NOT NOT<<< ??? >>> a = 1"),
        Syntax("SELECT * FROM (SELECT a FROM t)", "SELECT * FROM (SELECT a FROM t)<<< ??? >>>"),
        Syntax("SELECT a FROM t ORDER BY a ORDER BY b", "SELECT a FROM t ORDER BY a ORDER<<< ??? >>> BY b"),
        Syntax("SELECT a, FROM t", "SELECT a, FROM<<< ??? >>> t"),
        Syntax("SELECT TOP 5 PERCENT a FROM t", "SELECT TOP 5 PERCENT<<< ??? >>> a FROM t"),
        Syntax("SELECT a FROM t WHERE a = SOME (SELECT b FROM u)",
               "SELECT a FROM t WHERE a = SOME<<< ??? >>> (SELECT b FROM u)"),
        Syntax("SELECT COALESCE(a) FROM t", "SELECT COALESCE(a)<<< ??? >>> FROM t"),
        Syntax("SELECT COUNT(a, b) FROM t", "SELECT COUNT(a,<<< ??? >>> b) FROM t"),
        Syntax("SELECT CONVERT(a, VARCHAR) FROM t", "SELECT CONVERT(a, VARCHAR<<< ??? >>>) FROM t"),
        // NATURAL is only an alias here; the join then lacks its ON.
        Syntax("SELECT a FROM t1 NATURAL JOIN t2", "SELECT a FROM t1 NATURAL JOIN t2<<< ??? >>>"),
        Syntax("SELECT a FROM t INTERSECT SELECT b FROM u", "SELECT a FROM t INTERSECT SELECT<<< ??? >>> b FROM u"),

        // Invalid characters reach the parser as tokens.
        Syntax("SELECT a FROM t;", "SELECT a FROM t;<<< ??? >>>"),
        Syntax("SELECT [a FROM t", "SELECT [<<< ??? >>>a FROM t"),
        Syntax("SELECT 'abc FROM t", "SELECT '<<< ??? >>>abc FROM t"),
        Syntax("SELECT a@b FROM t", "SELECT a@<<< ??? >>>b FROM t"),
        Syntax("SELECT :a FROM t", "SELECT :<<< ??? >>>a FROM t"),

        // A LIMIT or TOP value that is no unsigned integer or parameter: the
        // marker goes before the value.
        Syntax("SELECT a FROM t LIMIT 1.5", "SELECT a FROM t LIMIT <<< ??? >>>1.5"),
        Syntax("SELECT a FROM t LIMIT 'x'", "SELECT a FROM t LIMIT <<< ??? >>>'x'"),
        Syntax("SELECT TOP USER a FROM t", "SELECT TOP <<< ??? >>>USER a FROM t"),
        Syntax("SELECT TOP 1.5 a FROM t", "SELECT TOP <<< ??? >>>1.5 a FROM t"),

        // A LIMIT after a set operation with ORDER BY: the marker goes before
        // the LIMIT.
        Syntax("SELECT a FROM t UNION SELECT b FROM u ORDER BY a LIMIT 5",
               "SELECT a FROM t UNION SELECT b FROM u ORDER BY a <<< ??? >>>LIMIT 5"),
        {"SELECT TOP 5 a FROM t LIMIT 3", "TopAndLimit", {}, S42000},
        {"SELECT a FROM (SELECT TOP 2 b FROM u ORDER BY b LIMIT 1) x", "TopAndLimit", {}, S42000},

        // Data and definition statements.
        Syntax("DROP VIEW v", "DROP VIEW v<<< ??? >>>"),
        Syntax("DROP TABLE t CASCADE", "DROP TABLE t CASCADE<<< ??? >>>"),
        Syntax("REVOKE SELECT ON t FROM bob", "REVOKE SELECT ON t FROM bob<<< ??? >>>"),
        Syntax("CREATE TABLE t (a INT CHECK (a > 0))", "CREATE TABLE t (a INT CHECK<<< ??? >>> (a > 0))"),
        Syntax("CREATE VIEW v (x) AS SELECT a FROM t UNION SELECT b FROM u",
               "CREATE VIEW v (x) AS SELECT a FROM t UNION<<< ??? >>> SELECT b FROM u"),
        Syntax("INSERT INTO t (a) (SELECT a FROM u)", "INSERT INTO t (a) (SELECT a FROM u)<<< ??? >>>"),
        Syntax("SET SCHEMA x", "SET SCHEMA x<<< ??? >>>"),
        Syntax("ALTER TABLE t DROP c", "ALTER TABLE t DROP<<< ??? >>> c"),

        // Escapes.
        Syntax("SELECT {x '2020'} FROM t", "SELECT {x <<< ??? >>>'2020'} FROM t"),
        Syntax("SELECT a FROM t WHERE a LIKE 'x' {escape '\\'}",
               "SELECT a FROM t WHERE a LIKE 'x' {<<< ??? >>>escape '\\'}"),
        Syntax("SELECT a FROM t WHERE {pred a, b}", "SELECT a FROM t WHERE {pred a<<< ??? >>>, b}"),
        Syntax("SELECT a FROM {oj t1 LEFT JOIN t2 ON x = y} LEFT JOIN t3 ON 1 = 1",
               "SELECT a FROM {oj t1 LEFT JOIN t2 ON x = y} LEFT<<< ??? >>> JOIN t3 ON 1 = 1"),
        Syntax("{call p(1, 2) = ?}", "{call p(1, 2) =<<< ??? >>> ?}"),

        // The parser stops without saying why.
        {"--(*vendor(Acme),product(ODBC) call p(1)*)--", "UknownParsingFailure", {}, HY000},
        {"SELECT a FROM {xx t1 LEFT JOIN t2 ON x = y}", "UknownParsingFailure", {}, HY000},
        {"SELECT a FROM t WHERE --(*vendor(Microsoft),product(ODBC) xpred a, b*)--", "UknownParsingFailure", {},
         HY000},

        // Interval precisions.
        {"CREATE TABLE t (a INTERVAL DAY(10))", "LeadingPrecisionRangeError", {}, HY000},
        {"SELECT INTERVAL '1' DAY(0) FROM t", "LeadingPrecisionRangeError", {}, HY000},
        {"SELECT INTERVAL '1' HOUR TO SECOND(10) FROM t", "FractionalPrecisionRangeError", {}, HY000},
        {"SELECT INTERVAL '1' SECOND(2, 10) FROM t", "FractionalPrecisionRangeError", {}, HY000},

        // "SQL_" words outside their tables.
        {"SELECT CAST(a AS SQL_FOO) FROM t", "InvalidSqlDataTypeSpecified", {"SQL_FOO"}, S42000},
        {"SELECT TIMESTAMPADD(SQL_TSI_CENTURY, 1, d) FROM t", "InvalidSqlDataTypeSpecified", {"SQL_TSI_CENTURY"},
         S42000},
    };

    // Pairs one connection setting with the error it has to cause. Most statements here would
    // parse without the setting, so a missing check shows up as a missing error.
    struct LimitCase
    {
        // A factory and not a connection, so the object is made when its case runs and not while
        // the table is set up before main. It also gives each case a connection of its own.
        std::function<std::unique_ptr<PSTestConnection>()> m_properties;
        ErrorCase m_error;
    };

    std::function<std::unique_ptr<PSTestConnection>()> UInt16(int in_key, unsigned short in_value)
    {
        // Captures by value, because the lambda is called long after this function has returned
        // and its parameters are gone.
        return [=]() { return PropertiesWithUInt16(in_key, in_value); };
    }

    std::function<std::unique_ptr<PSTestConnection>()> UInt32(int in_key, unsigned int in_value)
    {
        return [=]() { return PropertiesWithUInt32(in_key, in_value); };
    }

    std::function<std::unique_ptr<PSTestConnection>()> Keywords(const char* in_words)
    {
        // Only the pointer is captured, not the characters. The words must outlive the table,
        // which string literals do.
        return [=]() { return PropertiesWithWString(DSI_CONN_KEYWORDS, in_words); };
    }

    // A name fails from one character over its limit: "abcdefghijk" has 11 against 10. An
    // identifier limit of 0 is a real limit, which even COUNT and SQL_INTEGER exceed. Quoted names
    // are measured and reported without their quotes. Columns are counted across subqueries, so a,
    // b and the inner c make 3 against 2. Tables count alike in a list and in a join. In 'ab'''
    // the doubled quote is not counted as one character, otherwise the literal would just meet its
    // limit of 3. A reserved word matches in either case and is reported as written.
    const LimitCase s_limitErrors[] = {
        {UInt16(DSI_CONN_MAX_IDENTIFIER_LEN, 10),
         {"SELECT abcdefghijk FROM t", "MaxIdentifierLenExceeded", {"abcdefghijk", "10"}, S42000}},
        // A two-byte character counts twice.
        {UInt16(DSI_CONN_MAX_IDENTIFIER_LEN, 10),
         {"SELECT abcdefghi\xc3\xa9 FROM t", "MaxIdentifierLenExceeded", {"abcdefghi\xc3\xa9", "10"}, S42000}},
        {UInt16(DSI_CONN_MAX_IDENTIFIER_LEN, 0), {"SELECT COUNT(*) FROM t", "MaxIdentifierLenExceeded", {"COUNT", "0"},
                                                 S42000}},
        {UInt16(DSI_CONN_MAX_IDENTIFIER_LEN, 0), {"SELECT \"x\" FROM t", "MaxIdentifierLenExceeded", {"x", "0"},
                                                 S42000}},
        {UInt16(DSI_CONN_MAX_IDENTIFIER_LEN, 0), {"SELECT CAST(1 AS SQL_INTEGER)", "MaxIdentifierLenExceeded",
                                                 {"SQL_INTEGER", "0"}, S42000}},
        {Keywords("foo, BAR"), {"SELECT Foo FROM t", "ReservedKeywordUsed", {"Foo"}, S42000}},
        {Keywords("foo,BAR,select"), {"SELECT a FROM bar", "ReservedKeywordUsed", {"bar"}, S42000}},
        {UInt16(DSI_CONN_MAX_TABLE_NAME_LEN, 3), {"SELECT a FROM abcd", "MaxTableNameLenExceeded", {"abcd", "3"},
                                                 S42000}},
        {UInt16(DSI_CONN_MAX_TABLE_NAME_LEN, 3), {"SELECT a FROM \"abcd\"", "MaxTableNameLenExceeded", {"abcd", "3"},
                                                 S42000}},
        {UInt16(DSI_CONN_MAX_TABLE_NAME_LEN, 3), {"SELECT abcd.* FROM t", "MaxTableNameLenExceeded", {"abcd", "3"},
                                                 S42000}},
        {UInt16(DSI_CONN_MAX_SCHEMA_NAME_LEN, 2), {"SELECT a FROM sch.t", "MaxSchemaNameLenExceeded", {"sch", "2"},
                                                  S42000}},
        {UInt16(DSI_CONN_MAX_CATALOG_NAME_LEN, 2), {"SELECT cat..t.a FROM t", "MaxCatalogNameLenExceeded",
                                                   {"cat", "2"}, S42000}},
        {UInt16(DSI_CONN_MAX_COLUMN_NAME_LEN, 2), {"SELECT abc FROM t", "MaxColumnNameLenExceeded", {"abc", "2"},
                                                  S42000}},
        {UInt16(DSI_CONN_MAX_COLUMN_NAME_LEN, 2), {"SELECT a AS abc FROM t", "MaxColumnNameLenExceeded", {"abc", "2"},
                                                  S42000}},
        {UInt16(DSI_CONN_MAX_PROCEDURE_NAME_LEN, 5), {"{call s.procedure1}", "MaxProcedureNameLenExceeded",
                                                     {"procedure1", "5"}, S42000}},
        {UInt16(DSI_CONN_MAX_COLUMNS_IN_SELECT, 2), {"SELECT a, b, c FROM t", "MaxColumnsInSelectExceeded", {"2"},
                                                    S42000}},
        {UInt16(DSI_CONN_MAX_COLUMNS_IN_SELECT, 2), {"SELECT a, b FROM (SELECT c FROM t) x",
                                                    "MaxColumnsInSelectExceeded", {"2"}, S42000}},
        {UInt16(DSI_CONN_MAX_COLUMNS_IN_GROUP_BY, 1), {"SELECT a FROM t GROUP BY a, b", "MaxColumnsInGroupByExceeded",
                                                      {"1"}, S42000}},
        {UInt16(DSI_CONN_MAX_COLUMNS_IN_ORDER_BY, 1), {"SELECT a FROM t ORDER BY a, b", "MaxColumnsInOrderByExceeded",
                                                      {"1"}, S42000}},
        {UInt16(DSI_CONN_MAX_TABLES_IN_SELECT, 1), {"SELECT a FROM t, u", "MaxTablesInSelectExceeded", {"1"}, S42000}},
        {UInt16(DSI_CONN_MAX_TABLES_IN_SELECT, 1), {"SELECT a FROM t JOIN u ON 1 = 1", "MaxTablesInSelectExceeded",
                                                   {"1"}, S42000}},
        {UInt32(DSI_CONN_MAX_CHAR_LITERAL_LEN, 3), {"SELECT 'ab''' FROM t", "MaxCharLiteralLenExceeded",
                                                   {"'ab'''", "3"}, S42000}},
        {UInt32(DSI_CONN_MAX_STATEMENT_LEN, 20), {"SELECT a FROM tablexy", "MaxStatementLenExceeded", {"20"}, S42000}},
    };
}

TEST(ParserError, GrammarFailures)
{
    for (const ErrorCase& c : s_grammarErrors)
    {
        // No properties are passed: these failures come from the statement text alone.
        ExpectError(c);
    }
}

TEST(ParserError, LimitsAndReservedWords)
{
    for (const LimitCase& c : s_limitErrors)
    {
        // Held in a local variable because ExpectError takes a plain pointer; the connection has
        // to live until the parse has ended.
        std::unique_ptr<PSTestConnection> properties = c.m_properties();
        ExpectError(c.m_error, properties.get());
    }
}

// The counterpart to the limit table: values that just meet a limit, and cases to which a limit
// does not apply. Together the two fix the boundary, so a comparison changed from "greater" to
// "greater or equal" fails here.
TEST(ParserError, LimitsThatHoldLetTheStatementParse)
{
    // "abcdefghij" has exactly 10 characters; the table above fails with one more.
    std::unique_ptr<PSTestConnection> properties = PropertiesWithUInt16(DSI_CONN_MAX_IDENTIFIER_LEN, 10);
    EXPECT_NO_THROW(ParseStatement("SELECT abcdefghij FROM t", properties.get()));
    // Keywords that carry no text are not identifiers.
    properties = PropertiesWithUInt16(DSI_CONN_MAX_IDENTIFIER_LEN, 0);
    EXPECT_NO_THROW(ParseStatement("SELECT 1", properties.get()));

    // " BAR" keeps its blank, so "bar" is not reserved.
    properties = PropertiesWithWString(DSI_CONN_KEYWORDS, "foo, BAR");
    EXPECT_NO_THROW(ParseStatement("SELECT bar FROM t", properties.get()));

    // Two columns against a limit of 2 pass, and the star is accepted under the same limit.
    properties = PropertiesWithUInt16(DSI_CONN_MAX_COLUMNS_IN_SELECT, 2);
    EXPECT_NO_THROW(ParseStatement("SELECT a, b FROM t", properties.get()));
    EXPECT_NO_THROW(ParseStatement("SELECT * FROM t", properties.get()));

    // The name has 10 characters against a limit of 5 and still parses, while "s.procedure1" fails
    // in the table above. The limit takes effect on the name qualified with a schema.
    properties = PropertiesWithUInt16(DSI_CONN_MAX_PROCEDURE_NAME_LEN, 5);
    EXPECT_NO_THROW(ParseStatement("{call procedure1}", properties.get()));

    // This statement has exactly 20 characters. The one in the table, ending in "tablexy", has 21
    // and fails.
    properties = PropertiesWithUInt32(DSI_CONN_MAX_STATEMENT_LEN, 20);
    EXPECT_NO_THROW(ParseStatement("SELECT a FROM tablex", properties.get()));
    // For the statement length 0 means no limit, so more than 5000 characters pass. This differs
    // from the identifier length, where 0 rejects names of one character.
    properties = PropertiesWithUInt32(DSI_CONN_MAX_STATEMENT_LEN, 0);
    EXPECT_NO_THROW(ParseStatement("SELECT '" + std::string(5000, 'x') + "' FROM t", properties.get()));
}

TEST(ParserError, PropertyOfAnotherTypeFailsInItsGetter)
{
    // The same key is set as a 16-bit value elsewhere in these tests. Here it is stored with 32
    // bits, so the limit cannot be read, although 10 would be ample for the statement.
    std::unique_ptr<PSTestConnection> properties =
        PropertiesWithUInt32(DSI_CONN_MAX_IDENTIFIER_LEN, 10);
    const ErrorSummary error = ParseError("SELECT a", properties.get());
    // The failure comes from reading the property and not from the parse. It therefore keeps its
    // own key and the support component, and is not turned into a ParsingFailure.
    EXPECT_EQ("InvalidOperation", error.m_key);
    EXPECT_EQ(SUPPORT_ERROR, error.m_component);
}

// Takes one error from each of three sources: the grammar itself, the check for TOP together with
// LIMIT, and the range check of an interval precision. The last has a different diagnostic state,
// but the component is the same.
TEST(ParserError, ErrorsCarryTheEngineComponent)
{
    EXPECT_EQ(SQLENGINE_ERROR, ParseError("SELEC x").m_component);
    EXPECT_EQ(SQLENGINE_ERROR, ParseError("SELECT TOP 1 a FROM t LIMIT 1").m_component);
    EXPECT_EQ(SQLENGINE_ERROR, ParseError("SELECT INTERVAL '1' DAY(0) FROM t").m_component);
}
