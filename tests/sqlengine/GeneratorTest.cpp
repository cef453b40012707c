// The SQL-92 generator: the golden table of statement to regenerated text in
// both limit modes, the round trip of every regenerated statement through the
// parser, the statements and trees that the generator refuses, and virtual
// dispatch through the visitor.
#include "SqlEngineTestSupport.h"

#include "sqlengine/errors/SEInvalidParseTreeException.h"
#include "sqlengine/generator/PSParseTreeSqlVisitor.h"
#include "sqlengine/generator/PSSql92Generator.h"
#include "sqlengine/parsetree/PSIdentifierParseNode.h"
#include "sqlengine/parsetree/PSIntervalLiteralParseNode.h"
#include "sqlengine/parsetree/PSLiteralParseNode.h"
#include "sqlengine/parsetree/PSNonTerminalParseNode.h"
#include "sqlengine/parsetree/PSFlagParseNode.h"
#include "sqlengine/parsetree/PSNullParseNode.h"
#include "sqlengine/parsetree/PSScalarOrAggrFnParseNode.h"
#include "support/ComponentIds.h"
#include "support/DiagState.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

using namespace Kolvo::Support;
using namespace Kolvo::SQLEngine;
using namespace Kolvo::SQLEngine::Test;

namespace
{
    // Which limit modes give text that this parser reads back: the driver's
    // dialect is the server's, and two forms of it are outside this grammar
    // (a LIMIT inside the parenthesised left operand of a set operation; an
    // outer-join escape as an operand of CROSS JOIN).
    enum Reparse
    {
        // Both texts of the row go back through the parser, the TOP text first and then the LIMIT
        // text.
        REPARSE_BOTH,
        // For a limit on the left operand of a set operation: ((SELECT "a" FROM "t" LIMIT 5) UNION
        // ...) cannot be read back, while the same statement with TOP 5 after SELECT can, so
        // GoldenCorpusRoundTrip parses the second form alone.
        REPARSE_TOP_ONLY,
        // For an outer-join escape on the right of a CROSS JOIN, which is written alike in both
        // modes. GoldenTableInBothLimitModes still compares the text of such a row.
        REPARSE_NONE
    };

    // One row serves two tests: GoldenTableInBothLimitModes compares the generated text character
    // by character, and GoldenCorpusRoundTrip parses that text again and compares the trees. A new
    // row therefore needs the exact text of both modes and the right choice of which of them the
    // grammar can read.
    struct GoldenCase
    {
        const char* m_statement;
        // The text with m_useLimitClause true.
        const char* m_limitText;
        // The text with it false; null when it is the same.
        const char* m_topText;
        // Does not affect the text comparison. Too wide a value makes the round trip fail with a
        // parse error; too narrow a value silently skips a check that could have run.
        Reparse m_reparse;
    };

