// The SQL-92 forms SQLite's grammar lacks, run by the test server's SQLite:
// each gives the rows of a statement of the same meaning in SQLite's own
// words, or rows worked out by hand where NULLs and empty subqueries decide;
// forms SQLite cannot run fail with a text naming them; parameter markers
// are refused; aggregates over a column keep its type.

#include "server/testserver/Sql92Dialect.h"
#include "server/testserver/SqliteDatabase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace PelloxTest;
using namespace PelloxDataMessage;

namespace {

const char kFixture[] =
    "CREATE TABLE a(x INTEGER, name VARCHAR(20), at TIMESTAMP);"
    "INSERT INTO a VALUES (1, 'one', '2023-01-01 10:00:00'), (2, 'two', '2023-01-02 11:30:00'),"
    " (3, 'three', '2023-01-03 12:00:00.5'), (NULL, 'none', NULL);"
    "CREATE TABLE b(y INTEGER); INSERT INTO b VALUES (2), (3), (4);"
    "CREATE TABLE c(y INTEGER); INSERT INTO c VALUES (3), (4), (5);"
    "CREATE TABLE g(k VARCHAR(4), v INTEGER);"
    "INSERT INTO g VALUES ('p', 1), ('p', 2), ('q', 3), ('q', 4), ('r', 5), ('r', NULL);"
    "CREATE TABLE empty_ts(at TIMESTAMP);"
    // Named sets of values for the quantified comparisons.
    "CREATE TABLE sets(s VARCHAR(4), y INTEGER);"
    "INSERT INTO sets VALUES ('12', 1), ('12', 2), ('1N', 1), ('1N', NULL), ('11', 1), ('11', 1),"
    " ('23', 2), ('23', 3), ('2N', 2), ('2N', NULL), ('N', NULL), ('1', 1);";

std::string cellText(const ColumnCells& cells, std::size_t row)
{
    if (cells.isNull.at(row)) {
        return "NULL";
    }
    if (!cells.value32.empty()) {
        return std::to_string(cells.value32[row]);
    }
    if (!cells.value64.empty()) {
        return std::to_string(cells.value64[row]);
    }
    if (!cells.valueFloat.empty()) {
        return std::to_string(cells.valueFloat[row]);
    }
    if (!cells.valueDouble.empty()) {
        return std::to_string(cells.valueDouble[row]);
    }
    return cells.valueString.at(row);
}

// "error: TEXT", or the column names and the rows, sorted, cells joined by "|".
std::string rowsOf(SqliteDatabase& db, const std::string& sql)
{
    const SqliteDatabase::Answer answer = db.query(sql);
    if (!answer.ok) {
        return "error: " + answer.error;
    }
    const ResultTable& table = answer.table;
    std::string names;
    for (const ResultColumn& column : table.columns()) {
        names += (names.empty() ? "" : "|") + column.name;
    }
    std::vector<std::string> rows;
    for (std::size_t r = 0; r < table.rowCount(); ++r) {
        std::string row;
        for (std::size_t c = 0; c < table.columns().size(); ++c) {
            row += (c == 0 ? "" : "|") + cellText(table.cells(c), r);
        }
        rows.push_back(row);
    }
    std::sort(rows.begin(), rows.end());
    std::string text = names;
    for (const std::string& row : rows) {
        text += "\n" + row;
    }
    return text;
}

class Sql92Dialect : public ::testing::Test {
protected:
    void SetUp() override { db.execute(kFixture); }

    SqliteDatabase db;
};

} // namespace

