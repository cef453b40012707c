// Statements answered from the SQLite database: multi-frame results with
// every column type and NULLs, both timestamp formats, statements without a
// result, SQLite's errors, and the catalog commands.

#include "server/TestClient.h"
#include "server/testserver/TestServer.h"

#include <gtest/gtest.h>

using namespace PelloxDataMessage;
using namespace ServerTest;
using PelloxTest::TestServer;

namespace {

// Checks how statements sent to a single host are answered from the SQLite database behind it.
// Tests put data in directly through database().execute, send a statement with run, and then look
// at the raw frames or at the table decodeResult builds from them. A result begins with a frame
// that describes the columns, followed by batches of rows; everything else is a single status
// frame. These five rows are the common data: ordinary values, all NULL, the low ends, the high
// ends, and zeros with empty texts. The Catalog fixture adds a second schema and a view to them.
const char kEveryType[] =
    "CREATE TABLE every_type(i INTEGER, b BIGINT, s SMALLINT, r REAL, d DOUBLE, c CHAR(4), v VARCHAR(20), "
    "t TEXT, ts TIMESTAMP);"
    "INSERT INTO every_type VALUES (1, 9000000000, 7, 1.5, 2.25, 'ab', 'Zürich', 'x', '2012-02-01 01:02:03.000001');"
    "INSERT INTO every_type VALUES (NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL);"
    "INSERT INTO every_type VALUES (-2147483648, -1, -32768, -0.5, 1e300, 'c', '', 'two\nlines', "
    "'1970-01-01 00:00:00.123456');"
    "INSERT INTO every_type VALUES (2147483647, 9223372036854775807, 32767, 3.25, -2, NULL, '東京', NULL, "
    "'2106-02-07 06:28:15');"
    "INSERT INTO every_type VALUES (0, 0, 0, 0, 0, '', '', '', '1999-12-31 23:59:59');";

class Query : public ::testing::Test {
protected:
    // The table is filled before the host is added, so no request can meet an empty database.
    // Batches of two split the five rows into 2 + 2 + 1, which gives the frame tests both full
    // batches and a short last one.
    void SetUp() override
    {
        server.database().execute(kEveryType);
        server.setBatchSize(2);
        server.addHost("127.0.0.2");
    }
    // Each call is its own round trip to host 0, but tables, data and server settings last for the
    // whole test.
    Exchange run(const std::string& sql) { return roundTrip(server.endpoint(0), queryRequest(sql)); }

