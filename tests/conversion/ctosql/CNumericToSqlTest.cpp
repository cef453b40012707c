// C NUMERIC into numbers, bits and single-field intervals: which precision
// and scale count, all sixteen magnitude bytes, and the rescaling rules.
#include "CToSqlTestSupport.h"

#include <sqlext.h>

using namespace KolvoTest;

namespace
{
    // Converts SQL_NUMERIC_STRUCT values to exact, integer, floating, bit and single-field
    // interval columns and compares value, length and result. Num packs a magnitude into the
    // structure, and one table feeds every row through the same Convert call. The rows hinge on
    // where precision and scale come from: NUMERIC and DECIMAL targets use the C description,
    // which CPrecision sets, while the other targets use the structure's own members. A row for
    // one group therefore proves nothing about the other.
    class CNumericToSqlTest : public CToSqlTest
    {
    };

    // Nothing checks that the magnitude fits the precision; rows such as 300 at precision 2 depend
    // on that. Sign 1 is positive, and the rows treat both 0 and 2 as negative.
    SQL_NUMERIC_STRUCT Num(unsigned char in_precision, signed char in_scale, unsigned char in_sign,
                           unsigned __int128 in_magnitude)
    {
        SQL_NUMERIC_STRUCT numeric = {};
        numeric.precision = in_precision;
        numeric.scale = in_scale;
        numeric.sign = in_sign;
        for (int i = 0; i < SQL_MAX_NUMERIC_LEN; ++i)
        {
            // Stores the low byte first: 12345 is 0x3039, so val[0] gets 0x39 and val[1] 0x30. The
            // 128-bit operand keeps the last shift, by 120 bits, well defined.
            numeric.val[i] = static_cast<unsigned char>(in_magnitude >> (8 * i));
        }
        return numeric;
    }

    struct NumericCase
    {
        const char* name;
        SQL_NUMERIC_STRUCT value;
        short sqlType;
        Adjust adjust;
        // Compared for every row, refused ones included. Most of those expect "0", but a dropped
        // decimal digit expects the cut value, "1.2" for 1.25 at scale 1.
        std::string expected;
        long long length;
        std::string result;
    };