TEST_F(Sql92Dialect, FormsGiveTheRowsOfTheirMeaning)
{
    const struct {
        const char* form;
        const char* meaning;
    } cases[] = {
        // Set operations with parenthesised operands, as the driver writes them.
        {"((SELECT \"x\" FROM \"a\") UNION (SELECT \"y\" FROM \"b\"))", "SELECT x FROM a UNION SELECT y FROM b"},
        {"(SELECT x AS first FROM a) UNION ALL (SELECT y FROM b)", "SELECT x AS first FROM a UNION ALL SELECT y FROM b"},
        {"(SELECT x FROM a) EXCEPT (SELECT y FROM b)", "SELECT x FROM a EXCEPT SELECT y FROM b"},
        {"(SELECT x FROM a) INTERSECT (SELECT y FROM b)", "SELECT x FROM a INTERSECT SELECT y FROM b"},
        {"(SELECT x FROM a) UNION DISTINCT (SELECT y FROM b)", "SELECT x FROM a UNION SELECT y FROM b"},
        {"SELECT x FROM a UNION (SELECT y FROM b)", "SELECT x FROM a UNION SELECT y FROM b"},
        {"(SELECT name FROM a WHERE x = 1)", "SELECT name FROM a WHERE x = 1"},
        {"((SELECT name FROM a WHERE x = 1));", "SELECT name FROM a WHERE x = 1"},
        // Nested, on either side.
        {"(((SELECT x FROM a) UNION (SELECT y FROM b)) EXCEPT (SELECT y FROM c))",
         "SELECT x FROM a UNION SELECT y FROM b EXCEPT SELECT y FROM c"},
        {"(SELECT x FROM a) EXCEPT ((SELECT y FROM b) UNION (SELECT y FROM c))",
         "SELECT DISTINCT x FROM a WHERE x IS NULL OR x NOT IN (SELECT y FROM b UNION SELECT y FROM c)"},
        // INTERSECT before UNION and EXCEPT.
        {"(SELECT x FROM a) UNION (SELECT y FROM b) INTERSECT (SELECT y FROM c)",
         "SELECT x FROM a UNION SELECT y FROM b WHERE y IN (SELECT y FROM c)"},
        {"SELECT y FROM b INTERSECT SELECT y FROM c EXCEPT SELECT x FROM a",
         "SELECT y FROM b WHERE y IN (SELECT y FROM c) AND y NOT IN (SELECT x FROM a WHERE x IS NOT NULL)"},
        // Inside IN, and as a derived table.
        {"SELECT name FROM a WHERE x IN ((SELECT y FROM b) EXCEPT (SELECT y FROM c))",
         "SELECT name FROM a WHERE x IN (SELECT y FROM b EXCEPT SELECT y FROM c)"},
        {"SELECT name FROM a WHERE x IN ((SELECT y FROM b))", "SELECT name FROM a WHERE x IN (SELECT y FROM b)"},
        {"SELECT COUNT(*) AS n FROM ((SELECT x FROM a) UNION ALL (SELECT y FROM b)) AS u", "SELECT 7 AS n"},
        // ORDER BY and LIMIT of the whole, and of an operand.
        {"(SELECT x FROM a) UNION (SELECT y FROM b) ORDER BY 1 DESC LIMIT 2",
         "SELECT x FROM a UNION SELECT y FROM b ORDER BY 1 DESC LIMIT 2"},
        {"(SELECT x FROM a ORDER BY x DESC LIMIT 1) UNION ALL (SELECT y FROM b ORDER BY y LIMIT 1)",
         "SELECT MAX(x) AS x FROM a UNION ALL SELECT MIN(y) FROM b"},
        // A value in parentheses is no query.
        {"SELECT ((SELECT 1) + 2) AS v", "SELECT 3 AS v"},
        // Derived column lists, after a subquery, a table or a set operation.
        {"SELECT \"t\".\"p\", \"t\".\"q\" FROM (SELECT \"x\", \"name\" FROM \"a\" WHERE \"x\" < 3) AS \"t\"(\"p\", \"q\")",
         "SELECT x AS p, name AS q FROM a WHERE x < 3"},
        {"SELECT o.k FROM b AS o(k) WHERE o.k > 2", "SELECT y AS k FROM b WHERE y > 2"},
        {"SELECT u.v FROM ((SELECT x FROM a) UNION (SELECT y FROM b)) AS u(v)", "SELECT x AS v FROM a UNION SELECT y FROM b"},
        {"SELECT b.z FROM (SELECT y FROM b) AS b(z)", "SELECT y AS z FROM b"},
        {"SELECT t.w, u.name FROM (SELECT y FROM b) AS t(w) JOIN a AS u(ux, name, uat) ON u.ux = t.w",
         "SELECT y AS w, name FROM b JOIN a ON a.x = b.y"},
        // ... also inside a correlated subquery.
        {"SELECT name FROM a WHERE EXISTS (SELECT 1 FROM (SELECT y FROM b WHERE y = a.x + 1) AS t(k))",
         "SELECT name FROM a WHERE x + 1 IN (SELECT y FROM b)"},
        // Quantified comparisons, correlated and with an aggregate on the left.
        {"SELECT name FROM a WHERE x > ALL (SELECT y FROM b WHERE y <= a.x)",
         "SELECT name FROM a WHERE name IN ('one', 'none')"},
        {"SELECT name FROM a WHERE x < SOME (SELECT y FROM b WHERE y <> a.x + 1)",
         "SELECT name FROM a WHERE name IN ('one', 'two')"},
        {"SELECT k FROM g GROUP BY k HAVING SUM(v) > ALL (SELECT y FROM b WHERE y < 4)",
         "SELECT k FROM g GROUP BY k HAVING SUM(v) > 3"},
        {"SELECT k, MAX(v) = ANY (SELECT y FROM b) AS hit FROM g GROUP BY k",
         "SELECT k, MAX(v) IN (SELECT y FROM b) AS hit FROM g GROUP BY k"},
        {"SELECT name FROM a WHERE NOT x = ALL (SELECT x FROM a AS a2 WHERE a2.x = a.x) AND x IS NOT NULL",
         "SELECT name FROM a WHERE 0"},
        {"SELECT name FROM a WHERE x > 0 AND CASE WHEN x > 1 THEN CASE x WHEN 3 THEN 3 ELSE 2 END ELSE 0 END > ALL "
         "(SELECT y - 2 FROM b)",
         "SELECT name FROM a WHERE x = 3"},
        {"SELECT name FROM a WHERE x >= ALL ((SELECT y - 2 FROM b) UNION (SELECT y - 3 FROM c))",
         "SELECT name FROM a WHERE x >= 2"},
    };
    for (const auto& c : cases) {
        const std::string expected = rowsOf(db, c.meaning);
        ASSERT_EQ(expected.find("error"), std::string::npos) << c.meaning << ": " << expected;
        EXPECT_EQ(expected, rowsOf(db, c.form)) << c.form;
    }
}

