// The demo's sample database: it loads, every supported column type appears
// with NULLs, and every table can be sent in both timestamp formats.

#include "server/TestClient.h"
#include "server/testserver/TestServer.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace PelloxDataMessage;
using namespace ServerTest;
using PelloxTest::TestServer;

namespace {

class SampleDatabase : public ::testing::Test {
protected:
    void SetUp() override
    {
        server.database().executeFile(PELLOX_SAMPLE_SQL);
        server.addHost("127.0.0.2");
    }
    DecodedResult run(const std::string& sql)
    {
        Exchange e = roundTrip(server.endpoint(0), queryRequest(sql));
        EXPECT_TRUE(e.endedWithLast) << sql;
        EXPECT_NE(e.respond(0).type(), Respond_RespontType_STATUS) << sql << ": " << e.respond(0).error().errormessage();
        return decodeResult(e);
    }
    TestServer server;
};

TEST_F(SampleDatabase, SchemasTablesAndRowCounts)
{
    EXPECT_EQ(run("show full schemas").rows, (std::vector<std::vector<std::string>>{{"main"}, {"reporting"}}));
    std::vector<std::string> tables;
    for (const auto& row : run("show full tables ").rows) {
        tables.push_back(row[1] + "." + row[2] + " " + row[3]);
    }
    EXPECT_EQ(tables, (std::vector<std::string>{"main.customers TABLE", "main.daily_revenue VIEW",
                                                "main.orders TABLE", "main.products TABLE", "main.regions TABLE",
                                                "reporting.monthly_summary TABLE"}));
    const std::pair<const char*, const char*> counts[] = {
        {"regions", "8"}, {"customers", "500"}, {"products", "60"}, {"orders", "3000"}};
    for (const auto& [table, count] : counts) {
        EXPECT_EQ(run(std::string("SELECT count(*) FROM ") + table).rows[0][0], count) << table;
    }
    EXPECT_GT(run("SELECT * FROM reporting.monthly_summary").rows.size(), 50u);
    EXPECT_GT(run("SELECT * FROM daily_revenue").rows.size(), 300u);
}

TEST_F(SampleDatabase, EverySupportedTypeWithNullsAndNonAsciiText)
{
    std::map<std::string, bool> typeHasNull; // TYPE_NAME -> some NULL seen
    for (const auto& column : run("show full columns ").rows) {
        const std::string qualified = column[1] + "." + column[2];
        DecodedResult values = run("SELECT \"" + column[3] + "\" FROM " + qualified);
        bool nullSeen = false;
        for (const auto& row : values.rows) {
            nullSeen = nullSeen || row[0] == "NULL";
        }
        typeHasNull[column[5]] = typeHasNull[column[5]] || nullSeen;
    }
    const std::map<std::string, bool> expected = {{"BIGINT", true},  {"CHAR", true},     {"DOUBLE", true},
                                                  {"INTEGER", true}, {"REAL", true},     {"SMALLINT", true},
                                                  {"TIMESTAMP", true}, {"VARCHAR", true}};
    EXPECT_EQ(typeHasNull, expected);

    std::set<std::string> regions;
    for (const auto& row : run("SELECT name FROM regions").rows) {
        regions.insert(row[0]);
    }
    EXPECT_EQ(regions.count("東京"), 1u);
    EXPECT_EQ(regions.count("Zürich"), 1u);
    EXPECT_EQ(regions.count("Москва"), 1u);
}

TEST_F(SampleDatabase, EveryTableIsSentInBothTimestampFormats)
{
    for (const char* version : {"PelloxServer 3.4.0 - rev 1", "PelloxServer 3.2.9 - rev 1"}) {
        server.setServerVersion(version);
        for (const char* table : {"regions", "customers", "products", "orders", "daily_revenue",
                                  "reporting.monthly_summary"}) {
            EXPECT_FALSE(run(std::string("SELECT * FROM ") + table).rows.empty()) << version << " " << table;
        }
    }
}

} // namespace
