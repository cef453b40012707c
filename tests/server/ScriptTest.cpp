// Scripted answers: the script format, matching, and what the server sends
// for each kind of answer, synthetic rows included.

#include "server/TestClient.h"
#include "server/testserver/ScriptFile.h"
#include "server/testserver/TestServer.h"

#include <gtest/gtest.h>

using namespace PelloxDataMessage;
using namespace ServerTest;
using PelloxTest::ResultColumn;
using PelloxTest::ScriptedAnswer;
using PelloxTest::TestServer;

namespace {

const char kScript[] = R"(# canned answers
match: SELECT 1
columns: ID INTEGER, NAME VARCHAR table=people schema=hr, TS TIMESTAMP, W TIMESTAMP raw, SMALL SMALLINT
row: 7 | Zoë | 2012-02-01 01:02:03.000001 | 123456 | 70000
row: NULL | \NULL | NULL | NULL | NULL
row: 8 | a \| b \\ c |  1970-01-01  | -1 | -5
row: 9 | b\xFFd\x41 \xg |  1970-01-01  | 0 | 40000

regex: ^DROP VIEW .*$
ok

match: show full tables 
error: Table t not found
fault: delay=1

match: SELECT big
synthetic: 2500 INTEGER, BIGINT, DOUBLE, VARCHAR(3), TIMESTAMP

match: SELECT 5 AS five
database
fault: bad-type=NONE
)";

TEST(ScriptFile, ParsesEveryKindOfEntry)
{
    std::vector<ScriptedAnswer> answers = PelloxTest::parseScript(kScript);
    ASSERT_EQ(answers.size(), 5u);
    EXPECT_EQ(answers[0].kind(), ScriptedAnswer::Kind::Rows);
    EXPECT_EQ(answers[0].table().rowCount(), 4u);
    EXPECT_EQ(answers[0].table().columns()[1].tableName, "people");
    EXPECT_EQ(answers[0].table().columns()[1].schemaName, "hr");
    EXPECT_TRUE(answers[0].table().columns()[3].rawTimestamps);
    // \xHH is any byte; a backslash before anything else stays.
    EXPECT_EQ(answers[0].table().cells(1).valueString,
              (std::vector<std::string>{"Zoë", "NULL", "a | b \\ c", "b\xFF" "dA \\xg"}));
    EXPECT_EQ(answers[0].table().cells(1).isNull, (std::vector<bool>{false, false, false, false}));
    EXPECT_EQ(answers[0].table().cells(0).isNull, (std::vector<bool>{false, true, false, false}));
    // A SMALLINT cell is sent as given, also outside the type's range.
    EXPECT_EQ(answers[0].table().cells(4).value32, (std::vector<std::int32_t>{70000, 0, -5, 40000}));

    EXPECT_EQ(answers[1].kind(), ScriptedAnswer::Kind::NoResult);
    EXPECT_TRUE(answers[1].isRegex());
    EXPECT_TRUE(answers[1].matches("DROP VIEW v"));
    EXPECT_FALSE(answers[1].matches("xDROP VIEW v"));

    EXPECT_EQ(answers[2].pattern(), "show full tables "); // the trailing blank is part of the text
    EXPECT_TRUE(answers[2].matches("show full tables "));
    EXPECT_FALSE(answers[2].matches("show full tables"));
    EXPECT_EQ(answers[2].kind(), ScriptedAnswer::Kind::Error);
    EXPECT_EQ(answers[2].faults().delayFirstMs, 1);

    EXPECT_EQ(answers[3].kind(), ScriptedAnswer::Kind::Synthetic);
    EXPECT_EQ(answers[3].syntheticResult()->rows(), 2500);
    EXPECT_EQ(answers[4].kind(), ScriptedAnswer::Kind::Database);
    EXPECT_EQ(answers[4].faults().badType, NONE);
}