TEST_F(Sql92Dialect, QuantifiedComparisonsFollowSqlsRulesForEmptySubqueriesAndNulls)
{
    // x op quantifier (a set): the sets are named by their values, N for
    // NULL, E the empty set.
    const struct {
        const char* left;
        const char* set;
        const char* expected;
    } cases[] = {
        {"3 > ALL", "12", "1"},     {"2 > ALL", "12", "0"},    {"2 >= ALL", "12", "1"},   {"0 < ALL", "12", "1"},
        {"1 < ALL", "12", "0"},     {"1 <= ALL", "12", "1"},   {"3 > ALL", "1N", "NULL"}, {"0 > ALL", "1N", "0"},
        {"2 > ANY", "12", "1"},     {"1 > ANY", "12", "0"},    {"1 >= ANY", "12", "1"},   {"2 < ANY", "12", "0"},
        {"1 < SOME", "12", "1"},    {"2 > ANY", "1N", "1"},    {"0 > ANY", "1N", "NULL"}, {"0 <= ANY", "N", "NULL"},
        {"1 = ANY", "12", "1"},     {"3 = SOME", "12", "0"},   {"3 = ANY", "1N", "NULL"}, {"1 == ANY", "1N", "1"},
        {"1 = ALL", "11", "1"},     {"1 = ALL", "12", "0"},    {"1 = ALL", "1N", "NULL"}, {"2 = ALL", "1N", "0"},
        {"1 <> ALL", "23", "1"},    {"1 != ALL", "12", "0"},   {"1 <> ALL", "2N", "NULL"}, {"1 <> ANY", "11", "0"},
        {"1 <> ANY", "12", "1"},    {"1 <> SOME", "1N", "NULL"}, {"2 != ANY", "1N", "1"}, {"1 > ALL", "N", "NULL"},
        {"1 = ALL", "N", "NULL"},   {"1 <> ANY", "N", "NULL"},
        // Over no rows ALL is true and ANY false, whatever the value.
        {"1 > ALL", "E", "1"},      {"1 = ALL", "E", "1"},     {"NULL < ALL", "E", "1"},  {"NULL <> ALL", "E", "1"},
        {"1 > ANY", "E", "0"},      {"1 = ANY", "E", "0"},     {"NULL <> ANY", "E", "0"}, {"NULL >= SOME", "E", "0"},
        // A NULL value leaves it unknown over rows.
        {"NULL > ALL", "1", "NULL"}, {"NULL = ANY", "1", "NULL"}, {"NULL = ALL", "1", "NULL"},
        {"NULL <> ANY", "1", "NULL"},
    };
    for (const auto& c : cases) {
        const std::string sql =
            std::string("SELECT ") + c.left + " (SELECT y FROM sets WHERE s = '" + c.set + "') AS r";
        EXPECT_EQ(std::string("r\n") + c.expected, rowsOf(db, sql)) << sql;
    }
}

