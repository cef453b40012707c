// The log class before anyone initialises it (the state it stays in within
// the driver), and its category table.

#include "CaptureAppender.h"
#include "client/tools/PelloxLog.h"

#include <gtest/gtest.h>

#include <set>

using namespace ClientTest;

TEST(PelloxLog, SilentUntilInitialised)
{
    // Fatal, because the expectations below mean nothing once something in this process has
    // initialised the log.
    ASSERT_FALSE(PelloxLog::isInit());
    // With the root open down to TRACE, a missing event cannot be explained by level filtering.
    log4cplus::Logger::getRoot().setLogLevel(log4cplus::TRACE_LOG_LEVEL);
    Capture capture;
    // Six severities by four categories make 24 calls, including -1, which is outside the category
    // table.
    for (int severity = 0; severity <= 5; ++severity) {
        for (int category : {-1, 0, 43, 103}) {
            PelloxLog::LogMessage(static_cast<PelloxLog::Severity_E>(severity),
                                  static_cast<PelloxLog::Category_E>(category), "%s", "never written");
        }
    }
    EXPECT_TRUE(capture.events().empty());
    EXPECT_EQ(PelloxLog::categoryName(PelloxLog::CATEGORY_PROCESS), "");
}

TEST(PelloxLog, CategoryNames)
{
    using P = PelloxLog::Process_E;
    // Process and category are plain ints so that rows can hold values outside the tables, such as
    // category -1.
    struct Case {
        int process;
        int category;
        const char* name;
    };
    // The valid categories run from 0 to 103, so 104 and -1 give an empty name. Names are compared
    // letter for letter, including the missing dot in QXSERVER.
    const Case cases[] = {
        {1, 13, "QX.SERVER.QUERY_EXECUTION"}, {1, 0, "QX.SERVER"},          {1, 43, "QXSERVER"},
        {0, 13, "QX.LOADER.QUERY_EXECUTION"}, {0, 60, "QX.LOADER"},         {7, 0, "QX"},
        {3, 56, "QX.MAINT.CLIENT"},           {4, 2, "QX.LOAD_SCHEDULER.STATEMENET_ANALYZER"},
        {2, 103, "QX.CUBEGEN"},               {1, 78, "QX.SERVER.GENERAL"}, {1, 86, "QX.SERVER.SOCKETS"},
        {1, 102, "QX.SERVER.QCL"},            {1, 104, ""},                 {1, -1, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PelloxLog::categoryNameFor(static_cast<P>(c.process), c.category), c.name)
            << c.process << "/" << c.category;
    }
    // 104 categories, each with a name of its own.
    std::set<std::string> names;
    for (int c = 0; c < PelloxLog::CATEGORY_COUNT; ++c) {
        names.insert(PelloxLog::categoryNameFor(PelloxLog::PROCESS_SERVER, c));
    }
    EXPECT_EQ(names.size(), 104u);
    // A single empty name would still count as distinct in the set, so it needs a check of its
    // own.
    EXPECT_EQ(names.count(""), 0u);
}

TEST(PelloxLog, SeverityLevels)
{
    // Indexed by severity: 0 maps to 0 (TRACE) and 5 to 50000 (FATAL), on the log4cplus scale.
    const int levels[] = {0, 10000, 20000, 30000, 40000, 50000};
    for (int s = 0; s <= 5; ++s) {
        EXPECT_EQ(PelloxLog::log4cplusLevel(static_cast<PelloxLog::Severity_E>(s)), levels[s]);
    }
}
