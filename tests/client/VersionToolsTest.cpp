// Version rules: the kind of peer, the timestamp and schema levels, and the
// comparison of version numbers as numbers.

#include "client/VersionTools.h"
#include "server/testserver/VersionLevels.h"

#include <gtest/gtest.h>

using PelloxData::VersionTools;

// Each row sends one version text through three lookups: the kind of peer, then the timestamp
// level and the schema level. The levels rise at different versions. For the server, 3.3.0 already
// has timestamp level 2 but schema level 1, and 3.4.0 has 2 for both.
TEST(VersionTools, FeatureLevels)
{
    // In this table level 0 goes with DRIVER_NONE only; a recognised label gives at least 1, even
    // when no number follows it.
    struct Case {
        const char* version;
        VersionTools::DriverType kind;
        int timestamp;
        int schema;
    };
    const Case cases[] = {
        {"PelloxServer 3.2.9 - rev 1", VersionTools::DRIVER_SERVER, 1, 1},
        {"PelloxServer 3.3.0 - rev 1", VersionTools::DRIVER_SERVER, 2, 1},
        {"PelloxServer 3.4.0 - rev 1", VersionTools::DRIVER_SERVER, 2, 2},
        {"pelloxserver 3.4.0", VersionTools::DRIVER_SERVER, 2, 2}, // the label ignores case
        {"PelloxServer 3.10.0 - rev 2", VersionTools::DRIVER_SERVER, 2, 2}, // 10 is more than 3 and 4
        {"PelloxServer 3.3 - rev", VersionTools::DRIVER_SERVER, 1, 1},      // 3.3 is older than 3.3.0
        {"PelloxServer 03.004.0", VersionTools::DRIVER_SERVER, 2, 2},       // leading zeros do not count
        {"PelloxServer - rev", VersionTools::DRIVER_SERVER, 1, 1},          // no number: older than any
        {"PelloxServer 4", VersionTools::DRIVER_SERVER, 2, 2},
        {"Server 3.4.0", VersionTools::DRIVER_NONE, 0, 0},
        {" PelloxServer 3.4.0", VersionTools::DRIVER_NONE, 0, 0}, // blanks before the label
        {"", VersionTools::DRIVER_NONE, 0, 0},
        {"ODBC version: 3.7.0.0", VersionTools::DRIVER_ODBC, 2, 2},
        {"ODBC version: 3.6.9.9", VersionTools::DRIVER_ODBC, 2, 1},
        {"jdbc 3.3", VersionTools::DRIVER_JDBC, 2, 1},
        {"JDBC 3.3", VersionTools::DRIVER_JDBC, 2, 1},
        {"jdbc 3.6", VersionTools::DRIVER_JDBC, 2, 2},
        {"PelloxClient 3.4.1 R2 - rev ", VersionTools::DRIVER_CLIENT, 2, 2},
        {"PelloxClient 3.2", VersionTools::DRIVER_CLIENT, 1, 1},
    };
    // EXPECT keeps the loop going after a mismatch, and the streamed version text tells which row
    // failed.
    for (const Case& c : cases) {
        EXPECT_EQ(VersionTools::determineDriverType(c.version), c.kind) << c.version;
        EXPECT_EQ(VersionTools::getSupportedTimestampFormat(c.version), c.timestamp) << c.version;
        EXPECT_EQ(VersionTools::getSupportedSchemaSupportFormat(c.version), c.schema) << c.version;
    }
    // The introduction version depends on the kind alone: "PelloxServer 1" is older than the limit
    // and still gets the limit's text.
    EXPECT_EQ(VersionTools::getTimestampIntroductionVersion("PelloxServer 1"), "PelloxServer 3.3.0 - rev");
    // "ODBC 1" is enough to be taken as ODBC, so the label match must not require the word
    // "version:" that the returned text contains.
    EXPECT_EQ(VersionTools::getSchemaSupportIntroductionVersion("ODBC 1"), "ODBC version: 3.7.0.0");
    // An unknown label gives an empty text, not an error.
    EXPECT_EQ(VersionTools::getSchemaSupportIntroductionVersion("other"), "");
    // The trailing blank belongs to the expected text; trimming it would fail here.
    EXPECT_EQ(VersionTools::getPelloxClientVersion(), "PelloxClient 3.4.1 R2 - rev ");
    // One entry for each of the four labels used above. A new label in the map has to change this
    // count and should bring rows of its own.
    EXPECT_EQ(VersionTools::s_driverLabelToDriverType().size(), 4u);
}

