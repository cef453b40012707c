// xxGeneral's text, path, wildcard, time and memory helpers.

#include "FailureText.h"
#include "client/tools/MemInfo.h"
#include "client/tools/xxGeneral.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <unistd.h>

using namespace ClientTest;

// Checks the text, path, wildcard, time and memory helpers, mostly by comparing results with
// tables of inputs and expected values. Clock and machine figures differ from run to run, so they
// are only matched against a pattern or a bound. Exact memory arithmetic is checked through a
// fixture that writes its own figures file and passes its path to the reader.
TEST(xxGeneral, Choppa)
{
    EXPECT_EQ(xxGeneral::choppa("/data/dir///", "/"), "/data/dir");
    EXPECT_EQ(xxGeneral::choppa("////", "/"), "");
    EXPECT_EQ(xxGeneral::choppa("name /", ""), "name /");
    EXPECT_EQ(xxGeneral::choppa("a b\t \t", " \t"), "a b");
}

TEST(xxGeneral, NormalizePath)
{
    const std::pair<std::string, std::string> cases[] = {
        {"//", ""}, {"name/", "name"}, {"name", "name"}, {"", ""}, {"/", ""},
        {"/a///b//c/", "/a/b/c"}, {"a//", "a"},
    };
    for (const auto& c : cases) {
        std::string path = c.first;
        // The path is rewritten in place, so each case works on a copy and keeps its input for the
        // failure message.
        xxGeneral::normalizePath(path);
        EXPECT_EQ(path, c.second) << c.first;
    }
}

TEST(xxGeneral, Wildcmp)
{
    struct Case {
        const char* pattern;
        const char* text;
        bool matches;
    };
    // A "?" needs exactly one character, while "*" may take none. In the last case the second "*"
    // must stretch over "bc": stopping at the first "c" after "b" would leave one character
    // unmatched.
    const Case cases[] = {
        {"a*c", "abbbc", true}, {"a*c", "ac", true},   {"a*c", "abcd", false}, {"?", "", false},
        {"*", "", true},        {"A*", "abc", false},  {"a?c", "abc", true},   {"*b*", "abc", true},
        {"*x", "abc", false},   {"a**", "a", true},    {"ab", "ab", true},     {"ab", "abc", false},
        {"*c*c", "acbcc", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(xxGeneral::wildcmp(c.pattern, c.text), c.matches) << c.pattern << " / " << c.text;
    }
}

TEST(xxGeneral, TimeTexts)
{
    const std::regex stamp("\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}\\.\\d{3,6}");
    for (int i = 0; i < 20; ++i) {
        const std::string text = xxGeneral::get_timestamp();
        EXPECT_TRUE(std::regex_match(text, stamp)) << text;
    }
    // The day of the month may be padded with a space instead of a zero.
    const std::regex local("[A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9]\\d \\d{2}:\\d{2}:\\d{2} \\d{4}");
    EXPECT_TRUE(std::regex_match(xxGeneral::getLocalTime(), local)) << xxGeneral::getLocalTime();
    const double before = qx_get_time();
    EXPECT_GT(before, 1.6e9);
    EXPECT_LE(before, xxGeneral::get_time());
}

TEST(xxGeneral, MachineFigures)
{
    EXPECT_GT(xxGeneral::getTotalSystemMemory(), 0u);
    EXPECT_GT(xxGeneral::getProcessPeakRSS(), 0u);
    EXPECT_GT(xxGeneral::getProcessCurrentRSS(), 0u);
    EXPECT_GE(xxGeneral::getSystemCores(), 1);
    EXPECT_FALSE(xxGeneral::is128bitSupported());
    UQWord_T bytes = 0;
    // Starts above the accepted range, so a call that leaves it unset fails the check below.
    unsigned int percent = 101;
    xxGeneral::getAvailableSystemMemory(bytes, percent);
    EXPECT_GT(bytes, 0u);
    EXPECT_LE(percent, 100u);
}

namespace {

// A memory figures file of the test's own.
class MemInfoFile : public ::testing::Test {
protected:
    void write(const std::string& text)
    {
        // The temporary stream is closed at the end of this statement, so the text is on file
        // before a test reads it; earlier content is replaced.
        std::ofstream(path) << text;
    }
    void TearDown() override { std::remove(path.c_str()); }
    // The process id keeps test processes running at the same time off each other's file.
    std::string path = ::testing::TempDir() + "meminfo-" + std::to_string(::getpid());
};

} // namespace

TEST_F(MemInfoFile, FiguresAndFailures)
{
    write("MemTotal:  1000 kB\nMemFree:  100 kB\nBuffers:  50 kB\nCached:  100 kB\n");
    unsigned long long total = 0, free = 0, buffers = 0, cached = 0;
    ASSERT_EQ(read_meminfo(total, free, buffers, cached, path.c_str()), 0);
    EXPECT_EQ(total, 1000u);
    EXPECT_EQ(cached, 100u);
    UQWord_T bytes = 0;
    unsigned int percent = 0;
    xxGeneral::getAvailableSystemMemory(bytes, percent, path.c_str());
    // Free, buffers and cached add up: 100 + 50 + 100 = 250 kB, which is 25 percent of 1000 kB.
    EXPECT_EQ(bytes, 250u * 1024);
    EXPECT_EQ(percent, 25u);

    // Without the Buffers line the read fails as a whole, and the caller raises instead of
    // reporting a partial sum.
    write("MemTotal:  1000 kB\nMemFree:  100 kB\nCached:  100 kB\n");
    EXPECT_EQ(read_meminfo(total, free, buffers, cached, path.c_str()), -1);
    EXPECT_EQ(failureText([&] { xxGeneral::getAvailableSystemMemory(bytes, percent, path.c_str()); }),
              "Can't read /proc/meminfo");

    write("MemTotal:  12x kB\nMemFree: 1 kB\nBuffers: 1 kB\nCached: 1 kB\n");
    EXPECT_EQ(read_meminfo(total, free, buffers, cached, path.c_str()), -1);

    write(std::string(2048, ' '));
    EXPECT_EQ(read_meminfo(total, free, buffers, cached, path.c_str()), -1);
    EXPECT_EQ(read_meminfo(total, free, buffers, cached, (path + "-absent").c_str()), -1);
}
