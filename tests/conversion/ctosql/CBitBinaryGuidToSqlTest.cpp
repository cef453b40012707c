// C BIT, C BINARY and C GUID into the SQL types they reach.
#include "CToSqlTestSupport.h"

#include <sqlext.h>

#include <cstring>

using namespace KolvoTest;

namespace
{
    class CBitBinaryGuidToSqlTest : public CToSqlTest
    {
    };

    struct ByteCase
    {
        const char* name;
        short cType;
        // An empty vector stands for a source of length 0; its data() may then be null.
        std::vector<unsigned char> value;
        short sqlType;
        Adjust adjust;
        std::string expected;
        long long length;
        std::string result;
    };

    // Uses EXPECT checks, so one failing row does not stop the rest. The trace line names the row,
    // since each failure would otherwise point at the same lines here.
    void Check(CToSqlTest& in_test, const ByteCase& in_case)
    {
        SCOPED_TRACE(in_case.name);
        const CToSqlOutcome outcome = in_test.ConvertBytes(in_case.cType, in_case.value.data(),
                                                           static_cast<long long>(in_case.value.size()), in_case.sqlType,
                                                           in_case.adjust, 0);
        EXPECT_EQ(in_case.expected, outcome.value);
        EXPECT_EQ(in_case.length, outcome.length);
        EXPECT_EQ(in_case.result, outcome.result);
    }

    std::vector<unsigned char> Bytes(const void* in_value, size_t in_length)
    {
        const unsigned char* bytes = static_cast<const unsigned char*>(in_value);
        return std::vector<unsigned char>(bytes, bytes + in_length);
    }

    std::string Repeat(const std::string& in_text, size_t in_count)
    {
        std::string text;
        for (size_t i = 0; i < in_count; ++i)
        {
            text += in_text;
        }
        return text;
    }

    // Takes the whole object representation, padding included, so the bytes follow the host's
    // layout and byte order. A type that holds pointers would yield addresses, not content.
    template <typename T>
    std::vector<unsigned char> Image(const T& in_value)
    {
        return Bytes(&in_value, sizeof(T));
    }

    // Character targets reduce the byte to 0 or 1 (2 becomes "1"), while BIT, the integers and
    // REAL keep it as it is (2 stays 2, 255 stays 255). The day interval does not check its
    // leading precision: 200 into DAY(1) expects 200 and no result. DECIMAL(5,2) expects "1", not
    // "1.00".
    TEST_F(CBitBinaryGuidToSqlTest, Bit)
    {
        const Adjust none;
        // clang-format off
        const ByteCase cases[] = {
            {"1 to CHAR", SQL_C_BIT, {1}, SQL_CHAR, none, "1", 1, ""},
            {"0 to CHAR", SQL_C_BIT, {0}, SQL_VARCHAR, none, "0", 1, ""},
            {"2 to CHAR", SQL_C_BIT, {2}, SQL_LONGVARCHAR, none, "1", 1, ""},
            {"2 to BIT", SQL_C_BIT, {2}, SQL_BIT, none, "2", 1, ""},
            {"255 to SINTEGER", SQL_C_BIT, {255}, SQL_INTEGER, none, "255", 4, ""},
            {"255 to REAL", SQL_C_BIT, {255}, SQL_REAL, none, "255", 4, ""},
            {"1 to UBIGINT", SQL_C_BIT, {1}, Unsigned(SQL_BIGINT), none, "1", 8, ""},
            {"1 to DECIMAL(5,2)", SQL_C_BIT, {1}, SQL_DECIMAL, SqlPrecision(5, 2), "1", 68, ""},
            {"1 to INTERVAL DAY(1)", SQL_C_BIT, {1}, SQL_INTERVAL_DAY, LeadingPrecision(1), "1", 8, ""},
            {"200 to INTERVAL DAY(1)", SQL_C_BIT, {200}, SQL_INTERVAL_DAY, LeadingPrecision(1), "200", 8, ""},
            {"1 to INTERVAL SECOND", SQL_C_BIT, {1}, SQL_INTERVAL_SECOND, none, "1 0", 12, ""},
            {"1 to WCHAR UTF-16LE", SQL_C_BIT, {1}, SQL_WCHAR, SqlEncoding(ENC_UTF16_LE), "1", 2, ""},
            {"0 to WCHAR UTF-32LE", SQL_C_BIT, {0}, SQL_WCHAR, SqlEncoding(ENC_UTF32_LE), "0", 4, ""},
            {"1 to WCHAR UTF-8", SQL_C_BIT, {1}, SQL_WVARCHAR, SqlEncoding(ENC_UTF8), "1", 1, ""},
        };
        // clang-format on
        for (const ByteCase& c : cases)
        {
            Check(*this, c);
        }
        // The table compares decoded text, which looks alike in either byte order; the raw bytes
        // show it: '1' is 00 31 in UTF-16BE.
        const unsigned char one = 1;
        EXPECT_EQ("0031", Hex(Convert(SQL_C_BIT, one, SQL_WCHAR, SqlEncoding(ENC_UTF16_BE)).bytes.data(), 2));
    }

