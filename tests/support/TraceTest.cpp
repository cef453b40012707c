/*
 * Sets "TRACE", makes trace calls and compares what reaches the trace file or stderr. The fixture
 * gives each of its tests a TraceCapture, whose reset makes the next trace call read the variable
 * again, so UseFile or Reset has to come before the calls it should affect. Tool supplies a fixed
 * function, file and line, which lets whole lines be compared, while tests of the macros match
 * only the parts that stay stable. The remaining tests cover error and signal names, bounded
 * formatting, and the ways a process is ended.
 */
#include "support/Trace.h"
#include "support/TraceCapture.h"
#include "platform/ForkedProcess.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

// Lines written by the macros in this file end with the last part of this path, "TraceTest".
KOLVO_TRACE_FILE("tests/support/TraceTest");

namespace
{
    // Each test sets "TRACE" afresh and forgets any earlier reading, so that
    // the order the tests run in does not matter.
    class TraceTest : public ::testing::Test
    {
    protected:
        // Built before each test body and destroyed after it, so "TRACE" is unset and the file
        // removed even when an ASSERT leaves the test early.
        TraceCapture m_capture;

        static void Reset(const char* trace)
        {
            TraceCapture::Reset(trace);
        }

        // Sets "TRACE" to the value followed by ':' and the temporary file.
        void UseFile(const std::string& value)
        {
            m_capture.Use(value);
        }

        // The capture flushes the trace file before reading it, so lines still in the buffer are
        // seen.
        std::string Contents()
        {
            return m_capture.Text();
        }
    };

    int Tool(int level, const char* format, ...)
    {
        va_list args;
        va_start(args, format);
        int r = kolvo_trace_va(level, "Tool", "support/tools/tools", 7, format, args);
        va_end(args);
        return r;
    }
}

TEST_F(TraceTest, ModeFromVariable)
{
    struct Case
    {
        const char* value;
        int mode;
    };
    // The leading number is the level and each known letter adds a bit: "1n" is 1 + 2048 = 2049,
    // and " 3ft" is 3 + 256 + 1024. Without a number, as in "t", the mode stays 0; a colon ends
    // the mode and starts the file name.
    const Case cases[] = {
        { nullptr, 0 }, { "0", 0 }, { "", 0 }, { "t", 0 }, { "2", 2 }, { "1n", 2049 },
        { "256", 256 }, { " 3ft", 3 | 256 | 1024 }, { "1spx", 1 | 512 | 4096 }, { "1:/dev/null", 1 },
        { "-1", -1 },
    };
    for (const Case& c : cases)
    {
        Reset(c.value);
        // Reads the variable without writing a line, so the mode can be checked by itself.
        _kolvo_trace_check();
        EXPECT_EQ(c.mode, kolvo_trace_mode) << (c.value ? c.value : "(unset)");
    }
}

TEST_F(TraceTest, UnsetWritesNothing)
{
    Reset(nullptr);
    testing::internal::CaptureStderr();
    Tool(1, "hello");
    KOLVO_TRACE("never %d", 1);
    EXPECT_EQ("", testing::internal::GetCapturedStderr());
    EXPECT_EQ(0, kolvo_trace_mode);
    EXPECT_EQ(nullptr, kolvo_trace_file);
}

TEST_F(TraceTest, LevelsAndLineFormat)
{
    // Level 2 lets levels 1 and 2 through and drops 3.
    UseFile("2");
    Tool(1, "one %d", 1);
    Tool(2, "two");
    Tool(3, "three");
    EXPECT_EQ("Tool:7\tone 1 tools\nTool:7\ttwo tools\n", Contents());
}

TEST_F(TraceTest, SitesWriteFunctionLineAndFile)
{
    UseFile("1");
    // The entrance macro must stay on the very next line, because its line number is part of the
    // expected text.
    int line = __LINE__ + 1;
    KOLVO_ENTRANCE();
    // The message quotes the thrown expression as it is written in the source. It is thrown from a
    // lambda, so the check below starts at the tab and leaves out function and line.
    auto thrower = [] { KOLVO_THROW(std::runtime_error("boom")); };
    EXPECT_THROW(thrower(), std::runtime_error);
    std::string text = Contents();
    std::string expected = "TestBody:" + std::to_string(line) + "\tEntering function TraceTest\n";
    EXPECT_EQ(0u, text.find(expected)) << text;
    EXPECT_NE(std::string::npos, text.find("\tThrowing: std::runtime_error(\"boom\") TraceTest\n")) << text;
}

