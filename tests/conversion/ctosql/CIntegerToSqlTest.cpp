// C integers into every SQL type they reach: text whatever the column's
// length, exact range checks, bits, exact and approximate numbers, and the
// single-field intervals with their leading precision.
#include "CToSqlTestSupport.h"

#include <sqlext.h>

#include <climits>
#include <cstdint>

using namespace KolvoTest;

namespace
{
    // One row of the integer table. Signed and unsigned inputs of every width share one 64-bit
    // field, and `cType` says how it is to be read.
    struct IntegerCase
    {
        const char* name;
        short cType;
        unsigned long long bits; // the value's two's complement, cut to the C type's width
        // Plain codes such as SQL_TINYINT stand for the signed type; `Unsigned` marks the unsigned
        // one, which moves the bounds from -128..127 to 0..255.
        short sqlType;
        Adjust adjust;
        // Compared in every row, including refused ones, so the table also fixes what a refused
        // conversion leaves behind, mostly a zero.
        std::string value;
        long long length;
        // Empty when nothing is posted. The digit in parentheses tells the side of the range that
        // was missed: 0 for too large, 1 for too small.
        std::string result;
    };

    // Bytes the converter may read for a C type. A new type of 1, 2 or 4 bytes needs its own case,
    // since the default takes every other code as 8 bytes wide.
    size_t WidthOf(short in_cType)
    {
        switch (in_cType)
        {
            case SQL_C_STINYINT:
            case SQL_C_UTINYINT:
            case SQL_C_TINYINT:
                return 1;
            case SQL_C_SSHORT:
            case SQL_C_USHORT:
            case SQL_C_SHORT:
                return 2;
            case SQL_C_SLONG:
            case SQL_C_ULONG:
            case SQL_C_LONG:
                return 4;
            // Reached by the two 64-bit types of the table, SQL_C_SBIGINT and SQL_C_UBIGINT.
            default:
                return 8;
        }
    }

    // The conversion to unsigned works modulo 2^64, so a negative number keeps its two's
    // complement. -129 becomes 0xFFFFFFFFFFFFFF7F, and its low two bytes, 0xFF7F, are -129 again
    // as a 16-bit value.
    unsigned long long Bits(long long in_value)
    {
        return static_cast<unsigned long long>(in_value);
    }

    // Adds nothing to CToSqlTest but the name under which the integer tests are listed.
    class CIntegerToSqlTest : public CToSqlTest
    {
    };

