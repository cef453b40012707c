// The ODBC escape functions of the test server's SQLite, called as the driver
// writes them after regenerating a statement, against values worked out by
// hand; and the rewrite of the words SQLite's grammar reserves.

#include "server/testserver/OdbcFunctions.h"
#include "server/testserver/SqliteDatabase.h"

#include <gtest/gtest.h>

#include <string>

using namespace PelloxTest;

namespace {

// The first cell of the answer as text ("NULL", or the error's text).
std::string firstCell(SqliteDatabase& db, const std::string& sql)
{
    SqliteDatabase::Answer answer = db.query(sql);
    // A failed statement becomes ordinary text, so a case in the table shows SQLite's message as a
    // mismatch instead of ending the loop.
    if (!answer.ok) {
        return "error: " + answer.error;
    }
    const ColumnCells& cells = answer.table.cells(0);
    // The null flag has to be asked first, because the steps below look only at which value vector
    // is filled and would print whatever stands in a NULL's place.
    if (cells.isNull.at(0)) {
        return "NULL";
    }
    // A column fills the one vector that matches its type, so the first non-empty one tells how to
    // print the cell. LOCATE's 3 thus becomes "3".
    if (!cells.value32.empty()) {
        return std::to_string(cells.value32[0]);
    }
    if (!cells.value64.empty()) {
        return std::to_string(cells.value64[0]);
    }
    if (!cells.valueDouble.empty()) {
        char text[32];
        // Six fixed decimals make floating-point answers comparable as text: COT(1.0) gives
        // "0.642093" and LOG(1.0) gives "0.000000". The buffer suits small values; snprintf would
        // cut off a very large one.
        std::snprintf(text, sizeof text, "%.6f", cells.valueDouble[0]);
        return text;
    }
    return cells.valueString.at(0);
}

} // namespace

TEST(OdbcFunctions, MeaningsOfTheEscapeFunctions)
{
    SqliteDatabase db;
    // Adding months keeps the day or moves it back to the month's last: January 31 plus one month
    // is February 29 in 2012, and May 31 minus a quarter is February 29 too. Differences count
    // completed units and drop the rest towards zero: 2.5 hours back gives -2, and January 31 to
    // February 29 gives 0 months. A fractional second is a nanosecond, so 2000 of them add
    // .000002.
    const struct {
        // Non-ASCII cases check that characters are counted, not bytes: the four characters LEFT
        // takes from 'cafés' fill five bytes.
        const char* sql;
        // Always text, as firstCell returns it, so numbers and NULL are written as strings.
        // "A\xFF" "B" is split because B would otherwise be taken as a further hex digit.
        const char* expected;
    } cases[] = {
        {"SELECT UCASE('abc'), 1", "ABC"},
        {"SELECT lcase('AbC')", "abc"},
        // Letters beyond ASCII, as Unicode maps them.
        {"SELECT UCASE('Kraków')", "KRAKÓW"},
        {"SELECT LCASE('ŁÓDŹ МОСКВА')", "łódź москва"},
        {"SELECT UCASE('straße île')", "STRASSE ÎLE"},
        {"SELECT UCASE(NULL)", "NULL"},
        // Bytes that are no UTF-8 are kept.
        {"SELECT UCASE(CAST(X'61FF62' AS TEXT))", "A\xFF" "B"},
        {"SELECT CONCAT('ab', 'cd')", "abcd"},
        {"SELECT CONCAT('ab', NULL)", "NULL"},
        {"SELECT LOCATE('c', 'abcabc')", "3"},
        {"SELECT LOCATE('c', 'abcabc', 4)", "6"},
        {"SELECT LOCATE('x', 'abc')", "0"},
        {"SELECT LOCATE('\xC3\xA9', 'caf\xC3\xA9')", "4"},
        {"SELECT RIGHT('abcdef', 2)", "ef"},
        {"SELECT LEFT('caf\xC3\xA9s', 4)", "caf\xC3\xA9"},
        {"SELECT RIGHT('abc', 9)", "abc"},
        {"SELECT SPACE(3) || '|'", "   |"},
        {"SELECT ASCII('A')", "65"},
        {"SELECT ASCII('')", "NULL"},
        {"SELECT chr(65)", "A"},
        {"SELECT chr(233)", "\xC3\xA9"},
        {"SELECT COT(1.0)", "0.642093"},
        {"SELECT LOG(1.0)", "0.000000"},
        {"SELECT LOG(0)", "NULL"},
        {"SELECT RAND(7) BETWEEN 0 AND 1", "1"},
        {"SELECT YEAR('2012-02-29 23:59:58')", "2012"},
        {"SELECT MONTH('2012-02-29')", "2"},
        {"SELECT QUARTER('2012-11-01')", "4"},
        {"SELECT DAYOFMONTH('2012-02-29')", "29"},
        // 2012-02-01 was a Wednesday; Sunday is 1.
        {"SELECT DAYOFWEEK('2012-02-01 01:02:03')", "4"},
        {"SELECT DAYOFWEEK('1970-01-01')", "5"},
        // 2012 began on a Sunday: January 7 is still week 1, January 8 week 2.
        {"SELECT WEEK('2012-01-07')", "1"},
        {"SELECT WEEK('2012-01-08')", "2"},
        {"SELECT WEEK('2011-01-01')", "1"},
        {"SELECT WEEK('2011-01-02')", "2"},
        {"SELECT HOUR('2012-02-01 13:02:03')", "13"},
        {"SELECT MINUTE('13:42:03')", "42"},
        {"SELECT SECOND('2012-02-01 01:02:03.5')", "3"},
        {"SELECT YEAR('not a date')", "NULL"},
        {"SELECT TIMESTAMPADD(SQL_TSI_DAY, 30, '2012-02-01 01:02:03')", "2012-03-02 01:02:03"},
        {"SELECT TIMESTAMPADD(SQL_TSI_MONTH, 1, '2012-01-31 00:00:00')", "2012-02-29 00:00:00"},
        {"SELECT TIMESTAMPADD(SQL_TSI_QUARTER, -1, '2012-05-31')", "2012-02-29 00:00:00"},
        {"SELECT TIMESTAMPADD(SQL_TSI_YEAR, 1, '2012-02-29 10:00:00')", "2013-02-28 10:00:00"},
        {"SELECT TIMESTAMPADD(SQL_TSI_HOUR, -2, '2012-03-01 01:00:00')", "2012-02-29 23:00:00"},
        {"SELECT TIMESTAMPADD(SQL_TSI_WEEK, 1, '2012-12-28')", "2013-01-04 00:00:00"},
        {"SELECT TIMESTAMPADD(SQL_TSI_SECOND, 1, '2012-12-31 23:59:59.25')", "2013-01-01 00:00:00.250000"},
        {"SELECT TIMESTAMPADD(sql_tsi_frac_second, 2000, '2012-01-01 00:00:00')", "2012-01-01 00:00:00.000002"},
        {"SELECT TIMESTAMPDIFF(SQL_TSI_DAY, '2012-02-01 00:00:00', '2012-03-01 00:00:00')", "29"},
        {"SELECT TIMESTAMPDIFF(SQL_TSI_HOUR, '2012-03-01 00:00:00', '2012-02-29 21:30:00')", "-2"},
        {"SELECT TIMESTAMPDIFF(SQL_TSI_MONTH, '2012-01-31', '2012-02-29')", "0"},
        {"SELECT TIMESTAMPDIFF(SQL_TSI_MONTH, '2012-01-31', '2012-03-31')", "2"},
        {"SELECT TIMESTAMPDIFF(SQL_TSI_YEAR, '2012-02-29', '2013-02-28')", "0"},
        {"SELECT TIMESTAMPDIFF(SQL_TSI_YEAR, '2013-03-01', '2012-02-29')", "-1"},
        {"SELECT TIMESTAMPDIFF(SQL_TSI_CENTURY, '2012-01-01', '2013-01-01')", "NULL"},
        {"SELECT YEAR(NOW()) >= 2024 AND LENGTH(CURDATE()) = 10", "1"},
        // Quoted text and names are left alone by the rewrite.
        {"SELECT 'SQL_TSI_DAY RIGHT(x)'", "SQL_TSI_DAY RIGHT(x)"},
    };
    // One database serves all cases. None of them creates or changes a table, so their order does
    // not matter.
    for (const auto& c : cases) {
        EXPECT_EQ(c.expected, firstCell(db, c.sql)) << c.sql;
    }
}

