// Runs the tests with SQLWCHAR text of 16-bit code units, as under
// unixODBC.
#include "odbc/OdbcTestSupport.h"
#include "support/kolvo_wstring.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    Kolvo::Support::kolvo_wstring::SetDriverManagerEncoding(Kolvo::Support::ENC_UTF16_LE);
    KolvoTest::UseOdbcTestProcess();
    return RUN_ALL_TESTS();
}