// Neither side is held to a literal level here, so both could be wrong in the same way and still
// pass; the fixed levels are in FeatureLevels.
TEST(VersionTools, TheTestServerReadsVersionTextsAlike)
{
    // The test server picks its timestamp encoding from the version text it
    // sends; the driver decodes by its own reading of that text.
    for (const char* version :
         {"PelloxServer 3.4.0 - rev 1", "PelloxServer 3-4", "PelloxServer 3 3", "PelloxServer 3_2.9",
          "PelloxServer 3.3.0\n1", "PelloxServer 3..4", "PelloxServer 99999999999999999999.1", "PelloxServer x",
          "pelloxSERVER 3.3.0", "ODBC version: 3.6.9.9", "ODBC 3.2", "jdbc 3.5", "PelloxClient 3.3 x",
          "Pellox 3.4", ""}) {
        // The texts aim at spots where two parsers drift apart: separators other than a dot, a
        // line break, two dots in a row, a number beyond 64 bits, no number, and labels in other
        // case or unknown.
        EXPECT_EQ(static_cast<int>(VersionTools::getSupportedTimestampFormat(version)),
                  PelloxTest::timestampLevelOf(version))
            << version;
        EXPECT_EQ(VersionTools::getSupportedSchemaSupportFormat(version), PelloxTest::schemaLevelOf(version))
            << version;
    }
}

// Versions compare number by number from the left, and the first difference decides. If one list
// ends first, it is the older one, which is why 3.3 sorts below 3.3.0.
TEST(VersionTools, Comparison)
{
    // The result is 1 when a is newer, -1 when b is newer and 0 when they are equal.
    struct Case {
        const char* a;
        const char* b;
        int result;
    };
    // For "3.212.022 - rev " against "3.2.0 - rev " the leading 3s tie, then 212 beats 2 and gives
    // 1. A plain text comparison would get "3.10" against "3.9" wrong. A text without a number
    // sorts below one that has any, and two empty texts are equal.
    const Case cases[] = {
        {"PelloxServer 3.3.0 - rev", "PelloxServer 3.3.0 - rev", 0},
        {"3.10", "3.9", 1},
        {"3.9", "3.10", -1},
        {"010", "10", 0},
        {"3.3", "3.3.0", -1},
        {"3.3.0", "3.3", 1},
        {"x", "1", -1},
        {"", "", 0},
        {"3 4", "3.4", 0},                       // the dot of the pattern takes any character
        {"3.212.022 - rev ", "3.2.0 - rev ", 1},
        {"2 - rev ", "3.2.0 - rev ", -1},
        {"99999999999999999999999.1", "99999999999999999999998.9", 1}, // longer than any integer type
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VersionTools::CompareVersions(c.a, c.b), c.result) << c.a << " vs " << c.b;
    }
    // ExtractNumbers appends: "kept" stays in front, so a caller who wants just the numbers must
    // pass an empty vector. The pieces remain strings with their leading zeros ("01"), which
    // leaves it to the comparison to treat 010 and 10 as equal.
    std::vector<std::string> numbers = {"kept"};
    VersionTools::ExtractNumbers("a01b2..33c", numbers);
    EXPECT_EQ(numbers, (std::vector<std::string>{"kept", "01", "2", "33"}));
    EXPECT_EQ(VersionTools::CompareVersionsNumbers("1.2.3", "1.2.4"), -1);
}

TEST(VersionTools, Printing)
{
    // Capturing has to start before the first print and ends at GetCapturedStdout, so the output
    // of all the calls between lands in one string, in call order.
    testing::internal::CaptureStdout();
    // The sign picks the wording: 1 names the first text as bigger, -1 the second, and 0 prints "b
    // equal to a" with the second text first.
    VersionTools::printBigger(1, "a", "b");
    VersionTools::printBigger(-1, "a", "b");
    VersionTools::printBigger(0, "a", "b");
    boost::smatch match;
    // The pattern is searched for within the text, not matched against the whole: "v 3.4" succeeds
    // and match[0] is "3.4".
    EXPECT_TRUE(VersionTools::MatchAndPrint("v 3.4", boost::regex("[0-9.]+"), match));
    // A failed search prints nothing, hence no line for "none" in the expected output.
    EXPECT_FALSE(VersionTools::MatchAndPrint("none", boost::regex("[0-9]"), match));
    VersionTools::test();
    // The last four lines come from test(). The double blanks before "is" arise because the
    // version texts themselves end in a blank.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "a is bigger than b\nb is bigger than a\nb equal to a\nmatch[0] = 3.4\n"
              "3.212.022 - rev  is bigger than 3.2.0 - rev \n"
              "323.22 - rev  is bigger than 3.2.0 - rev \n"
              "3.2.0 - rev  is bigger than 2 - rev \n"
              "3.1212.022 - rev  is bigger than 3.2.0 - rev \n");
}