    // The expected texts are exact down to the blanks: "COUNT(* )" and the blank after a join
    // condition are what the generator writes, so a change of spacing there breaks rows here. The
    // first row shows the two limit modes: TOP 10 moves behind ORDER BY as LIMIT 10 when the limit
    // clause is used, and stays between DISTINCT and the select list when it is not. The rows of
    // this table that contain a limit give both texts; the others leave m_topText null.
    const GoldenCase s_golden[] = {
        // Select statement: quantifier, limit in both modes, select list,
        // FROM, WHERE, GROUP BY, HAVING, ORDER BY.
        {"SELECT DISTINCT TOP 10 a AS x, t.* FROM s.t WHERE a > ? ORDER BY 1 DESC",
         "SELECT DISTINCT \"a\" AS \"x\", \"t\".* FROM \"s\".\"t\" WHERE \"a\" > ? ORDER BY 1 DESC LIMIT 10",
         "SELECT DISTINCT TOP 10 \"a\" AS \"x\", \"t\".* FROM \"s\".\"t\" WHERE \"a\" > ? ORDER BY 1 DESC",
         REPARSE_BOTH},
        {"SELECT a", "SELECT \"a\"", nullptr, REPARSE_BOTH},
        {"SELECT ALL a, b c FROM t", "SELECT ALL \"a\", \"b\" AS \"c\" FROM \"t\"", nullptr, REPARSE_BOTH},
        {"SELECT * FROM t LIMIT 5", "SELECT * FROM \"t\" LIMIT 5", "SELECT TOP 5 * FROM \"t\"", REPARSE_BOTH},
        {"SELECT a FROM t ORDER BY a ASC, b LIMIT ?",
         "SELECT \"a\" FROM \"t\" ORDER BY \"a\" ASC, \"b\" LIMIT ?",
         "SELECT TOP ? \"a\" FROM \"t\" ORDER BY \"a\" ASC, \"b\"",
         REPARSE_BOTH},
        {"(SELECT a FROM t) ORDER BY a DESC", "SELECT \"a\" FROM \"t\" ORDER BY \"a\" DESC", nullptr, REPARSE_BOTH},
        {"SELECT a, COUNT(*) FROM t GROUP BY a, b = 1 HAVING COUNT(*) > 1",
         "SELECT \"a\", COUNT(* ) FROM \"t\" GROUP BY \"a\", \"b\" = 1 HAVING COUNT(* ) > 1",
         nullptr,
         REPARSE_BOTH},

        // Names: quoting, doubled quotes, catalog without schema.
        {"SELECT \"x\"\"y\", [br col], `bq`, cat.sch.tab.col, cat..tab.col, s.t.* FROM \"s\"\"t\"",
         "SELECT \"x\"\"y\", \"br col\", \"bq\", \"cat\".\"sch\".\"tab\".\"col\", \"cat\"..\"tab\".\"col\", "
         "\"s\".\"t\".* FROM \"s\"\"t\"",
         nullptr,
         REPARSE_BOTH},

        // Table references: a FROM list becomes cross joins; correlation
        // names with AS, column lists, derived tables.
        {"SELECT a FROM s.t, c.s.t AS x, c..t y (c1, c2)",
         "SELECT \"a\" FROM \"s\".\"t\" CROSS JOIN \"c\".\"s\".\"t\" AS \"x\" CROSS JOIN \"c\"..\"t\" AS "
         "\"y\"(\"c1\", \"c2\")",
         nullptr,
         REPARSE_BOTH},
        {"SELECT * FROM (SELECT a FROM t LIMIT 2) AS x",
         "SELECT * FROM (SELECT \"a\" FROM \"t\" LIMIT 2) AS \"x\"",
         "SELECT * FROM (SELECT TOP 2 \"a\" FROM \"t\") AS \"x\"",
         REPARSE_BOTH},
        {"SELECT d.n FROM d, (SELECT k FROM e ORDER BY c DESC LIMIT 5) AS e",
         "SELECT \"d\".\"n\" FROM \"d\" CROSS JOIN (SELECT \"k\" FROM \"e\" ORDER BY \"c\" DESC LIMIT 5) AS \"e\"",
         "SELECT \"d\".\"n\" FROM \"d\" CROSS JOIN (SELECT TOP 5 \"k\" FROM \"e\" ORDER BY \"c\" DESC) AS \"e\"",
         REPARSE_BOTH},

        // Joins: cross, inner, outer, nested; the outer-join escape.
        {"SELECT a FROM t1 CROSS JOIN t2 CROSS JOIN t3",
         "SELECT \"a\" FROM ((\"t1\" CROSS JOIN \"t2\") CROSS JOIN \"t3\")",
         nullptr,
         REPARSE_BOTH},
        {"SELECT a FROM t1 JOIN t2 ON p = 1 RIGHT JOIN t3 ON q = 2 FULL JOIN t4 ON r = s LEFT JOIN t5 ON u = v",
         "SELECT \"a\" FROM ((((\"t1\" INNER JOIN \"t2\" ON \"p\" = 1 ) RIGHT OUTER JOIN \"t3\" ON \"q\" = 2 ) "
         "FULL OUTER JOIN \"t4\" ON \"r\" = \"s\" ) LEFT OUTER JOIN \"t5\" ON \"u\" = \"v\" )",
         nullptr,
         REPARSE_BOTH},
        {"SELECT a FROM {oj t1 LEFT JOIN t2 ON x = y LEFT JOIN t3 ON y = z}",
         "SELECT \"a\" FROM {OJ (\"t1\" LEFT OUTER JOIN \"t2\" ON \"x\" = \"y\" ) LEFT OUTER JOIN \"t3\" ON "
         "\"y\" = \"z\" }",
         nullptr,
         REPARSE_BOTH},
        {"SELECT a FROM t0, {oj t1 RIGHT OUTER JOIN t2 ON x = y}",
         "SELECT \"a\" FROM \"t0\" CROSS JOIN {OJ \"t1\" RIGHT OUTER JOIN \"t2\" ON \"x\" = \"y\" }",
         nullptr,
         REPARSE_NONE},

        // Set operations, each parenthesised, with limits on their operands.
        {"SELECT a FROM t LIMIT 5 UNION SELECT b FROM u LIMIT 3",
         "((SELECT \"a\" FROM \"t\" LIMIT 5) UNION (SELECT \"b\" FROM \"u\" LIMIT 3))",
         "((SELECT TOP 5 \"a\" FROM \"t\") UNION (SELECT TOP 3 \"b\" FROM \"u\"))",
         REPARSE_TOP_ONLY},
        {"SELECT a FROM t UNION ALL SELECT b FROM u",
         "((SELECT \"a\" FROM \"t\") UNION ALL (SELECT \"b\" FROM \"u\"))",
         nullptr,
         REPARSE_BOTH},
        {"(SELECT a FROM t) EXCEPT ALL (SELECT b FROM u LIMIT 2)",
         "((SELECT \"a\" FROM \"t\") EXCEPT ALL (SELECT \"b\" FROM \"u\" LIMIT 2))",
         "((SELECT \"a\" FROM \"t\") EXCEPT ALL (SELECT TOP 2 \"b\" FROM \"u\"))",
         REPARSE_BOTH},
        // EXCEPT stays inside the IN predicate.
        {"SELECT a FROM t WHERE x IN (SELECT b FROM u EXCEPT SELECT c FROM v)",
         "SELECT \"a\" FROM \"t\" WHERE \"x\" IN ((SELECT \"b\" FROM \"u\") EXCEPT (SELECT \"c\" FROM \"v\"))",
         nullptr,
         REPARSE_BOTH},

        // Subqueries: ordered, limited, scalar, EXISTS, quantified.
        {"SELECT a FROM t WHERE x IN (SELECT b FROM u ORDER BY b DESC LIMIT 3)",
         "SELECT \"a\" FROM \"t\" WHERE \"x\" IN (SELECT \"b\" FROM \"u\" ORDER BY \"b\" DESC LIMIT 3)",
         "SELECT \"a\" FROM \"t\" WHERE \"x\" IN (SELECT TOP 3 \"b\" FROM \"u\" ORDER BY \"b\" DESC)",
         REPARSE_BOTH},
        {"SELECT a FROM t WHERE x = (SELECT MAX(b) FROM u LIMIT 1) AND (SELECT 1) IS NULL",
         "SELECT \"a\" FROM \"t\" WHERE (\"x\" = (SELECT MAX(\"b\") FROM \"u\" LIMIT 1) AND (SELECT 1) IS NULL)",
         "SELECT \"a\" FROM \"t\" WHERE (\"x\" = (SELECT TOP 1 MAX(\"b\") FROM \"u\") AND (SELECT 1) IS NULL)",
         REPARSE_BOTH},
        {"SELECT a FROM t WHERE a = ANY (SELECT b FROM u) OR a >= ALL (SELECT c FROM v) OR EXISTS (SELECT * FROM w)",
         "SELECT \"a\" FROM \"t\" WHERE (\"a\" = ANY (SELECT \"b\" FROM \"u\") OR \"a\" >= ALL (SELECT \"c\" FROM "
         "\"v\") OR EXISTS (SELECT * FROM \"w\"))",
         nullptr,
         REPARSE_BOTH},

        // Predicates and logical operators; a chain of AND (or OR) is one
        // list in parentheses.
        {"SELECT a FROM t WHERE NOT a = 1 AND (b <> 2 OR c BETWEEN 1 AND 2) AND d NOT BETWEEN e - 1 AND 9",
         "SELECT \"a\" FROM \"t\" WHERE ((NOT \"a\" = 1) AND (\"b\" != 2 OR \"c\" BETWEEN 1 AND 2) AND \"d\" NOT "
         "BETWEEN (\"e\" - 1) AND 9)",
         nullptr,
         REPARSE_BOTH},
        {"SELECT a FROM t WHERE a LIKE 'x%' ESCAPE '\\' AND a NOT LIKE 'y' AND a IS NOT NULL AND b IS NULL",
         "SELECT \"a\" FROM \"t\" WHERE (\"a\" LIKE 'x%' ESCAPE '\\' AND \"a\" NOT LIKE 'y' AND \"a\" IS NOT NULL "
         "AND \"b\" IS NULL)",
         nullptr,
         REPARSE_BOTH},
        {"SELECT a FROM t WHERE (a, b) = (1, 2) AND (a, b) IN (SELECT c, d FROM u) AND c NOT IN (1, 2) AND d < 3 "
         "AND e <= 4 AND f >= 5",
         "SELECT \"a\" FROM \"t\" WHERE ((\"a\", \"b\") = (1, 2) AND (\"a\", \"b\") IN (SELECT \"c\", \"d\" FROM "
         "\"u\") AND \"c\" NOT IN (1, 2) AND \"d\" < 3 AND \"e\" <= 4 AND \"f\" >= 5)",
         nullptr,
         REPARSE_BOTH},
        {"SELECT a = 1 AND b = 2 FROM t", "SELECT (\"a\" = 1 AND \"b\" = 2) FROM \"t\"", nullptr, REPARSE_BOTH},

        // Arithmetic: every operation in parentheses, concatenation too.
        {"SELECT a + b * c - d / e, a - (b || c), a * (b || c) FROM t",
         "SELECT ((\"a\" + (\"b\" * \"c\")) - (\"d\" / \"e\")), (\"a\" - (\"b\" + \"c\")), (\"a\" * (\"b\" + \"c\")) "
         "FROM \"t\"",
         nullptr,
         REPARSE_BOTH},
        // Unary signs: a minus before a text that starts with a minus keeps
        // its parentheses, so that no comment begins.
        {"SELECT +a, - -a, - - -a, -(-a), -1, -(-(-1)), a - -b, -(a - b) FROM t",
         "SELECT \"a\", \"a\", -\"a\", -(-\"a\"), -1, -(-(-1)), (\"a\" - -\"b\"), -(\"a\" - \"b\") FROM \"t\"",
         nullptr,
         REPARSE_BOTH},

        // Literals: numbers as written, strings with doubled apostrophes,
        // NULL, parameters, USER.
        {"SELECT 1, 1.5, .5, 1., 1.5e3, 1e-2, 'it''s', '', NULL, ?, USER FROM t",
         "SELECT 1, 1.5, .5, 1., 1.5e3, 1e-2, 'it''s', '', NULL, ?, USER FROM \"t\"",
         nullptr,
         REPARSE_BOTH},
        // Dates, times and timestamps: escapes and typed literals alike, the
        // value's apostrophes doubled so that it cannot end the literal.
        {"SELECT DATE '2020-01-01', {t '10:00:00'}, {ts '2020-01-01 10:00:00'}, {d '2020'' OR ''1''=''1'} FROM t",
         "SELECT DATE '2020-01-01', TIME '10:00:00', TIMESTAMP '2020-01-01 10:00:00', DATE '2020'' OR ''1''=''1' "
         "FROM \"t\"",
         nullptr,
         REPARSE_BOTH},
        // Intervals: both precisions always written, the sign inside the
        // apostrophes.
        {"SELECT INTERVAL -'1-2' YEAR TO MONTH, INTERVAL +' 5 ' DAY, INTERVAL '1.5' SECOND(2, 3), "
         "INTERVAL '1' DAY TO SECOND(4), {INTERVAL '7' MONTH(2)} FROM t",
         "SELECT INTERVAL '-1-2' YEAR(9) TO MONTH, INTERVAL '+5' DAY(9), INTERVAL '1.5' SECOND(2, 3), "
         "INTERVAL '1' DAY(9) TO SECOND(4), INTERVAL '7' MONTH(2) FROM \"t\"",
         nullptr,
         REPARSE_BOTH},
        // A sign before a string with its own: two minus signs cancel, one
        // minus wins; never two signs in the string.
        {"SELECT INTERVAL - '-5' MINUTE, INTERVAL -'+5' DAY, INTERVAL +'-5' HOUR, INTERVAL + '+5' YEAR, "
         "INTERVAL - ' - 1:2' HOUR TO MINUTE FROM t",
         "SELECT INTERVAL '5' MINUTE(9), INTERVAL '-5' DAY(9), INTERVAL '-5' HOUR(9), INTERVAL '+5' YEAR(9), "
         "INTERVAL '1:2' HOUR(9) TO MINUTE FROM \"t\"",
         nullptr,
         REPARSE_BOTH},
        {"SELECT INTERVAL '1 2' DAY TO HOUR, INTERVAL '1 2:3' DAY(3) TO MINUTE, INTERVAL '1:2' HOUR TO MINUTE, "
         "INTERVAL '1:2:3' HOUR TO SECOND(2), INTERVAL '4' MINUTE, INTERVAL '1:1' MINUTE TO SECOND, "
         "INTERVAL '3' YEAR, INTERVAL '5' HOUR(1), INTERVAL '1'' DAY) --' DAY FROM t",
         "SELECT INTERVAL '1 2' DAY(9) TO HOUR, INTERVAL '1 2:3' DAY(3) TO MINUTE, INTERVAL '1:2' HOUR(9) TO MINUTE, "
         "INTERVAL '1:2:3' HOUR(9) TO SECOND(2), INTERVAL '4' MINUTE(9), INTERVAL '1:1' MINUTE(9) TO SECOND(9), "
         "INTERVAL '3' YEAR(9), INTERVAL '5' HOUR(1), INTERVAL '1'' DAY) --' DAY(9) FROM \"t\"",
         nullptr,
         REPARSE_BOTH},

        // Functions: escapes dropped, names as written, quoted names as
        // identifiers, custom aggregates, keyword functions.
        {"SELECT {fn ucase(a)}, myagg(DISTINCT a), f(), g(1, 2), \"Q\"(x), Year(d), \"f() FROM t; --\"(a), "
         "\"CAST\"(a, b) FROM t",
         "SELECT ucase(\"a\"), myagg(DISTINCT \"a\"), f(), g(1, 2), \"Q\"(\"x\"), Year(\"d\"), "
         "\"f() FROM t; --\"(\"a\"), \"CAST\"(\"a\", \"b\") FROM \"t\"",
         nullptr,
         REPARSE_BOTH},
        {"SELECT CURRENT_DATE, CURRENT_TIMESTAMP(3), CURRENT_TIME(), USER(), LEFT(a, 2), RIGHT(a, 1), "
         "INSERT(a, 1, 2, 'x'), NULL(), {fn CURDATE()} FROM t",
         "SELECT CURRENT_DATE(), CURRENT_TIMESTAMP(3), CURRENT_TIME(), USER(), LEFT(\"a\", 2), RIGHT(\"a\", 1), "
         "INSERT(\"a\", 1, 2, 'x'), NULL(), CURDATE() FROM \"t\"",
         nullptr,
         REPARSE_BOTH},
        {"SELECT TIMESTAMPADD(SQL_TSI_DAY, 1, d), {fn TIMESTAMPDIFF(sql_tsi_month, d, e)}, EXTRACT(year FROM d) FROM t",
         "SELECT TIMESTAMPADD(SQL_TSI_DAY, 1, \"d\"), TIMESTAMPDIFF(sql_tsi_month, \"d\", \"e\"), "
         "EXTRACT (year FROM \"d\") FROM \"t\"",
         nullptr,
         REPARSE_BOTH},
        // CAST and CONVERT: a plain type word as written, a delimited one
        // quoted, attributes as literals (never as bare stored text).
        {"SELECT CAST(a AS VARCHAR(10)), CAST(a AS DECIMAL(10, -2)), CAST(a AS SQL_INTEGER), CAST(a AS \"my type\"), "
         "CAST(a AS CHAR('1'') FROM t; --')), CAST(a AS VARCHAR(max)), CONVERT(a, sql_decimal(10, 2)), "
         "{fn CONVERT(a, SQL_CHAR(\"x\"\"y\"))} FROM t",
         "SELECT CAST(\"a\" AS VARCHAR(10)), CAST(\"a\" AS DECIMAL(10, -2)), CAST(\"a\" AS SQL_INTEGER), "
         "CAST(\"a\" AS \"my type\"), CAST(\"a\" AS CHAR('1'') FROM t; --')), CAST(\"a\" AS VARCHAR(max)), "
         "CONVERT(\"a\", SQL_DECIMAL(10, 2)), CONVERT(\"a\", SQL_CHAR(\"x\"\"y\")) FROM \"t\"",
         nullptr,
         REPARSE_BOTH},

        // Set functions.
        {"SELECT COUNT(*), COUNT(DISTINCT i), AVG(ALL a), MAX(b), MIN(c), SUM(d), STDDEV(e), STDDEV_POP(f), VAR(g), "
         "VAR_POP(h) FROM t",
         "SELECT COUNT(* ), COUNT(DISTINCT \"i\"), AVG(ALL \"a\"), MAX(\"b\"), MIN(\"c\"), SUM(\"d\"), STDDEV(\"e\"), "
         "STDDEV_POP(\"f\"), VAR(\"g\"), VAR_POP(\"h\") FROM \"t\"",
         nullptr,
         REPARSE_BOTH},

        // Conditional expressions: IF becomes a searched CASE.
        {"SELECT CASE a WHEN 1 THEN 'x' WHEN 2 THEN 'y' ELSE 'z' END, CASE WHEN a = 1 THEN 'x' END, "
         "IF(a > 0, 1, 2), COALESCE(a, b, c), NULLIF(a, 0) FROM t",
         "SELECT CASE \"a\" WHEN 1 THEN 'x' WHEN 2 THEN 'y' ELSE 'z' END, CASE WHEN \"a\" = 1 THEN 'x' END, "
         "CASE WHEN \"a\" > 0 THEN 1 ELSE 2 END, COALESCE(\"a\", \"b\", \"c\"), NULLIF(\"a\", 0) FROM \"t\"",
         nullptr,
         REPARSE_BOTH},

        // Procedure calls keep their braces.
        {"{call p}", "{CALL \"p\" }", nullptr, REPARSE_BOTH},
        {"{call c..p()}", "{CALL \"c\"..\"p\" () }", nullptr, REPARSE_BOTH},
        {"--(*vendor(Microsoft),product(ODBC) call s.p(1)*)--", "{CALL \"s\".\"p\" (1) }", nullptr, REPARSE_BOTH},
        {"{? = call c.s.p(?, 'x', {d '2024-01-31'})}",
         "{? =  CALL \"c\".\"s\".\"p\" (?, 'x', DATE '2024-01-31') }",
         nullptr,
         REPARSE_BOTH},
    };

