// The protobuf runtime's own messages about what the server sent (here row
// batches whose columns lack a required field) go to the driver's log and
// never to the application's standard error; the statement fails as it
// would without them. An application's handlers that log through protobuf
// themselves, installed before the driver loads and after it, do not hang
// the process.
#include "DirectDriver.h"
#include "Endpoints.h"
#include "platform/ApplicationLogHandlers.h"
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

    // Lite classes name no missing field after it.
    const std::string parseFailure =
        "Can't parse message of type \"PelloxDataMessage.Respond\" because it is missing required fields";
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
        ApplicationLog::Install<0>();
        DirectDriver driver;
        if (!driver.Load())
        {
            return std::string(dlerror());
        }
        std::string outcomes;
        CaptureStdErr([&] {
            outcomes = driver.FirstValue(connection, "SELECT * FROM unparsable_rows");
            // The driver's handler comes back, and this one calls it.
            ApplicationLog::Install<1>();
            GOOGLE_LOG(ERROR) << "a line about the application";
            outcomes += "\n" + driver.FirstValue(connection, "SELECT * FROM unparsable_rows");
        });
        driver.Unload();
        return outcomes;
    });
    EXPECT_EQ(0u, outcome.find("fetch: 40003 ")) << outcome;
    EXPECT_NE(std::string::npos, outcome.find("\nfetch: 40003 ")) << outcome;
}
