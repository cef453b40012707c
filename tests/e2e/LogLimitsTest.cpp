// The driver's logs at what the host process leaves them, loaded directly or
// through the driver manager of KOLVO_E2E_DM, each case in a child: a log
// file that reaches the process's file size limit (RLIMIT_FSIZE) stops
// there and raises no SIGXFSZ in the application, whose own pending SIGXFSZ
// reaches it once; standard error closed stops the logs that write there,
// so that the file the application opens next, which the system numbers 2,
// gets none of their lines.
#include "ApiSession.h"
#include "ChildApi.h"
#include "Endpoints.h"
#include "platform/ForkedProcess.h"
#include "platform/LongStatus.h"
#include "platform/TempDirectory.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

namespace
{
    using namespace KolvoE2E;

    // Less than a connection's log holds at TRACE after its connect.
    constexpr rlim_t LIMIT = 4096;

    volatile sig_atomic_t s_handled = 0;

    void CountSignal(int)
    {
        s_handled = s_handled + 1;
    }

    // Connected, the regions counted twice, disconnected: "8 8", or what
    // failed. What runs between the counts may fail too.
    std::string TwoCounts(const std::function<std::string()>& in_between = [] { return std::string(); })
    {
        ChildApi* api = LoadChildApi();
        if (api == nullptr)
        {
            return "not loaded";
        }
        ApiSession<ChildApi> session(*api);
        const std::string opened = session.Open(ConnectionText("PelloxODBC", 2));
        if (!opened.empty())
        {
            return opened;
        }
        std::string values = session.FirstValue(Sql::COUNT_REGIONS);
        const std::string between = in_between();
        if (!between.empty())
        {
            return between;
        }
        values += " " + session.FirstValue(Sql::COUNT_REGIONS);
        session.Close();
        return values;
    }

    // In a child whose file size limit is LIMIT, logging at TRACE into a
    // folder of its own: SIGXFSZ at its default, or ("thread", "process") a
    // SIGXFSZ of the application's pending, blocked and counted, with 1,000
    // supplementary groups when in_groups (the thread's status then holds its
    // pending set past 4 KiB). "8 8, handled N" when the calls answered; the
    // connection's log stops at the limit.
    void ExpectTheLogToStopAtTheLimit(const std::string& in_pendingFor, bool in_groups, const std::string& in_expected)
    {
        TempDirectory directory;
        setenv("KOLVOINI", directory.Write("PelloxODBC.ini", "[Driver]\nLogLevel=TRACE\nLogPath=" + directory.Path() + "\n").c_str(), 1);
        const std::string outcome = RunGuardedInChild(
            [&]() -> std::string {
                const struct rlimit noCore = { 0, 0 };
                setrlimit(RLIMIT_CORE, &noCore);
                const std::string lengthened = in_groups ? LengthenTheStatus() : "";
                if (!lengthened.empty())
                {
                    return lengthened;
                }
                sigset_t only;
                sigemptyset(&only);
                sigaddset(&only, SIGXFSZ);
                if (!in_pendingFor.empty())
                {
                    struct sigaction counting = {};
                    counting.sa_handler = CountSignal;
                    sigaction(SIGXFSZ, &counting, nullptr);
                    pthread_sigmask(SIG_BLOCK, &only, nullptr);
                    if (in_pendingFor == "thread")
                    {
                        pthread_kill(pthread_self(), SIGXFSZ);
                    }
                    else
                    {
                        kill(getpid(), SIGXFSZ);
                    }
                }
                struct rlimit limit;
                getrlimit(RLIMIT_FSIZE, &limit);
                limit.rlim_cur = LIMIT;
                setrlimit(RLIMIT_FSIZE, &limit);
                const std::string values = TwoCounts();
                pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
                return values + ", handled " + std::to_string(s_handled);
            },
            std::chrono::seconds(120));
        EXPECT_EQ(in_expected, outcome);
        const std::string log = directory / "PelloxODBC_connection_0.log";
        EXPECT_EQ(LIMIT, std::filesystem::exists(log) ? std::filesystem::file_size(log) : 0) << "the connection's log";
        for (const auto& file : std::filesystem::directory_iterator(directory.Path()))
        {
            EXPECT_LE(file.file_size(), LIMIT) << file.path();
        }
    }
}

// With SIGXFSZ at its default (which ends the process), and with one of the
// application's pending for its thread and for its process.
TEST(LogLimits, ALogFileStopsAtTheSizeLimitAndRaisesNothing)
{
    const struct
    {
        const char* pendingFor;
        const char* expected;
    } cases[] = {
        { "", "8 8, handled 0" },
        { "thread", "8 8, handled 1" },
        { "process", "8 8, handled 1" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string("SIGXFSZ pending for ") + (c.pendingFor[0] == '\0' ? "none" : c.pendingFor));
        ExpectTheLogToStopAtTheLimit(c.pendingFor, false, c.expected);
    }
}

// The application's SIGXFSZ pending for its process, with a status of the
// thread longer than 4 KiB before its pending set.
TEST(LogLimits, TheApplicationsPendingSignalStaysWithALongStatus)
{
    if (geteuid() != 0)
    {
        GTEST_SKIP() << "setgroups needs root: run as root to test a status longer than 4 KiB";
    }
    ExpectTheLogToStopAtTheLimit("process", true, "8 8, handled 1");
}

// The log folder missing, so that the driver's and the connection's logs
// write to standard error, which the application closed before it loaded
// the driver: the calls answer, and the file the application opens once
// connected (descriptor 2) gets no line of the driver's.
TEST(LogLimits, StandardErrorClosedStopsTheLogsThere)
{
    TempDirectory directory;
    setenv("KOLVOINI", directory.Write("PelloxODBC.ini", "[Driver]\nLogLevel=TRACE\nLogPath=" + directory / "missing" + "\n").c_str(), 1);
    const std::string own = directory / "own";
    const std::string outcome = RunGuardedInChild(
        [&]() -> std::string {
            close(STDERR_FILENO);
            int descriptor = -1;
            const std::string values = TwoCounts([&]() -> std::string {
                descriptor = open(own.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
                return (descriptor == STDERR_FILENO) ? "" : "the application's file is descriptor " + std::to_string(descriptor);
            });
            close(descriptor);
            return values;
        },
        std::chrono::seconds(120));
    EXPECT_EQ("8 8", outcome);
    const std::string text = TempDirectory::Read(own);
    EXPECT_EQ("", text.substr(0, 400)) << text.size() << " bytes";
}
