// The log files: level and namespace filters, the line format, appending,
// the fall-back to standard error, and the file logger with its rotating writer.
#include "TestSettings.h"
#include "platform/CaptureStdErr.h"
#include "platform/DescriptorShortage.h"
#include "platform/ForkedProcess.h"
#include "platform/TempDirectory.h"

#include "dsi/log/DSIFileLogger.h"
#include "dsi/log/DSILog.h"
#include "support/ErrorException.h"

#include <gtest/gtest.h>

#include <sys/syscall.h>
#include <unistd.h>

#include <memory>
#include <regex>
#include <stdexcept>
#include <sstream>
#include <thread>

using namespace Kolvo::DSI;
using Kolvo::Support::LogLevel;
using Kolvo::Support::kolvo_wstring;
using KolvoTest::ScopedSetting;

namespace
{
    // Splits at newlines and drops them. A final newline adds no empty line, so the size of the
    // result is the number of log lines written.
    std::vector<std::string> Lines(const std::string& in_text)
    {
        std::vector<std::string> lines;
        std::istringstream stream(in_text);
        std::string line;
        while (std::getline(stream, line))
        {
            lines.push_back(line);
        }
        return lines;
    }

    // Gives each test its own directory and starting settings: level INFO and an empty namespace
    // filter, which lets every namespace through. Tests override single settings with a further
    // ScopedSetting in their own scope.
    class LogFiles : public ::testing::Test
    {
    protected:
        LogFiles() : m_path("LogPath", m_directory.Path()), m_level("LogLevel", "INFO"), m_namespace("LogNamespace", "") {}

        std::string Content(const std::string& in_name = "test.log") { return TempDirectory::Read(m_directory / in_name); }

        // Must stay ahead of m_path: members are built in the order of declaration, and m_path is
        // initialized from this directory's path.
        TempDirectory m_directory;
        ScopedSetting m_path;
        ScopedSetting m_level;
        ScopedSetting m_namespace;
    };

    // Matches a time such as "Jan 05 09:07:03", which is 15 characters long. The leading anchor
    // has to be cut off where the pattern is used in the middle of a larger one.
    const std::string LINE_HEAD = "^(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) [0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-6][0-9]";
}

TEST(DSILogLevels, SettingTextsAndLevelWords)
{
    struct Case
    {
        const char* m_text;
        LogLevel m_level;
    };
    // Names match in any case, with or without "LOG_", but "Warn" is no name and turns logging
    // off. A plain number above the range is taken as TRACE ("9"), while "LOG_9", a negative
    // number, trailing characters ("4x") and a number too large for an int give OFF. A plus sign
    // is accepted, so "+3" is WARNING.
    const Case cases[] = {
        { "trace", Kolvo::Support::LOG_TRACE }, { "TRACE", Kolvo::Support::LOG_TRACE }, { "6", Kolvo::Support::LOG_TRACE },
        { "LOG_TRACE", Kolvo::Support::LOG_TRACE }, { "LOG_warning", Kolvo::Support::LOG_WARNING },
        { "Warn", Kolvo::Support::LOG_OFF }, { "9", Kolvo::Support::LOG_TRACE }, { "-1", Kolvo::Support::LOG_OFF },
        { "", Kolvo::Support::LOG_OFF }, { "4x", Kolvo::Support::LOG_OFF }, { "LOG_4", Kolvo::Support::LOG_INFO },
        { "fatal", Kolvo::Support::LOG_FATAL }, { "Error", Kolvo::Support::LOG_ERROR }, { "debug", Kolvo::Support::LOG_DEBUG },
        { "Off", Kolvo::Support::LOG_OFF }, { "0", Kolvo::Support::LOG_OFF }, { "LOG_", Kolvo::Support::LOG_OFF },
        { "LOG_9", Kolvo::Support::LOG_OFF }, { "+3", Kolvo::Support::LOG_WARNING }, { "99999999999", Kolvo::Support::LOG_OFF },
    };
    for (const Case& c : cases)
    {
        // The narrow and wide overloads of DSILog and the one of DSILogger must agree on every
        // text in the table.
        EXPECT_EQ(c.m_level, DSILog::ConvertStringToLogLevel(std::string(c.m_text))) << c.m_text;
        EXPECT_EQ(c.m_level, DSILog::ConvertStringToLogLevel(kolvo_wstring(c.m_text))) << c.m_text;
        EXPECT_EQ(c.m_level, DSILogger::ConvertStringToLogLevel(std::string(c.m_text))) << c.m_text;
    }
    // The index is the numeric level. Each word is five characters wide, so that what follows it
    // lines up in the log; 7 lies past TRACE and gives the word for an unknown level.
    const char* const words[] = { "OFF  ", "FATAL", "ERROR", "WARN ", "INFO ", "DEBUG", "TRACE", "UNKWN" };
    for (int level = 0; level <= 7; ++level)
    {
        EXPECT_STREQ(words[level], DSILog::ConvertLogLevelToCString(static_cast<LogLevel>(level)));
        EXPECT_EQ(words[level], DSILogger::ConvertLogLevelToString(static_cast<LogLevel>(level)));
    }
}