TEST_F(TraceTest, OptionsAppendAfterTab)
{
    UseFile("1n");
    // The comma makes the trace call run first; until then the mode has not been read from the new
    // "TRACE". Option n drops the file name, but the tab before the options remains.
    EXPECT_EQ(2049, (Tool(1, "x"), kolvo_trace_mode));
    EXPECT_EQ("Tool:7\tx\t\n", Contents());

    // UseFile also empties the file, so the next comparison sees only its own line.
    UseFile("1p");
    Tool(1, "x");
    EXPECT_EQ("Tool:7\tx\t pid:" + std::to_string(getpid()) + " tools\n", Contents());
}

TEST_F(TraceTest, ThreadTagAndSeconds)
{
    UseFile("1ts");
    Tool(1, "x");
    std::string text = Contents();
    // "Tool:7\tx\t @0.00001 #ABCD tools\n"
    ASSERT_EQ(0u, text.find("Tool:7\tx\t @")) << text;
    // Time and thread tag vary between runs, so only their shape is checked: four characters after
    // " #", at hash + 2 to hash + 5, then the file name from hash + 6.
    size_t hash = text.find(" #");
    ASSERT_NE(std::string::npos, hash);
    EXPECT_EQ(" tools\n", text.substr(hash + 6));
    for (size_t i = hash + 2; i < hash + 6; ++i)
    {
        EXPECT_TRUE(isxdigit(text[i]) && !islower(text[i])) << text;
    }
}

TEST_F(TraceTest, FormatEndingInBlankOrColonAppendsErrorName)
{
    UseFile("1");
    // errno is set right before each call, since any library call between them could change it.
    // With errno 0 nothing is appended.
    errno = EINTR;
    Tool(1, "read failed: ");
    errno = ENOENT;
    Tool(1, "open:");
    errno = 0;
    Tool(1, "nothing:");
    EXPECT_EQ("Tool:7\tread failed: EINTR tools\nTool:7\topen:ENOENT tools\nTool:7\tnothing: tools\n", Contents());
}

TEST_F(TraceTest, ClassLayerSitesWriteWithOptionOnlyMode)
{
    // 256: level part 0 with option f; a "mode != 0" site writes at level 1.
    UseFile("256");
    KOLVO_TRACE("flagged");
    // The macro's line number would move with every edit, so the search begins at the tab after
    // it.
    EXPECT_NE(std::string::npos, Contents().find("\tflagged\t TraceTest\n"));
}

TEST_F(TraceTest, UnopenableFileFallsBackToStderr)
{
    Reset("1:/nonexistent-dir/trace.out");
    // The file is opened by the first trace call, so capturing has to begin before that call.
    testing::internal::CaptureStderr();
    Tool(1, "to stderr");
    EXPECT_EQ("Tool:7\tto stderr tools\n", testing::internal::GetCapturedStderr());
    // stderr itself is kept as the trace file, which is why the capture's reset compares with it
    // before closing.
    EXPECT_EQ(stderr, kolvo_trace_file);
}

TEST_F(TraceTest, LongMessageIsCutButEndsWithNewline)
{
    UseFile("1n");
    // Twice the 10000 bytes a line may take. The message loses its end, but the newline survives,
    // so a following line would start on its own.
    std::string big(20000, 'x');
    Tool(1, "%s", big.c_str());
    std::string text = Contents();
    EXPECT_LE(text.size(), 10000u);
    EXPECT_GT(text.size(), 9900u);
    EXPECT_EQ('\n', text.back());
}

TEST_F(TraceTest, Dumps)
{
    UseFile("1");
    unsigned char data[40];
    for (int i = 0; i < 40; ++i)
    {
        data[i] = static_cast<unsigned char>('A' + (i % 26));
    }
    // An unprintable byte shows as '.' in the text column and as 01 in the hex column.
    data[3] = 0x01;
    kolvo_tdump(1, "Dump", "support/x", 3, data, 40);
    std::string text = Contents();
    std::istringstream lines(text);
    std::string header, row1, row2, extra;
    std::getline(lines, header);
    std::getline(lines, row1);
    std::getline(lines, row2);
    // Rows hold 32 bytes, so 40 bytes make one full row and one of 8, and nothing may follow. The
    // short row's text is padded to keep the hex column in place.
    EXPECT_FALSE(std::getline(lines, extra));
    EXPECT_NE(std::string::npos, header.find("[40] x"));
    EXPECT_EQ("  ABC.EFGHIJKLMNOP QRSTUVWXYZABCDEF| 41 42 43 01 45 46 47 48 49 4A 4B 4C 4D 4E 4F 50  51 52 53 54 "
              "55 56 57 58 59 5A 41 42 43 44 45 46",
              row1);
    EXPECT_EQ("  GHIJKLMN                         | 47 48 49 4A 4B 4C 4D 4E", row2);
}

