// The GUID value: text in both cases, braces and blanks, the fields it fills,
// the upper-case text it writes, and equality with the validity flag.
#include "ValueTestSupport.h"

#include "support/kolvo_wstring.h"
#include "typeddata/TDWGuid.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

using Kolvo::Support::kolvo_wstring;
using Kolvo::Support::TDWGuid;

namespace KolvoValueTest
{
namespace
{
    // Data4 is held as bytes in text order: the fourth group "1234" gives the first two and the
    // last group the other six. It can therefore be compared with memcmp, while Data1 to Data3 are
    // compared as numbers.
    const unsigned char DATA4[8] = { 0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0 };
    const TDWGuid SAMPLE(0x12345678, 0x9ABC, 0xDEF0, DATA4);

    TEST(TDWGuidTest, TextFillsTheFields)
    {
        const TDWGuid guid("12345678-9abc-def0-1234-56789abcdef0", true);
        EXPECT_TRUE(guid.IsValid());
        // The decimal values are the hex groups read as numbers: 0x12345678 is 305419896, 0x9ABC
        // is 39612 and 0xDEF0 is 57072.
        EXPECT_EQ(305419896u, guid.Data1);
        EXPECT_EQ(39612u, guid.Data2);
        EXPECT_EQ(57072u, guid.Data3);
        EXPECT_EQ(0, std::memcmp(DATA4, guid.Data4, 8));
        EXPECT_EQ("12345678-9ABC-DEF0-1234-56789ABCDEF0", guid.ToString());
        EXPECT_EQ(SAMPLE, guid);

        // The binary layout is SQLGUID's, followed by the flag.
        SQLGUID odbc;
        // Only sizeof(SQLGUID) bytes are copied, so this holds only while the four fields come
        // first in the object and the flag stays behind them.
        std::memcpy(&odbc, &guid, sizeof(odbc));
        EXPECT_EQ(0x12345678u, odbc.Data1);
        EXPECT_EQ(0x9ABC, odbc.Data2);
        EXPECT_EQ(0xDEF0, odbc.Data3);
    }

    TEST(TDWGuidTest, TextForms)
    {
        struct Case
        {
            const char* text;
            bool valid;
            const char* param; // of the error with throwOnError
        };
        // Braces count only as a pair directly around the 36 characters. Blanks may stand outside
        // the braces but not inside, and a tab is not a blank. Text of blanks alone is reported as
        // an empty param, not as the four blanks.
        const Case cases[] = {
            { "12345678-9ABC-DEF0-1234-56789ABCDEF0", true, nullptr },
            { "{12345678-9abc-def0-1234-56789abcdef0}", true, nullptr },
            { "  12345678-9abc-def0-1234-56789abcdef0   ", true, nullptr },
            { " {12345678-9abc-def0-1234-56789abcdef0} ", true, nullptr },
            { "{12345678-9abc-def0-1234-56789abcdef0", false, "{12345678-9abc-def0-1234-56789abcdef0" },
            { "12345678-9abc-def0-1234-56789abcdef0}", false, "12345678-9abc-def0-1234-56789abcdef0}" },
            { "{ 12345678-9abc-def0-1234-56789abcdef0}", false, "{ 12345678-9abc-def0-1234-56789abcdef0}" },
            { "12345678-9abc-def0-1234x56789abcdef0", false, "12345678-9abc-def0-1234x56789abcdef0" },
            { "12345678-9abc-def0-1234-56789abcdeG0", false, "12345678-9abc-def0-1234-56789abcdeG0" },
            { "12345678-9abc-def0-1234-56789abcdef", false, "12345678-9abc-def0-1234-56789abcdef" },
            { "\t12345678-9abc-def0-1234-56789abcdef0", false, "\t12345678-9abc-def0-1234-56789abcdef0" },
            { "{}", false, "{}" },
            { "{", false, "{" },
            { "    ", false, "" },
            { "", false, "" },
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.text);
            EXPECT_EQ(c.valid, TDWGuid(c.text, false).IsValid());
            EXPECT_EQ(c.valid, TDWGuid(kolvo_wstring(c.text), false).IsValid());
            // The param is null in the valid rows, so it may be read only when an error is
            // expected.
            const Raised expected = c.valid ? Nothing() : Error("InvalidGuidValue", "22018", { c.param });
            const Raised raised = RaisedBy([&] { TDWGuid guid(std::string(c.text), true); });
            EXPECT_EQ(expected, raised);
            if (!c.valid)
            {
                EXPECT_TRUE(raised.isSupportException);
            }
        }
        // A null pointer has no text to quote, so the error carries "<null>", which keeps it
        // distinct from the empty param of empty text.
        EXPECT_EQ(Error("InvalidGuidValue", "22018", { "<null>" }),
                  RaisedBy([] { TDWGuid guid(static_cast<const char*>(nullptr), true); }));
    }

