// The parse-tree log file: written only at DEBUG or TRACE and only into the
// "LogPath" directory; bare outline lines, appended statement after
// statement. Reads the process-wide settings, so it runs in a test executable
// of its own.
#include "SqlEngineTestSupport.h"
#include "dsi/TestSettings.h"

#include "sqlengine/log/PSParseTreeLog.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace Kolvo::Support;
using namespace Kolvo::SQLEngine;
using namespace Kolvo::SQLEngine::Test;
using KolvoTest::ScopedSetting;

namespace
{
    // The name is relative: the log puts it into the "LogPath" directory, and the tests read it
    // back from there.
    const char* const FILE_NAME = "ParseTree.log";

    // A fresh directory, removed with everything in it.
    class TempDirectory
    {
    public:
        TempDirectory()
        {
            // mkdtemp replaces the X characters in place, so it needs a writable string.
            // Afterwards the same string holds the path that was created.
            std::string pattern = (std::filesystem::temp_directory_path() / "kolvo-parsetree-XXXXXX").string();
            if (nullptr == mkdtemp(&pattern[0]))
            {
                ADD_FAILURE() << "no temporary directory";
            }
            m_path = pattern;
        }

        ~TempDirectory()
        {
            std::error_code error;
            // The overload with an error code keeps a failed removal from throwing out of the
            // destructor.
            std::filesystem::remove_all(m_path, error);
        }

        const std::filesystem::path& Path() const { return m_path; }

        std::vector<std::string> Entries() const
        {
            std::vector<std::string> names;
            for (const auto& entry : std::filesystem::directory_iterator(m_path))
            {
                names.push_back(entry.path().filename().string());
            }
            return names;
        }

    private:
        std::filesystem::path m_path;
    };

    // Runs in another working directory and comes back.
    class ScopedWorkingDirectory
    {
    public:
        // The initializer saves the old directory before the body changes it. The working
        // directory belongs to the whole process, so the destructor must restore it for later
        // tests.
        explicit ScopedWorkingDirectory(const std::filesystem::path& in_path) :
            m_previous(std::filesystem::current_path())
        {
            std::filesystem::current_path(in_path);
        }

        ~ScopedWorkingDirectory() { std::filesystem::current_path(m_previous); }

    private:
        std::filesystem::path m_previous;
    };