    // Works on a tree the caller keeps: the generator gets a plain pointer, and ExpectRoundTrip
    // goes on to read the same tree after the text has been made.
    std::string Generate(PSRootParseNode* in_root, bool in_useLimitClause)
    {
        // The second argument selects the limit mode, true for LIMIT and false for TOP. A new
        // generator for each call keeps one statement or mode from influencing the next.
        PSSql92Generator generator(true, in_useLimitClause);
        generator.SetRootNode(in_root);
        return Utf8(generator.GenerateSqlStatement());
    }

    // Parses and generates in one step, so an ErrorException from either reaches the caller. The
    // tree lives in root until the text has been returned by value, which keeps the pointer given
    // to the other overload valid.
    std::string Generate(const std::string& in_statement, bool in_useLimitClause)
    {
        std::unique_ptr<PSRootParseNode> root = ParseStatement(in_statement);
        return Generate(root.get(), in_useLimitClause);
    }

    // The outline the regenerated text must parse to: the original's, with
    // the generator's rewrites applied (a FROM list as a chain of cross
    // joins, concatenation as addition, IF as a searched CASE).
    std::string RewrittenOutline(PSParseNode* in_node)
    {
        const std::string name = OutlineName(in_node);
        const size_t count = in_node->GetChildCount();
        // A list of one table needs no rewrite and falls through to the general case at the end.
        if ((name == "TABLE_REFERENCE_LIST") && (count > 1))
        {
            // The chain grows to the left, as the parser groups joins written without parentheses.
            // For tables A, B and C it starts as A, becomes CROSS_JOIN(A, B) and ends as
            // CROSS_JOIN(CROSS_JOIN(A, B), C).
            std::string chain = RewrittenOutline(in_node->GetChild(0));
            for (size_t i = 1; i < count; ++i)
            {
                chain = "CROSS_JOIN(" + chain + ", " + RewrittenOutline(in_node->GetChild(i)) + ")";
            }
            // The list node stays around the chain: the regenerated FROM clause is still a list,
            // now with the whole chain as its one entry.
            return name + "(" + chain + ")";
        }
        // The three children are condition, value and alternative, in that order. IF(a > 0, 1, 2)
        // is written as CASE WHEN "a" > 0 THEN 1 ELSE 2 END, so child 0 and child 1 go into the
        // single WHEN clause and child 2 into the ELSE clause.
        if (name == "IF")
        {
            return "SEARCHED_CASE(SEARCHED_WHEN_CLAUSE_LIST(SEARCHED_WHEN_CLAUSE(" +
                   RewrittenOutline(in_node->GetChild(0)) + ", " + RewrittenOutline(in_node->GetChild(1)) +
                   ")), ELSE_CLAUSE(" + RewrittenOutline(in_node->GetChild(2)) + "))";
        }
        // The generator writes b || c as "b" + "c", which reads back as an addition. Only the name
        // of the node changes; its operands keep their number and order. From here on the notation
        // must equal that of Outline, because ExpectRoundTrip compares the two strings: a bare
        // name for a leaf, otherwise the children in parentheses with ", " between them.
        std::string text = (name == "CONCAT_SIGN") ? "BINARY_PLUS_SIGN" : name;
        if (count > 0)
        {
            text += "(";
            for (size_t i = 0; i < count; ++i)
            {
                text += (0 == i) ? "" : ", ";
                // Recurses into this function and not into Outline, so that a FROM list, an IF or
                // a concatenation deep inside a subquery is rewritten too.
                text += RewrittenOutline(in_node->GetChild(i));
            }
            text += ")";
        }
        return text;
    }

