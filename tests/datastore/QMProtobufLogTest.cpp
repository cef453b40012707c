// The protobuf runtime's log lines while the data store's driver exists:
// those about the protocol's messages go to the driver log at a level of
// their own and not to standard error, a fatal one still ends in the
// runtime's exception, lines about anything else go where they went before,
// and once the driver is gone the runtime writes to standard error again.
// An application's handler that logs through protobuf itself, before or
// around the driver's, does not hang the process.
#include "DataStoreTestSupport.h"
#include "dsi/TestSettings.h"
#include "platform/ApplicationLogHandlers.h"
#include "platform/CaptureStdErr.h"
#include "platform/ForkedProcess.h"
#include "platform/TempDirectory.h"

#include "protocol/PelloxMessages.pb.h"

#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/stubs/common.h>
#include <google/protobuf/stubs/logging.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>
#include <sstream>
#include <string>

using namespace KolvoTest;
using QMTest::DataStore;

namespace
{
    // Lite classes name no missing field after it.
    const char PARSE_FAILURE[] = "Can't parse message of type \"PelloxDataMessage.Respond\" because it is missing required fields";

    void ParseNothing()
    {
        PelloxDataMessage::Respond response;
        EXPECT_FALSE(response.ParseFromArray("", 0));
    }

    // The log's line that holds the text, or "".
    std::string LineWith(const std::string& in_log, const std::string& in_text)
    {
        std::istringstream lines(in_log);
        std::string line;
        while (std::getline(lines, line))
        {
            if (line.find(in_text) != std::string::npos)
            {
                return line;
            }
        }
        return std::string();
    }
}

TEST(QMProtobufLog, LinesAboutTheProtocolGoToTheDriverLogOthersWhereTheyWentBefore)
{
    TempDirectory directory;
    ScopedSetting level("LogLevel", "INFO");
    ScopedSetting path("LogPath", directory.Path());
    struct Case
    {
        const char* m_text;
        std::function<void()> m_raise;
        // The level word of the driver log's line; null: not for the driver log.
        const char* m_level;
    };
    const Case cases[] = {
        { PARSE_FAILURE, &ParseNothing, "WARN " },
        { "a note on PelloxDataMessage.Query", [] { GOOGLE_LOG(INFO) << "a note on PelloxDataMessage.Query"; }, "INFO " },
        { "PelloxDataMessage.Request is incomplete",
            [] { EXPECT_THROW(GOOGLE_LOG(FATAL) << "PelloxDataMessage.Request is incomplete", google::protobuf::FatalException); },
            "FATAL" },
        { "a message of the application's own", [] { GOOGLE_LOG(ERROR) << "a message of the application's own"; }, nullptr },
    };
    {
        DataStore store;
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.m_text);
            const std::string written = CaptureStdErr(c.m_raise);
            const std::string line = LineWith(TempDirectory::Read(directory / "PelloxODBC_driver.log"), c.m_text);
            if (c.m_level != nullptr)
            {
                EXPECT_NE(std::string::npos, line.find(std::string(" ") + c.m_level + " ")) << "driver log line: " << line;
                EXPECT_EQ(std::string::npos, written.find(c.m_text)) << written;
            }
            else
            {
                EXPECT_EQ("", line);
                EXPECT_NE(std::string::npos, written.find(c.m_text)) << written;
            }
        }
    }
    const std::string written = CaptureStdErr(&ParseNothing);
    EXPECT_NE(std::string::npos, written.find(PARSE_FAILURE)) << written;
}

TEST(QMProtobufLog, AnApplicationHandlerThatLogsThroughProtobufDoesNotHang)
{
    struct Case
    {
        const char* m_name;
        std::function<void()> m_logOwnLine;
        // Whether a second handler is installed after the driver's.
        bool m_around;
    };
    const Case cases[] = {
        { "a line of its own, before the driver", [] { GOOGLE_LOG(WARNING) << "the application's own line"; }, false },
        // A message of the application's own, with required fields, that
        // does not parse.
        { "a parse failure, around the driver",
            [] { static_cast<void>(google::protobuf::UninterpretedOption_NamePart().ParseFromArray("", 0)); }, true },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        // In a child process, which the alarm ends should it hang.
        const std::string outcome = RunInChild([&] {
            alarm(60);
            ApplicationLog::LogOwnLine() = c.m_logOwnLine;
            ApplicationLog::Install<0>();
            DataStore store;
            if (c.m_around)
            {
                ApplicationLog::Install<1>();
            }
            CaptureStdErr([] {
                GOOGLE_LOG(ERROR) << "a line about the application";
                ParseNothing();
            });
            return std::string("ended");
        });
        EXPECT_EQ("ended", outcome);
    }
}
