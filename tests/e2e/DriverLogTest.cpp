// The driver's logs, loaded by the process itself: the value of a key that
// names a password reaches no log file at any level, nor the developers'
// trace; a log file that is a FIFO no process reads is not waited for, its
// lines go to standard error.
#include "ApiSession.h"
#include "DirectDriver.h"
#include "Endpoints.h"
#include "platform/ForkedProcess.h"
#include "platform/TempDirectory.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>

using namespace KolvoE2E;

namespace
{
    std::string Upper(std::string in_text)
    {
        std::transform(in_text.begin(), in_text.end(), in_text.begin(), [](unsigned char in_c) { return std::toupper(in_c); });
        return in_text;
    }

    // The line of the text that holds the position.
    std::string LineAt(const std::string& in_text, size_t in_position)
    {
        const size_t start = in_text.rfind('\n', in_position);
        const size_t begin = (start == std::string::npos) ? 0 : start + 1;
        return in_text.substr(begin, in_text.find('\n', in_position) - begin);
    }
}

// Each key in a connection of its own, at TRACE, with the trace on: its
// value is found in no file the driver wrote, and its connection's log
// shows the key with the mask, in the ODBC layer's lines and the data
// store's. A key that stands for the password itself
// replaces the right one, so that connect is refused, after its settings
// were logged.
TEST(DriverLog, APasswordKeysValueReachesNoLogNorTheTrace)
{
    TempDirectory directory;
    setenv("KOLVOINI", directory.Write("PelloxODBC.ini", "[Driver]\nLogLevel=TRACE\nLogPath=" + directory.Path() + "\n").c_str(), 1);
    setenv("TRACE", ("9f:" + directory / "trace.txt").c_str(), 1);
    const char* const keys[] = { "PWD", "pwd", "PASSWORD", "Password", "password", "ProxyPwd", "KeyStorePassword", "pwdFile",
        "SSLKeyPassword2" };
    DirectDriver driver;
    ASSERT_TRUE(driver.Load()) << dlerror();
    for (size_t index = 0; index < std::size(keys); ++index)
    {
        const std::string key = keys[index];
        const std::string value = "Hush" + std::to_string(index) + "Value";
        const std::string password = (Upper(key) == "PWD") ? "" : "PWD=pellox;";
        ApiSession<DirectDriver> session(driver);
        session.Open("DRIVER={PelloxODBC};SERVER=" + Endpoint(2) + ";DATABASE=pellox;UID=pellox;" + password + key + "=" + value);
        session.Close();
    }
    driver.Unload();
    for (size_t index = 0; index < std::size(keys); ++index)
    {
        const std::string value = "Hush" + std::to_string(index) + "Value";
        for (const std::filesystem::directory_entry& file : std::filesystem::directory_iterator(directory.Path()))
        {
            const std::string text = TempDirectory::Read(file.path().string());
            const size_t found = text.find(value);
            EXPECT_EQ(std::string::npos, found) << keys[index] << " in " << file.path().filename() << ": " << LineAt(text, found);
        }
        const std::string log = Upper(TempDirectory::Read(directory / ("PelloxODBC_connection_" + std::to_string(index) + ".log")));
        // The settings' lines of the ODBC layer, and of the data store at TRACE.
        EXPECT_NE(std::string::npos, log.find("\"" + Upper(keys[index]) + "\" = \"***\"")) << keys[index];
        EXPECT_NE(std::string::npos, log.find("\n" + Upper(keys[index]) + "=***")) << keys[index];
    }
}

// A FIFO in place of a log file, with no reader: the driver's log, whose
// file the first allocation opens, the connection's log, which its connect
// opens, or the parse-tree log, which each statement opens. The driver runs
// in a child bounded by a guard, with its standard error in a file: the
// calls answer, and the lines of the driver's and the connection's logs are
// there (the parse tree is then not written at all).
TEST(DriverLog, AFifoWithoutAReaderIsNotWaitedFor)
{
    const struct
    {
        const char* m_file;
        const char* m_line;
    } cases[] = {
        { "PelloxODBC_driver.log", "Driver::" },
        { "PelloxODBC_connection_0.log", "ConnString setting: \"DATABASE\" = \"pellox\"" },
        { "ParseTree.log", "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_file);
        TempDirectory directory;
        ASSERT_EQ(0, mkfifo((directory / c.m_file).c_str(), 0600));
        setenv("KOLVOINI", directory.Write("PelloxODBC.ini", "[Driver]\nLogLevel=TRACE\nLogPath=" + directory.Path() + "\n").c_str(), 1);
        const std::string standardError = directory / "stderr";
        const std::string outcome = RunGuardedInChild(
            [&standardError]() -> std::string {
                const int file = open(standardError.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
                dup2(file, STDERR_FILENO);
                close(file);
                DirectDriver driver;
                if (!driver.Load())
                {
                    return "not loaded";
                }
                ApiSession<DirectDriver> session(driver);
                const std::string opened = session.Open(ConnectionText("PelloxODBC", 2));
                const std::string value = opened.empty() ? session.FirstValue(Sql::COUNT_REGIONS) : opened;
                session.Close();
                return value;
            },
            std::chrono::seconds(30));
        EXPECT_EQ("8", outcome);
        EXPECT_NE(std::string::npos, TempDirectory::Read(standardError).find(c.m_line));
    }
}
