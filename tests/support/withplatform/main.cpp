// Runs tests with the process platform object in place, so that wide strings
// convert through its shared converters rather than the Unicode library.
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
