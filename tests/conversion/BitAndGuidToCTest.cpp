// BIT and GUID into every C type of their rows.
#include "SqlToCTestSupport.h"

#include "typeddata/TDWGuid.h"

using namespace Kolvo::Support;
using namespace KolvoTest;

namespace
{
    // The single digit cannot be shortened, so a buffer without room for it and the terminator
    // gives 22003, not a truncation warning. In the wide case the small buffer is expected to be
    // filled with zero bytes. A BIT goes into SQL_C_NUMERIC with precision 1, not the 38 used for
    // REAL and DOUBLE.
    TEST(BitAndGuidToCTest, BitIntoEveryCType)
    {
        SqlToCRunner runner;
        CheckKernelCases(runner, {
            {Bit(1), SQL_C_CHAR, 2, Text("1"), 1, "", SAME, SAME_POSTS},
            {Bit(0), SQL_C_CHAR, 1, "", 1, "22003(2)", 1, ""},
            {Bit(1), SQL_C_WCHAR, 4, Wide("1"), 2, "", SAME, SAME_POSTS},
            {Bit(1), SQL_C_WCHAR, 3, "\\x00\\x00\\x00", 2, "22003(2)", 2, ""},
            {Bit(1), SQL_C_BINARY, 1, "\\x01", 1, "", SAME, SAME_POSTS},
            {Bit(1), SQL_C_BINARY, 0, "", 1, "22003(2)", SAME, SAME_POSTS},
            {Bit(1), SQL_C_BIT, 0, "\\x01", 1, "", SAME, SAME_POSTS},
            {Bit(1), SQL_C_NUMERIC, 0, NumericBytes(1, 0, true, 1), 19, "", SAME, SAME_POSTS},
            {Bit(1), SQL_C_UTINYINT, 0, "\\x01", 1, "", SAME, SAME_POSTS},
            {Bit(1), SQL_C_SBIGINT, 0, Bytes(1LL), 8, "", SAME, SAME_POSTS},
            {Bit(0), SQL_C_SLONG, 0, Bytes(0), 4, "", SAME, SAME_POSTS},
            {Bit(1), SQL_C_FLOAT, 0, Bytes(1.0f), 4, "", SAME, SAME_POSTS},
            {Bit(1), SQL_C_DOUBLE, 0, Bytes(1.0), 8, "", SAME, SAME_POSTS},
            {Bit(1), SQL_C_INTERVAL_YEAR, 0, IntervalBytes(SQL_IS_YEAR, false, {{YEAR_FIELD, 1}}), 28, "", SAME, SAME_POSTS},
            {Bit(0), SQL_C_INTERVAL_SECOND, 0, IntervalBytes(SQL_IS_SECOND, false, {{SECOND_FIELD, 0}}), 28, "", SAME, SAME_POSTS},
            {Bit(1), SQL_C_INTERVAL_DAY_TO_SECOND, 0, "", 28, "22015(2)", SAME, SAME_POSTS},
        });
        // A leading precision of 0 allows no digits, so even 1 overflows the field, leaving the
        // interval's type and sign.
        const Converted converted = runner.Run(Bit(1), SQL_C_INTERVAL_DAY, 0, true, [](SqlCTypeMetadata& io_metadata) {
            io_metadata.SetLengthOrIntervalPrecision(0);
        });
        EXPECT_EQ(IntervalBytes(SQL_IS_DAY, false), converted.written);
        EXPECT_EQ("22015(0)", converted.posts);
    }

    // A GUID is written whole or not at all. Its 36 characters need 37 narrow bytes or 74 wide
    // ones with the terminator; 36 narrow bytes already give 22003.
    TEST(BitAndGuidToCTest, GuidIntoEveryCType)
    {
        SqlToCRunner runner;
        const char text[] = "6F9619FF-8B86-D011-B42D-00C04FC964FF";
        const TDWGuid value(text, false);
        // ASSERT ends the test here, because the rows below are built from this value and would
        // mean nothing if the text had not parsed.
        ASSERT_TRUE(value.IsValid());
        const Source guid{SQL_GUID, false, Raw(value)};
        SQLGUID bytes;
        // The copy relies on TDWGuid starting with the same 16 bytes as SQLGUID; a change to its
        // layout would show up in the binary and GUID rows.
        std::memcpy(&bytes, &value, sizeof(bytes));
        CheckKernelCases(runner, {
            {guid, SQL_C_CHAR, 37, Text(text), 36, "", SAME, SAME_POSTS},
            {guid, SQL_C_CHAR, 36, "", 36, "22003(2)", 36, ""},
            {guid, SQL_C_WCHAR, 74, Wide(text), 72, "", SAME, SAME_POSTS},
            {guid, SQL_C_WCHAR, 8, "\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00", 72, "22003(2)", 72, ""},
            {guid, SQL_C_BINARY, 16, Bytes(bytes), 16, "", SAME, SAME_POSTS},
            {guid, SQL_C_BINARY, 15, "", 15, "22003(2)", SAME, SAME_POSTS},
            {guid, SQL_C_GUID, 0, Bytes(bytes), 16, "", SAME, SAME_POSTS},
        });
    }
}
