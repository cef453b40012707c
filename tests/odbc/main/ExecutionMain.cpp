// Runs the execution tests with the driver object started over the test
// data store, SQLWCHAR text of the width the build gives (2 bytes as under
// unixODBC, 4 as under iODBC), and UTF-8 as the application's encoding.
#include "platform/TempDirectory.h"

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    setenv("KOLVO_APP_ANSI_ENCODING", "UTF-8", 1);
    TempDirectory directory;
    setenv("KOLVOINI",
        directory.Write("PelloxODBC.ini", "[Driver]\nDRIVERMANAGERENCODING=" KOLVO_TEST_SQLWCHAR_ENCODING "\n").c_str(), 1);
    return RUN_ALL_TESTS();
}