// Works on odbcDialect's text alone, without a database. In the last check the word DATE or TIME
// vanishes, together with the blanks or line break after it, only where a quoted text follows;
// "date," and the quoted name "DATE" remain.
TEST(OdbcFunctions, TheRewriteTouchesOnlyBareWords)
{
    // SQLite would read a bare SQL_TSI_DAY as a column name, so it becomes a text, and RIGHT
    // before a parenthesis is quoted to pass as a function name. LEFT in LEFT OUTER JOIN has no
    // parenthesis after it and must stay a keyword.
    EXPECT_EQ("SELECT TIMESTAMPADD('SQL_TSI_DAY', 1, \"d\"), \"RIGHT\"(\"a\", 2) FROM (\"t\" LEFT OUTER JOIN \"u\" ON 1 = 1)",
              odbcDialect("SELECT TIMESTAMPADD(SQL_TSI_DAY, 1, \"d\"), RIGHT(\"a\", 2) FROM (\"t\" LEFT OUTER JOIN \"u\" ON 1 = 1)"));
    // A doubled quote does not end the text or the name it stands in. If it did, SQL_TSI_DAY or
    // RIGHT( would count as bare words and be changed.
    EXPECT_EQ("SELECT 'it''s SQL_TSI_DAY', \"SQL_TSI_X\"\"RIGHT(\" FROM t", odbcDialect("SELECT 'it''s SQL_TSI_DAY', \"SQL_TSI_X\"\"RIGHT(\" FROM t"));
    // A text that is never closed runs to the end of the statement and comes back as it was,
    // leaving the error to SQLite.
    EXPECT_EQ("SELECT 'open", odbcDialect("SELECT 'open"));
    // Date and time literals become texts; the words elsewhere stay.
    EXPECT_EQ("SELECT '2023-06-02', '10:11:12', date, \"DATE\" 'x' FROM t WHERE d < '2023-01-01'",
              odbcDialect("SELECT DATE '2023-06-02', time  '10:11:12', date, \"DATE\" 'x' FROM t WHERE d < Date\n'2023-01-01'"));
}
