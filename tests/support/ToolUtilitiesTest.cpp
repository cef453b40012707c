/*
 * Checks calendar day numbers, comma-grouped numbers, byte counting and comparing, allocated
 * formatting and shell commands run from a format. Tables hold worked results, while the longer
 * loops compare with the C library's calendar or with a plain count. Day 0 is 1 January 1900, and
 * the calendar tests convert in both directions. The tests share no state, so their order is free.
 */
#include "support/tools/tools.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/wait.h>

namespace
{
    // struct tm counts years from 1900 and months from 0, so Date(1970, 1, 1) holds year 70 and
    // month 0. The other fields are zero.
    struct tm Date(int year, int month, int day)
    {
        struct tm t;
        memset(&t, 0, sizeof(t));
        t.tm_year = year - 1900;
        t.tm_mon = month - 1;
        t.tm_mday = day;
        return t;
    }
}

// The rows surround the places where leap years and signs matter: day -1 is the last of 1899, 1900
// has no 29 February, so its 1 March is day 59, and 2000 has one, so its 1 March has tm_yday 60.
TEST(CalendarDay, KnownDays)
{
    struct Case
    {
        int year, month, day;
        int32_t number;
        int yday, wday;
    };
    const Case cases[] = {
        { 1900, 1, 1, 0, 0, 1 },        { 1899, 12, 31, -1, 364, 0 },   { 1970, 1, 1, 25567, 0, 4 },
        { 2000, 2, 29, 36583, 59, 2 },  { 2000, 3, 1, 36584, 60, 3 },   { 1900, 3, 1, 59, 59, 4 },
        { 2023, 12, 31, 45289, 364, 0 }, { 2024, 2, 28, 45348, 58, 3 }, { 1600, 1, 1, -109573, 0, 6 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month) + "-" + std::to_string(c.day));
        struct tm in = Date(c.year, c.month, c.day);
        EXPECT_EQ(c.number, tm2day(&in));
        struct tm out;
        memset(&out, 0, sizeof(out));
        // Nonzero values put in beforehand show that day2tm leaves these fields alone.
        out.tm_hour = 13;
        out.tm_isdst = 1;
        day2tm(&out, c.number);
        EXPECT_EQ(c.year - 1900, out.tm_year);
        EXPECT_EQ(c.month - 1, out.tm_mon);
        EXPECT_EQ(c.day, out.tm_mday);
        EXPECT_EQ(c.yday, out.tm_yday);
        EXPECT_EQ(c.wday, out.tm_wday);
        EXPECT_EQ(13, out.tm_hour); // time of day untouched
        EXPECT_EQ(1, out.tm_isdst);
    }
}

// Every day of four centuries against the C library's own calendar.
TEST(CalendarDay, AgreesWithTheCLibrary)
{
    // 146097 days are one full Gregorian cycle of 400 years, here from 1 January 1800 to 31
    // December 2199.
    for (int32_t d = -36524; d < 146097 - 36524; ++d)
    {
        struct tm mine;
        memset(&mine, 0, sizeof(mine));
        day2tm(&mine, d);
        ASSERT_EQ(d, tm2day(&mine)) << d;

        // 25567 is the day number of 1 January 1970, so day 25568 becomes 86400 seconds; earlier
        // days become negative.
        time_t seconds = static_cast<time_t>(d - 25567) * 86400;
        struct tm theirs;
        ASSERT_NE(nullptr, gmtime_r(&seconds, &theirs));
        ASSERT_EQ(theirs.tm_year, mine.tm_year) << d;
        ASSERT_EQ(theirs.tm_mon, mine.tm_mon) << d;
        ASSERT_EQ(theirs.tm_mday, mine.tm_mday) << d;
        ASSERT_EQ(theirs.tm_yday, mine.tm_yday) << d;
        ASSERT_EQ(theirs.tm_wday, mine.tm_wday) << d;
    }
}