    TEST(TDWGuidTest, FailedParseKeepsTheGroupsReadBeforeIt)
    {
        TDWGuid guid(SAMPLE);
        // The X sits in the third group, after two groups have been stored. Data3 keeps its old
        // 0xDEF0 rather than a partial 0xCC, so after a failure the fields mix new and old values
        // and only the flag tells.
        guid.Set("AAAAAAAA-BBBB-CCXC-DDDD-EEEEEEEEEEEE", false);
        EXPECT_FALSE(guid.IsValid());
        EXPECT_EQ(0xAAAAAAAAu, guid.Data1);
        EXPECT_EQ(0xBBBB, guid.Data2);
        EXPECT_EQ(0xDEF0, guid.Data3);
        EXPECT_EQ(0, std::memcmp(DATA4, guid.Data4, 8));
    }

    TEST(TDWGuidTest, TextOutputForms)
    {
        char buffer[40];
        // The '#' fill shows which bytes get written. With false, index 36 still holds '#', so the
        // string is built with an explicit length; with true a terminator lands there, and the
        // buffer needs 37 bytes.
        std::memset(buffer, '#', sizeof(buffer));
        SAMPLE.ToCharArray(buffer, false);
        EXPECT_EQ("12345678-9ABC-DEF0-1234-56789ABCDEF0#", std::string(buffer, 37));
        SAMPLE.ToCharArray(buffer, true);
        EXPECT_STREQ("12345678-9ABC-DEF0-1234-56789ABCDEF0", buffer);

        size_t length = 0;
        std::memset(buffer, '#', sizeof(buffer));
        // This overload terminates the text too, but the length it reports leaves the terminator
        // out.
        SAMPLE.ToCharArray(buffer, length);
        EXPECT_EQ(36u, length);
        EXPECT_STREQ("12345678-9ABC-DEF0-1234-56789ABCDEF0", buffer);

        length = 0;
        // The caller owns the returned array and must release it with delete[], which
        // unique_ptr<char[]> does. A default GUID is not valid, yet it still prints as zeros.
        std::unique_ptr<char[]> owned(TDWGuid().ToCharArray(length));
        EXPECT_EQ(36u, length);
        EXPECT_STREQ("00000000-0000-0000-0000-000000000000", owned.get());
    }

    TEST(TDWGuidTest, EqualityIncludesTheFlagAndOrderDoesNot)
    {
        EXPECT_FALSE(TDWGuid().IsValid());
        const TDWGuid failed("not a guid", false);
        const TDWGuid copy(failed);
        EXPECT_FALSE(copy.IsValid());
        EXPECT_EQ(failed, copy);

        // The same fields, one valid and one not.
        TDWGuid invalid(SAMPLE);
        invalid.Valid = false;
        EXPECT_NE(SAMPLE, invalid);
        // For this pair <, <= and >= are all false, so a <= b can't be rewritten as !(b < a).
        EXPECT_FALSE(SAMPLE < invalid);
        EXPECT_FALSE(invalid < SAMPLE);
        EXPECT_FALSE(SAMPLE <= invalid);
        EXPECT_FALSE(SAMPLE >= invalid);

        // Data1, Data2, Data3, then Data4 byte by byte, all unsigned.
        const unsigned char low[8] = { 0, 0, 0, 0, 0, 0, 0, 1 };
        // As a signed char 0x80 would be negative and sort before the 0 that starts low. The first
        // byte decides, although low has the larger last byte.
        const unsigned char high[8] = { 0x80, 0, 0, 0, 0, 0, 0, 0 };
        ExpectOrdered<TDWGuid>({ TDWGuid(1, 0, 0, low),   TDWGuid(1, 0, 0, high),      TDWGuid(1, 0, 1, low),
                                    TDWGuid(1, 1, 0, low),   TDWGuid(0x80000000, 0, 0, low) });
    }
}
}
