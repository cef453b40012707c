// The conversion tests run as the driver does: with the process platform
// object in place, whose converters the wide-character conversions use.
#include "support/Platform.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    Kolvo::Support::Platform::InitializePlatform(false);
    const int result = RUN_ALL_TESTS();
    Kolvo::Support::Platform::UninitializePlatform();
    return result;
}