TEST_F(LogFiles, LevelNamespaceAndLineFormat)
{
    {
        // Has to be set before the log is made, as the log is given nothing but a file name. The
        // inner block also ends the log's life before the file is read.
        ScopedSetting filter("LogNamespace", "Kolvo::DSI");
        ScopedSetting locale("DriverLocale", "de-DE");
        DSILog log(kolvo_wstring(L"test.log"));
        EXPECT_EQ(m_directory.Path() + "/test.log", log.GetFileName().GetAsAnsiString(Kolvo::Support::ENC_UTF8));
        EXPECT_EQ("de-DE", log.GetLocale());
        EXPECT_EQ(Kolvo::Support::LOG_INFO, log.GetLogLevel());
        log.LogInfo("Kolvo::DSI", "DSIColumn", "LogColumn", "value %d of %s", 42, "x");
        // The filter is a prefix: "Kolvo::DSI" lets "Kolvo::DSI::Sub" through as well, but not
        // "Kolvo::ODBC".
        log.LogInfo("Kolvo::DSI::Sub", "C", "F", "inside");
        log.LogWarning("Kolvo::ODBC", "C", "F", "other namespace");
        log.LogDebug("Kolvo::DSI", "C", "F", "too fine");
        log.LogTrace("Kolvo::DSI", "C", "F", "too fine");
        // Function entrances are written at TRACE level, so INFO drops this one.
        log.LogFunctionEntrance("Kolvo::DSI", "C", "F");
        log.LogFatal("Kolvo::DSI", "C", "F", "fatal");
        log.LogError("Kolvo::DSI", "C", "F", "%s", "error");
    }
    const std::vector<std::string> lines = Lines(Content());
    // Of the eight calls, one fails the namespace filter and three are too fine for INFO; two INFO
    // lines, the fatal one and the error remain, in the order of the calls.
    ASSERT_EQ(4u, lines.size()) << Content();
    // The log writes the kernel's thread id, which is a different number from the value of
    // std::this_thread::get_id(), so it is taken from the system call.
    const std::string thread = std::to_string(syscall(SYS_gettid));
    EXPECT_TRUE(std::regex_match(lines[0], std::regex(LINE_HEAD + " INFO  " + thread + " DSIColumn::LogColumn: value 42 of x$")))
        << lines[0];
    EXPECT_TRUE(std::regex_search(lines[1], std::regex(" INFO  [0-9]+ C::F: inside$"))) << lines[1];
    EXPECT_TRUE(std::regex_search(lines[2], std::regex(" FATAL [0-9]+ C::F: fatal$"))) << lines[2];
    EXPECT_TRUE(std::regex_search(lines[3], std::regex(" ERROR [0-9]+ C::F: error$"))) << lines[3];
}

TEST_F(LogFiles, TraceWritesFunctionEntranceAndOffWritesNothing)
{
    {
        DSILog log(kolvo_wstring(L"test.log"));
        log.SetLogLevel(Kolvo::Support::LOG_TRACE);
        log.LogFunctionEntrance("", "DSIColumn", "LogColumn");
        // Takes effect at once on the open log: even a fatal line is dropped from here on.
        log.SetLogLevel(Kolvo::Support::LOG_OFF);
        log.LogFatal("", "C", "F", "dropped");
    }
    const std::vector<std::string> lines = Lines(Content());
    ASSERT_EQ(1u, lines.size());
    // The plus signs are escaped because they are repetition operators in a regular expression.
    EXPECT_TRUE(std::regex_search(lines[0], std::regex(" TRACE [0-9]+ DSIColumn::LogColumn: \\+\\+\\+\\+\\+ enter \\+\\+\\+\\+\\+$")))
        << lines[0];

    // An empty level text means OFF. A log that is off from the start must not even create its
    // file, which the check for silent.log relies on.
    ScopedSetting off("LogLevel", "");
    DSILog silent(kolvo_wstring(L"silent.log"));
    silent.LogFatal("", "C", "F", "dropped");
    EXPECT_FALSE(std::filesystem::exists(m_directory / "silent.log"));
}

