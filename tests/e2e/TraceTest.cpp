// The developers' trace (TRACE), loaded by the process itself: on with any
// level, whatever LogLevel says (here none: OFF), its lines in the file it
// names or on standard error when that file cannot be opened, with the
// connection's settings (the user name's value masked) and the statement's
// text; off with 0 or no number. Each case in a child, which reads TRACE
// as it loads the driver.
#include "ApiSession.h"
#include "DirectDriver.h"
#include "Endpoints.h"
#include "platform/ForkedProcess.h"
#include "platform/TempDirectory.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

using namespace KolvoE2E;

TEST(Trace, IsOnWithAnyLevelWhateverTheLogLevelInItsFileOrOnStandardError)
{
    TempDirectory directory;
    setenv("KOLVOINI", directory.Write("PelloxODBC.ini", "[Driver]\n").c_str(), 1);
    const std::string file = directory / "trace.txt";
    const std::string standardError = directory / "stderr";
    const struct
    {
        std::string m_trace;
        // Where the lines go: the file, standard error or nowhere.
        std::string m_lines;
    } cases[] = {
        { "1:" + file, file },
        { "7st:" + file, file },
        { "1:" + directory / "none/trace.txt", standardError },
        { "0:" + file, "" },
        { "x:" + file, "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE("TRACE=" + c.m_trace);
        std::filesystem::remove(file);
        setenv("TRACE", c.m_trace.c_str(), 1);
        const std::string outcome = RunInChild([&] {
            const int errors = open(standardError.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            dup2(errors, STDERR_FILENO);
            close(errors);
            DirectDriver driver;
            if (!driver.Load())
            {
                return std::string("not loaded");
            }
            ApiSession<DirectDriver> session(driver);
            const std::string opened = session.Open(ConnectionText("PelloxODBC", 2));
            const std::string value = opened.empty() ? session.FirstValue(Sql::COUNT_REGIONS) : opened;
            session.Close();
            return value;
        });
        unsetenv("TRACE");
        EXPECT_EQ("8", outcome);
        EXPECT_EQ(c.m_lines == file, std::filesystem::exists(file));
        const std::string lines = c.m_lines.empty() ? std::string() : TempDirectory::Read(c.m_lines);
        for (const char* line : { "ConnString setting: \"UID\" = \"***\"", "SELECT COUNT(*) FROM regions" })
        {
            EXPECT_EQ(!c.m_lines.empty(), lines.find(line) != std::string::npos) << line;
        }
        EXPECT_EQ(std::string::npos, lines.find("\"UID\" = \"pellox\""));
        if (c.m_lines.empty())
        {
            EXPECT_EQ("", TempDirectory::Read(standardError));
        }
    }
}
