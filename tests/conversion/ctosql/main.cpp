// Runs the C-to-SQL tests with the process platform object in place and the
// process encodings of a unixODBC host.
#include "support/Platform.h"
#include "support/kolvo_wstring.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    Kolvo::Support::kolvo_wstring::s_appCharEncoding = Kolvo::Support::ENC_UTF8;
    Kolvo::Support::kolvo_wstring::s_driverManagerEncoding = Kolvo::Support::ENC_UTF16_LE;
    Kolvo::Support::Platform::InitializePlatform(false);
    const int result = RUN_ALL_TESTS();
    Kolvo::Support::Platform::UninitializePlatform();
    return result;
}