    // The same loss is reported differently by target. A digit cut from a DECIMAL gives 22003, one
    // cut from a BIT, MONTH or SECOND value gives 01S07, and INTEGER drops it silently. Zeros cost
    // nothing: 1.20 at scale 1 is clean. For MONTH, fraction digits count against the leading
    // precision, so 12.5 is refused at 2, but for SECOND only whole seconds count and 59.9999999
    // becomes 59 and 999999.
    TEST_F(CNumericToSqlTest, EveryFamily)
    {
        // Without an adjustment the C description has scale 0, which is why the first row reads
        // 12345 with structure scale 2 as 12345.00, not 123.45.
        const Adjust none;
        // This is 10^38 - 1, the largest 38-digit number, joined from two 64-bit halves because
        // C++ has no 128-bit literals. It fills the upper eight magnitude bytes too, which smaller
        // rows leave at zero.
        const unsigned __int128 max38 = (static_cast<unsigned __int128>(5421010862427522170ULL) << 64) | 687399551400673279ULL;
        // clang-format off
        const NumericCase cases[] = {
            // NUMERIC and DECIMAL read with the C description's precision and scale.
            {"C scale 0 by default", Num(5, 2, 1, 12345), SQL_DECIMAL, SqlPrecision(10, 2), "12345.00", 68, ""},
            {"dropped digit", Num(5, 2, 1, 125), SQL_DECIMAL, Both(CPrecision(5, 2), SqlPrecision(10, 1)), "1.2", 68, "22003(0)"},
            {"dropped negative", Num(5, 2, 0, 125), SQL_DECIMAL, Both(CPrecision(5, 2), SqlPrecision(10, 1)), "-1.2", 68, "22003(1)"},
            {"dropped zero", Num(5, 2, 1, 120), SQL_DECIMAL, Both(CPrecision(5, 2), SqlPrecision(10, 1)), "1.2", 68, ""},
            {"more scale", Num(5, 2, 1, 120), SQL_DECIMAL, Both(CPrecision(5, 2), SqlPrecision(10, 4)), "1.2000", 68, ""},
            {"NUMERIC precision", Num(5, 0, 1, 12345), SQL_NUMERIC, Both(CPrecision(5, 0), SqlPrecision(3, 0)), "12345", 68, "22003(0)"},
            {"DECIMAL no precision", Num(5, 0, 1, 12345), SQL_DECIMAL, Both(CPrecision(5, 0), SqlPrecision(3, 0)), "12345", 68, ""},
            {"magnitude beyond C precision", Num(2, 0, 1, 300), SQL_DECIMAL, Both(CPrecision(2, 0), SqlPrecision(10, 0)), "0", 68, "22003(0)"},
            {"38 digits", Num(38, 0, 1, max38), SQL_NUMERIC, SqlPrecision(38, 0), "99999999999999999999999999999999999999", 68, ""},
            // Other cells read the structure's precision and scale.
            {"2147483647.9", Num(11, 1, 1, 21474836479ULL), SQL_INTEGER, none, "2147483647", 4, ""},
            {"2147483648", Num(10, 0, 1, 2147483648ULL), SQL_INTEGER, none, "0", 4, "22003(0)"},
            {"-0.5 to UTINYINT", Num(1, 1, 0, 5), Unsigned(SQL_TINYINT), none, "0", 1, ""},
            {"-1.5 to UTINYINT", Num(2, 1, 2, 15), Unsigned(SQL_TINYINT), none, "0", 1, "22003(1)"},
            {"negative scale", Num(5, -2, 1, 12345), SQL_BIGINT, none, "1234500", 8, ""},
            {"structure precision 2", Num(2, 0, 1, 300), SQL_INTEGER, none, "0", 4, "22003(0)"},
            {"max to UBIGINT", Num(20, 0, 1, 18446744073709551615ULL), Unsigned(SQL_BIGINT), none, "18446744073709551615", 8, ""},
            {"to DOUBLE", Num(5, 2, 1, 12345), SQL_DOUBLE, none, "123.45", 8, ""},
            {"to REAL", Num(5, 2, 0, 12345), SQL_REAL, none, "-123.45", 4, ""},
            // BIT.
            {"1.00", Num(3, 2, 1, 100), SQL_BIT, none, "1", 1, ""},
            {"0.5", Num(1, 1, 1, 5), SQL_BIT, none, "0", 1, "01S07(0)"},
            {"1.5", Num(2, 1, 1, 15), SQL_BIT, none, "1", 1, "01S07(1)"},
            {"-0.5", Num(1, 1, 0, 5), SQL_BIT, none, "0", 1, "22003(1)"},
            {"2.0", Num(2, 1, 1, 20), SQL_BIT, none, "0", 1, "22003(0)"},
            // Single-field intervals: every digit counts against the leading precision.
            {"12 months", Num(2, 0, 1, 12), SQL_INTERVAL_MONTH, LeadingPrecision(2), "12", 8, ""},
            {"-7 months", Num(1, 0, 0, 7), SQL_INTERVAL_MONTH, LeadingPrecision(2), "-7", 8, ""},
            {"100 months", Num(3, 0, 1, 100), SQL_INTERVAL_MONTH, LeadingPrecision(2), "0", 8, "22015(0)"},
            {"1.5 months", Num(2, 1, 1, 15), SQL_INTERVAL_MONTH, LeadingPrecision(2), "1", 8, "01S07(1)"},
            {"-1.5 years", Num(2, 1, 0, 15), SQL_INTERVAL_YEAR, LeadingPrecision(2), "-1", 8, "01S07(0)"},
            {"12.5 months", Num(3, 1, 1, 125), SQL_INTERVAL_MONTH, LeadingPrecision(2), "0", 8, "22015(0)"},
            {"10^9 days", Num(10, 0, 1, 1000000000), SQL_INTERVAL_DAY, LeadingPrecision(9), "0", 8, "22015(0)"},
            // SECOND: whole seconds against the leading precision, the fraction at the seconds precision.
            {"0.000001 s", Num(6, 6, 1, 1), SQL_INTERVAL_SECOND, LeadingPrecision(2, 6), "0 1", 12, ""},
            {"59.9999999 s", Num(9, 7, 1, 599999999), SQL_INTERVAL_SECOND, LeadingPrecision(2, 6), "59 999999", 12, "01S07(1)"},
            {"-12.5 s", Num(3, 1, 0, 125), SQL_INTERVAL_SECOND, LeadingPrecision(2, 6), "-12 500000", 12, ""},
            {"100 s", Num(3, 0, 1, 100), SQL_INTERVAL_SECOND, LeadingPrecision(2, 6), "0 0", 12, "22015(0)"},
            {"1234567 s", Num(7, 0, 1, 1234567), SQL_INTERVAL_SECOND, LeadingPrecision(9, 6), "1234567 0", 12, ""},
            {"precision 0", Num(2, 1, 1, 15), SQL_INTERVAL_SECOND, LeadingPrecision(2, 0), "1 0", 12, "01S07(1)"},
        };
        // clang-format on
        for (const NumericCase& c : cases)
        {
            SCOPED_TRACE(c.name);
            const CToSqlOutcome outcome = Convert(SQL_C_NUMERIC, c.value, c.sqlType, c.adjust);
            EXPECT_EQ(c.expected, outcome.value);
            // The length depends on the target type alone, so a refused value is expected to
            // report the same size as a stored one.
            EXPECT_EQ(c.length, outcome.length);
            EXPECT_EQ(c.result, outcome.result);
        }
    }
}