    // Parses the statement, generates its text, parses that text and compares the two trees.
    // Comparing trees instead of texts lets harmless differences pass, such as an added AS or
    // grouping parentheses, while a lost, swapped or regrouped operand shows up.
    void ExpectRoundTrip(const char* in_statement, bool in_useLimitClause)
    {
        // The callers run one statement in both modes, so the trace has to name the mode as well
        // as the statement.
        SCOPED_TRACE(std::string(in_statement) + (in_useLimitClause ? " [LIMIT]" : " [TOP]"));
        // An error from either parse or from the generator becomes a failure of this statement
        // alone, and the loops in the callers go on with the next one.
        try
        {
            std::unique_ptr<PSRootParseNode> root = ParseStatement(in_statement);
            const std::string text = Generate(root.get(), in_useLimitClause);
            std::unique_ptr<PSRootParseNode> again = ParseStatement(text);
            // Only the original tree needs the rewrites applied to its outline; the second tree
            // comes from text in which the generator has already made them. The text is printed on
            // a mismatch, since the outlines alone do not show what was parsed.
            EXPECT_EQ(RewrittenOutline(root->GetRootNode()), Outline(again->GetRootNode())) << text;
        }
        catch (const ErrorException& error)
        {
            ADD_FAILURE() << Utf8(error.ToString());
        }
    }