// A year near the limits of int gives more days than int32_t can hold, so the result stays at the
// limit on the same side.
TEST(CalendarDay, FarYearsClampInsteadOfWrapping)
{
    struct tm far = Date(1900, 1, 1);
    far.tm_year = INT_MAX;
    EXPECT_EQ(INT32_MAX, tm2day(&far));
    far.tm_year = INT_MIN;
    EXPECT_EQ(INT32_MIN, tm2day(&far));
}

TEST(PrettyNumbers, GroupsOfThree)
{
    struct Case
    {
        uint64_t value;
        const char* text;
    };
    const Case cases[] = {
        { 0, "0" },           { 7, "7" },           { 999, "999" },
        { 1000, "1,000" },    { 12345, "12,345" },  { 1000000, "1,000,000" },
        { 4294967295u, "4,294,967,295" }, { 18446744073709551615ull, "18,446,744,073,709,551,615" },
    };
    for (const Case& c : cases)
    {
        // The largest value has 20 digits and 6 commas, which with the terminator fill all 27
        // bytes. The 14 below are likewise 10 digits, 3 commas and the terminator.
        char big[27];
        memset(big, 'x', sizeof(big));
        EXPECT_EQ(static_cast<int>(strlen(c.text)), prettybig(big, c.value));
        EXPECT_STREQ(c.text, big);
        if (c.value <= UINT32_MAX)
        {
            char small[14];
            EXPECT_EQ(static_cast<int>(strlen(c.text)), prettyint(small, static_cast<uint32_t>(c.value)));
            EXPECT_STREQ(c.text, small);
        }
    }
}

TEST(ByteTools, CharcountMatchesAPlainCountAtEveryLengthAndOffset)
{
    unsigned char data[80];
    for (size_t i = 0; i < sizeof(data); ++i)
    {
        // Every fifth byte is 0xAB. The others hold their index, at most 79, and so cannot match
        // by chance.
        data[i] = static_cast<unsigned char>((i * 7) % 5 == 0 ? 0xAB : i);
    }
    // Sixteen starting offsets with every length that fits cover each alignment within a 16-byte
    // block, with short heads and tails.
    for (uint32_t offset = 0; offset < 16; ++offset)
    {
        for (uint32_t count = 0; offset + count <= sizeof(data); ++count)
        {
            uint32_t expected = 0;
            for (uint32_t i = 0; i < count; ++i)
            {
                expected += (data[offset + i] == 0xAB) ? 1 : 0;
            }
            ASSERT_EQ(expected, charcount(data + offset, count, 0xAB)) << offset << " " << count;
        }
    }
    EXPECT_EQ(0u, charcount(nullptr, 0, 'a'));
}

TEST(ByteTools, Memsame)
{
    const char a[] = "abcdefghijklmnopqrstuvwxyz";
    EXPECT_EQ(26u, memsame(a, "abcdefghijklmnopqrstuvwxyz", 26));
    EXPECT_EQ(0u, memsame(a, "Abc", 3));
    // The result is the length of the common beginning: 'a' to 'q' are 17 letters, then 'r' meets
    // 'X'.
    EXPECT_EQ(17u, memsame(a, "abcdefghijklmnopqXstu", 21));
    EXPECT_EQ(0u, memsame(a, "x", 0));
}

TEST(FormattedTools, Asprintf)
{
    char* text = nullptr;
    // The return value is the length without the terminator, and the caller releases the text with
    // free.
    EXPECT_EQ(12, kolvo_asprintf(&text, "%s-%05d", "number", 42));
    ASSERT_NE(nullptr, text);
    EXPECT_STREQ("number-00042", text);
    free(text);
}

TEST(FormattedTools, SystemfRunsTheCommandAndRefusesOneThatWouldBeCut)
{
    // The result is a wait status, so the exit code must be taken out with the macros.
    int status = systemf("exit %d", 3);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(3, WEXITSTATUS(status));

    std::string longArgument(9990, 'a');
    status = systemf("test %s = %s", longArgument.c_str(), longArgument.c_str());
    EXPECT_EQ(-1, status);
    EXPECT_EQ(E2BIG, errno);

    // "true " takes 5 characters, so this command is exactly 9999 long and still runs.
    std::string fits(9999 - 5, 'b');
    status = systemf("true %s", fits.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status));
}