    // Fixed-size targets take the bytes as their own image, so the length must match exactly: 4
    // bytes make an INTEGER, 2 or 8 are refused with 22003. Character targets are cut at their
    // column length (5 bytes to CHAR(3) gives 01004), but VARBINARY(10) keeps all 1000 bytes.
    // Three bytes to a UTF-16 column leave one whole unit and an odd byte, shown as "a+62".
    TEST_F(CBitBinaryGuidToSqlTest, Binary)
    {
        const Adjust none;
        // The well-formed 68-byte image, 12345 with scale 2, read back as 123.45. Each copy below
        // changes one byte of it, so a refusal can only come from that byte.
        TDWExactNumericType numeric(12345LL, 2);
        TDWExactNumericType badSign = numeric;
        reinterpret_cast<unsigned char*>(&badSign)[64] = 0;
        TDWExactNumericType badCount = numeric;
        // The words start at byte 4 and the count sits at byte 60, which leaves room for (60 - 4)
        // / 4 = 14 words; 15 is one too many.
        reinterpret_cast<unsigned char*>(&badCount)[60] = 15;
        TDWExactNumericType untrimmed = numeric;
        // 12345 fits in one 32-bit word, so a count of 2 includes a leading word that is zero,
        // which the conversion must refuse.
        reinterpret_cast<unsigned char*>(&untrimmed)[60] = 2;
        TDWExactNumericType strayWord = numeric;
        // Byte 24 is the start of word 5, beyond the count; words outside the count have to be
        // zero.
        reinterpret_cast<unsigned char*>(&strayWord)[4 + 4 * 5] = 1;
        TDWExactNumericType invalid = numeric;
        reinterpret_cast<unsigned char*>(&invalid)[65] = 1;
        const TDWSecondInterval second(5, 250, true);
        TDWGuid guid(0x12345678, 0x9ABC, 0xDEF0, reinterpret_cast<const unsigned char*>("\x01\x23\x45\x67\x89\xAB\xCD\xEF"));
        // Set before the table copies the image. The GUID row expects the flag to come through
        // unchanged: the value is marked invalid, yet no result is posted.
        guid.Valid = false;
        // Three 16-bit fields and a 32-bit fraction, low byte first: 0x0001E240 is 123456. That is
        // 10 bytes although the stored time is 12, and a 12-byte source is refused.
        const unsigned char time[10] = {10, 0, 20, 0, 30, 0, 0x40, 0xE2, 0x01, 0}; // fraction 123456
        const int thirtyTwo = 123456789;
        // clang-format off
        const ByteCase cases[] = {
            {"5 bytes to CHAR(3)", SQL_C_BINARY, {'a', 'b', 'c', 'd', 'e'}, SQL_CHAR, SqlLength(3), "abc", 3, "01004"},
            {"3 bytes to CHAR(3)", SQL_C_BINARY, {'a', 'b', 'c'}, SQL_CHAR, SqlLength(3), "abc", 3, ""},
            {"nothing to CHAR", SQL_C_BINARY, {}, SQL_VARCHAR, SqlLength(3), "", 0, ""},
            {"5 bytes to WCHAR(2)", SQL_C_BINARY, {'a', 0, 'b', 0, 'c'}, SQL_WCHAR, Both(SqlLength(2), SqlEncoding(ENC_UTF16_LE)), "ab", 4, "01004"},
            {"3 bytes to WCHAR(2)", SQL_C_BINARY, {'a', 0, 'b'}, SQL_WVARCHAR, Both(SqlLength(2), SqlEncoding(ENC_UTF16_LE)), "a+62", 3, ""},
            {"VARBINARY keeps all", SQL_C_BINARY, std::vector<unsigned char>(1000, 0xAB), SQL_VARBINARY, SqlLength(10), Repeat("AB", 1000), 1000, ""},
            {"empty VARBINARY", SQL_C_BINARY, {}, SQL_LONGVARBINARY, none, "", 0, ""},
            {"4 bytes to SINTEGER", SQL_C_BINARY, Image(thirtyTwo), SQL_INTEGER, none, "123456789", 4, ""},
            {"2 bytes to SINTEGER", SQL_C_BINARY, {1, 2}, SQL_INTEGER, none, "0", 4, "22003(2)"},
            {"8 bytes to SINTEGER", SQL_C_BINARY, std::vector<unsigned char>(8, 1), SQL_INTEGER, none, "0", 4, "22003(2)"},
            {"BIT byte 7", SQL_C_BINARY, {7}, SQL_BIT, none, "7", 1, ""},
            {"10 bytes to TIME", SQL_C_BINARY, Bytes(time, 10), SQL_TYPE_TIME, none, "10:20:30.000123456", 12, ""},
            {"12 bytes to TIME", SQL_C_BINARY, std::vector<unsigned char>(12, 0), SQL_TYPE_TIME, none, "00:00:00.000000000", 12, "22003(2)"},
            {"interval image", SQL_C_BINARY, Image(second), SQL_INTERVAL_SECOND, none, "-5 250", 12, ""},
            {"16 bytes to GUID", SQL_C_BINARY, std::vector<unsigned char>(16, 0), SQL_GUID, none, "00000000-0000-0000-0000-000000000000 invalid", 20, "22003(2)"},
            {"GUID image", SQL_C_BINARY, Image(guid), SQL_GUID, none, "12345678-9ABC-DEF0-0123-456789ABCDEF invalid", 20, ""},
            {"DECIMAL image", SQL_C_BINARY, Image(numeric), SQL_DECIMAL, none, "123.45", 68, ""},
            {"bad sign", SQL_C_BINARY, Image(badSign), SQL_DECIMAL, none, "0", 68, "22003(2)"},
            {"word count", SQL_C_BINARY, Image(badCount), SQL_NUMERIC, none, "0", 68, "22003(2)"},
            {"untrimmed count", SQL_C_BINARY, Image(untrimmed), SQL_NUMERIC, none, "0", 68, "22003(2)"},
            {"stray word", SQL_C_BINARY, Image(strayWord), SQL_NUMERIC, none, "0", 68, "22003(2)"},
            {"invalid flag", SQL_C_BINARY, Image(invalid), SQL_NUMERIC, none, "0", 68, "22003(2)"},
            {"67 bytes", SQL_C_BINARY, std::vector<unsigned char>(67, 0), SQL_NUMERIC, none, "0", 68, "22003(2)"},
        };
        // clang-format on
        for (const ByteCase& c : cases)
        {
            Check(*this, c);
        }
    }