    // Compares as many characters as the prefix has. A text shorter than the prefix differs at its
    // terminating zero, so it does not match and nothing is read past its end. Case counts.
    bool StartsWith(const char* in_text, const char* in_prefix)
    {
        return 0 == strncmp(in_text, in_prefix, strlen(in_prefix));
    }
}

// Checks each row in LIMIT mode and then in TOP mode. The statement is parsed anew for each mode,
// so the second text cannot depend on anything the first generation did to a tree.
TEST(Sql92Generator, GoldenTableInBothLimitModes)
{
    for (const GoldenCase& c : s_golden)
    {
        SCOPED_TRACE(c.m_statement);
        try
        {
            EXPECT_EQ(c.m_limitText, Generate(c.m_statement, true));
            // The conditional keeps a null pointer out of the comparison: without a text of its
            // own, the row must give the LIMIT text in TOP mode too. Both branches are plain
            // character pointers, but the other side is a std::string, so contents are compared
            // and not addresses.
            EXPECT_EQ((nullptr == c.m_topText) ? c.m_limitText : c.m_topText, Generate(c.m_statement, false));
        }
        catch (const ErrorException& error)
        {
            // Caught inside the loop so that one refused row does not hide the results of the rows
            // after it. When the LIMIT mode throws, the TOP mode of that row is not tried.
            ADD_FAILURE() << Utf8(error.ToString());
        }
    }
}

// Feeds the statements of the golden table through ExpectRoundTrip in the modes that m_reparse
// allows. This checks what the exact texts cannot: that the parser gives the generated text the
// meaning of the original.
TEST(Sql92Generator, GoldenCorpusRoundTrip)
{
    for (const GoldenCase& c : s_golden)
    {
        // True for REPARSE_BOTH and REPARSE_TOP_ONLY. The UNION with LIMIT 5 and LIMIT 3 passes
        // here, where its text has TOP 5 and TOP 3, and is left out of the LIMIT check below.
        if (REPARSE_NONE != c.m_reparse)
        {
            ExpectRoundTrip(c.m_statement, false);
        }
        if (REPARSE_BOTH == c.m_reparse)
        {
            ExpectRoundTrip(c.m_statement, true);
        }
    }
}

// Sorts each statement of the corpus by how it begins: one that starts with a refused prefix must
// throw, one that starts with notReparsed is skipped, and the rest must survive the round trip in
// both modes. Rewording the beginning of a corpus statement can therefore move it to another
// branch, so the prefixes here have to be changed along with it.
TEST(Sql92Generator, AnalyticCorpusRoundTrip)
{
    // Refused by the generator (and so sent as written): data statements,
    // VALUES, a GUID escape, a set operation with ORDER BY.
    const char* const refused[] = {"INSERT", "UPDATE", "DELETE", "MERGE", "VALUES",
                                   "SELECT id FROM events WHERE session_id = {guid",
                                   "SELECT customer_id FROM orders WHERE amount > 100 UNION"};
    // Regenerated, but with an outer-join escape as a CROSS JOIN operand.
    const char* const notReparsed = "SELECT a.k, b.v FROM {oj";
    for (const char* statement : AnalyticCorpus())
    {
        bool isRefused = false;
        for (const char* prefix : refused)
        {
            isRefused = isRefused || StartsWith(statement, prefix);
        }
        if (isRefused)
        {
            SCOPED_TRACE(statement);
            // Checks the type of the exception and nothing more; the RefusedStatements test below
            // looks at key, state, component and parameter.
            EXPECT_THROW(Generate(statement, true), ErrorException);
        }
        else if (!StartsWith(statement, notReparsed))
        {
            ExpectRoundTrip(statement, true);
            ExpectRoundTrip(statement, false);
        }
    }
}