TEST_F(LogFiles, AppendsReopensAndTakesNewNamesAsGiven)
{
    // Content from before the log was opened; it must still be the first line afterwards, which
    // shows that the file is appended to and not truncated.
    m_directory.Write("test.log", "kept\n");
    {
        DSILog log(kolvo_wstring(L"test.log"));
        log.LogInfo("", "C", "F", "one");
        log.SetLogLevel(Kolvo::Support::LOG_OFF);
        // Closed: the file can be replaced under the log.
        std::filesystem::rename(m_directory / "test.log", m_directory / "moved.log");
        // Opens the file by name again. Since that name was moved away, a new test.log is created
        // and "two" goes there, not into moved.log.
        log.SetLogLevel(Kolvo::Support::LOG_INFO);
        log.LogInfo("", "C", "F", "two");
        // The full path is used as it stands and is not joined to "LogPath", unlike the bare name
        // given to the constructor.
        log.SetFilename(kolvo_wstring(m_directory / "other.log"));
        log.LogInfo("", "C", "F", "three");
    }
    // The line that was there before and "one".
    EXPECT_EQ(2u, Lines(Content("moved.log")).size());
    EXPECT_EQ("kept", Lines(Content("moved.log"))[0]);
    EXPECT_EQ(1u, Lines(Content("test.log")).size());
    EXPECT_EQ(1u, Lines(Content("other.log")).size());

    // Without "LogPath" the file is in the working directory.
    ScopedSetting noPath("LogPath", "");
    // Keeps the log closed, so that asking for its file name leaves no file behind in the working
    // directory.
    ScopedSetting off("LogLevel", "OFF");
    DSILog driverLog(kolvo_wstring(L"PelloxODBC_driver.log"));
    EXPECT_EQ("./PelloxODBC_driver.log", driverLog.GetFileName().GetAsAnsiString(Kolvo::Support::ENC_UTF8));
}

TEST_F(LogFiles, UnopenableFileFallsBackToStandardError)
{
    // The directory does not exist and the log does not create it, so opening the file fails.
    ScopedSetting missing("LogPath", m_directory / "no/such/dir");
    const std::string written = CaptureStdErr([] {
        DSILog log(kolvo_wstring(L"test.log"));
        log.LogWarning("", "C", "F", "to stderr %d", 7);
    });
    EXPECT_TRUE(std::regex_search(written, std::regex(" WARN  [0-9]+ C::F: to stderr 7\n$"))) << written;
}

TEST_F(LogFiles, AFileShortOfDescriptorsIsOpenedAgainAtTheNextLine)
{
    // Made while the process has no descriptor free, the log writes to
    // standard error; once one is free, its next line opens the file. A
    // file that cannot be opened for good stays on standard error.
    const std::string outcome = RunInChild([this] {
        // The child's settings are its own.
        ScopedSetting path("LogPath", m_directory.Path());
        // Set again inside the child, because the settings made by the fixture belong to the
        // parent process.
        ScopedSetting level("LogLevel", "INFO");
        ScopedSetting logNamespace("LogNamespace", "");
        std::string stderrLines;
        // Declared outside the capture, so that the same log object lives on after the shortage
        // has ended.
        std::unique_ptr<DSILog> log;
        stderrLines = CaptureStdErr([&log] {
            // Begun inside the captured body, when standard error has already been redirected, and
            // over when the body is left.
            DescriptorShortage shortage;
            const std::string taken = shortage.Begin();
            if (!taken.empty())
            {
                // Begin() returns an empty text when it has used up the descriptors. Otherwise the
                // test would prove nothing, so the reason is raised as an error.
                throw std::runtime_error(taken);
            }
            log.reset(new DSILog(kolvo_wstring(L"test.log")));
            log->LogWarning("", "C", "F", "while short");
        });
        // Written outside the capture. A descriptor is free again, so this call has to open the
        // file before it writes.
        log->LogWarning("", "C", "F", "once free");
        // Gives "1 | " and then the file's content. The line written during the shortage went to
        // standard error and is not repeated in the file.
        return std::to_string(Lines(stderrLines).size()) + " | " + Content();
    });
    // The pattern's anchor is cut off, because the time follows the count here. regex_match covers
    // the whole text, so a second line in the file would fail.
    EXPECT_TRUE(std::regex_match(outcome, std::regex("1 \\| " + LINE_HEAD.substr(1) + " WARN  [0-9]+ C::F: once free\n"))) << outcome;
}

