// The process forks while a thread is held inside the driver, which the
// process loaded itself (HeldForkCases.h): without a driver manager between
// them, every free of a handle the child inherited answers SQL_SUCCESS.
#include "DirectDriver.h"
#include "Endpoints.h"
#include "HeldForkCases.h"
#include "platform/ForkedProcess.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <string>

using namespace KolvoE2E;

// The leak check stays on but in a forked child (see g_forkedChild).
extern "C" int __lsan_is_turned_off()
{
    return g_forkedChild.load() ? 1 : 0;
}

namespace
{
    class DirectForkWhileHeld : public testing::TestWithParam<HeldForkCase>
    {
    };
}

TEST_P(DirectForkWhileHeld, TheChildEndsAndTheParentGoesOn)
{
    setenv("KOLVOINI", "/dev/null", 1);
    // Each case loads the driver in a process of its own: the first task it
    // posts is the process's first.
    ASSERT_EQ(nullptr, dlopen(KOLVO_E2E_DRIVER, RTLD_NOW | RTLD_NOLOAD)) << "the driver was loaded before the test";
    const std::string connection = ConnectionText("PelloxODBC", 0);
    EXPECT_EQ("", RunGuardedInChild(
                      [&] {
                          DirectDriver driver;
                          if (!driver.Load())
                          {
                              return std::string(dlerror());
                          }
                          return HeldFork<DirectDriver>(driver, connection, true).Run(GetParam());
                      },
                      HELD_FORK_GUARD));
}

INSTANTIATE_TEST_SUITE_P(Held, DirectForkWhileHeld, testing::ValuesIn(HELD_FORK_CASES), HeldForkCaseName);
