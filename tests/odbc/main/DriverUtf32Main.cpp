// Runs the tests with the driver object started over the test data store,
// with 4-byte SQLWCHAR text as under iODBC.
#include "platform/TempDirectory.h"

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    TempDirectory directory;
    setenv("KOLVOINI", directory.Write("PelloxODBC.ini", "[Driver]\nDRIVERMANAGERENCODING=UTF-32\n").c_str(), 1);
    return RUN_ALL_TESTS();
}