namespace
{
    // Parsed but never written back: sent as the application wrote them.
    const char* const s_notSupported[] = {
        "INSERT INTO t VALUES (1)",
        "UPDATE t SET a = 1",
        "DELETE FROM t",
        "MERGE INTO t USING u ON t.a = u.a WHEN MATCHED THEN UPDATE SET b = 1",
        "CREATE TABLE t (a INTEGER)",
        "CREATE VIEW v AS SELECT a FROM t",
        "CREATE INDEX i ON t (a)",
        "DROP TABLE t",
        "DROP VIEW v CASCADE",
        "DROP INDEX i ON t",
        "ALTER TABLE t ADD c INT",
        "GRANT ALL PRIVILEGES ON t TO u",
        "REVOKE SELECT ON t FROM u CASCADE",
        "SET CATALOG 'c'",
        "SET SCHEMA ?",
        // An omitted procedure argument gets no invented marker.
        "{call p(1,)}",
        "{call p(,)}",
    };

    // A statement with the error expected for it. Unlike the entries of s_notSupported, which
    // share one key, these differ in key and in the place that raises the error, so each row names
    // both.
    struct RefusedStatement
    {
        const char* m_statement;
        // The key of the error message, compared as text with the one in the summary.
        const char* m_key;
        // The first parameter: the operation or the raising source file.
        const char* m_firstParam;
    };

    // Refusals of the support library's component, state HY000.
    const RefusedStatement s_refused[] = {
        // Neither written nor refused as a statement.
        {"VALUES (1, 2)", "InvalidOperation", "GenerateSqlStatement"},
        // Kinds the visitor does not write.
        {"SELECT a FROM t WHERE a = {guid '12345678-1234-1234-1234-123456789012'}", "InvalidArgument",
         "PSParseTreeSqlVisitor.cpp"},
        {"SELECT a FROM t UNION VALUES (1)", "InvalidArgument", "PSParseTreeSqlVisitor.cpp"},
        {"SELECT a FROM t WHERE --(*vendor(Microsoft),product(ODBC) pred a, AND, b *)--", "InvalidArgument",
         "PSParseTreeSqlVisitor.cpp"},
        // A set operation with ORDER BY is not a select statement.
        {"SELECT a FROM t UNION SELECT b FROM u ORDER BY 1", "InvalidArgument", "PSSql92Generator.cpp"},
    };

    // Turns the expected exception into a summary that the test can compare field by field. The
    // tree is made and freed inside Generate, so nothing remains to clean up after the throw.
    ErrorSummary GenerationError(const char* in_statement, bool in_useLimitClause)
    {
        try
        {
            // Generate runs while the failure message is still being put together. When it throws,
            // as expected, the failure is not recorded and control goes to the handler; when it
            // returns, the failure is recorded together with the text that should not have been
            // generated.
            ADD_FAILURE() << "generated " << Generate(in_statement, in_useLimitClause);
        }
        catch (const ErrorException& error)
        {
            return Summarize(error);
        }
        // Reached only after a recorded failure. The default summary lets the caller carry on with
        // its comparisons instead of ending the test.
        return ErrorSummary();
    }
}

// Covers two families of refusal. The statements of s_notSupported are turned down by the SQL
// engine as features not implemented; those of s_refused raise errors of the support component
// with the general state. State and component are checked along with the key so that one family
// cannot pass for the other.
TEST(Sql92Generator, RefusedStatements)
{
    // The limit mode must make no difference to a refusal, so both lists run in both modes.
    for (bool useLimitClause : {true, false})
    {
        for (const char* statement : s_notSupported)
        {
            SCOPED_TRACE(statement);
            const ErrorSummary summary = GenerationError(statement, useLimitClause);
            EXPECT_EQ("FeatureNotSupported", summary.m_key);
            EXPECT_EQ(DIAG_OPTL_FEAT_NOT_IMPLD, summary.m_state);
            EXPECT_EQ(SQLENGINE_ERROR, summary.m_component);
        }
        for (const RefusedStatement& r : s_refused)
        {
            SCOPED_TRACE(r.m_statement);
            const ErrorSummary summary = GenerationError(r.m_statement, useLimitClause);
            EXPECT_EQ(r.m_key, summary.m_key);
            EXPECT_EQ(DIAG_GENERAL_ERROR, summary.m_state);
            EXPECT_EQ(SUPPORT_ERROR, summary.m_component);
            // Protects the access to the first parameter in the next line. Being an assertion, it
            // ends the whole test when the list is empty, so later statements are then not
            // checked.
            ASSERT_FALSE(summary.m_params.empty());
            // Tells which layer refused the statement. For SELECT a FROM t UNION VALUES (1) it
            // must be the visitor's source file, for the UNION with ORDER BY the generator's, and
            // for a bare VALUES the name of the operation.
            EXPECT_EQ(r.m_firstParam, summary.m_params[0]);
        }
    }
}

namespace
{
    // Nodes made by a test outside a parse; deleted with the arena.
    class NodeArena
    {
    public:
        // Deletes each node once from the flat list, whichever tree it was hung in. This depends
        // on nodes not deleting their children: the tests put one literal two or three times under
        // the same parent and use it in several trees, which would otherwise free it more than
        // once.
        ~NodeArena()
        {
            for (PSParseNode* node : m_nodes)
            {
                delete node;
            }
        }

        // Creates a node of any kind, passes the arguments on to its constructor and keeps it in
        // the arena. The pointer returned is for use only: it must not be deleted by the caller
        // and is valid until the arena goes.
        template <typename Node, typename... Args>
        Node* Make(Args&&... in_args)
        {
            Node* node = new Node(std::forward<Args>(in_args)...);
            m_nodes.push_back(node);
            return node;
        }

        // Makes an inner node and appends the children in the order given. The generator finds the
        // parts of a construct by position, so the order matters, and a part that is absent is
        // given as Null() instead of being left out, which would move the parts after it. A child
        // may be shared with other nodes, because the arena and not the parent owns it.
        PSNonTerminalParseNode* NT(PSNonTerminalType in_type, std::initializer_list<PSParseNode*> in_children)
        {
            PSNonTerminalParseNode* node = Make<PSNonTerminalParseNode>(in_type);
            for (PSParseNode* child : in_children)
            {
                node->AddChild(child);
            }
            return node;
        }

