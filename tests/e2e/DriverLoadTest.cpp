// The built driver loaded, used and unloaded by the process itself, again
// and again, as an application does, or a driver manager that lets a driver
// go with its last connection: every load connects and queries, and an
// unload right after a disconnect, while the connection's reconnect thread
// had been waiting for a host that never answers, does not bring the
// process down.
#include "DirectDriver.h"
#include "Endpoints.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using namespace KolvoE2E;

TEST(DriverLoad, EachLoadConnectsAndQueriesAndEachUnloadLeavesTheProcessSound)
{
    setenv("KOLVOINI", "/dev/null", 1);
    // Host 2 answers; host 1 accepts connections and never answers, so that
    // the reconnect thread is waiting for it when the connection closes. The
    // login timeout bounds what host 1 costs each connect.
    const std::string connection =
        "DRIVER={PelloxODBC};SERVER=" + Endpoint(2) + "," + Endpoint(1) + ";DATABASE=pellox;UID=pellox;PWD=pellox";
    for (int cycle = 0; cycle < 8; ++cycle)
    {
        SCOPED_TRACE(cycle);
        DirectDriver driver;
        ASSERT_TRUE(driver.Load()) << dlerror();
        EXPECT_EQ("8", driver.FirstValue(connection, "SELECT COUNT(*) FROM regions", 2));
        EXPECT_EQ(0, driver.Unload()) << dlerror();
    }
}
