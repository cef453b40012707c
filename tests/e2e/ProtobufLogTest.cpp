// The protobuf runtime's own messages about what the server sent (here row
// batches whose columns lack a required field) go to the driver's log and
// never to the application's standard error; the statement fails as it
// would without them. An application's handlers that log through protobuf
// themselves, installed before the driver loads and after it, do not hang
// the process.
#include "DirectDriver.h"
#include "Endpoints.h"
#include "platform/CaptureStdErr.h"
#include "platform/ForkedProcess.h"
#include "platform/TempDirectory.h"

#include <google/protobuf/stubs/logging.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <string>

using namespace KolvoE2E;

namespace
{
    // What each of the application's handlers replaced: the first is
    // installed before the driver loads, the second after.
    google::protobuf::LogHandler* g_replaced[2] = {};

    // Logs a line of its own through protobuf for each line it receives,
    // then passes the line on to the handler it replaced.
    template <int N>
    void ApplicationHandler(google::protobuf::LogLevel in_level, const char* in_file, int in_line, const std::string& in_message)
    {
        // Its own line comes back here once; that one it only passes on.
        thread_local bool inside = false;
        if (!inside)
        {
            inside = true;
            GOOGLE_LOG(WARNING) << "the application received a line";
            inside = false;
        }
        if (nullptr != g_replaced[N])
        {
            g_replaced[N](in_level, in_file, in_line, in_message);
        }
    }
}

TEST(ProtobufLog, AnAnswerThatDoesNotParseIsReportedInTheDriverLogOnly)
{
    TempDirectory directory;
    const std::string settings = "[Driver]\nLogLevel=WARNING\nLogPath=" + directory.Path() + "\n";
    setenv("KOLVOINI", directory.Write("PelloxODBC.ini", settings).c_str(), 1);
    const std::string connection = "DRIVER={PelloxODBC};SERVER=" + Endpoint(2) + ";DATABASE=pellox;UID=pellox;PWD=pellox";
    std::string outcome;
    const std::string written = CaptureStdErr([&] {
        DirectDriver driver;
        ASSERT_TRUE(driver.Load()) << dlerror();
        outcome = driver.FirstValue(connection, "SELECT * FROM unparsable_rows");
        driver.Unload();
    });
    EXPECT_EQ(0u, outcome.find("fetch: 40003 ")) << outcome;
    EXPECT_EQ(std::string::npos, written.find("Can't parse message")) << written;

    const std::string parseFailure =
        "Can't parse message of type \"PelloxDataMessage.Respond\" because it is missing required fields: rows.column[0].number";
    std::istringstream log(TempDirectory::Read(directory / "PelloxODBC_driver.log"));
    std::string line;
    std::string reported;
    while (std::getline(log, line))
    {
        if (line.find(parseFailure) != std::string::npos)
        {
            reported = line;
        }
    }
    EXPECT_NE(std::string::npos, reported.find(" WARN ")) << "driver log line: " << reported;
}

TEST(ProtobufLog, AnApplicationHandlerThatLogsThroughProtobufDoesNotHang)
{
    setenv("KOLVOINI", "/dev/null", 1);
    const std::string connection = "DRIVER={PelloxODBC};SERVER=" + Endpoint(2) + ";DATABASE=pellox;UID=pellox;PWD=pellox";
    // In a child process, which the alarm ends should it hang.
    const std::string outcome = RunInChild([&] {
        alarm(60);
        g_replaced[0] = google::protobuf::SetLogHandler(&ApplicationHandler<0>);
        DirectDriver driver;
        if (!driver.Load())
        {
            return std::string(dlerror());
        }
        std::string outcomes;
        CaptureStdErr([&] {
            outcomes = driver.FirstValue(connection, "SELECT * FROM unparsable_rows");
            // The driver's handler comes back, and this one calls it.
            g_replaced[1] = google::protobuf::SetLogHandler(&ApplicationHandler<1>);
            GOOGLE_LOG(ERROR) << "a line about the application";
            outcomes += "\n" + driver.FirstValue(connection, "SELECT * FROM unparsable_rows");
        });
        driver.Unload();
        return outcomes;
    });
    EXPECT_EQ(0u, outcome.find("fetch: 40003 ")) << outcome;
    EXPECT_NE(std::string::npos, outcome.find("\nfetch: 40003 ")) << outcome;
}
