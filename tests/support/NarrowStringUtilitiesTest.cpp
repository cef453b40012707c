/*
 * Checks the helpers for narrow strings: prefix and equality tests that ignore case, trimming,
 * removal, replacement and case conversion. The helpers that change text work on the string they
 * are given, so each check passes a named string and then reads it back.
 */
#include "support/NarrowStringUtilities.h"

#include <gtest/gtest.h>

using namespace Kolvo::Support;

TEST(NarrowStringUtilities, CaseInsensitiveTests)
{
    EXPECT_TRUE(DoesStringBeginWithCI(std::string("DRIVER=x"), std::string("driver")));
    EXPECT_FALSE(DoesStringBeginWithCI(std::string("DRI"), std::string("DRIVER")));
    EXPECT_TRUE(DoesStringBeginWithCI("abc", 3, std::string("AB")));
    EXPECT_TRUE(DoesStringBeginWithCI(std::string("abc"), "ABC", 3));
    EXPECT_TRUE(IsEqualCI(std::string("UTF-8"), std::string("utf-8")));
    EXPECT_FALSE(IsEqualCI(std::string("UTF8"), std::string("UTF-8")));
    EXPECT_TRUE(IsEqualCI("uid", 3, std::string("UID")));
    EXPECT_FALSE(IsEqualCI(std::string("uid"), "UIDX", 4));
}

TEST(NarrowStringUtilities, Trim)
{
    struct Case
    {
        const char* in;
        const char* left;
        const char* right;
    };
    const Case cases[] = {
        { "ab \t\r\n", "ab \t\r\n", "ab" },
        { " \t\v\f ab", "ab", " \t\v\f ab" },
        { "   ", "", "" },
        { "", "", "" },
        { " a b ", "a b ", " a b" },
    };
    for (const Case& c : cases)
    {
        // Each trim gets its own copy, so one that also cut the other end would show.
        std::string l = c.in, r = c.in;
        LTrim(l);
        RTrim(r);
        EXPECT_EQ(c.left, l) << '"' << c.in << '"';
        EXPECT_EQ(c.right, r) << '"' << c.in << '"';
    }
}

TEST(NarrowStringUtilities, RemoveAndReplace)
{
    std::string s = "xabab";
    RemoveAll(s, "ab");
    EXPECT_EQ("x", s);
    // Joined text is not searched again: taking the "ab" at index 1 out of "aabbb" leaves "abb",
    // whose new "ab" stays.
    s = "aabbb";
    RemoveAll(s, std::string("ab"));
    EXPECT_EQ("abb", s);
    s = "a-b-c";
    RemoveAll(s, '-');
    EXPECT_EQ("abc", s);

    // Inserted text is not searched again either; otherwise replacing "a" by "aa" would never end.
    s = "aa";
    ReplaceAll(s, "a", "aa");
    EXPECT_EQ("aaaa", s);
    s = "xax";
    ReplaceAll(s, 'x', 'y');
    EXPECT_EQ("yay", s);
    s = "it's";
    ReplaceAll(s, '\'', "''");
    EXPECT_EQ("it''s", s);
    s = "a''b''";
    ReplaceAll(s, std::string("''"), '\'');
    EXPECT_EQ("a'b'", s);
    s = "one two one";
    ReplaceAll(s, "one", 3, "1", 1);
    EXPECT_EQ("1 two 1", s);
}

TEST(NarrowStringUtilities, CaseConversionIsAsciiOnly)
{
    // The byte 0xE9 alone is not valid UTF-8, and it must still pass through unchanged.
    std::string s = "Drop View \xE9";
    StrToUpper(s);
    EXPECT_EQ("DROP VIEW \xE9", s);
    StrToLower(s);
    EXPECT_EQ("drop view \xE9", s);
}