    std::string ReadFile(const std::filesystem::path& in_path)
    {
        // A missing file reads as an empty string, so it shows up as a failed comparison in the
        // caller and not as an exception.
        std::ifstream file(in_path);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    // Logs one statement's tree the way the executor does: one log object
    // for the statement. Returns what went to standard error meanwhile.
    std::string LogStatement(const std::string& in_statement)
    {
        // Parsing happens before the capture starts, so only what the log writes can reach the
        // returned text.
        std::unique_ptr<PSRootParseNode> root = ParseStatement(in_statement);
        testing::internal::CaptureStderr();
        {
            // The inner block destroys the log before the capture ends, so output written on
            // destruction is caught too. The log borrows the tree, which root owns until the
            // function returns.
            PSParseTreeLog log(Wide(FILE_NAME));
            log.DumpParseTreeToLog(root->GetRootNode());
        }
        return testing::internal::GetCapturedStderr();
    }
}

TEST(ParseTreeLogFile, DebugAndTraceAppendBareOutlines)
{
    for (const char* level : {"DEBUG", "TRACE", "5", "LOG_TRACE"})
    {
        SCOPED_TRACE(level);
        // Each level gets an empty directory of its own, so the expected text is exactly two
        // outlines. The settings are declared after it and are therefore undone before the
        // directory is removed.
        TempDirectory directory;
        ScopedSetting logLevel("LogLevel", level);
        ScopedSetting logPath("LogPath", directory.Path().string());
        // A namespace filter of the settings does not hide the outline.
        ScopedSetting logNamespace("LogNamespace", "Kolvo::Quillmarsh");

        EXPECT_EQ("", LogStatement("SELECT 1"));
        // The percent sign matters: an outline used as a format string instead of as data would
        // not come out as '100%'.
        EXPECT_EQ("", LogStatement("SELECT a FROM t WHERE b LIKE '100%'"));
        // Two log objects wrote these trees, so the second must append and not truncate. Each
        // level of the tree adds four spaces, and no line carries a time or level prefix.
        EXPECT_EQ("PS_NT_SELECT_STATEMENT\n"
                  "    PS_DT_NULL\n"
                  "    PS_DT_NULL\n"
                  "    PS_NT_SELECT_LIST\n"
                  "        PS_NT_DERIVED_COLUMN\n"
                  "            PS_DT_LITERAL: 1\n"
                  "            PS_DT_NULL\n"
                  "    PS_DT_NULL\n"
                  "    PS_DT_NULL\n"
                  "    PS_DT_NULL\n"
                  "    PS_DT_NULL\n"
                  "PS_NT_SELECT_STATEMENT\n"
                  "    PS_DT_NULL\n"
                  "    PS_DT_NULL\n"
                  "    PS_NT_SELECT_LIST\n"
                  "        PS_NT_DERIVED_COLUMN\n"
                  "            PS_NT_COLUMN_REFERENCE\n"
                  "                PS_DT_NULL\n"
                  "                PS_DT_NULL\n"
                  "                PS_DT_NULL\n"
                  "                PS_DT_IDENTIFIER: a\n"
                  "            PS_DT_NULL\n"
                  "    PS_NT_TABLE_REFERENCE_LIST\n"
                  "        PS_NT_TABLE_REFERENCE\n"
                  "            PS_NT_TABLE_NAME\n"
                  "                PS_NT_SCHEMA_NAME\n"
                  "                    PS_DT_NULL\n"
                  "                    PS_DT_NULL\n"
                  "                PS_DT_IDENTIFIER: t\n"
                  "            PS_DT_NULL\n"
                  "            PS_DT_NULL\n"
                  "    PS_NT_WHERE_CLAUSE\n"
                  "        PS_NT_LIKE\n"
                  "            PS_NT_COLUMN_REFERENCE\n"
                  "                PS_DT_NULL\n"
                  "                PS_DT_NULL\n"
                  "                PS_DT_NULL\n"
                  "                PS_DT_IDENTIFIER: b\n"
                  "            PS_DT_FLAG: IS\n"
                  "            PS_DT_LITERAL: '100%'\n"
                  "            PS_DT_NULL\n"
                  "    PS_DT_NULL\n"
                  "    PS_DT_NULL\n",
                  ReadFile(directory.Path() / FILE_NAME));
    }
}

TEST(ParseTreeLogFile, OtherLevelsKeepTheDataStoreLine)
{
    TempDirectory directory;
    ScopedSetting logLevel("LogLevel", "TRACE");
    ScopedSetting logPath("LogPath", directory.Path().string());
    {
        // The block closes the log before the file is read. Unlike the outline, an ordinary line
        // keeps its level and its class and function in front of the message.
        PSParseTreeLog log(Wide(FILE_NAME));
        log.LogInfo("Kolvo::SQLEngine", "PSParseTreeLog", "Check", "%s", "info line");
    }
    const std::string text = ReadFile(directory.Path() / FILE_NAME);
    EXPECT_NE(std::string::npos, text.find("INFO ")) << text;
    EXPECT_NE(std::string::npos, text.find("PSParseTreeLog::Check: info line\n")) << text;
}

TEST(ParseTreeLogFile, NothingWithoutDebugLevelOrALogDirectory)
{
    // A misplaced file could land in either directory, so both are watched and both must stay
    // empty.
    TempDirectory logDirectory;
    TempDirectory workDirectory;
    const std::string logPath = logDirectory.Path().string();
    const std::string workPath = workDirectory.Path().string();
    const struct
    {
        const char* m_level;
        // This is a std::string because some paths are joined here. A pointer into such a
        // temporary would dangle once the table is built.
        std::string m_path;
    } cases[] = {
        // Not by default, and not at the levels that hide DEBUG lines.
        {"", logPath},
        {"0", logPath},
        {"OFF", logPath},
        {"INFO", logPath},
        {"4", logPath},
        // Not without a log directory, not into the working directory by
        // any of its names, not into a directory that is not there (nor to
        // standard error instead).
        {"DEBUG", ""},
        {"DEBUG", "."},
        {"TRACE", workPath},
        {"DEBUG", workPath + "/."},
        {"DEBUG", logPath + "/missing"},
    };
    // Declared after both directories, so it is destroyed before them and the process has left the
    // work directory by the time that is removed.
    const ScopedWorkingDirectory workingDirectory(workDirectory.Path());
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.m_level) + " in " + c.m_path);
        ScopedSetting logLevel("LogLevel", c.m_level);
        ScopedSetting logPath("LogPath", c.m_path);
        // An empty result shows that the outline did not fall back to standard error.
        EXPECT_EQ("", LogStatement("SELECT 'secret'"));
        // For the "/missing" case this also shows that the log does not create the directory it
        // was pointed at.
        EXPECT_EQ(std::vector<std::string>(), logDirectory.Entries());
        EXPECT_EQ(std::vector<std::string>(), workDirectory.Entries());
    }
}

TEST(ParseTreeLogFile, TheOutlineIsBuiltOnlyWhenTheLogWritesIt)
{
    // A tree the outline cannot show tells whether it was walked.
    std::unique_ptr<PSRootParseNode> root = ParseStatement("GRANT ALL PRIVILEGES ON t TO u");
    const struct
    {
        const char* m_level;
        // Whether the tree is expected to be walked, which for this tree means that an error is
        // raised.
        bool m_walked;
    } cases[] = {{"OFF", false}, {"INFO", false}, {"DEBUG", true}, {"TRACE", true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_level);
        TempDirectory directory;
        ScopedSetting logLevel("LogLevel", c.m_level);
        ScopedSetting logPath("LogPath", directory.Path().string());
        // The log is created after both settings are in place, in every round, so that it works
        // with the level of this case.
        PSParseTreeLog log(Wide(FILE_NAME));
        if (c.m_walked)
        {
            // The error from building the outline reaches the caller: DumpParseTreeToLog does not
            // swallow it.
            EXPECT_THROW(log.DumpParseTreeToLog(root->GetRootNode()), ErrorException);
        }
        else
        {
            // At a level that hides DEBUG lines the call returns before it touches the nodes, so
            // statements do not pay for an outline nobody reads.
            EXPECT_NO_THROW(log.DumpParseTreeToLog(root->GetRootNode()));
        }
    }
}