        // Fills the place of an absent part. In the "absent operand" case it stands where an
        // operand is required, and the generator must refuse it.
        PSParseNode* Null() { return Make<PSNullParseNode>(); }

    private:
        std::vector<PSParseNode*> m_nodes;
    };

    // The counterpart of GenerationError for a call of any kind. It handles ErrorException alone;
    // an exception of another type passes through and fails the whole test. A call that returns
    // normally is recorded as a failure and gives a default summary, so that the loop can
    // continue.
    ErrorSummary Failure(const std::function<void()>& in_call)
    {
        try
        {
            in_call();
        }
        catch (const ErrorException& error)
        {
            return Summarize(error);
        }
        ADD_FAILURE() << "no exception";
        return ErrorSummary();
    }
}

// Hands the generator trees built by hand with a wrong shape: missing or surplus children, nodes
// of the wrong kind, or no node at all. The rows enter at different levels, from whole statements
// through fragments down to the operation for one construct, since each of these can be called
// directly and has to check what it is given.
TEST(Sql92Generator, RefusedTrees)
{
    // The trees of this test are not made by a parse, so the maps are set up here, before the
    // first non-terminal node is made.
    PSNonTerminalParseNode::InitializeMaps();
    // Declared before the generator and so destroyed after it: the nodes outlive the object that
    // works on them.
    NodeArena a;
    // Shared by all rows, so a refusal must leave the generator fit for the next call. No root is
    // ever set on it, which is what the "no root" row relies on.
    PSSql92Generator generator(true, true);

    // A valid operand used in many rows, so that the refusal comes from the shape of the tree
    // around it and not from the operand.
    PSLiteralParseNode* one = a.Make<PSLiteralParseNode>(Wide("1"), PS_LT_UNSIGNED_INT);
    // Serves two purposes: in the BETWEEN row it is the flag that belongs there, while as the last
    // child of a column reference it is a flag of the wrong sort.
    PSParseNode* is = a.Make<PSFlagParseNode>(PS_NT_IS_OR_IS_NOT, PS_FV_IS);
    // Used as a node of the wrong kind, once where a statement is expected and once where
    // GenerateSelectStmt wants a select statement. The two entries refuse it with different keys.
    PSNonTerminalParseNode* emptyList = a.NT(PS_NT_SELECT_LIST, {});
    // Wraps a function name and its arguments in the two nodes that a call consists of. The name
    // decides which argument rules apply: "CAST" and "EXTRACT" with the wrong number of arguments
    // are invalid trees, whereas "CASTS" checks that the CAST operation, when called directly,
    // does not accept a name that merely begins alike.
    auto call = [&](const char* in_name, PSParseNode* in_arguments) {
        return a.NT(PS_NT_SCALAR_OR_AGGR_FN,
                    {a.NT(PS_NT_FUNC, {a.Make<PSScalarOrAggrFnParseNode>(Wide(in_name)), in_arguments})});
    };
    // A complete reference to table t. It is both operands of the cross join in the last row,
    // which leaves the join itself as the reason for the refusal inside the outer-join escape.
    PSNonTerminalParseNode* table = a.NT(
        PS_NT_TABLE_REFERENCE,
        {a.NT(PS_NT_TABLE_NAME, {a.Null(), a.Make<PSIdentifierParseNode>(Wide("t"), false)}), a.Null(), a.Null()});

    const struct
    {
        const char* m_what;
        // Runs later, inside Failure, and not while the table is being built. An exception
        // therefore falls within the handler there, and nodes made in the call are added to the
        // arena only when the row is reached.
        std::function<void()> m_call;
        const char* m_key;
        // Null when the row does not check the parameter; the key alone is then compared.
        const char* m_firstParam;
    } cases[] = {
        {"no root", [&] { generator.GenerateSqlStatement(); }, "InvalidArgument", "PSSql92Generator.cpp"},
        {"null statement", [&] { generator.GenerateSqlStatement(nullptr); }, "InvalidArgument", nullptr},
        {"null fragment", [&] { generator.GenerateSqlFragment(nullptr); }, "InvalidArgument", nullptr},
        {"null generator", [&] { PSParseTreeSqlVisitor visitor(nullptr); }, "InvalidArgument",
         "PSParseTreeSqlVisitor.cpp"},
        {"bare select list", [&] { generator.GenerateSqlStatement(emptyList); }, "InvalidOperation",
         "GenerateSqlStatement"},
        {"null node as a fragment", [&] { generator.GenerateSqlFragment(a.Null()); }, "InvalidOperation",
         "GetNonTerminalType"},
        {"wrong kind for a clause", [&] { generator.GenerateSelectStmt(emptyList); }, "InvalidArgument", nullptr},
        {"absent operand", [&] { generator.GenerateSqlFragment(a.NT(PS_NT_BINARY_PLUS_SIGN, {one, a.Null()})); },
         "InvalidOperation", "VisitNullParseNode"},
        {"three operands", [&] { generator.GenerateSqlFragment(a.NT(PS_NT_EQUALS_OP, {one, one, one})); },
         "InvalidArgument", nullptr},
        {"BETWEEN without AND", [&] { generator.GenerateSqlFragment(a.NT(PS_NT_BETWEEN, {one, is, one})); },
         SE_EK_INVALID_PT, "PSSql92Generator.cpp"},
        {"ordered subquery without ORDER BY",
         [&] { generator.GenerateSqlFragment(a.NT(PS_NT_EXISTS, {a.NT(PS_NT_SORTED_SELECT_STATEMENT, {one, one})})); },
         SE_EK_INVALID_PT, nullptr},
        {"CAST without a type", [&] { generator.GenerateSqlFragment(call("CAST", a.NT(PS_NT_PARAMETER_LIST, {one}))); },
         SE_EK_INVALID_PT, nullptr},
        {"EXTRACT with three arguments",
         [&] { generator.GenerateSqlFragment(call("EXTRACT", a.NT(PS_NT_PARAMETER_LIST, {one, one, one}))); },
         SE_EK_INVALID_PT, nullptr},
        {"CAST operation on another function",
         [&] { generator.GenerateCastScalarFn(call("CASTS", a.NT(PS_NT_PARAMETER_LIST, {one, one}))); },
         "InvalidArgument", nullptr},
        {"sort key without ordering slot",
         [&] { generator.GenerateSortSpecification(a.NT(PS_NT_SORT_SPECIFICATION, {one})); }, SE_EK_INVALID_PT,
         nullptr},
        {"CASE without WHEN",
         [&] { generator.GenerateSqlFragment(a.NT(PS_NT_SEARCHED_CASE, {a.NT(PS_NT_SEARCHED_WHEN_CLAUSE_LIST, {}),
                                                                       a.Null()})); },
         "InvalidArgument", nullptr},
        {"CASE with a stray ELSE",
         [&] { generator.GenerateSqlFragment(a.NT(PS_NT_SIMPLE_CASE,
                                                  {one, a.NT(PS_NT_SIMPLE_WHEN_CLAUSE_LIST,
                                                             {a.NT(PS_NT_SIMPLE_WHEN_CLAUSE, {one, one})}),
                                                   one})); },
         "InvalidArgument", nullptr},
        {"COALESCE without its list", [&] { generator.GenerateSqlFragment(a.NT(PS_NT_COALESCE, {one})); },
         "InvalidArgument", nullptr},
        {"interval literal of a number type",
         [&] { generator.GenerateIntervalLiteral(a.Make<PSIntervalLiteralParseNode>(PS_LT_UNSIGNED_INT, Wide("1"),
                                                                                    9, 9)); },
         "InvalidOperation", "GenerateIntervalLiteral"},
        {"string literal without apostrophes",
         [&] { generator.GenerateCharacterLiteral(a.Make<PSLiteralParseNode>(Wide("x"), PS_LT_CHAR_STRING)); },
         "InvalidArgument", nullptr},
        {"date literal leaf outside its node",
         [&] { generator.GenerateSqlFragment(a.NT(PS_NT_NOT, {a.Make<PSLiteralParseNode>(Wide("'x'"), PS_LT_DATE)})); },
         "InvalidArgument", "PSParseTreeSqlVisitor.cpp"},
        {"column reference ending in another flag",
         [&] { generator.GenerateSqlFragment(a.NT(PS_NT_COLUMN_REFERENCE, {a.Null(), a.Null(), a.Null(), is})); },
         "InvalidArgument", nullptr},
        {"cross join inside the outer-join escape",
         [&] { generator.GenerateSqlFragment(a.NT(PS_NT_OUTER_JOIN_VT, {a.NT(PS_NT_CROSS_JOIN, {table, table})})); },
         "InvalidArgument", nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_what);
        const ErrorSummary summary = Failure(c.m_call);
        EXPECT_EQ(c.m_key, summary.m_key);
        // Skips the check for rows without an expected parameter, as a null pointer must not be
        // compared with a string.
        if (nullptr != c.m_firstParam)
        {
            ASSERT_FALSE(summary.m_params.empty());
            EXPECT_EQ(c.m_firstParam, summary.m_params[0]);
        }
    }
}

