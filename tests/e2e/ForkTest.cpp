// A child forked by a process that has used the driver, through the driver
// manager against the test environment's server: whether the parent's
// connection was open at the fork or closed before it, a connection of the
// child's own answers, the child ends at once with exit(), and the parent's
// connections go on answering. So too when the process forks while a thread
// is held inside the driver (HeldForkCases.h).
#include "DriverManager.h"
#include "Endpoints.h"
#include "HeldForkCases.h"
#include "platform/ForkedProcess.h"
#include "support/ThreadTestHelpers.h"

#include <gtest/gtest.h>

#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

// A forked child has what the parent's other threads held on their stacks
// and none of those threads: the leak check at its exit would count it.
extern "C" int __lsan_is_turned_off()
{
    return KolvoE2E::g_forkedChild.load() ? 1 : 0;
}

namespace
{
    using namespace KolvoE2E;

    // The data source of the test environment.
    const char* const PELLOX_DSN = "DSN=pellox";

    // Whether every other thread waits on a lock or a condition: the
    // reconnect thread between its passes, a reader with no room left for
    // rows. None is in the middle of anything, such as an allocation, that
    // the child, where it does not run, would find half done.
    bool OtherThreadsWait()
    {
        const std::vector<long> calls = OtherThreadsCalls();
        return std::all_of(calls.begin(), calls.end(), [](long in_call) { return in_call == SYS_futex; });
    }
}

// The parent's connection open at the fork (its reconnect thread waiting in
// the parent), open with a statement's rows streaming in (its reader waiting
// for room in the statement's queue), or closed before the fork with the
// driver still loaded: the child opens a connection of its own and queries,
// on an environment of its own and, while the parent's is open, on the one
// it inherited (on which the manager uses the driver's environment it
// already has), then ends with exit() and waits for no thread of the
// parent's.
TEST(Fork, ChildEndsAtOnceWithExit)
{
    enum AtFork
    {
        OPEN,
        STREAMING,
        CLOSED
    };
    const std::pair<AtFork, const char*> cases[] = {
        { OPEN, "connection open at the fork" },
        { STREAMING, "rows streaming at the fork" },
        { CLOSED, "connection closed before the fork" },
    };
    DriverManager& dm = DriverManager::Get();
    ASSERT_NE(nullptr, dm.m_library) << dlerror();
    for (const auto& [atFork, name] : cases)
    {
        SCOPED_TRACE(name);
        ApiSession<DriverManager> parent(dm);
        ASSERT_EQ("", parent.Open(PELLOX_DSN));
        ASSERT_EQ("8", parent.FirstValue(Sql::COUNT_REGIONS));
        SQLHSTMT streaming = SQL_NULL_HSTMT;
        if (atFork == STREAMING)
        {
            SQLCHAR endless[] = "SELECT * FROM endless_probe";
            ASSERT_EQ(SQL_SUCCESS, dm.SQLAllocHandle(SQL_HANDLE_STMT, parent.m_connection, &streaming));
            ASSERT_EQ(SQL_SUCCESS, dm.SQLExecDirect(streaming, endless, SQL_NTS)) << Records(SQL_HANDLE_STMT, streaming);
            ASSERT_EQ(SQL_SUCCESS, dm.SQLFetch(streaming)) << Records(SQL_HANDLE_STMT, streaming);
        }
        if (atFork == CLOSED)
        {
            parent.Close();
        }
        ASSERT_TRUE(Eventually(&OtherThreadsWait));
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            // A connection of the child's own answers; then it ends.
            ApiSession<DriverManager> own(dm);
            bool answered = own.Open(PELLOX_DSN).empty() && own.FirstValue(Sql::COUNT_REGIONS) == "8";
            if (atFork != CLOSED)
            {
                ApiSession<DriverManager> onInherited(dm);
                answered = answered && onInherited.OpenOn(parent.m_environment, PELLOX_DSN).empty() &&
                           onInherited.FirstValue(Sql::COUNT_REGIONS) == "8";
            }
            g_forkedChild = true;
            exit(answered ? 0 : 1);
        }
        EXPECT_EQ("exit 0", WaitForEnd(child));
        if (atFork == STREAMING)
        {
            EXPECT_EQ(SQL_SUCCESS, dm.SQLFetch(streaming)) << Records(SQL_HANDLE_STMT, streaming);
            EXPECT_EQ(SQL_SUCCESS, dm.SQLFreeHandle(SQL_HANDLE_STMT, streaming));
        }
        if (atFork == CLOSED)
        {
            ASSERT_EQ("", parent.Open(PELLOX_DSN));
        }
        EXPECT_EQ("8", parent.FirstValue(Sql::COUNT_REGIONS));
        parent.Close();
    }
}

class ForkWhileHeld : public testing::TestWithParam<HeldForkCase>
{
};

// Each case in a process of its own that loads the manager and the driver:
// the first task it posts is the process's first.
TEST_P(ForkWhileHeld, TheChildEndsAndTheParentGoesOn)
{
    if (dlopen(KOLVO_E2E_DRIVER, RTLD_NOW | RTLD_NOLOAD) != nullptr)
    {
        GTEST_SKIP() << "the driver was loaded before the test; run it alone";
    }
    // Without the manager's thread protection, as application threads in
    // the driver at once need.
    const std::string connection = ConnectionText("PelloxODBC-threading0", 0);
    EXPECT_EQ("", RunGuardedInChild(
                      [&] {
                          DriverManager& dm = DriverManager::Get();
                          if (dm.m_library == nullptr)
                          {
                              return std::string(dlerror());
                          }
                          return HeldFork<DriverManager>(dm, connection, false).Run(GetParam());
                      },
                      HELD_FORK_GUARD));
}

INSTANTIATE_TEST_SUITE_P(Held, ForkWhileHeld, testing::ValuesIn(HELD_FORK_CASES), HeldForkCaseName);
