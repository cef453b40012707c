// C FLOAT and C DOUBLE into text, bits, exact numbers, integers,
// floating-point types and single-field intervals.
#include "CToSqlTestSupport.h"

#include "conversion/shared/ApproxNumTypesConversion.h"
#include "typeddata/SingleRowConversionListener.h"

#include <sqlext.h>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace KolvoTest;

namespace
{
    class CApproxToSqlTest : public CToSqlTest
    {
    };

    struct ApproxCase
    {
        const char* name;
        // The FLOAT rows stay within float's range or are infinite or NaN, because casting a
        // finite double beyond that range is undefined. -3.4028234e38 still rounds to the lowest
        // finite float.
        double value; // converted to float for C FLOAT
        short cType;
        short sqlType;
        Adjust adjust;
        // Compared as text, which lets a NaN result be checked (NaN never equals itself) and keeps
        // the sign of a zero visible: -1e10 minutes is refused but still expects "-0".
        std::string expected;
        // Bytes, not characters, and fixed by the target type for non-text targets, even when the
        // value is refused. "-INFINITY" is 9 characters, so UTF-32 expects 36, and
        // "-3.402823e+038" is 14, so UTF-16 expects 28.
        long long length;
        // Empty when no result is expected, otherwise a SQLSTATE and a number in brackets. In this
        // table 22003 carries 0 for a value too large, 1 for one too small and 2 for NaN. In the
        // BIT and exact-number rows 01S07 carries 1 when the stored value lies below the source
        // (123.456 to 123.45) and 0 when it lies above (-123.456 to -123.45).
        std::string result;
    };

    const double NaN = std::numeric_limits<double>::quiet_NaN();
    const double Inf = std::numeric_limits<double>::infinity();