TEST_F(Sql92Dialect, FormsSqliteCannotRunFailNamingTheForm)
{
    const struct {
        const char* sql;
        const char* text;
    } cases[] = {
        {"SELECT x FROM a EXCEPT ALL SELECT y FROM b", "EXCEPT ALL is not supported"},
        {"(SELECT x FROM a) intersect all (SELECT y FROM b)", "INTERSECT ALL is not supported"},
        {"SELECT x FROM a UNION CORRESPONDING SELECT y FROM b", "UNION CORRESPONDING is not supported"},
        {"SELECT 1 WHERE > ALL (SELECT y FROM b)", "the quantified comparison > ALL has no value on its left"},
        {"SELECT 1 WHERE 1 = any (1, 2)", "the quantified comparison = ANY needs a subquery on its right"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(std::string("error: ") + c.text, rowsOf(db, c.sql)) << c.sql;
    }
}

TEST_F(Sql92Dialect, ParameterMarkersAreRefused)
{
    // SQLite would take each as NULL and match nothing.
    for (const char* sql : {"SELECT name FROM a WHERE x = ?", "SELECT name FROM a WHERE x = ?1",
                            "SELECT name FROM a WHERE x = :x", "SELECT name FROM a WHERE x = @x",
                            "SELECT name FROM a WHERE x IN (SELECT y FROM b WHERE y > $x)",
                            "(SELECT x FROM a) UNION (SELECT ?)"}) {
        EXPECT_EQ("error: parameter markers are not supported", rowsOf(db, sql)) << sql;
    }
    // A question mark in a text or a name is none.
    EXPECT_EQ("'?'\n?", rowsOf(db, "SELECT '?'"));
    EXPECT_EQ("v\n1", rowsOf(db, "SELECT 1 AS v WHERE 'a?' LIKE '_?' -- ?"));
}

TEST_F(Sql92Dialect, AggregatesOverAColumnKeepItsType)
{
    const struct {
        const char* sql;
        std::vector<ColumnType> types;
    } cases[] = {
        {"SELECT MIN(at), MAX(\"at\") AS \"last\", COUNT(*), COUNT(x) n, MIN(x), MAX(name), MIN(DISTINCT at) FROM a",
         {TIMESTAMP, TIMESTAMP, BIGINT, BIGINT, INTEGER, VARCHAR, TIMESTAMP}},
        {"SELECT name, max(at) FROM a GROUP BY name", {VARCHAR, TIMESTAMP}},
        {"SELECT MIN(at) FROM empty_ts", {TIMESTAMP}},
        {"SELECT m FROM (SELECT MAX(at) AS m FROM a) AS t", {TIMESTAMP}},
        {"(SELECT MIN(at) FROM a) UNION (SELECT MAX(at) FROM a)", {TIMESTAMP}},
        {"SELECT COUNT(*) FROM empty_ts", {BIGINT}},
        // Expressions of unknown type are typed by their values, as before.
        {"SELECT MIN(x) + 1, SUM(x), MIN(1, 5), MAX(at) || '' FROM a", {INTEGER, INTEGER, INTEGER, VARCHAR}},
    };
    for (const auto& c : cases) {
        const SqliteDatabase::Answer answer = db.query(c.sql);
        ASSERT_TRUE(answer.ok) << c.sql << ": " << answer.error;
        std::vector<ColumnType> types;
        for (const ResultColumn& column : answer.table.columns()) {
            types.push_back(column.type);
        }
        EXPECT_EQ(c.types, types) << c.sql;
    }
    // The values are those of the column.
    EXPECT_EQ(rowsOf(db, "SELECT at AS v FROM a WHERE x IN (1, 3)"),
              rowsOf(db, "SELECT MIN(at) AS v FROM a UNION ALL SELECT MAX(at) FROM a"));
}

TEST(Sql92DialectText, OtherStatementsAreLeftAsTheyAre)
{
    for (const char* sql : {
             "SELECT COUNT(*), x FROM a  -- a comment (\n WHERE x IN (1, 2) /* ( */ GROUP BY x",
             "SELECT ((SELECT 1) + 2), CAST(x AS VARCHAR(20)) AS \"c (d)\" FROM a AS t",
             "SELECT x FROM a UNION ALL SELECT y FROM b ORDER BY 1",
             "SELECT * FROM a WHERE EXISTS (SELECT 1 FROM b WHERE b.y = a.x) AND name = 'ALL (SELECT'",
             "WITH t(p) AS (SELECT y FROM b) SELECT p FROM t",
             "INSERT INTO b(y) SELECT x FROM a WHERE x > 1",
             "CREATE VIEW v(p, q) AS SELECT x, name FROM a",
             "SELECT 'open",
             "SELECT (1",
             "",
         }) {
        EXPECT_EQ(sql, sql92Dialect(sql));
    }
}