TEST(ScriptFile, MistakesNameTheirLine)
{
    const std::pair<const char*, const char*> cases[] = {
        {"row: 1", "script line 1: 'row' before the first match or regex line"},
        {"match: x\nrow: 1", "script line 2: row before columns"},
        {"match: x\ncolumns: A INTEGER\nrow: 1 | 2", "script line 3: a row of 2 cells for 1 columns"},
        {"match: x\ncolumns: A INTEGER\nrow: abc", "script line 3: value 'abc' does not fit column 1 (INTEGER)"},
        {"match: x\ncolumns: A NUMBER", "script line 2: column 'A NUMBER' needs a name and a protocol type"},
        {"match: x\n\nmatch: y\nok", "script line 1: the entry needs exactly one answer"},
        {"match: x\nok\nerror: e", "script line 1: the entry needs exactly one answer"},
        {"regex: (\nok", "script line 1: "},
        {"match: x\nfault: wobble", "script line 2: unknown fault 'wobble'"},
        {"match: x\nfault: delay=soon", "script line 2: fault delay: bad number 'soon'"},
        {"match: x\nsynthetic: 10 INTEGER, BLOB", "script line 2: synthetic column 'BLOB'"},
        {"match: x\nsynthetic: 10 VARCHAR", "script line 2: synthetic column 'VARCHAR': VARCHAR needs a length"},
        {"match: x\nshrug", "script line 2: unknown item 'shrug'"},
        {"match: x\ncolumns: A INTEGER\ncolumns: B INTEGER", "script line 3: a second columns line"},
    };
    for (const auto& [text, message] : cases) {
        SCOPED_TRACE(text);
        try {
            PelloxTest::parseScript(text);
            ADD_FAILURE() << "no error";
        } catch (const std::invalid_argument& ex) {
            EXPECT_EQ(std::string(ex.what()).rfind(message, 0), 0u) << ex.what();
        }
    }
    EXPECT_THROW(PelloxTest::loadScriptFile("/nonexistent/answers.txt"), std::invalid_argument);
}

class Scripted : public ::testing::Test {
protected:
    void SetUp() override
    {
        server.addScriptedAnswers(PelloxTest::parseScript(kScript));
        server.addHost("127.0.0.2");
    }
    Exchange run(const std::string& sql) { return roundTrip(server.endpoint(0), queryRequest(sql)); }
    TestServer server;
};

TEST_F(Scripted, RowsAreSentAsScripted)
{
    DecodedResult result = decodeResult(run("SELECT 1"));
    ASSERT_EQ(result.columns.size(), 5u);
    EXPECT_EQ(result.columns[1].tablename(), "people");
    EXPECT_EQ(result.columns[1].schemaname(), "hr");
    EXPECT_EQ(result.rows, (std::vector<std::vector<std::string>>{
                               {"7", "Zoë", "212194861323000001", "123456", "70000"},
                               {"NULL", "NULL", "NULL", "NULL", "NULL"},
                               {"8", "a | b \\ c", "210866803200000000", "-1", "-5"},
                               {"9", "b\xFF" "dA \\xg", "210866803200000000", "0", "40000"}}));
    // The raw column is sent as written whatever the version; the other follows it.
    server.setServerVersion("PelloxServer 3.2.9 - rev 1");
    result = decodeResult(run("SELECT 1"));
    EXPECT_EQ(result.rows[0][2], "5703966205472145409");
    EXPECT_EQ(result.rows[0][3], "123456");
}

TEST_F(Scripted, ErrorsNoResultsAndFirstMatchWins)
{
    Respond error = run("show full tables ").respond(0);
    EXPECT_EQ(error.status(), Respond_Status_FAILURE);
    EXPECT_EQ(error.error().errormessage(), "Table t not found");
    Respond ok = run("DROP VIEW anything").respond(0);
    EXPECT_EQ(ok.status(), Respond_Status_SUCCESS);
    EXPECT_FALSE(ok.has_metadata());

    server.addScriptedAnswer(ScriptedAnswer::error("SELECT 1", "shadowed"));
    EXPECT_EQ(run("SELECT 1").respond(0).type(), Respond_RespontType_RESULT_METADATA);
    server.clearScriptedAnswers();
    server.addScriptedAnswer(ScriptedAnswer::error("SELECT 1", "now first", 42));
    Respond r = run("SELECT 1").respond(0);
    EXPECT_EQ(r.error().errormessage(), "now first");
    EXPECT_EQ(r.error().errorcode(), 42);

    // A database answer with a statement fault.
    server.addScriptedAnswers(PelloxTest::parseScript(kScript));
    Exchange faulted = run("SELECT 5 AS five");
    EXPECT_EQ(faulted.respond(0).metadata().columnmetadata(0).type(), NONE);
    EXPECT_EQ(faulted.respond(1).rows().column(0).value32(0), 5);
}