    // Range is judged before the fraction is dropped: 2147483647.5 would truncate to the largest
    // INTEGER, yet the row expects 22003, and so does -0.5 to an unsigned target, while -0.0 is
    // accepted as 0. Dropping a fraction is silent for integers (-7.9 gives -7 and no result) but
    // posts 01S07 for BIT, exact numbers and the day and hour intervals. The 2^63 row matters
    // because a double cannot hold 2^63 - 1: it rounds to 2^63, which must be refused for BIGINT.
    TEST_F(CApproxToSqlTest, EveryFamily)
    {
        const Adjust none;
        const short D = SQL_C_DOUBLE;
        const short F = SQL_C_FLOAT;
        // clang-format off
        const ApproxCase cases[] = {
            // Text: 15 or 7 significant digits, three exponent digits.
            {"0.1", 0.1, D, SQL_VARCHAR, none, "0.1", 3, ""},
            {"1/3", 1.0 / 3.0, D, SQL_VARCHAR, none, "0.333333333333333", 17, ""},
            {"1e20", 1e20, D, SQL_VARCHAR, none, "1e+020", 6, ""},
            {"2^31", 2147483648.0, D, SQL_CHAR, SqlLength(1), "2147483648", 10, ""},
            {"1e-16", 1e-16, D, SQL_VARCHAR, none, "1e-016", 6, ""},
            {"-0", -0.0, D, SQL_VARCHAR, none, "0", 1, ""},
            {"largest", std::numeric_limits<double>::max(), D, SQL_VARCHAR, none, "1.79769313486232e+308", 21, ""},
            {"smallest", std::numeric_limits<double>::denorm_min(), D, SQL_VARCHAR, none, "4.94065645841247e-324", 21, ""},
            {"pi float", 3.14159265, F, SQL_VARCHAR, none, "3.141593", 8, ""},
            {"0.1 float", 0.1, F, SQL_VARCHAR, none, "0.1", 3, ""},
            {"2^24 float", 16777216.0, F, SQL_VARCHAR, none, "16777216", 8, ""},
            {"1e10 float", 1e10, F, SQL_VARCHAR, none, "1e+010", 6, ""},
            {"2.5e-7 float", 2.5e-7, F, SQL_VARCHAR, none, "0.0000002", 9, ""},
            {"-max float", -3.4028234e38, F, SQL_CHAR, none, "-3.402823e+038", 14, "01S07(0)"},
            {"-max float wide", -3.4028234e38, F, SQL_WCHAR, SqlEncoding(ENC_UTF16_LE), "-3.402823e+038", 28, ""},
            {"NaN", NaN, D, SQL_VARCHAR, none, "NaN", 3, ""},
            {"inf", Inf, F, SQL_VARCHAR, none, "INFINITY", 8, ""},
            {"-inf wide", -Inf, D, SQL_WVARCHAR, SqlEncoding(ENC_UTF32_BE), "-INFINITY", 36, ""},
            {"wide double", 0.25, D, SQL_WLONGVARCHAR, SqlEncoding(ENC_UTF16_LE), "0.25", 8, ""},
            // BIT.
            {"bit 1", 1.0, D, SQL_BIT, none, "1", 1, ""},
            {"bit 0", -0.0, F, SQL_BIT, none, "0", 1, ""},
            {"bit 0.5", 0.5, D, SQL_BIT, none, "0", 1, "01S07(1)"},
            {"bit 1.9", 1.9, F, SQL_BIT, none, "1", 1, "01S07(1)"},
            {"bit 2", 2.0, D, SQL_BIT, none, "0", 1, "22003(0)"},
            {"bit -0.1", -0.1, D, SQL_BIT, none, "0", 1, "22003(1)"},
            {"bit NaN", NaN, D, SQL_BIT, none, "0", 1, "22003(2)"},
            // Exact numbers from the binary value's exact decimal form.
            {"123.456 to DECIMAL(10,2)", 123.456, D, SQL_DECIMAL, SqlPrecision(10, 2), "123.45", 68, "01S07(1)"},
            {"-123.456 to DECIMAL(10,2)", -123.456, D, SQL_DECIMAL, SqlPrecision(10, 2), "-123.45", 68, "01S07(0)"},
            {"0.5 to DECIMAL(10,2)", 0.5, D, SQL_DECIMAL, SqlPrecision(10, 2), "0.50", 68, ""},
            {"0.1 to NUMERIC(10,2)", 0.1, D, SQL_NUMERIC, SqlPrecision(10, 2), "0.10", 68, "01S07(1)"},
            {"0.1 float", 0.1, F, SQL_NUMERIC, SqlPrecision(10, 2), "0.10", 68, "01S07(1)"},
            {"1.005", 1.005, D, SQL_NUMERIC, SqlPrecision(10, 2), "1.00", 68, "01S07(1)"},
            {"1234.5 to DECIMAL(5,2)", 1234.5, D, SQL_DECIMAL, SqlPrecision(5, 2), "1234.50", 68, "22003(0)"},
            {"-1234.5 to DECIMAL(5,2)", -1234.5, D, SQL_DECIMAL, SqlPrecision(5, 2), "-1234.50", 68, "22003(1)"},
            {"inf to DECIMAL", Inf, D, SQL_DECIMAL, SqlPrecision(38, 2), "invalid", 68, "22003(0)"},
            {"-inf to DECIMAL", -Inf, F, SQL_DECIMAL, SqlPrecision(38, 2), "invalid", 68, "22003(1)"},
            {"NaN to DECIMAL", NaN, D, SQL_NUMERIC, SqlPrecision(38, 2), "invalid", 68, "22003(2)"},
            // Integers: exact bounds, truncation toward zero.
            {"2147483647.0", 2147483647.0, D, SQL_INTEGER, none, "2147483647", 4, ""},
            {"2147483647.5", 2147483647.5, D, SQL_INTEGER, none, "0", 4, "22003(0)"},
            {"-2147483648.0", -2147483648.0, D, SQL_INTEGER, none, "-2147483648", 4, ""},
            {"-7.9", -7.9, D, SQL_INTEGER, none, "-7", 4, ""},
            {"127.5 to STINYINT", 127.5, F, SQL_TINYINT, none, "0", 1, "22003(0)"},
            {"-0.5 to UTINYINT", -0.5, D, Unsigned(SQL_TINYINT), none, "0", 1, "22003(1)"},
            {"-0 to UTINYINT", -0.0, D, Unsigned(SQL_TINYINT), none, "0", 1, ""},
            {"2^63", 9223372036854775808.0, D, SQL_BIGINT, none, "0", 8, "22003(0)"},
            {"-2^63", -9223372036854775808.0, D, SQL_BIGINT, none, "-9223372036854775808", 8, ""},
            {"2^64", 18446744073709551616.0, D, Unsigned(SQL_BIGINT), none, "0", 8, "22003(0)"},
            {"below 2^64", 18446744073709549568.0, D, Unsigned(SQL_BIGINT), none, "18446744073709549568", 8, ""},
            {"2^31 float", 2147483648.0, F, SQL_INTEGER, none, "0", 4, "22003(0)"},
            {"NaN to SINTEGER", NaN, D, SQL_INTEGER, none, "0", 4, "22003(2)"},
            {"inf to UBIGINT", Inf, F, Unsigned(SQL_BIGINT), none, "0", 8, "22003(0)"},
            // Floating point.
            {"3.5e38 to REAL", 3.5e38, D, SQL_REAL, none, "inf", 4, "22003(0)"},
            {"-3.5e38 to REAL", -3.5e38, D, SQL_REAL, none, "-inf", 4, "22003(1)"},
            {"largest single", 3.4028234663852886e38, D, SQL_REAL, none, "3.4028235e+38", 4, ""},
            {"NaN to REAL", NaN, D, SQL_REAL, none, "nan", 4, ""},
            {"float to DOUBLE", 0.1, F, SQL_DOUBLE, none, "0.10000000149011612", 8, ""},
            {"float to REAL", 0.1, F, SQL_REAL, none, "0.1", 4, ""},
            {"double to FLOAT", 0.1, D, SQL_FLOAT, none, "0.1", 8, ""},
            // Single-field intervals.
            {"99 days", 99.0, D, SQL_INTERVAL_DAY, LeadingPrecision(2), "99", 8, ""},
            {"100 days", 100.0, D, SQL_INTERVAL_DAY, LeadingPrecision(2), "0", 8, "22015(0)"},
            {"-12.75 days", -12.75, D, SQL_INTERVAL_DAY, LeadingPrecision(2), "-12", 8, "01S07(0)"},
            {"12.5 hours float", 12.5, F, SQL_INTERVAL_HOUR, LeadingPrecision(2), "12", 8, "01S07(1)"},
            {"1e9 double", 1e9, D, SQL_INTERVAL_YEAR, LeadingPrecision(9), "0", 8, "22015(0)"},
            {"1e9 float, precision 9", 1e9, F, SQL_INTERVAL_MONTH, LeadingPrecision(9), "0", 8, "22015(0)"},
            {"-1e10", -1e10, D, SQL_INTERVAL_MINUTE, LeadingPrecision(9), "-0", 8, "22015(1)"},
            {"NaN days", NaN, D, SQL_INTERVAL_DAY, LeadingPrecision(9), "0", 8, "22003(2)"},
            {"1.25 seconds", 1.25, D, SQL_INTERVAL_SECOND, LeadingPrecision(2, 6), "1 250000", 12, ""},
            {"12.5 seconds", 12.5, D, SQL_INTERVAL_SECOND, LeadingPrecision(2, 6), "12 500000", 12, ""},
            {"1.0000005 seconds", 1.0000005, D, SQL_INTERVAL_SECOND, LeadingPrecision(2, 6), "1 0", 12, "01S07(0)"},
            {"123 seconds", 123.0, D, SQL_INTERVAL_SECOND, LeadingPrecision(2, 6), "0 0", 12, "22015(0)"},
            {"-1.5 seconds float", -1.5, F, SQL_INTERVAL_SECOND, LeadingPrecision(2, 3), "-1 500", 12, ""},
            {"NaN seconds", NaN, F, SQL_INTERVAL_SECOND, LeadingPrecision(2, 3), "0 0", 12, "22003(2)"},
        };
        // clang-format on
        for (const ApproxCase& c : cases)
        {
            SCOPED_TRACE(c.name);
            // The argument's C++ type has to match cType, so a FLOAT row passes a real float. The
            // loss is visible when 0.1 goes to DOUBLE: the row expects 0.10000000149011612, the
            // float's value widened, and not 0.1.
            const CToSqlOutcome outcome = c.cType == SQL_C_FLOAT
                ? Convert(c.cType, static_cast<float>(c.value), c.sqlType, c.adjust)
                : Convert(c.cType, c.value, c.sqlType, c.adjust);
            EXPECT_EQ(c.expected, outcome.value);
            EXPECT_EQ(c.length, outcome.length);
            EXPECT_EQ(c.result, outcome.result);
        }
    }

