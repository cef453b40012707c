// The log class once a host program has initialised it with a properties
// file: loggers per category and process kind, levels, source location,
// long messages. Initialisation is process-wide and cannot be undone, so
// these tests live in an executable of their own; each test initialises the
// log for itself.

#include "client/tools/PelloxLog.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Wraps the va_list formatter so that a test can call it with plain arguments. It returns the
// caller's buffer, which lets the call sit inside an expectation. The buffer has to be large
// enough for the cut message; the test below passes MAX_MESSAGE_LENGTH bytes.
char* format(char* buffer, const char* text, ...)
{
    va_list args;
    va_start(args, text);
    PelloxLog::s_create_log_message(text, buffer, args);
    va_end(args);
    return buffer;
}

// Each test calls init itself, with the process kind and extra properties it needs, then logs and
// compares lines() with the events expected. The paths are members because lines() and TearDown
// need them after init has returned.
class InitialisedLog : public ::testing::Test {
protected:
    // Writes pelloxlog.properties into a directory of its own and initialises
    // the log from it; every event goes to `output` as
    // "logger|level|file|line|message".
    void init(PelloxLog::Process_E process, const std::string& extra = "")
    {
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // The process id and the test name keep directories apart when several runs share one
        // temporary directory.
        directory = ::testing::TempDir() + "pelloxlog-" + std::to_string(::getpid()) + "-" + name;
        ::mkdir(directory.c_str(), 0700);
        // Set before the properties are written, because the path goes into them as the appender's
        // file.
        output = directory + "/out.log";
        // The stream is a temporary, destroyed at the end of this statement, so the properties are
        // flushed and closed before init reads them. A named stream would still hold them in its
        // buffer at that point.
        std::ofstream(directory + "/pelloxlog.properties")
            << "log4cplus.rootLogger=TRACE, FILE\n"
            << "log4cplus.appender.FILE=log4cplus::FileAppender\n"
            << "log4cplus.appender.FILE.File=" << output << "\n"
            << "log4cplus.appender.FILE.layout=log4cplus::PatternLayout\n"
            << "log4cplus.appender.FILE.layout.ConversionPattern=%c|%p|%F|%L|%m%n\n"
            << extra;
        PelloxLog::init(process, directory);
    }
    // Reads the file while the appender still has it open. This works because log4cplus file
    // appenders flush after each event by default; with buffered output the last lines could be
    // absent. A file that cannot be opened gives an empty vector.
    std::vector<std::string> lines() const
    {
        std::ifstream in(output);
        std::vector<std::string> result;
        for (std::string line; std::getline(in, line);) {
            result.push_back(line);
        }
        return result;
    }
    void TearDown() override
    {
        // The files go first because rmdir removes only an empty directory. The appender may still
        // hold the log open, which does not stop POSIX from unlinking it.
        std::remove(output.c_str());
        std::remove((directory + "/pelloxlog.properties").c_str());
        ::rmdir(directory.c_str());
    }

    std::string directory;
    std::string output;
};

} // namespace

TEST_F(InitialisedLog, CategoriesWriteThroughTheirLoggers)
{
    init(PelloxLog::PROCESS_SERVER);
    EXPECT_TRUE(PelloxLog::isInit());
    PelloxLog::LogMessage(PelloxLog::SEVERITY_INFO, static_cast<PelloxLog::Category_E>(13), "rows %d", 5);
    // The percent sign arrives as an argument, not in the format, so it must come out unchanged.
    PelloxLog::LogMessage(PelloxLog::SEVERITY_ERROR, PelloxLog::CATEGORY_PROCESS, "%s", "100% done");
    PelloxLog::LogMessage(PelloxLog::SEVERITY_TRACE, PelloxLog::CATEGORY_NONE, "none");
    PelloxLog::LogMessage(PelloxLog::SEVERITY_FATAL, PelloxLog::CATEGORY_SOCKET_BUFFER, "frames");
    // Severity 6 lies just past the range 0 to 5. The comparison of the whole list below also
    // proves that this call adds no line.
    PelloxLog::LogMessage(static_cast<PelloxLog::Severity_E>(6), PelloxLog::CATEGORY_PROCESS, "never");
    PelloxLog::LogMessage(PelloxLog::SEVERITY_WARNING, PelloxLog::CATEGORY_CLIENT, "client");
    PelloxLog::LogMessage(PelloxLog::SEVERITY_DEBUG, PelloxLog::CATEGORY_GENERAL, "general");
    // The file and line fields are fixed texts, not this test's position. The number goes with the
    // severity, in steps of three from 67 for TRACE to 82 for FATAL, so each row has a different
    // one.
    const std::vector<std::string> expected = {
        "QX.SERVER.QUERY_EXECUTION|INFO|./source/Tools/PelloxLog|73|rows 5",
        "QX.SERVER|ERROR|./source/Tools/PelloxLog|79|100% done",
        "QX.SERVER|TRACE|./source/Tools/PelloxLog|67|none",
        "QXSERVER|FATAL|./source/Tools/PelloxLog|82|frames",
        "QX.SERVER.CLIENT|WARN|./source/Tools/PelloxLog|76|client",
        "QX.SERVER.GENERAL|DEBUG|./source/Tools/PelloxLog|70|general",
    };
    EXPECT_EQ(lines(), expected);
    EXPECT_EQ(PelloxLog::categoryName(PelloxLog::CATEGORY_SOCKET_BUFFER), "QXSERVER");
}