TEST_F(Scripted, InProcessAnswersWithColumnsAndRows)
{
    ResultColumn id{"ID", "", INTEGER, "t", "main", false};
    ResultColumn name{"NAME", "Label", VARCHAR, "", "", false};
    server.addScriptedAnswer(ScriptedAnswer::rows("SELECT api", {id, name}, {{"1", "x"}, {std::nullopt, "y"}}));
    server.addScriptedAnswer(ScriptedAnswer::rows("SELECT .*", {id}, {{"2"}}).asRegex());
    DecodedResult result = decodeResult(run("SELECT api"));
    EXPECT_EQ(result.columns[1].label(), "Label");
    EXPECT_EQ(result.columns[1].name(), "NAME");
    EXPECT_EQ(result.rows, (std::vector<std::vector<std::string>>{{"1", "x"}, {"NULL", "y"}}));
    EXPECT_EQ(decodeResult(run("SELECT whatever")).rows, (std::vector<std::vector<std::string>>{{"2"}}));
    EXPECT_THROW(ScriptedAnswer::rows("x", {id}, {{"1.5"}}), std::invalid_argument);
}

// A regular expression is matched against a statement of any length (the
// standard library's matcher recursed once a character and overflowed the
// stack on a long one): a long statement that an entry matches gets its rows,
// one that none matches the database's answer, and the server lives on.
TEST_F(Scripted, ALongStatementIsMatchedAgainstTheRegularExpressions)
{
    server.addScriptedAnswers(PelloxTest::parseScript("regex: [\\s\\S]*long_text_probe[\\s\\S]*\ncolumns: N INTEGER\nrow: 1\n"));
    const std::string filler(1 << 20, 'x');
    for (const std::string& sql : {"SELECT '" + filler + "' -- long_text_probe", "-- long_text_probe\n" + filler}) {
        EXPECT_EQ(decodeResult(run(sql)).rows, (std::vector<std::vector<std::string>>{{"1"}}));
    }
    Respond unmatched = run("SELECT * FROM no_such_table -- " + filler).respond(0);
    EXPECT_EQ(unmatched.status(), Respond_Status_FAILURE);
    EXPECT_EQ(unmatched.error().errormessage().rfind("no such table", 0), 0u) << unmatched.error().errormessage();
    EXPECT_EQ(run("DROP VIEW v").respond(0).status(), Respond_Status_SUCCESS);
}

TEST_F(Scripted, SyntheticRowsStreamInBatches)
{
    server.setBatchSize(1000);
    Exchange e = run("SELECT big");
    ASSERT_EQ(e.frames.size(), 4u); // description and 1000 + 1000 + 500 rows
    EXPECT_TRUE(e.endedWithLast);
    DecodedResult result = decodeResult(e);
    ASSERT_EQ(result.rows.size(), 2500u);
    EXPECT_EQ(result.columns[3].type(), VARCHAR);
    EXPECT_EQ(result.rows[0], (std::vector<std::string>{"0", "0", "0", "abc", "212194857600000000"}));
    EXPECT_EQ(result.rows[1001], (std::vector<std::string>{"1", "1000003", "0.5", "bcd", "212194857601000000"}));
    for (std::size_t i = 1; i < 4; ++i) {
        EXPECT_EQ(e.respond(i).serialno(), static_cast<int>(i) + 1);
        EXPECT_EQ(e.respond(i).rows().column(0).number(), 0);
    }
    EXPECT_EQ(e.respond(3).rows().size(), 500);
}

} // namespace
