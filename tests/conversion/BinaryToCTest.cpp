// BINARY, VARBINARY and LONGVARBINARY into text (two upper-case hexadecimal
// digits a byte, cut to whole pairs) and into bytes.
#include "SqlToCTestSupport.h"

#include "conversion/sqltoc/BinaryToCFunctor.h"

using namespace Kolvo::Support;
using namespace KolvoTest;

namespace
{
    // Takes a std::string so that a value may contain zero bytes, provided the caller builds it
    // with an explicit length. The SQL type defaults to VARBINARY; the other two binary types are
    // passed in.
    Source Binary(const std::string& in_bytes, short in_sqlType = SQL_VARBINARY)
    {
        return {in_sqlType, false, in_bytes};
    }

    // A cut never leaves half a byte's digits. In 6 bytes "01AB" and its terminator take 5, and
    // the last byte stays unused. Two bytes have room for the terminator alone, and zero bytes for
    // nothing. Unlike numbers, a cut here is only the warning 01004.
    TEST(BinaryToCTest, BinaryIntoText)
    {
        SqlToCRunner runner;
        const Source value = Binary(std::string("\x01\xab\xff", 3));
        // Wide buffers count whole 2-byte units first: 13 bytes are six units, five after the
        // terminator, so two pairs fit. One byte is not even a unit, so no terminator is written.
        CheckKernelCases(runner, {
            {value, SQL_C_CHAR, 7, Text("01ABFF"), 6, "", SAME, SAME_POSTS},
            {value, SQL_C_CHAR, 6, Text("01AB"), 6, "01004", 6, ""},
            {value, SQL_C_CHAR, 2, Text(""), 6, "01004", 6, ""},
            {value, SQL_C_CHAR, 0, "", 6, "01004", 6, ""},
            {Binary(""), SQL_C_CHAR, 1, Text(""), 0, "", SAME, SAME_POSTS},
            {Binary("", SQL_BINARY), SQL_C_CHAR, 0, "", 0, "", SAME, SAME_POSTS},
            {value, SQL_C_WCHAR, 14, Wide("01ABFF"), 12, "", SAME, SAME_POSTS},
            {value, SQL_C_WCHAR, 13, Wide("01AB"), 12, "01004", 12, ""},
            {value, SQL_C_WCHAR, 1, "", 12, "01004", 12, ""},
            {Binary("\x7f", SQL_LONGVARBINARY), SQL_C_WCHAR, 6, Wide("7F"), 4, "", SAME, SAME_POSTS},
            // The bytes as they are.
            {value, SQL_C_BINARY, 3, "\\x01\\xab\\xff", 3, "", SAME, SAME_POSTS},
            {value, SQL_C_BINARY, 2, "\\x01\\xab", 3, "01004", 3, ""},
            {Binary("ab", SQL_BINARY), SQL_C_DEFAULT, 5, "ab", 2, "", SAME, SAME_POSTS},
        });
    }

    // A value longer than the pieces the text is made in, through the
    // kernels as the bulk converters call them, into units of four bytes.
    TEST(BinaryToCTest, LongValueInPieces)
    {
        std::string bytes;
        std::string hex;
        // The byte value wraps after 255, so the high digit is taken from i & 255; the low digit
        // needs no such step.
        for (int i = 0; i < 300; ++i)
        {
            bytes += static_cast<char>(i);
            hex += "0123456789ABCDEF"[(i & 255) >> 4];
            hex += "0123456789ABCDEF"[i & 15];
        }
        // The 0xEE filling makes a write past the expected end visible.
        std::vector<unsigned char> buffer(4 * 700, 0xEE);

        SqlToCFunctor<TDW_SQL_VARBINARY, TDW_SQL_C_CHAR> narrow;
        // 600 digits and the terminator, an exact fit.
        narrow.m_targetLength = 601;
        RecordingConversionListener listener;
        int64_t length = 0;
        narrow(bytes.data(), 300, buffer.data(), length, listener);
        EXPECT_EQ(hex, std::string(reinterpret_cast<const char*>(buffer.data())));
        EXPECT_EQ(600, length);
        EXPECT_EQ("", listener.m_posts);

        SqlToCFunctor<TDW_SQL_VARBINARY, TDW_SQL_C_WCHAR> wide;
        wide.m_targetEncoding = ENC_UTF32_LE;
        // 600 units less the terminator leave 599, an odd number, so 598 digits are written, the
        // text of 299 bytes.
        wide.m_targetLength = 4 * 600;
        wide(bytes.data(), 300, buffer.data(), length, listener);
        EXPECT_EQ(Wide(hex.substr(0, 598), 4), Render(buffer.data(), 4 * 599));
        // The first byte after the terminator; the narrow run before reached only byte 601, so the
        // filling must still be there.
        EXPECT_EQ(0xEE, buffer[4 * 599]);
        EXPECT_EQ(4 * 600, length);
        // The listener is shared, and the narrow run posted nothing, so this 01004 comes from the
        // wide one.
        EXPECT_EQ("01004", listener.m_posts);
    }
}
