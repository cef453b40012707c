// The driver's generator: outer-join escapes as plain joins, CURRENT_TIMESTAMP
// bare, the lower-case char renamed chr, timestamp literals as their quoted
// value; everything else as the SQL-92 generator writes it.
#include "DataStoreTestSupport.h"

#include "datastore/QMGlobals.h"
#include "datastore/QXPSSql92Generator.h"
#include "sqlengine/parser/PSParser.h"
#include "sqlengine/parsetree/PSRootParseNode.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Kolvo::Quillmarsh;
using namespace Kolvo::SQLEngine;

namespace
{
    std::string Regenerate(QMConnection& in_connection, const std::string& in_sql)
    {
        std::unique_ptr<PSRootParseNode> root(PSParser::Parse(&in_connection, QMWideFromUTF8(in_sql), false));
        QXPSSql92Generator generator;
        generator.SetRootNode(root.get());
        return QMUTF8FromWide(generator.GenerateSqlStatement());
    }
}

TEST(QXPSSql92Generator, TheDriversRewrites)
{
    QMTest::DataStore store;
    std::unique_ptr<QMConnection> connection = store.NewConnection();
    const struct
    {
        const char* Sql;
        const char* Expected;
    } cases[] = {
        // Outer-join escapes: the join in parentheses, without braces or oj.
        { "SELECT a FROM {oj t1 LEFT OUTER JOIN t2 ON t1.k = t2.k}",
          "SELECT \"a\" FROM (\"t1\" LEFT OUTER JOIN \"t2\" ON \"t1\".\"k\" = \"t2\".\"k\" )" },
        { "SELECT a FROM {oj t1 RIGHT OUTER JOIN t2 ON x = y}", "SELECT \"a\" FROM (\"t1\" RIGHT OUTER JOIN \"t2\" ON \"x\" = \"y\" )" },
        { "SELECT a FROM {oj t1 FULL OUTER JOIN t2 ON x = y}", "SELECT \"a\" FROM (\"t1\" FULL OUTER JOIN \"t2\" ON \"x\" = \"y\" )" },
        { "SELECT a FROM t0, {oj t1 LEFT JOIN t2 ON x = y LEFT JOIN t3 ON y = z}",
          "SELECT \"a\" FROM \"t0\" CROSS JOIN ((\"t1\" LEFT OUTER JOIN \"t2\" ON \"x\" = \"y\" ) LEFT OUTER JOIN \"t3\" ON \"y\" = \"z\" )" },
        // Around any other join the escape stays.
        { "SELECT a FROM {oj t1 INNER JOIN t2 ON x = y}", "SELECT \"a\" FROM {OJ \"t1\" INNER JOIN \"t2\" ON \"x\" = \"y\" }" },
        // CURRENT_TIMESTAMP as the parser stored the name (it keeps this
        // keyword in upper case), with or without parentheses and arguments.
        { "SELECT CURRENT_TIMESTAMP, current_timestamp(), {fn Current_Timestamp(3)} FROM t",
          "SELECT CURRENT_TIMESTAMP, CURRENT_TIMESTAMP, CURRENT_TIMESTAMP FROM \"t\"" },
        // The lower-case char becomes chr; CHAR and a quoted "char" stay.
        { "SELECT char(65), {fn char(66)}, CHAR(67), Char(68), \"char\"(69) FROM t",
          "SELECT chr(65), chr(66), CHAR(67), Char(68), \"char\"(69) FROM \"t\"" },
        // Timestamps: the quoted value alone, apostrophes doubled.
        { "SELECT a FROM t WHERE d >= {ts '2020-01-01 10:00:00'} AND d < TIMESTAMP '2021-01-01 00:00:00'",
          "SELECT \"a\" FROM \"t\" WHERE (\"d\" >= '2020-01-01 10:00:00' AND \"d\" < '2021-01-01 00:00:00')" },
        { "SELECT {ts '2020'' OR ''1''=''1'} FROM t", "SELECT '2020'' OR ''1''=''1' FROM \"t\"" },
        // Dates and times keep their keywords; other functions as written.
        { "SELECT {d '2020-01-01'}, {t '10:00:00'}, {fn UCASE(a)}, {fn TIMESTAMPADD(SQL_TSI_DAY, 1, d)} FROM t",
          "SELECT DATE '2020-01-01', TIME '10:00:00', UCASE(\"a\"), TIMESTAMPADD(SQL_TSI_DAY, 1, \"d\") FROM \"t\"" },
        // A select limit trails.
        { "SELECT TOP 5 a FROM t", "SELECT \"a\" FROM \"t\" LIMIT 5" },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.Expected, Regenerate(*connection, c.Sql)) << c.Sql;
    }
}
