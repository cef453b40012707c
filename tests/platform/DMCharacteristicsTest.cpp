// Driver-manager detection against the real Debian driver managers and
// against stand-in libraries built beside this test. Loaded libraries stay
// in a process, so every case runs in a child process of its own.
#include "ForkedProcess.h"

#include "platform/DMCharacteristics.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <regex>
#include <string>
#include <utility>
#include <vector>

using namespace Kolvo::Support;

namespace
{
    std::string Describe(const DMCharacteristics& in_dm)
    {
        // The expected strings in the tests follow this order, and the encoding appears as its
        // number, so a change here changes them all.
        return in_dm.m_name + " | " + in_dm.m_version + " | " + in_dm.m_installerLibrary + " | " +
            std::to_string(in_dm.m_defaultEncoding);
    }

    std::string DetectHere()
    {
        // The constructor does the detection, so the result reflects what is loaded and on the
        // stack at this moment.
        DMCharacteristics dm;
        return Describe(dm);
    }

    std::string FakeLibrary(const std::string& in_name)
    {
        // "none_fakeodbc" becomes "libnone_fakeodbc.so" in the directory that the build passes in.
        return std::string(KOLVO_FAKEDM_DIR) + "/lib" + in_name + ".so";
    }

    // Loads the libraries with the given flags, then detects.
    std::string DetectWithLoaded(const std::vector<std::pair<std::string, int>>& in_libraries)
    {
        return RunInChild([&] {
            for (const auto& library : in_libraries)
            {
                // The handles are never closed, so the libraries are still loaded when detection
                // runs. RTLD_GLOBAL puts their symbols in reach of a process-wide lookup;
                // RTLD_LOCAL keeps them out.
                if (dlopen(library.first.c_str(), library.second) == nullptr)
                {
                    // Returned as text, so a library that didn't load shows up in the caller's
                    // comparison.
                    return std::string("<cannot load ") + library.first + ">";
                }
            }
            return DetectHere();
        });
    }

    // Has the callback signature that fake_odbc_call takes; the result travels back through the
    // void pointer.
    void DetectInto(void* out_description)
    {
        *static_cast<std::string*>(out_description) = DetectHere();
    }

    // Loads the library with local scope and detects from inside a call
    // through it, three frames deep.
    std::string DetectCalledThrough(const std::string& in_library)
    {
        return RunInChild([&] {
            void* handle = dlopen(in_library.c_str(), RTLD_NOW | RTLD_LOCAL);
            if (handle == nullptr)
            {
                return std::string("<cannot load ") + in_library + ">";
            }
            typedef int (*Call)(void (*)(void*), void*, int);
            Call call = reinterpret_cast<Call>(dlsym(handle, "fake_odbc_call"));
            std::string description;
            // The library's frames are on the stack only while this call runs, so the detection
            // has to happen inside it.
            call(&DetectInto, &description, 3);
            return description;
        });
    }

    // Installer library and encoding are the same as for iODBC, so only the name and version tell
    // an undetected manager from that one.
    const char* const UNKNOWN = "Unknown | Unknown | libiodbcinst.so.2 | 3";
}

TEST(DMCharacteristicsTest, NoManagerGivesTheDefaults)
{
    EXPECT_EQ(UNKNOWN, RunInChild(&DetectHere));
}

TEST(DMCharacteristicsTest, RealUnixODBC)
{
    EXPECT_EQ("unixODBC | 2.2.14 or 2.3.x branch | libodbcinst.so.2 | 1",
        DetectWithLoaded({ { "libodbc.so.2", RTLD_NOW | RTLD_GLOBAL } }));
}

TEST(DMCharacteristicsTest, RealIODBC)
{
    std::string description = DetectWithLoaded({ { "libiodbc.so.2", RTLD_NOW | RTLD_GLOBAL } });
    // The last part of the version depends on the installed package, so a pattern stands in for
    // it; regex_match still checks the whole string.
    EXPECT_TRUE(std::regex_match(description, std::regex(R"(iODBC \| 3\.52\.[0-9]+ \| libiodbcinst\.so\.2 \| 3)")))
        << description;
}

TEST(DMCharacteristicsTest, WithBothManagersVisibleIODBCWins)
{
    // unixODBC is loaded first, so load order alone would not put iODBC ahead.
    std::string description = DetectWithLoaded(
        { { "libodbc.so.2", RTLD_NOW | RTLD_GLOBAL }, { "libiodbc.so.2", RTLD_NOW | RTLD_GLOBAL } });
    EXPECT_EQ(0u, description.find("iODBC | 3.52.")) << description;
}

TEST(DMCharacteristicsTest, LocallyLoadedManagerNotOnTheStackIsNotSeen)
{
    // Local scope hides the symbols, and no frame of the library is on the stack, so neither way
    // of finding it applies.
    EXPECT_EQ(UNKNOWN, DetectWithLoaded({ { "libodbc.so.2", RTLD_NOW | RTLD_LOCAL } }));
}

TEST(DMCharacteristicsTest, MarkersOfEachManagerThroughTheProcess)
{
    EXPECT_EQ("KolvoDM | Unknown | libodbcinst.so.2 | 0",
        DetectWithLoaded({ { FakeLibrary("kolvodm_fakeodbc"), RTLD_NOW | RTLD_GLOBAL } }));
}

TEST(DMCharacteristicsTest, MarkersOfEachManagerThroughTheCallStack)
{
    // DetectCalledThrough loads each library with local scope, which leaves the call stack as the
    // way to find it. The symtab case is recognised as iODBC but yields no version.
    const struct
    {
        const char* m_library;
        const char* m_expected;
    } cases[] = {
        { "iodbc_fakeodbc", "iODBC | 3.52.99-fake | libiodbcinst.so.2 | 3" },
        { "unixnew_fakeodbc", "unixODBC | 2.2.14 or 2.3.x branch | libodbcinst.so.2 | 1" },
        { "unixold_fakeodbc", "unixODBC | 2.2.12 or earlier | libodbcinst.so.2 | 1" },
        { "kolvodm_fakeodbc", "KolvoDM | Unknown | libodbcinst.so.2 | 0" },
        { "dddm_fakeodbc", "DataDirect Driver Manager | 07.16.0001 | libodbcinst.so.2 | 0" },
        { "symtab_fakeodbc", "iODBC | Unknown | libiodbcinst.so.2 | 3" },
        // An ODBC library without markers, and markers in a library whose
        // name is not an ODBC library's.
        { "none_fakeodbc", UNKNOWN },
        { "fakedm_plain", UNKNOWN },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.m_expected, DetectCalledThrough(FakeLibrary(c.m_library))) << c.m_library;
    }
}

TEST(DMCharacteristicsTest, CheckAddressSkipsWhatIsNoODBCLibrary)
{
    DMCharacteristics::DetectionState state;
    // This address lies in the test's own binary, and the check below shows that a path turned
    // down this way is not kept in the state.
    EXPECT_FALSE(DMCharacteristics::CheckAddress(reinterpret_cast<uint64_t>(&DetectHere), state));
    EXPECT_EQ("", state.m_lastPath);
    // Address 0 belongs to no library and gives false.
    EXPECT_FALSE(DMCharacteristics::CheckAddress(0, state));
    // A path that can't be loaded gives a null result and not an exception.
    EXPECT_TRUE(DMCharacteristics::CheckLibrary("/nonexistent/libodbc.so.2", RTLD_LAZY).IsNull());
}