TEST_F(LogFiles, ErrorExceptionBeforeADriverExistsIsWrittenInItsOwnForm)
{
    {
        DSILog log(kolvo_wstring(L"test.log"));
        // No driver is installed, so there is no message source to load a text from. The log
        // writes the exception's own form, in which the key can be recognized.
        log.LogError("", "C", "F", Kolvo::Support::ErrorException(Kolvo::Support::DIAG_GENERAL_ERROR, 2, kolvo_wstring(L"Key")));
    }
    EXPECT_NE(std::string::npos, Content().find("MessageKey=\"Key\"")) << Content();
}

TEST_F(LogFiles, LinesOfManyThreadsNeverInterleave)
{
    {
        // Shared by reference between the threads, so it must outlive them: they are joined inside
        // this block, before the log is destroyed.
        DSILog log(kolvo_wstring(L"test.log"));
        std::vector<std::thread> threads;
        for (int t = 0; t < 8; ++t)
        {
            threads.emplace_back([&log, t] {
                for (int i = 0; i < 100; ++i)
                {
                    // The padding gives each line a fixed end. If another thread's text were mixed
                    // in, that end would be missing, doubled or in the wrong place.
                    log.LogInfo("", "Thread", "Run", "thread %d line %d %s", t, i, "padding padding padding padding");
                }
            });
        }
        for (std::thread& thread : threads)
        {
            thread.join();
        }
    }
    const std::vector<std::string> lines = Lines(Content());
    // 8 threads times 100 lines: none is lost and none is split in two.
    ASSERT_EQ(800u, lines.size());
    const std::string tail = " padding padding padding padding";
    for (const std::string& line : lines)
    {
        // Each line whole: its head where it belongs, its own end at the end.
        ASSERT_EQ(15u, line.find(" INFO  ")) << line;
        ASSERT_NE(std::string::npos, line.find(" Thread::Run: thread ")) << line;
        // find() gives the first occurrence, so the padding must stand at the end and nowhere
        // earlier, as it would if two lines had run together.
        ASSERT_EQ(line.size() - tail.size(), line.find(tail)) << line;
    }
}

TEST_F(LogFiles, FileLoggerWritesMillisecondsAndRotates)
{
    {
        DSIFileLogger logger(kolvo_wstring(m_directory / "file.log"), Kolvo::Support::LOG_INFO, "", 200, 2);
        // Twelve lines are enough to make the logger rotate with these arguments. They are
        // numbered with two digits, so that the last one can be told from the others.
        for (int i = 0; i < 12; ++i)
        {
            logger.LogInfo("", "C", "F", "line %02d", i);
        }
        logger.LogDebug("", "C", "F", "dropped");
        logger.LogFunctionEntrance("", "C", "F");
    }
    const std::vector<std::string> lines = Lines(Content("file.log"));
    ASSERT_FALSE(lines.empty());
    // The newest lines stay in file.log itself. The time has three further digits here, which
    // lines of DSILog do not have.
    EXPECT_TRUE(std::regex_match(lines.back(), std::regex(LINE_HEAD + "\\.[0-9]{3} INFO  [0-9]+ C::F: line 11$"))) << lines.back();
    // Rotated: older lines moved to numbered files, the oldest dropped.
    EXPECT_TRUE(std::filesystem::exists(m_directory / "file.1.log"));
    EXPECT_FALSE(std::filesystem::exists(m_directory / "file.3.log"));

    const std::string written = CaptureStdErr([&] {
        // "Kolvo" is the namespace prefix this time. It lets "Kolvo::DSI" through and stops
        // "Other", while the missing directory sends the output to standard error.
        DSIFileLogger logger(kolvo_wstring(m_directory / "no/such/dir/file.log"), Kolvo::Support::LOG_INFO, "Kolvo", 0, 1);
        logger.LogInfo("Kolvo::DSI", "C", "F", "to stderr");
        logger.LogInfo("Other", "C", "F", "filtered");
    });
    // Anchored at the end, so the filtered line cannot have followed.
    EXPECT_TRUE(std::regex_search(written, std::regex("INFO  [0-9]+ C::F: to stderr\n$"))) << written;
}