TEST_F(TraceTest, VectorDump)
{
    UseFile("1");
    unsigned int values[18];
    for (unsigned int i = 0; i < 18; ++i)
    {
        values[i] = i * 10; // max 170: 8 bits, width 3*8/10 = 2, field 3
    }
    kolvo_prvec(1, "V", "x", 1, values, 18);
    // Sixteen values fill a row, so the last two start a second one.
    EXPECT_EQ("\t   0  10  20  30  40  50  60  70  80  90 100 110 120 130 140 150\n\t 160 170\n", Contents());
}

TEST(ErrName, Table)
{
    struct Case
    {
        int number;
        const char* name;
    };
    // The sign is ignored and an offset of 10000 is taken off, so -4 and 10004 both name error 4.
    // Numbers without a name give "Eunknown", also after the offset is removed, as with 10999.
    const Case cases[] = {
        { 0, "" }, { 4, "EINTR" }, { -4, "EINTR" }, { 10004, "EINTR" }, { EDEADLK, "EDEADLK" },
        { EAGAIN, "EAGAIN" }, { ECONNREFUSED, "ECONNREFUSED" }, { EPROTO, "EPROTO" }, { 999, "Eunknown" },
        { 10999, "Eunknown" }, { ECHRNG, "Eunknown" },
    };
    for (const Case& c : cases)
    {
        EXPECT_STREQ(c.name, errname(c.number)) << c.number;
    }
    // These tables are indexed by the number itself, and sock_optname has a null entry after its
    // last name.
    EXPECT_STREQ("SIGSEGV", signame[11]);
    EXPECT_STREQ("EAI_SYSTEM", eainame[11]);
    EXPECT_STREQ("REUSEADDR", sock_optname[10]);
    EXPECT_EQ(nullptr, sock_optname[11]);
}

TEST(KolvoSprintf, NeverOverflowsAndCountsStored)
{
    char buf[8];
    EXPECT_EQ(3u, Kolvo::kolvo_sprintf(buf, sizeof(buf), "%d", 123));
    EXPECT_STREQ("123", buf);
    // Seven characters and the terminator fill the buffer. The result counts what was stored,
    // unlike snprintf, which would return 10 here.
    EXPECT_EQ(7u, Kolvo::kolvo_sprintf(buf, sizeof(buf), "%s", "0123456789"));
    EXPECT_STREQ("0123456", buf);
}

// Each statement runs in a child process whose stderr is matched as a regular expression, hence
// the escaped brackets. The macro's line is matched as any number, so edits above do not break it.
TEST(KolvoAbortDeathTest, WritesWhereAndWhy)
{
    EXPECT_DEATH(kolvo_abort("support/Foo.cpp", 42, "refcount wrapped"),
                 "kolvo_abort\\(\\) called from support/Foo.cpp:42 for reason: refcount wrapped");
    // The macro names the file by its path in the project, wherever it was built.
    EXPECT_DEATH(KOLVO_ABORT("lost"), "kolvo_abort\\(\\) called from tests/support/TraceTest.cpp:[0-9]+ for reason: lost");
}

TEST(DieDeathTest, ExitsWithStatusOne)
{
    EXPECT_EXIT(die("fatal %d", 7), testing::ExitedWithCode(1), "fatal 7");
}

// In a child, a trace file at the process's file size limit, SIGXFSZ at its
// default: a trace line ends nothing, is not written, and the trace stops
// there (a line after the limit is raised again is not written either), as
// a log does.
TEST_F(TraceTest, ATraceFileAtTheSizeLimitRaisesNothing)
{
    UseFile("1f");
    Tool(1, "first");
    // The size limit and the signal's handling belong to the whole process, so they are changed
    // only in the child, which hands back the file's text.
    const std::string outcome = RunGuardedInChild(
        [&]() -> std::string {
            // The default action ends the process, so a trace line that raised the signal would
            // keep the child from returning its text.
            signal(SIGXFSZ, SIG_DFL);
            struct rlimit limit;
            getrlimit(RLIMIT_FSIZE, &limit);
            const rlim_t unlimited = limit.rlim_cur;
            // Contents flushes first, so the limit equals the file's true size and even one more
            // byte would exceed it. Only the soft limit changes, which lets an ordinary process
            // raise it again.
            limit.rlim_cur = Contents().size();
            setrlimit(RLIMIT_FSIZE, &limit);
            Tool(1, "at the limit");
            limit.rlim_cur = unlimited;
            setrlimit(RLIMIT_FSIZE, &limit);
            // Writing would be possible again here, so this line's absence shows that the trace
            // itself has stopped.
            Tool(1, "after it");
            return Contents();
        },
        std::chrono::seconds(60));
    EXPECT_EQ("Tool:7\tfirst\t tools\n", outcome);
}
