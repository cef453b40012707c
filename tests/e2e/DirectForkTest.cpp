// The process forks while a thread is held inside the driver, which the
// process loaded itself (HeldForkCases.h): without a driver manager between
// them, every free of a handle the child inherited answers SQL_SUCCESS. And
// an inherited environment is freed once, whether the child made connections
// on it or not; an inherited connection reads as dead to a pool's check, and
// answers nothing else.
#include "DirectDriver.h"
#include "Endpoints.h"
#include "HeldForkCases.h"
#include "platform/ForkedProcess.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <string>
#include <utility>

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

// The child frees the environment it inherited, left alone or used for a
// connection of the child's (which makes it the child's own), twice: the
// first free answers SQL_SUCCESS, the second SQL_INVALID_HANDLE.
TEST(DirectFork, AnInheritedEnvironmentIsFreedOnce)
{
    setenv("KOLVOINI", "/dev/null", 1);
    ASSERT_EQ(nullptr, dlopen(KOLVO_E2E_DRIVER, RTLD_NOW | RTLD_NOLOAD)) << "the driver was loaded before the test";
    const std::pair<bool, const char*> cases[] = { { false, "left alone" }, { true, "used" } };
    const std::string report = RunGuardedInChild(
        [&] {
            DirectDriver driver;
            if (!driver.Load())
            {
                return std::string(dlerror());
            }
            std::string text;
            for (const auto& [used, name] : cases)
            {
                SQLHENV environment = SQL_NULL_HENV;
                driver.SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &environment);
                driver.SQLSetEnvAttr(environment, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
                text += std::string(name) + ":" + RunInChild([&, used = used] {
                    g_forkedChild = true;
                    std::string frees;
                    SQLHDBC connection = SQL_NULL_HDBC;
                    if (used && (driver.SQLAllocHandle(SQL_HANDLE_DBC, environment, &connection) != SQL_SUCCESS ||
                                    driver.SQLFreeHandle(SQL_HANDLE_DBC, connection) != SQL_SUCCESS))
                    {
                        return std::string(" no connection");
                    }
                    for (int free = 0; free < 2; ++free)
                    {
                        frees += " " + std::to_string(driver.SQLFreeHandle(SQL_HANDLE_ENV, environment));
                    }
                    return frees;
                }) + "; ";
                driver.SQLFreeHandle(SQL_HANDLE_ENV, environment);
            }
            return text;
        },
        HELD_FORK_GUARD);
    EXPECT_EQ("left alone: 0 -2; used: 0 -2; ", report);
}

// A driver manager's pool asks whether a connection is dead before it hands
// it out: in the child an inherited connection is, in both forms of the
// call, so that the manager drops it. Any other call on it answers
// SQL_INVALID_HANDLE.
TEST(DirectFork, AnInheritedConnectionReadsAsDead)
{
    setenv("KOLVOINI", "/dev/null", 1);
    ASSERT_EQ(nullptr, dlopen(KOLVO_E2E_DRIVER, RTLD_NOW | RTLD_NOLOAD)) << "the driver was loaded before the test";
    const std::string report = RunGuardedInChild(
        [] {
            DirectDriver driver;
            if (!driver.Load())
            {
                return std::string(dlerror());
            }
            SQLHENV environment = SQL_NULL_HENV;
            SQLHDBC connection = SQL_NULL_HDBC;
            driver.SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &environment);
            driver.SQLSetEnvAttr(environment, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
            driver.SQLAllocHandle(SQL_HANDLE_DBC, environment, &connection);
            const std::string child = RunInChild([&] {
                g_forkedChild = true;
                const std::pair<const char*, decltype(driver.SQLGetConnectAttr)> getters[] = {
                    { "ANSI", driver.SQLGetConnectAttr }, { "wide", driver.SQLGetConnectAttrW } };
                std::string text;
                for (const auto& [name, get] : getters)
                {
                    for (const SQLINTEGER attribute : { SQL_ATTR_CONNECTION_DEAD, SQL_ATTR_AUTOCOMMIT })
                    {
                        SQLUINTEGER value = 99;
                        const SQLRETURN result = get(connection, attribute, &value, sizeof(value), nullptr);
                        text += std::string(name) + " " + std::to_string(attribute) + ": " + std::to_string(result) + " " +
                                std::to_string(value) + "; ";
                    }
                }
                SQLHSTMT statement = SQL_NULL_HSTMT;
                return text + "statement: " + std::to_string(driver.SQLAllocHandle(SQL_HANDLE_STMT, connection, &statement));
            });
            driver.SQLFreeHandle(SQL_HANDLE_DBC, connection);
            driver.SQLFreeHandle(SQL_HANDLE_ENV, environment);
            return child;
        },
        HELD_FORK_GUARD);
    EXPECT_EQ("ANSI 1209: 0 1; ANSI 102: -2 99; wide 1209: 0 1; wide 102: -2 99; statement: -2", report);
}
