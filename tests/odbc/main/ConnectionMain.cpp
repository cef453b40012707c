// Runs the connection tests with the driver object started over the test
// data store, SQLWCHAR text of the width the build gives (2 bytes as under
// unixODBC, 4 as under iODBC), every log line kept, and data source
// definitions read through unixODBC's installer library.
#include "odbc/connection/ConnectionTestSupport.h"

#include "platform/TempDirectory.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>

// unixODBC's installer library keeps its parsed ini files for the life of
// the process; it stays loaded so that those blocks can be told apart.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libodbcinst.so\n";
}

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    dlopen("libodbcinst.so.2", RTLD_NOW | RTLD_NODELETE);
    KolvoTest::OdbcTestHooks::LogLevel() = Kolvo::Support::LOG_TRACE;
    KolvoTest::UseDataSources(
        "[TestDsn]\nDriver=PelloxODBC\nUID=fromdsn\nPort=1\n"
        "[OtherDsn]\nDriver=PelloxODBC\n");
    TempDirectory directory;
    setenv("KOLVOINI",
        directory.Write("PelloxODBC.ini", "[Driver]\nDRIVERMANAGERENCODING=" KOLVO_TEST_SQLWCHAR_ENCODING "\nODBCInstLib=libodbcinst.so.2\n").c_str(), 1);
    return RUN_ALL_TESTS();
}
