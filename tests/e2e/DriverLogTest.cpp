// The driver's logs, loaded by the process itself: the value of a key that
// names a password reaches no log file at any level, nor the developers'
// trace; a log file that is a FIFO no process reads is not waited for, its
// lines go to standard error; a log whose reader leaves ends no call.
#include "ApiSession.h"
#include "DirectDriver.h"
#include "Endpoints.h"
#include "LeavingLogReader.h"
#include "LogFiles.h"
#include "platform/ForkedProcess.h"
#include "platform/TempDirectory.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <iterator>
#include <string>
#include <thread>

using namespace KolvoE2E;

namespace
{
    std::string Upper(std::string in_text)
    {
        std::transform(in_text.begin(), in_text.end(), in_text.begin(), [](unsigned char in_c) { return std::toupper(in_c); });
        return in_text;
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
        EXPECT_EQ("", FilesHolding(directory.Path(), "Hush" + std::to_string(index) + "Value")) << keys[index];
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

// A key beyond ASCII that the driver takes for PASSWORD, as its upper-case
// form is ("paſſword"), from a data source and from the connection string,
// at TRACE: its value is in no file, and every layer's lines of the
// settings show the key masked.
TEST(DriverLog, APasswordKeyBeyondASCIIIsMaskedInEveryLayer)
{
    const std::string key = "pa\u017f\u017fword";
    const std::string value = "HushLongS1";
    for (const bool fromDataSource : { true, false })
    {
        SCOPED_TRACE(fromDataSource ? "data source" : "connection string");
        TempDirectory directory;
        setenv("KOLVOINI",
            directory.Write("PelloxODBC.ini", "[Driver]\nLogLevel=TRACE\nLogPath=" + directory.Path() + "\nODBCInstLib=libodbcinst.so.2\n")
                .c_str(),
            1);
        setenv("ODBCINI",
            directory.Write("odbc.ini", "[logged]\nSERVER=" + Endpoint(2) + "\nDATABASE=pellox\nUID=pellox\n" + key + "=" + value + "\n").c_str(),
            1);
        const std::string outcome = RunGuardedInChild(
            [&]() -> std::string {
                DirectDriver driver;
                if (!driver.Load())
                {
                    return "not loaded";
                }
                ApiSession<DirectDriver> session(driver);
                session.Open(fromDataSource ? "DSN=logged" : "DRIVER={PelloxODBC};SERVER=" + Endpoint(2) + ";DATABASE=pellox;UID=pellox;" + key + "=" + value);
                session.Close();
                return "";
            },
            std::chrono::seconds(60));
        unsetenv("ODBCINI");
        EXPECT_EQ("", outcome);
        EXPECT_EQ("", FilesHolding(directory.Path(), value));
        // A connection string's keys are logged in their upper-case form.
        const std::string logged = fromDataSource ? key : "PASSWORD";
        const std::string log = TempDirectory::Read(directory / "PelloxODBC_connection_0.log");
        EXPECT_NE(std::string::npos, log.find((fromDataSource ? "DSN setting: \"" : "ConnString setting: \"") + logged + "\" = \"***\"")) << log;
        EXPECT_NE(std::string::npos, log.find("\n" + logged + "=***")) << log;
    }
}

// A log whose reader leaves: the driver's log or the connection's as a
// FIFO, or standard error a pipe when the log folder does not exist. The
// reader is there as the driver starts, reads 2,000 bytes and leaves; the
// application's SIGPIPE is at its default. Every call answers as without
// the log, also after the reader has gone.
TEST(DriverLog, ALogWhoseReaderLeavesEndsNoCall)
{
    for (const char* file : { "PelloxODBC_driver.log", "PelloxODBC_connection_0.log", "" })
    {
        const std::string name = file;
        SCOPED_TRACE(name.empty() ? "standard error" : name);
        TempDirectory directory;
        const std::string fifo = directory / name;
        if (!name.empty())
        {
            ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
        }
        const std::string logPath = name.empty() ? directory / "missing" : directory.Path();
        setenv("KOLVOINI", directory.Write("PelloxODBC.ini", "[Driver]\nLogLevel=TRACE\nLogPath=" + logPath + "\n").c_str(), 1);
        const std::string outcome = RunGuardedInChild(
            [&]() -> std::string {
                DirectDriver driver;
                if (!driver.Load())
                {
                    return "not loaded";
                }
                return QueriesBesideALeavingLogReader(name.empty() ? "" : fifo, driver, ConnectionText("PelloxODBC", 2));
            },
            std::chrono::seconds(60));
        EXPECT_EQ("8 8 after 2000 bytes", outcome);
    }
}