// Category 60 has no suffix of its own and falls back to the logger of the process kind. Process 7
// gives the bare QX prefix, so CATEGORY_PROCESS becomes QX and CATEGORY_CLIENT becomes QX.CLIENT.
TEST_F(InitialisedLog, ProcessKindNamesTheLoggers)
{
    init(PelloxLog::PROCESS_LOADER);
    PelloxLog::LogMessage(PelloxLog::SEVERITY_INFO, static_cast<PelloxLog::Category_E>(13), "a");
    PelloxLog::LogMessage(PelloxLog::SEVERITY_INFO, static_cast<PelloxLog::Category_E>(60), "b");
    EXPECT_EQ(lines(), (std::vector<std::string>{"QX.LOADER.QUERY_EXECUTION|INFO|./source/Tools/PelloxLog|73|a",
                                                 "QX.LOADER|INFO|./source/Tools/PelloxLog|73|b"}));

    // The same test name gives the same directory, so the properties are written over the earlier
    // ones. Events a and b must be gone from the list read afterwards.
    init(static_cast<PelloxLog::Process_E>(7)); // a second init rebuilds the table (and restarts the file)
    PelloxLog::LogMessage(PelloxLog::SEVERITY_INFO, PelloxLog::CATEGORY_PROCESS, "c");
    PelloxLog::LogMessage(PelloxLog::SEVERITY_INFO, PelloxLog::CATEGORY_CLIENT, "d");
    EXPECT_EQ(lines(), (std::vector<std::string>{"QX|INFO|./source/Tools/PelloxLog|73|c",
                                                 "QX.CLIENT|INFO|./source/Tools/PelloxLog|73|d"}));
    EXPECT_EQ(PelloxLog::categoryName(PelloxLog::CATEGORY_PROCESS), "QX");
}

TEST_F(InitialisedLog, LevelsFromThePropertiesFileApply)
{
    // The root logger stays at TRACE, so the dropped INFO event can be due only to this logger's
    // own WARN threshold. ERROR is above it and passes.
    init(PelloxLog::PROCESS_SERVER, "log4cplus.logger.QX.SERVER.CLIENT=WARN\n");
    PelloxLog::LogMessage(PelloxLog::SEVERITY_INFO, PelloxLog::CATEGORY_CLIENT, "filtered");
    PelloxLog::LogMessage(PelloxLog::SEVERITY_ERROR, PelloxLog::CATEGORY_CLIENT, "kept");
    EXPECT_EQ(lines(), std::vector<std::string>{"QX.SERVER.CLIENT|ERROR|./source/Tools/PelloxLog|79|kept"});
}

TEST_F(InitialisedLog, LongMessagesAreCut)
{
    init(PelloxLog::PROCESS_SERVER);
    // The two lengths sit on either side of the limit. 99999 characters pass whole, while 100000
    // are cut to 99991 and three dots, 99994 in all, so a cut message is shorter than the longest
    // uncut one.
    const std::string whole(99999, 'w');
    const std::string tooLong(100000, 'x');
    PelloxLog::LogMessage(PelloxLog::SEVERITY_INFO, PelloxLog::CATEGORY_PROCESS, "%s", whole.c_str());
    PelloxLog::LogMessage(PelloxLog::SEVERITY_INFO, PelloxLog::CATEGORY_PROCESS, "%s", tooLong.c_str());
    const std::string prefix = "QX.SERVER|INFO|./source/Tools/PelloxLog|73|";
    std::vector<std::string> all = lines();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0], prefix + whole);
    EXPECT_EQ(all[1], prefix + std::string(99991, 'x') + "...");

    // Calls the formatter directly, without a logger, to show that the cut happens there and not
    // in the appender.
    std::vector<char> buffer(PelloxLog::MAX_MESSAGE_LENGTH);
    EXPECT_STREQ(format(buffer.data(), "%s-%d", "n", 1), "n-1");
    EXPECT_EQ(std::string(format(buffer.data(), "%s", tooLong.c_str())), std::string(99991, 'x') + "...");
}
