// Runs the tests of the exported functions, called in this process, with the
// driver object over the test data store and SQLWCHAR text of the width the
// build gives (2 bytes as under unixODBC, 4 as under iODBC).
#include "odbc/datastore/OdbcTestDataStore.h"

#include "platform/TempDirectory.h"

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    KolvoTest::OdbcTestHooks::LogLevel() = Kolvo::Support::LOG_TRACE;
    TempDirectory directory;
    setenv("KOLVOINI", directory.Write("PelloxODBC.ini", "[Driver]\nDRIVERMANAGERENCODING=" KOLVO_TEST_SQLWCHAR_ENCODING "\n").c_str(), 1);
    // Text of the application in UTF-8, whatever the locale says.
    setenv("KOLVO_APP_ANSI_ENCODING", "UTF-8", 1);
    return RUN_ALL_TESTS();
}
