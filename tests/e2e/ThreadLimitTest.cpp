// A thread the driver cannot start, through the driver manager: the
// process's user may start no more (its RLIMIT_NPROC reached, which binds no
// root process, so the child becomes nobody). A statement whose result needs
// its reader, an asynchronous call, which needs a task worker, and a connect,
// which starts the connection's reconnect thread, fail with a record that
// names the thread and the system's reason.
#include "ApiSession.h"
#include "DriverManager.h"
#include "Endpoints.h"
#include "Unprivileged.h"
#include "platform/ForkedProcess.h"
#include "platform/TempDirectory.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <string>

namespace
{
    using namespace KolvoE2E;

    // In a child of root: connected as nobody (the connection's reconnect
    // thread started), then limited to the threads it has, each call's
    // answer and records.
    std::string CallsBeyondTheLimit(const std::string& in_driver)
    {
        const std::string dropped = BecomeNobody();
        if (!dropped.empty())
        {
            return dropped;
        }
        DriverManager& manager = DriverManager::Get();
        ApiSession<DriverManager> session(manager);
        const std::string connection = "DRIVER=" + in_driver + ";SERVER=" + Endpoint(0) + ";DATABASE=pellox;UID=pellox;PWD=pellox";
        const std::string opened = session.Open(connection);
        if (!opened.empty())
        {
            return opened;
        }
        SQLHSTMT synchronous = session.Statement();
        SQLHSTMT asynchronous = session.Statement(true);
        if (synchronous == SQL_NULL_HSTMT || asynchronous == SQL_NULL_HSTMT)
        {
            return "no statement";
        }
        rlimit limit{};
        getrlimit(RLIMIT_NPROC, &limit);
        const rlimit before = limit;
        // The process itself counts: no thread more.
        limit.rlim_cur = 1;
        if (setrlimit(RLIMIT_NPROC, &limit) != 0)
        {
            return "setrlimit failed";
        }
        std::string report;
        for (SQLHSTMT statement : { synchronous, asynchronous })
        {
            const SQLRETURN executed = session.UntilDone([&] { return session.Execute(statement, Sql::COUNT_REGIONS); });
            report += std::to_string(executed) + " " + FirstStateAndNative(manager, SQL_HANDLE_STMT, statement) + " " +
                session.Records(SQL_HANDLE_STMT, statement) + "\n";
        }
        ApiSession<DriverManager> second(manager);
        report += second.Open(connection) + "\n";
        second.Close();
        setrlimit(RLIMIT_NPROC, &before);
        // Threads may start again: the same statement runs.
        report += session.FirstValue(Sql::COUNT_REGIONS) + " " + session.FirstValue(Sql::COUNT_REGIONS, true) + "\n";
        session.Close();
        return report;
    }
}

TEST(ThreadLimit, AThreadThatCannotStartIsNamedWithTheSystemsReason)
{
    if (geteuid() != 0)
    {
        GTEST_SKIP() << ROOT_ONLY;
    }
    TempDirectory folder;
    OpenToAll(folder.Path());
    const std::string driver = CopyDriverInto(folder.Path());
    EXPECT_EQ("-1 HY000 1005 HY000 [Pellox][ODBC] (1005) General error: could not start the result's reader: Resource temporarily unavailable\n"
              "-1 HY000 3090 HY000 [Pellox][Support] (3090) Could not start a task worker: Resource temporarily unavailable.\n"
              "connect: HY000 [Pellox][ODBC] (1005) General error: could not start the connection's reconnect thread: Resource temporarily unavailable\n"
              "8 8\n",
        RunInChild([&] { return CallsBeyondTheLimit(driver); }));
}
