// The main of the test binaries that run as the driver does: with the process
// platform object in place (its converters serve the collation, the filters
// and the result helpers) and with the test settings.
#include "dsi/TestSettings.h"
#include "support/Platform.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    KolvoTest::UseTestSettings();
    Kolvo::Support::Platform::InitializePlatform(false);
    const int result = RUN_ALL_TESTS();
    Kolvo::Support::Platform::UninitializePlatform();
    return result;
}
