// Statements full of ODBC escapes, end to end: prepared through the data
// engine, regenerated, run by the test server and fetched through the
// result, against answers worked out by hand.
#include "DataStoreTestSupport.h"

#include "datastore/QMGlobals.h"
#include "dsi/interfaces/IDataEngine.h"
#include "dsi/interfaces/IQueryExecutor.h"
#include "dsi/interfaces/IResults.h"
#include "dsi/interfaces/IStatement.h"

#include <gtest/gtest.h>

using namespace Kolvo::DSI;
using namespace Kolvo::Quillmarsh;
using QMTest::Connected;
using QMTest::FetchAll;

TEST(QMEscapes, EndToEnd)
{
    Connected connected;
    // Event 2 lies in region 9, which has no row in regions, so the outer join below has an
    // unmatched row to show: "2|NULL".
    connected.Server().database().execute(
        "CREATE TABLE events(id INTEGER, region SMALLINT, placed TIMESTAMP);"
        "INSERT INTO events VALUES (1, 7, '2012-02-01 01:02:03'), (2, 9, '2013-11-30 23:59:58');"
        "CREATE TABLE regions(code SMALLINT, name VARCHAR(10)); INSERT INTO regions VALUES (7, 'north');");
    std::unique_ptr<IStatement> statement(connected.Connection().CreateStatement());
    // One statement and one engine serve all the cases, so each case also shows that the one
    // before left the engine usable.
    std::unique_ptr<IDataEngine> engine(statement->CreateDataEngine());

    // Worked dates: 30 days after 2012-02-01 is 2012-03-02, as that February has 29 days; a month
    // after January 31 is cut back to February 29; from 01:02:03 to the next midnight is 22:57:57,
    // which counts as 22 whole hours. DAYOFWEEK counts Sunday as 1, so Wednesday 2012-02-01 gives
    // 4. The current time differs from run to run, so those cases compare it inside the SQL and
    // expect 1 for true.
    const struct
    {
        // LOCATE with a start still counts from the beginning of the string: searching 'abcabc'
        // for 'c' from position 4 gives 6, not 3.
        const char* Sql;
        // Cells are parted by '|', each row ends in a newline and a null cell reads NULL.
        const char* Rows;
    } cases[] = {
        { "SELECT {fn UCASE('abc')}, {fn LCASE('ABC')}, {fn CONCAT('ab', 'cd')}, {fn LOCATE('c', 'abcabc')}, {fn LOCATE('c', 'abcabc', 4)}",
          "ABC|abc|abcd|3|6\n" },
        { "SELECT {fn char(65)}, {fn CHAR(66)}, {fn ASCII('A')}, {fn RIGHT('abcdef', 2)}, {fn SPACE(2)}, {fn LTRIM('  x')}, "
          "{fn SUBSTRING('abcdef', 2, 3)}, {fn LENGTH('abc')}",
          "A|B|65|ef|  |x|bcd|3\n" },
        { "SELECT {fn YEAR(placed)}, {fn MONTH(placed)}, {fn DAYOFMONTH(placed)}, {fn QUARTER(placed)}, {fn HOUR(placed)}, "
          "{fn MINUTE(placed)}, {fn SECOND(placed)}, {fn DAYOFWEEK(placed)}, {fn WEEK(placed)} FROM events ORDER BY id",
          "2012|2|1|1|1|2|3|4|5\n2013|11|30|4|23|59|58|7|48\n" },
        { "SELECT {fn TIMESTAMPADD(SQL_TSI_DAY, 30, {ts '2012-02-01 01:02:03'})}, "
          "{fn TIMESTAMPADD(SQL_TSI_MONTH, 1, {ts '2012-01-31 00:00:00'})}, "
          "{fn TIMESTAMPDIFF(SQL_TSI_MONTH, {ts '2012-01-31 00:00:00'}, {ts '2012-03-31 00:00:00'})}, "
          "{fn TIMESTAMPDIFF(SQL_TSI_HOUR, placed, {ts '2012-02-02 00:00:00'})} FROM events WHERE id = 1",
          "2012-03-02 01:02:03|2012-02-29 00:00:00|2|22\n" },
        { "SELECT {fn YEAR(CURRENT_TIMESTAMP)} >= 2024, {fn YEAR({fn CURRENT_TIMESTAMP()})} >= 2024, {fn YEAR({fn NOW()})} >= 2024, "
          "{fn MONTH({fn CURDATE()})} BETWEEN 1 AND 12",
          "1|1|1|1\n" },
        { "SELECT e.id, r.name FROM {oj events e LEFT OUTER JOIN regions r ON e.region = r.code} ORDER BY e.id", "1|north\n2|NULL\n" },
        { "SELECT id FROM events WHERE placed >= {ts '2013-01-01 00:00:00'} AND placed < TIMESTAMP '2014-01-01 00:00:00'", "2\n" },
        { "SELECT {fn MOD(7, 3)}, {fn ROUND(2.567, 1)}, {fn LOG(1)}, {fn ABS(-4)}, {fn FLOOR(2.5)}, {fn IFNULL(NULL, 5)}", "1|2.6|0|4|2|5\n" },
        { "SELECT placed FROM events WHERE id = 2", "2013-11-30 23:59:58.000000\n" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Sql);
        // Each round has an executor of its own, destroyed before the next Prepare. The result is
        // reached through it, so the rows must be fetched while it lives.
        std::unique_ptr<IQueryExecutor> executor(engine->Prepare(QMWideFromUTF8(c.Sql)));
        executor->Execute(nullptr, nullptr, nullptr, nullptr);
        EXPECT_EQ(c.Rows, FetchAll(*executor->GetResults()->GetCurrentResult()));
    }

    // What the server ran for the first statement.
    EXPECT_EQ("SELECT UCASE('abc'), LCASE('ABC'), CONCAT('ab', 'cd'), LOCATE('c', 'abcabc'), LOCATE('c', 'abcabc', 4)",
              connected.Queries().front());
}