    // Range checks are tested on both sides of a bound: 127 fits a signed TINYINT and 128 does
    // not, 2^63 - 1 fits BIGINT and 2^63 does not. Text ignores the column's length, so the 11
    // characters of INT_MIN come out whole for CHAR(2). Floating point takes the nearest value
    // without a post: 2^53 + 1 lies halfway between two doubles and becomes 2^53.
    TEST_F(CIntegerToSqlTest, EveryFamily)
    {
        // Intervals count digits against the leading precision: 99 days fit a precision of 2, 100
        // do not, and a precision of 0 refuses even 0. A refused negative keeps its sign in the
        // single-field rows, shown as "-0", but a SECOND interval shows "0 0".
        const Adjust none;
        // clang-format off
        const IntegerCase cases[] = {
            // Text: the whole text whatever the column says, never a post.
            {"min SLONG into CHAR(2)", SQL_C_SLONG, Bits(INT_MIN), SQL_CHAR, SqlLength(2), "-2147483648", 11, ""},
            {"zero", SQL_C_UTINYINT, 0, SQL_VARCHAR, none, "0", 1, ""},
            {"min SBIGINT", SQL_C_SBIGINT, Bits(LLONG_MIN), SQL_LONGVARCHAR, none, "-9223372036854775808", 20, ""},
            {"max UBIGINT", SQL_C_UBIGINT, ULLONG_MAX, SQL_VARCHAR, none, "18446744073709551615", 20, ""},
            {"SHORT as SSHORT", SQL_C_SHORT, Bits(-32768), SQL_VARCHAR, none, "-32768", 6, ""},
            {"wide UTF-16LE", SQL_C_SBIGINT, 5, SQL_WCHAR, SqlEncoding(ENC_UTF16_LE), "5", 2, ""},
            {"wide UTF-32BE", SQL_C_SSHORT, Bits(-12), SQL_WVARCHAR, SqlEncoding(ENC_UTF32_BE), "-12", 12, ""},
            {"wide UTF-8", SQL_C_ULONG, 4294967295ULL, SQL_WLONGVARCHAR, SqlEncoding(ENC_UTF8), "4294967295", 10, ""},
            // BIT: 0 and 1 only.
            {"bit 1", SQL_C_STINYINT, 1, SQL_BIT, none, "1", 1, ""},
            {"bit 0", SQL_C_UBIGINT, 0, SQL_BIT, none, "0", 1, ""},
            {"bit 2", SQL_C_STINYINT, 2, SQL_BIT, none, "0", 1, "22003(0)"},
            {"bit 127", SQL_C_STINYINT, 127, SQL_BIT, none, "0", 1, "22003(0)"},
            {"bit -1", SQL_C_STINYINT, Bits(-1), SQL_BIT, none, "0", 1, "22003(1)"},
            // Exact numbers at scale 0, whatever the column's precision and scale.
            {"NUMERIC(5,2)", SQL_C_SLONG, 123456, SQL_NUMERIC, SqlPrecision(5, 2), "123456", 68, ""},
            {"DECIMAL min", SQL_C_SBIGINT, Bits(LLONG_MIN), SQL_DECIMAL, none, "-9223372036854775808", 68, ""},
            {"DECIMAL max unsigned", SQL_C_UBIGINT, ULLONG_MAX, SQL_DECIMAL, none, "18446744073709551615", 68, ""},
            // Integers: exact bounds.
            {"-129 into STINYINT", SQL_C_SSHORT, Bits(-129), SQL_TINYINT, none, "0", 1, "22003(1)"},
            {"128 into STINYINT", SQL_C_SSHORT, 128, SQL_TINYINT, none, "0", 1, "22003(0)"},
            {"-128 into STINYINT", SQL_C_SSHORT, Bits(-128), SQL_TINYINT, none, "-128", 1, ""},
            {"127 into STINYINT", SQL_C_SSHORT, 127, SQL_TINYINT, none, "127", 1, ""},
            {"2^63 into SBIGINT", SQL_C_UBIGINT, 9223372036854775808ULL, SQL_BIGINT, none, "0", 8, "22003(0)"},
            {"2^63-1 into SBIGINT", SQL_C_UBIGINT, 9223372036854775807ULL, SQL_BIGINT, none, "9223372036854775807", 8, ""},
            {"-1 into UBIGINT", SQL_C_SBIGINT, Bits(-1), Unsigned(SQL_BIGINT), none, "0", 8, "22003(1)"},
            {"STINYINT -1 into USMALLINT", SQL_C_STINYINT, Bits(-1), Unsigned(SQL_SMALLINT), none, "0", 2, "22003(1)"},
            {"TINYINT -1 into USMALLINT", SQL_C_TINYINT, Bits(-1), Unsigned(SQL_SMALLINT), none, "0", 2, "22003(1)"},
            {"200 into STINYINT", SQL_C_UTINYINT, 200, SQL_TINYINT, none, "0", 1, "22003(0)"},
            {"255 into UTINYINT", SQL_C_UTINYINT, 255, Unsigned(SQL_TINYINT), none, "255", 1, ""},
            {"65535 into SSMALLINT", SQL_C_USHORT, 65535, SQL_SMALLINT, none, "0", 2, "22003(0)"},
            {"70000 into USMALLINT", SQL_C_SLONG, 70000, Unsigned(SQL_SMALLINT), none, "0", 2, "22003(0)"},
            {"-40000 into SINTEGER", SQL_C_SLONG, Bits(-40000), SQL_INTEGER, none, "-40000", 4, ""},
            {"2^31 into SINTEGER", SQL_C_ULONG, 2147483648ULL, SQL_INTEGER, none, "0", 4, "22003(0)"},
            {"2^32 into UINTEGER", SQL_C_SBIGINT, 4294967296ULL, Unsigned(SQL_INTEGER), none, "0", 4, "22003(0)"},
            {"SLONG into SBIGINT", SQL_C_LONG, Bits(-7), SQL_BIGINT, none, "-7", 8, ""},
            // Floating point: nearest value, no post.
            {"2^53+1 into DOUBLE", SQL_C_SBIGINT, 9007199254740993ULL, SQL_DOUBLE, none, "9007199254740992", 8, ""},
            {"2^24+1 into REAL", SQL_C_SLONG, 16777217, SQL_REAL, none, "16777216", 4, ""},
            {"max UBIGINT into FLOAT", SQL_C_UBIGINT, ULLONG_MAX, SQL_FLOAT, none, "18446744073709551616", 8, ""},
            // Single-field intervals: digits against the leading precision.
            {"99 days", SQL_C_SLONG, 99, SQL_INTERVAL_DAY, LeadingPrecision(2), "99", 8, ""},
            {"100 days", SQL_C_SLONG, 100, SQL_INTERVAL_DAY, LeadingPrecision(2), "0", 8, "22015(0)"},
            {"-100 days", SQL_C_SLONG, Bits(-100), SQL_INTERVAL_DAY, LeadingPrecision(2), "-0", 8, "22015(1)"},
            {"-5 hours", SQL_C_SLONG, Bits(-5), SQL_INTERVAL_HOUR, LeadingPrecision(2), "-5", 8, ""},
            {"10^9 years", SQL_C_ULONG, 1000000000, SQL_INTERVAL_YEAR, LeadingPrecision(9), "0", 8, "22015(0)"},
            {"999999999 months", SQL_C_ULONG, 999999999, SQL_INTERVAL_MONTH, LeadingPrecision(9), "999999999", 8, ""},
            {"leading precision 0", SQL_C_SLONG, 0, SQL_INTERVAL_MINUTE, LeadingPrecision(0), "0", 8, "22015(0)"},
            {"min SBIGINT", SQL_C_SBIGINT, Bits(LLONG_MIN), SQL_INTERVAL_DAY, LeadingPrecision(9), "-0", 8, "22015(1)"},
            // SECOND: the whole seconds against the leading precision.
            {"99 seconds", SQL_C_SLONG, 99, SQL_INTERVAL_SECOND, LeadingPrecision(2, 6), "99 0", 12, ""},
            {"100 seconds", SQL_C_SLONG, 100, SQL_INTERVAL_SECOND, LeadingPrecision(2, 6), "0 0", 12, "22015(0)"},
            {"-100 seconds", SQL_C_SSHORT, Bits(-100), SQL_INTERVAL_SECOND, LeadingPrecision(2, 6), "0 0", 12, "22015(1)"},
            {"precision 0", SQL_C_SLONG, Bits(-5), SQL_INTERVAL_SECOND, LeadingPrecision(2, 0), "-5 0", 12, ""},
            {"999999 seconds", SQL_C_ULONG, 999999, SQL_INTERVAL_SECOND, LeadingPrecision(6, 6), "999999 0", 12, ""},
            {"10^9 seconds", SQL_C_ULONG, 1000000000, SQL_INTERVAL_SECOND, LeadingPrecision(9, 6), "0 0", 12, "22015(0)"},
        };
        // clang-format on
        for (const IntegerCase& c : cases)
        {
            // Names the row in a failure message, as the checks below are the same for the whole
            // table.
            SCOPED_TRACE(c.name);
            // Passes the start of the 64-bit field with a smaller width. This picks the low bytes,
            // and so the right number, on a little-endian machine, where they come first.
            const CToSqlOutcome outcome = ConvertBytes(c.cType, &c.bits, static_cast<long long>(WidthOf(c.cType)),
                                                       c.sqlType, c.adjust);
            EXPECT_EQ(c.value, outcome.value);
            // Also holds for refused values: 100 days at precision 2 still report the 8 bytes of
            // the interval.
            EXPECT_EQ(c.length, outcome.length);
            EXPECT_EQ(c.result, outcome.result);
            // A refused value must not turn into NULL; the holder keeps a zero and the error is
            // told by `result` alone.
            EXPECT_FALSE(outcome.isNull);
        }
    }

    // Digits are produced as narrow text and take the width of the encoding, followed by a
    // terminator of the same width. The last argument of Convert equals that width, 2 for UTF-16
    // and 4 for UTF-32, and the bytes compared are one character and one terminator.
    TEST_F(CIntegerToSqlTest, WideTextIsWidenedWithATerminator)
    {
        const long long five = 5;
        CToSqlOutcome outcome = Convert(SQL_C_SBIGINT, five, SQL_WCHAR, SqlEncoding(ENC_UTF16_LE), 2);
        // "5" is 0x35: in UTF-16LE it is 35 00, then 00 00 ends the text.
        EXPECT_EQ("35000000", Hex(outcome.bytes.data(), outcome.bytes.size()));
        outcome = Convert(SQL_C_SBIGINT, five, SQL_WCHAR, SqlEncoding(ENC_UTF32_BE), 4);
        // Big-endian puts the zeros first, so the digit is 00 00 00 35, and four zero bytes follow
        // it.
        EXPECT_EQ("0000003500000000", Hex(outcome.bytes.data(), outcome.bytes.size()));
        // The terminator is written but not counted: 8 bytes are compared above, and the length
        // covers only the 4 of the digit.
        EXPECT_EQ(4, outcome.length);
    }
}