    TestServer server;
};

TEST_F(Query, MultiFrameSelectWithNullsOfEveryType)
{
    Exchange e = run("SELECT * FROM every_type");
    ASSERT_EQ(e.frames.size(), 4u); // description, then 2 + 2 + 1 rows
    EXPECT_TRUE(e.endedWithLast);
    for (std::size_t i = 0; i < e.frames.size(); ++i) {
        // Flag value 2 marks the last frame of an answer and the others carry 0. A client relies
        // on it to know when to stop reading.
        EXPECT_EQ(e.frames[i].flags, i + 1 == e.frames.size() ? 2u : 0u) << i;
        Respond r = e.respond(i);
        // Serial numbers start at 1, with the column description, and the row batches continue
        // from 2.
        EXPECT_EQ(r.serialno(), static_cast<int>(i) + 1);
        EXPECT_EQ(r.status(), Respond_Status_SUCCESS);
        EXPECT_EQ(r.type(), i == 0 ? Respond_RespontType_RESULT_METADATA : Respond_RespontType_RESULT);
    }

    DecodedResult result = decodeResult(e);
    // Types follow the declarations in kEveryType, except that TEXT has no type of its own here
    // and is sent as VARCHAR, the eighth entry.
    const ColumnType types[] = {INTEGER, BIGINT, SMALLINT, REAL, DOUBLE, CHAR, VARCHAR, VARCHAR, TIMESTAMP};
    const char* names[] = {"i", "b", "s", "r", "d", "c", "v", "t", "ts"};
    ASSERT_EQ(result.columns.size(), 9u);
    for (std::size_t c = 0; c < 9; ++c) {
        EXPECT_EQ(result.columns[c].type(), types[c]) << c;
        EXPECT_EQ(result.columns[c].name(), names[c]);
        EXPECT_EQ(result.columns[c].label(), names[c]);
        EXPECT_EQ(result.columns[c].tablename(), "every_type");
        EXPECT_EQ(result.columns[c].schemaname(), "main");
    }
    // Timestamps are microseconds counted from Julian day 0. For 2012-02-01 01:02:03.000001 the
    // day number is 2455959; times 86400 that is 212194857600 seconds, plus 3723 for the time of
    // day gives 212194861323, and the last six digits are the microseconds.
    const std::vector<std::vector<std::string>> expected = {
        {"1", "9000000000", "7", "1.5", "2.25", "ab", "Zürich", "x", "212194861323000001"},
        {"NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL"},
        {"-2147483648", "-1", "-32768", "-0.5", "1e+300", "c", "", "two\nlines", "210866803200123456"},
        {"2147483647", "9223372036854775807", "32767", "3.25", "-2", "NULL", "東京", "NULL", "215161770495000000"},
        {"0", "0", "0", "0", "0", "", "", "", "211813487999000000"},
    };
    EXPECT_EQ(result.rows, expected);

    // Every column of a batch holds exactly `size` null flags and values of its type.
    Respond batch = e.respond(1);
    // Frame 1 carries the first two rows, the second of them all NULL. A NULL therefore still
    // takes up a slot among the values, which keeps value n and null flag n on the same row.
    for (const Column& column : batch.rows().column()) {
        EXPECT_EQ(column.isnull_size(), 2);
        // The sum runs over all value lists because each column type fills a different one; a
        // total of 2 also rules out stray values in a second list.
        EXPECT_EQ(column.value32_size() + column.value64_size() + column.valuefloat_size() +
                      column.valuedouble_size() + column.valuestring_size(),
                  2);
    }
}

TEST_F(Query, TimestampFormatFollowsTheVersionText)
{
    struct Case {
        const char* version;
        std::vector<std::string> cells;
    };
    // The version decides the format, and the change lies between 3.2.9 and 3.3.0. In the older
    // format 2012-02-01 01:02:03.000001 is 1328058123 * 2^32 + 1 = 5703966205472145409. The 2106
    // date is 4294967295 seconds, which fills the high half with ones, so the signed 64-bit value
    // reads as -4294967296.
    const Case cases[] = {
        {"PelloxServer 3.4.0 - rev 1",
         {"212194861323000001", "NULL", "210866803200123456", "215161770495000000", "211813487999000000"}},
        {"PelloxServer 3.3.0 - rev 1",
         {"212194861323000001", "NULL", "210866803200123456", "215161770495000000", "211813487999000000"}},
        // Seconds since 1970 in the high half, microseconds in the low half.
        {"PelloxServer 3.2.9 - rev 1",
         {"5703966205472145409", "NULL", "123456", "-4294967296", "4065980251325333504"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        // The version is changed while the host is running and must apply to the very next
        // statement.
        server.setServerVersion(c.version);
        DecodedResult result = decodeResult(run("SELECT ts FROM every_type"));
        std::vector<std::string> cells;
        for (const auto& row : result.rows) {
            cells.push_back(row[0]);
        }
        EXPECT_EQ(cells, c.cells);
    }

    // Format 1 cannot carry dates before 1970: the statement fails instead.
    server.setServerVersion("PelloxServer 3.2.9 - rev 1");
    Respond r = run("SELECT CAST('1969-12-31 23:59:59' AS TIMESTAMP) AS ts FROM every_type").respond(0);
    EXPECT_EQ(r.status(), Respond_Status_SUCCESS); // an expression: text, not a timestamp
    server.database().execute("INSERT INTO every_type(ts) VALUES ('1969-12-31 23:59:59')");
    r = run("SELECT ts FROM every_type").respond(0);
    // The 1969 row was inserted last, after five that can be sent, yet the first frame is already
    // the failure. No description or batch goes out before a value that cannot be encoded is
    // found.
    EXPECT_EQ(r.type(), Respond_RespontType_STATUS);
    EXPECT_EQ(r.status(), Respond_Status_FAILURE);
    EXPECT_NE(r.error().errormessage().find("cannot be sent in the timestamp format"), std::string::npos);

    // Format 2 refuses years before 1400 likewise.
    server.setServerVersion("PelloxServer 3.4.0 - rev 1");
    // The 1969 row is still in the table and no longer a problem, as this format counts from long
    // before 1970.
    EXPECT_EQ(run("SELECT ts FROM every_type").respond(0).status(), Respond_Status_SUCCESS);
    // One microsecond before the year 1400, so it sits just outside the lower limit.
    server.database().execute("INSERT INTO every_type(ts) VALUES ('1399-12-31 23:59:59.999999')");
    r = run("SELECT ts FROM every_type").respond(0);
    EXPECT_EQ(r.status(), Respond_Status_FAILURE);
    EXPECT_NE(r.error().errormessage().find("(years 1400 to 9999)"), std::string::npos) << r.error().errormessage();
}

TEST_F(Query, ExpressionsAreTypedByTheirValues)
{
    DecodedResult result = decodeResult(
        run("SELECT 1 AS one, 2147483648 AS big, 1.5 AS half, 'x' AS txt, NULL AS empty_value, i + 1 AS calc "
            "FROM every_type WHERE i = 1"));
    // Without a declared column the values decide. 2147483648 is one more than a 32-bit integer
    // holds and becomes BIGINT, 1.5 becomes DOUBLE, and a column with nothing but NULL falls back
    // to VARCHAR.
    const ColumnType types[] = {INTEGER, BIGINT, DOUBLE, VARCHAR, VARCHAR, INTEGER};
    ASSERT_EQ(result.columns.size(), 6u);
    for (std::size_t c = 0; c < 6; ++c) {
        EXPECT_EQ(result.columns[c].type(), types[c]) << result.columns[c].name();
        // An expression belongs to no table, and that holds for i + 1 too, although it reads a
        // table's column.
        EXPECT_EQ(result.columns[c].tablename(), "");
    }
    EXPECT_EQ(result.rows, (std::vector<std::vector<std::string>>{{"1", "2147483648", "1.5", "x", "NULL", "2"}}));
}

TEST_F(Query, StatementsWithoutResultEmptyResultsAndErrors)
{
    struct Case {
        const char* sql;
        Respond_RespontType type;
        Respond_Status status;
        const char* error; // "" when none
        // True only for the SELECT that finds no rows: the client still needs the column
        // description, and it comes alone, without an empty batch after it.
        bool metadata;
    };
    // The order matters: the first case creates the table that the INSERT and the "missing" column
    // case use. That column case is there because SQLite can take an unknown name in double quotes
    // for a text, which would hide a misspelt column. A blank statement counts as a success
    // without a result.
    const Case cases[] = {
        {"CREATE TABLE other(a INTEGER)", Respond_RespontType_STATUS, Respond_Status_SUCCESS, "", false},
        {"INSERT INTO other VALUES (1)", Respond_RespontType_STATUS, Respond_Status_SUCCESS, "", false},
        {"  ", Respond_RespontType_STATUS, Respond_Status_SUCCESS, "", false},
        {"SELECT * FROM every_type WHERE 0", Respond_RespontType_RESULT_METADATA, Respond_Status_SUCCESS, "",
         true},
        {"SELECT * FROM missing", Respond_RespontType_STATUS, Respond_Status_FAILURE, "no such table: missing",
         false},
        {"SELECT \"missing\" FROM other", Respond_RespontType_STATUS, Respond_Status_FAILURE,
         "no such column: missing", false},
        {"SELEC 1", Respond_RespontType_STATUS, Respond_Status_FAILURE, "near \"SELEC\": syntax error", false},
        {"SELECT 1; SELECT 2", Respond_RespontType_STATUS, Respond_Status_FAILURE, "Only one statement per request",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        Exchange e = run(c.sql);
        ASSERT_EQ(e.frames.size(), 1u);
        // The only frame is also the last one, for errors as well as successes, so a client never
        // waits for more.
        EXPECT_EQ(e.frames[0].flags, 2u);
        Respond r = e.respond(0);
        EXPECT_EQ(r.type(), c.type);
        EXPECT_EQ(r.status(), c.status);
        EXPECT_EQ(r.has_error(), *c.error != '\0');
        if (*c.error != '\0') {
            EXPECT_EQ(r.error().errormessage(), c.error);
        } else {
            EXPECT_EQ(r.serialno(), 1);
        }
        EXPECT_EQ(r.has_metadata(), c.metadata);
    }
    // Exactly one row with the value 1 shows that the INSERT ran once and that the failed
    // statements after it left the table alone.
    EXPECT_EQ(decodeResult(run("SELECT a FROM other")).rows, (std::vector<std::vector<std::string>>{{"1"}}));
}

TEST_F(Query, ValuesAColumnTypeCannotHoldFailTheStatement)
{
    // SQLite's declared types do not bind what is stored, so each INSERT below succeeds. The
    // mismatch shows only when the SELECT has to put the value into a column of the declared type.
    server.database().execute("CREATE TABLE loose(i INTEGER, s SMALLINT, ts TIMESTAMP);");
    // Columns are numbered from 1 in the messages. 4294967296 is 2^32 and too wide for INTEGER,
    // 70000 exceeds SMALLINT's 32767, and February 30 has the form of a date but does not exist.
    const std::pair<const char*, const char*> cases[] = {
        {"INSERT INTO loose(i) VALUES ('abc')", "value 'abc' does not fit column 1 (INTEGER)"},
        {"INSERT INTO loose(i) VALUES (4294967296)", "value '4294967296' does not fit column 1 (INTEGER)"},
        {"INSERT INTO loose(i) VALUES (1.5)", "value '1.5' does not fit column 1 (INTEGER)"},
        {"INSERT INTO loose(s) VALUES (70000)", "value '70000' does not fit column 2 (SMALLINT)"},
        {"INSERT INTO loose(ts) VALUES ('2012-02-30')", "value '2012-02-30' does not fit column 3 (TIMESTAMP)"},
    };
    for (const auto& [insert, message] : cases) {
        SCOPED_TRACE(insert);
        // Without this the previous case's bad value would still be there and could fail the
        // SELECT with its own message.
        server.database().execute("DELETE FROM loose;");
        server.database().execute(insert);
        Respond r = run("SELECT * FROM loose").respond(0);
        EXPECT_EQ(r.status(), Respond_Status_FAILURE);
        EXPECT_EQ(r.error().errormessage(), message);
    }
    // Integers and Julian day numbers in a TIMESTAMP column are dates too.
    server.database().execute("DELETE FROM loose; INSERT INTO loose(ts) VALUES (1328058123), (2455958.5);");
    DecodedResult result = decodeResult(run("SELECT ts FROM loose"));
    // 1328058123 is taken as seconds since 1970, which is 2012-02-01 01:02:03. 2455958.5 is the
    // Julian day at midnight of the same date, so the second value is smaller by 3723 seconds.
    EXPECT_EQ(result.rows,
              (std::vector<std::vector<std::string>>{{"212194861323000000"}, {"212194857600000000"}}));
}

// Adds what the listings need to tell apart: a second schema, a view beside a table, and columns
// with NOT NULL and with a default.
class Catalog : public Query {
protected:
    void SetUp() override
    {
        // GoogleTest calls only this override, so the base has to be called by hand, and first:
        // the view selects from every_type, which the base creates.
        Query::SetUp();
        // Replaces the base's batch size of 2, since how rows are split into frames is not the
        // subject here.
        server.setBatchSize(1000);
        server.database().execute("ATTACH DATABASE ':memory:' AS aux;"
                                  "CREATE TABLE aux.facts(id BIGINT NOT NULL, label VARCHAR(8) DEFAULT 'n/a');"
                                  "CREATE VIEW main.v_every AS SELECT i FROM every_type;");
    }
};

TEST_F(Catalog, ShowFullTablesWithEveryRestrictionForm)
{
    struct Case {
        const char* sql;
        std::vector<std::vector<std::string>> rows;
    };
    const std::vector<std::string> everyType = {"pellox", "main", "every_type", "TABLE", "NULL"};
    const std::vector<std::string> view = {"pellox", "main", "v_every", "VIEW", "NULL"};
    const std::vector<std::string> facts = {"pellox", "aux", "facts", "TABLE", "NULL"};
    // In turn: no restriction, schema.table, any schema with *, a whole schema with "in", names in
    // another case, and a name that matches nothing. The last is an empty list, not an error.
    const Case cases[] = {
        {"show full tables ", {everyType, view, facts}},
        {"show full tables main.every_type", {everyType}},
        {"show full tables *.facts", {facts}},
        {"show full tables  in aux", {facts}},
        {"SHOW FULL TABLES MAIN.EVERY_TYPE", {everyType}},
        {"show full tables main.nothing", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        DecodedResult result = decodeResult(run(c.sql));
        // Checked for every form, including the one without matches, so an empty listing still
        // describes its five columns.
        ASSERT_EQ(result.columns.size(), 5u);
        for (const ColumnMetaData& column : result.columns) {
            EXPECT_EQ(column.type(), VARCHAR);
        }
        EXPECT_EQ(result.rows, c.rows);
    }
}

TEST_F(Catalog, ShowFullSchemas)
{
    DecodedResult result = decodeResult(run("show full schemas"));
    ASSERT_EQ(result.columns.size(), 1u);
    EXPECT_EQ(result.columns[0].type(), VARCHAR);
    // The schemas come in the order they were attached, main first, and not by name.
    EXPECT_EQ(result.rows, (std::vector<std::vector<std::string>>{{"main"}, {"aux"}}));
}

TEST_F(Catalog, ShowFullColumnsInSQLColumnsOrder)
{
    DecodedResult result = decodeResult(run("show full columns main.every_type"));
    // Clients read these columns by position, so a type in the wrong place is as bad as a missing
    // column. Numeric properties are INTEGER or SMALLINT, not text.
    const ColumnType types[] = {VARCHAR,  VARCHAR,  VARCHAR,  VARCHAR, SMALLINT, VARCHAR,
                                INTEGER,  INTEGER,  SMALLINT, SMALLINT, SMALLINT, VARCHAR,
                                VARCHAR,  SMALLINT, SMALLINT, INTEGER, INTEGER,  VARCHAR};
    ASSERT_EQ(result.columns.size(), 18u);
    for (std::size_t c = 0; c < 18; ++c) {
        EXPECT_EQ(result.columns[c].type(), types[c]) << c;
    }
    using Row = std::vector<std::string>;
    // The declared length gives the size: CHAR(4) reports 4 and VARCHAR(20) reports 20, while TEXT
    // has none and reports 4096. TIMESTAMP's size 26 is the length of its text with six decimals,
    // 19 + 1 + 6. It is also the only type whose two type codes differ, 93 and then 9 with subcode
    // 3.
    const std::vector<Row> expected = {
        {"pellox", "main", "every_type", "i", "4", "INTEGER", "10", "4", "0", "10", "1", "NULL", "NULL", "4", "NULL",
         "NULL", "1", "YES"},
        {"pellox", "main", "every_type", "b", "-5", "BIGINT", "19", "8", "0", "10", "1", "NULL", "NULL", "-5",
         "NULL", "NULL", "2", "YES"},
        {"pellox", "main", "every_type", "s", "5", "SMALLINT", "5", "2", "0", "10", "1", "NULL", "NULL", "5", "NULL",
         "NULL", "3", "YES"},
        {"pellox", "main", "every_type", "r", "7", "REAL", "7", "4", "NULL", "10", "1", "NULL", "NULL", "7", "NULL",
         "NULL", "4", "YES"},
        {"pellox", "main", "every_type", "d", "8", "DOUBLE", "15", "8", "NULL", "10", "1", "NULL", "NULL", "8",
         "NULL", "NULL", "5", "YES"},
        {"pellox", "main", "every_type", "c", "1", "CHAR", "4", "4", "NULL", "NULL", "1", "NULL", "NULL", "1", "NULL",
         "4", "6", "YES"},
        {"pellox", "main", "every_type", "v", "12", "VARCHAR", "20", "20", "NULL", "NULL", "1", "NULL", "NULL", "12",
         "NULL", "20", "7", "YES"},
        {"pellox", "main", "every_type", "t", "12", "VARCHAR", "4096", "4096", "NULL", "NULL", "1", "NULL", "NULL",
         "12", "NULL", "4096", "8", "YES"},
        {"pellox", "main", "every_type", "ts", "93", "TIMESTAMP", "26", "16", "6", "NULL", "1", "NULL", "NULL", "9",
         "3", "NULL", "9", "YES"},
    };
    EXPECT_EQ(result.rows, expected);

    result = decodeResult(run("show full columns in aux"));
    // NOT NULL turns the nullable flag into 0 and the last column into "NO". The default is given
    // as SQL text, so 'n/a' keeps its quotes.
    EXPECT_EQ(result.rows,
              (std::vector<Row>{{"pellox", "aux", "facts", "id", "-5", "BIGINT", "19", "8", "0", "10", "0", "NULL",
                                 "NULL", "-5", "NULL", "NULL", "1", "NO"},
                                {"pellox", "aux", "facts", "label", "12", "VARCHAR", "8", "8", "NULL", "NULL", "1",
                                 "NULL", "'n/a'", "12", "NULL", "8", "2", "YES"}}));
    // Without a restriction all schemas are listed: nine columns of every_type, one of the view
    // v_every and two of facts. Views therefore count as well as tables.
    EXPECT_EQ(decodeResult(run("show full columns ")).rows.size(), 9u + 1u + 2u);
}

TEST_F(Query, PingIsAnsweredWithSuccess)
{
    // Starts as a query and is then turned into a ping. Its text "x" is no valid SQL, so a success
    // shows that a ping's text is not run.
    Request ping = queryRequest("x", true, "", "127.0.0.2:1");
    ping.set_type(Request_RequestType_PING);
    // Takes out the priority queryRequest had set, so the answer must not depend on it.
    ping.mutable_query()->clear_priority();
    Respond r = roundTrip(server.endpoint(0), ping).respond(0);
    EXPECT_EQ(r.type(), Respond_RespontType_STATUS);
    EXPECT_EQ(r.status(), Respond_Status_SUCCESS);
}

} // namespace