// Generates parts of one parsed tree at three levels, the IN predicate, the subquery inside it and
// the whole statement, and then two kinds of empty list. The subquery has ORDER BY and LIMIT, so
// its text shows both where the limit goes and who writes the parentheses.
TEST(Sql92Generator, FragmentsAndEmptyLists)
{
    std::unique_ptr<PSRootParseNode> root = ParseStatement("SELECT a FROM t WHERE b IN (SELECT c FROM u ORDER BY c LIMIT 2)");
    PSSql92Generator generator(true, true);
    // The fragment operation takes its node as an argument, so SetRootNode is not needed. Here the
    // parentheses around the subquery belong to the IN predicate.
    EXPECT_EQ("\"b\" IN (SELECT \"c\" FROM \"u\" ORDER BY \"c\" LIMIT 2)",
              Utf8(generator.GenerateSqlFragment(FindFirst(root->GetRootNode(), "IN"))));
    // An ordered subquery as a fragment of its own has no parentheses.
    EXPECT_EQ("SELECT \"c\" FROM \"u\" ORDER BY \"c\" LIMIT 2",
              Utf8(generator.GenerateSqlFragment(FindFirst(root->GetRootNode(), "SORTED_SELECT_STATEMENT"))));
    // A statement node is accepted as a fragment as well and gives the text of the whole
    // statement, with the subquery in its parentheses again.
    EXPECT_EQ("SELECT \"a\" FROM \"t\" WHERE \"b\" IN (SELECT \"c\" FROM \"u\" ORDER BY \"c\" LIMIT 2)",
              Utf8(generator.GenerateSqlFragment(root->GetRootNode())));

    PSNonTerminalParseNode::InitializeMaps();
    // An object on the stack will do: it has no children, and the generator only reads it during
    // the two calls below.
    PSNonTerminalParseNode empty(PS_NT_PARAMETER_LIST);
    // The same empty node gives different results. The list of a function's parameters comes back
    // as a null string, without parentheses of its own, whereas the list of a procedure call
    // includes them, as in the golden text {CALL "c".."p" () }.
    EXPECT_TRUE(generator.GenerateParameterList(&empty).IsNull());
    EXPECT_EQ("()", Utf8(generator.GenerateProcedureParamList(&empty)));
}

namespace
{
    // A generator that writes identifiers its own way: the visitor reaches
    // the override for every identifier of the tree.
    class BracketGenerator : public PSSql92Generator
    {
    public:
        BracketGenerator() : PSSql92Generator(false, true) {}

        // Replaces a single virtual operation. Since the rest of the class is inherited, brackets
        // can appear only where the inherited code calls this method through the virtual table.
        kolvo_wstring GenerateIdentifier(PSIdentifierParseNode* in_node) override
        {
            // ToString gives the name without quotes: the function written as "f" in the statement
            // below comes out as [f], not with the quotes inside the brackets.
            return Wide("[") + in_node->ToString() + Wide("]");
        }
    };
}

// The statement has identifiers in many roles: schema, table, column, alias, correlation name,
// quoted function name, and names inside a subquery. A place that wrote an identifier without
// calling the virtual operation would show up as a name without brackets in the expected text.
TEST(Sql92Generator, OverriddenOperationAppliesEverywhere)
{
    std::unique_ptr<PSRootParseNode> root = ParseStatement("SELECT s.t.c AS x, \"f\"(y) FROM s.t z WHERE c IN (SELECT d FROM u)");
    BracketGenerator generator;
    // The root stays owned by the local pointer above, which must live until the text has been
    // generated.
    generator.SetRootNode(root.get());
    EXPECT_EQ("SELECT [s].[t].[c] AS [x], [f]([y]) FROM [s].[t] AS [z] WHERE [c] IN (SELECT [d] FROM [u])",
              Utf8(generator.GenerateSqlStatement()));
}