    // A GUID's text has 36 characters, giving 72 bytes in UTF-16 and 144 in UTF-32. The column
    // length does not cut it: CHAR(1) still expects all 36 and no result.
    TEST_F(CBitBinaryGuidToSqlTest, Guid)
    {
        const Adjust none;
        SQLGUID guid = {0x12345678, 0x9ABC, 0xDEF0, {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}};
        // The value 10 covers both zero padding and upper-case digits: 0000000A.
        SQLGUID ten = {10, 0, 0, {0}};
        const SQLGUID zero = {0, 0, 0, {0}};
        // clang-format off
        const ByteCase cases[] = {
            {"zero to CHAR", SQL_C_GUID, Image(zero), SQL_CHAR, SqlLength(1), "00000000-0000-0000-0000-000000000000", 36, ""},
            {"upper case", SQL_C_GUID, Image(guid), SQL_VARCHAR, none, "12345678-9ABC-DEF0-0123-456789ABCDEF", 36, ""},
            {"zero-padded", SQL_C_GUID, Image(ten), SQL_LONGVARCHAR, none, "0000000A-0000-0000-0000-000000000000", 36, ""},
            {"UTF-16LE", SQL_C_GUID, Image(guid), SQL_WCHAR, SqlEncoding(ENC_UTF16_LE), "12345678-9ABC-DEF0-0123-456789ABCDEF", 72, ""},
            {"UTF-32BE", SQL_C_GUID, Image(guid), SQL_WVARCHAR, SqlEncoding(ENC_UTF32_BE), "12345678-9ABC-DEF0-0123-456789ABCDEF", 144, ""},
            {"to GUID", SQL_C_GUID, Image(guid), SQL_GUID, none, "12345678-9ABC-DEF0-0123-456789ABCDEF", 20, ""},
        };
        // clang-format on
        for (const ByteCase& c : cases)
        {
            Check(*this, c);
        }
        const CToSqlOutcome utf32 = Convert(SQL_C_GUID, guid, SQL_WCHAR, SqlEncoding(ENC_UTF32_BE));
        EXPECT_EQ("00000031", Hex(utf32.bytes.data(), 4));
    }
}