    // The room given never cuts a text inside its exponent.
    TEST_F(CApproxToSqlTest, TextRoutinesKeepExponents)
    {
        struct Case
        {
            double value;
            // Bytes for both routines. The wide one needs space for a terminator too: "1e+020"
            // takes 12 bytes in UTF-16, so 14 holds it and 12 is refused. The narrow one may fill
            // the room with characters: 6 yields the whole "1e+020", though with 01S07.
            long long room;
            bool wide;
            // Empty means the target's contents are not compared, as in the rows that expect
            // 22003.
            std::string text;
            // What the routine leaves in the length. The narrow one reports the full text even
            // when cut (1.25 in 3 bytes gives "1.2" and 4); the wide one reports what was kept
            // (-1.25 in 8 bytes gives "-1." and 6).
            long long length;
            std::string result;
        };
        // A fraction may lose digits, but an exponent may not: "1e+02" would fit in 5 bytes and
        // read as 100, so that row expects a refusal instead of a cut text.
        const Case cases[] = {
            {1e20, 6, false, "1e+020", 6, "01S07(1)"},
            {1e20, 5, false, "", 6, "22003(2)"},
            {1.25, 3, false, "1.2", 4, "01S07(1)"},
            {-1.25, 2, false, "", 5, "22003(2)"},
            {1e20, 14, true, "1e+020", 12, ""},
            {1e20, 12, true, "", 12, "22003(2)"},
            {-1.25, 8, true, "-1.", 6, "01S07(0)"},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.value);
            SCOPED_TRACE(c.room);
            // Larger than the biggest room in the table (14), so the length passed in is the limit
            // under test, not the array.
            char target[64] = {};
            int64_t length = c.room;
            SingleRowConversionListener listener;
            if (c.wide)
            {
                ApproxNumTypesConversion::ConvertToWChar<TDW_SQL_C_DOUBLE>(&c.value, 8, target, length, ENC_UTF16_LE, listener);
            }
            else
            {
                ApproxNumTypesConversion::ConvertToChar<TDW_SQL_C_DOUBLE>(&c.value, 8, target, length, listener);
            }
            AutoPtr<ConversionResult> result = listener.TakeResult();
            EXPECT_EQ(c.result, DescribeResult(result.Get()));
            EXPECT_EQ(c.length, length);
            std::string text;
            // The narrow length can exceed what was stored, so it is capped by the room: min(4, 3)
            // = 3 for 1.25. The wide length is halved into UTF-16 units. std::min gets its type
            // spelled out because int64_t and long long may be different types.
            const long long written = c.wide ? length / 2 : std::min<int64_t>(length, c.room);
            for (long long i = 0; i < written && !c.text.empty(); ++i)
            {
                // Takes the low byte of each little-endian unit, which is the whole character for
                // the ASCII text expected here.
                text += target[c.wide ? 2 * i : i];
            }
            if (!c.text.empty())
            {
                EXPECT_EQ(c.text, text);
            }
        }
    }
}
