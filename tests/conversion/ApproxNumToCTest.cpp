// REAL and DOUBLE into every C type: the text forms and how they are cut,
// the fraction and range rules of the numbers, and the intervals.
#include "SqlToCTestSupport.h"

#include <limits>

using namespace Kolvo::Support;
using namespace KolvoTest;

namespace
{
    // NaN is neither below nor above any limit, so range checks made of comparisons need a rule
    // for it. The rows expect 22003(2) from integers but 1 with a lost fraction from BIT.
    const float FLOAT_NAN = std::numeric_limits<float>::quiet_NaN();
    // Kept as a double; the REAL rows cast it to float, which preserves infinity and its sign.
    const double INF = std::numeric_limits<double>::infinity();

    // The number in brackets tells apart cases with the same SQLSTATE. Into SQL_C_SLONG, 1.5 gives
    // 1 with 01S07(1), -1.5 gives -1 with 01S07(0), and 2147483648 gives 22003(0). A 22003 row
    // expects no value bytes but still a length. Most 22015 rows expect the interval type and sign
    // without fields; HOUR_TO_SECOND, which has several fields, expects nothing written.
    TEST(ApproxNumToCTest, RealIntoEveryCType)
    {
        // Without an argument the runner works with 2-byte wide units: "2.5" is 6 bytes long and
        // needs 8 with its terminator.
        SqlToCRunner runner;
        // "123.456" needs 8 bytes with its terminator. Seven bytes keep "123.45"; five keep "123",
        // the bare point going too; three cannot hold the integer part, so the result is 22003.
        // With an exponent the digits before it give way: "1.5e+010" in 8 bytes becomes "1e+010".
        // The integer range is checked before truncation: 127.5 does not fit SQL_C_STINYINT
        // although 127 would, and -0.5 does not fit an unsigned type.
        CheckKernelCases(runner, {
            // Text: fraction digits may go (01S07 by sign), never the integer
            // part or the exponent; the length is always the whole text's.
            {Real(1.5f), SQL_C_CHAR, 10, Text("1.5"), 3, "", SAME, SAME_POSTS},
            {Real(123.456f), SQL_C_CHAR, 8, Text("123.456"), 7, "", SAME, SAME_POSTS},
            {Real(123.456f), SQL_C_CHAR, 7, Text("123.45"), 7, "01S07(1)", 7, ""},
            {Real(123.456f), SQL_C_CHAR, 5, Text("123"), 7, "01S07(1)", 7, ""},
            {Real(123.456f), SQL_C_CHAR, 3, "", 7, "22003(2)", 7, ""},
            {Real(-0.5f), SQL_C_CHAR, 3, Text("-0"), 4, "01S07(0)", 4, ""},
            {Real(1.5e10f), SQL_C_CHAR, 20, Text("1.5e+010"), 8, "", SAME, SAME_POSTS},
            {Real(1.5e10f), SQL_C_CHAR, 8, Text("1e+010"), 8, "01S07(1)", 8, ""},
            {Real(1.5e10f), SQL_C_CHAR, 6, "", 8, "22003(2)", 8, ""},
            {Real(-3.4028235e38f), SQL_C_CHAR, 20, Text("-3.402823e+038"), 14, "", SAME, SAME_POSTS},
            {Real(FLOAT_NAN), SQL_C_CHAR, 4, Text("NaN"), 3, "", SAME, SAME_POSTS},
            {Real(FLOAT_NAN), SQL_C_CHAR, 3, "", 3, "22003(2)", 3, ""},
            {Real(static_cast<float>(INF)), SQL_C_CHAR, 9, Text("INFINITY"), 8, "", SAME, SAME_POSTS},
            {Real(2.5f), SQL_C_WCHAR, 8, Wide("2.5"), 6, "", SAME, SAME_POSTS},
            {Real(2.5f), SQL_C_WCHAR, 7, Wide("2"), 6, "01S07(1)", 6, ""},
            {Real(25.0f), SQL_C_WCHAR, 5, "", 4, "22003(2)", 4, ""},
            // BIT: a lost fraction rounds down whatever the value.
            {Real(0.0f), SQL_C_BIT, 0, "\\x00", 1, "", SAME, SAME_POSTS},
            {Real(0.5f), SQL_C_BIT, 0, "\\x00", 1, "01S07(1)", SAME, SAME_POSTS},
            {Real(1.5f), SQL_C_BIT, 0, "\\x01", 1, "01S07(1)", SAME, SAME_POSTS},
            {Real(FLOAT_NAN), SQL_C_BIT, 0, "\\x01", 1, "01S07(1)", SAME, SAME_POSTS},
            {Real(2.0f), SQL_C_BIT, 0, "", 1, "22003(0)", SAME, SAME_POSTS},
            {Real(-0.1f), SQL_C_BIT, 0, "", 1, "22003(1)", SAME, SAME_POSTS},
            {Real(1.5f), SQL_C_BINARY, 4, Bytes(1.5f), 4, "", SAME, SAME_POSTS},
            {Real(1.5f), SQL_C_BINARY, 3, "", 3, "22003(2)", SAME, SAME_POSTS},
            {Real(2.5f), SQL_C_NUMERIC, 0, NumericBytes(38, 0, true, 2), 19, "01S07(1)", SAME, SAME_POSTS},
            {Real(-2.5f), SQL_C_NUMERIC, 0, NumericBytes(38, 0, false, 2), 19, "01S07(0)", SAME, SAME_POSTS},
            {Real(FLOAT_NAN), SQL_C_NUMERIC, 0, "", 19, "22003(2)", SAME, SAME_POSTS},
            {Real(static_cast<float>(-INF)), SQL_C_NUMERIC, 0, "", 19, "22003(1)", SAME, SAME_POSTS},
            // Integers: truncated, the lost fraction by sign, the range
            // inclusive of the ends.
            {Real(-128.0f), SQL_C_STINYINT, 0, "\\x80", 1, "", SAME, SAME_POSTS},
            {Real(127.5f), SQL_C_STINYINT, 0, "", 1, "22003(0)", SAME, SAME_POSTS},
            {Real(-128.5f), SQL_C_TINYINT, 0, "", 1, "22003(1)", SAME, SAME_POSTS},
            {Real(-0.5f), SQL_C_UTINYINT, 0, "", 1, "22003(1)", SAME, SAME_POSTS},
            {Real(1.5f), SQL_C_SLONG, 0, Bytes(1), 4, "01S07(1)", SAME, SAME_POSTS},
            {Real(-1.5f), SQL_C_SLONG, 0, Bytes(-1), 4, "01S07(0)", SAME, SAME_POSTS},
            {Real(2147483648.0f), SQL_C_SLONG, 0, "", 4, "22003(0)", SAME, SAME_POSTS},
            {Real(9223372036854775808.0f), SQL_C_SBIGINT, 0, "", 8, "22003(0)", SAME, SAME_POSTS},
            {Real(-9223372036854775808.0f), SQL_C_SBIGINT, 0, Bytes(std::numeric_limits<long long>::min()), 8, "", SAME, SAME_POSTS},
            // No integer holds NaN.
            {Real(FLOAT_NAN), SQL_C_USHORT, 0, "", 2, "22003(2)", SAME, SAME_POSTS},
            {Real(static_cast<float>(INF)), SQL_C_UBIGINT, 0, "", 8, "22003(0)", SAME, SAME_POSTS},
            {Real(0.1f), SQL_C_FLOAT, 0, Bytes(0.1f), 4, "", SAME, SAME_POSTS},
            {Real(0.1f), SQL_C_DOUBLE, 0, Bytes(static_cast<double>(0.1f)), 8, "", SAME, SAME_POSTS},
            // Intervals: the sign and type first; the truncated magnitude.
            {Real(1.5f), SQL_C_INTERVAL_DAY, 0, IntervalBytes(SQL_IS_DAY, false, {{DAY_FIELD, 1}}), 28, "01S07(1)", SAME, SAME_POSTS},
            {Real(-1.5f), SQL_C_INTERVAL_DAY, 0, IntervalBytes(SQL_IS_DAY, true, {{DAY_FIELD, 1}}), 28, "01S07(1)", SAME, SAME_POSTS},
            {Real(100.0f), SQL_C_INTERVAL_MONTH, 0, IntervalBytes(SQL_IS_MONTH, false), 28, "22015(0)", SAME, SAME_POSTS},
            {Real(-100.0f), SQL_C_INTERVAL_MONTH, 0, IntervalBytes(SQL_IS_MONTH, true), 28, "22015(0)", SAME, SAME_POSTS},
            {Real(1.25f), SQL_C_INTERVAL_SECOND, 0,
                IntervalBytes(SQL_IS_SECOND, false, {{SECOND_FIELD, 1}, {FRACTION_FIELD, 250000}}), 28, "", SAME, SAME_POSTS},
            {Real(FLOAT_NAN), SQL_C_INTERVAL_HOUR, 0, IntervalBytes(SQL_IS_HOUR, false), 28, "22015(2)", SAME, SAME_POSTS},
            {Real(1.0f), SQL_C_INTERVAL_HOUR_TO_SECOND, 0, "", 28, "22015(2)", SAME, SAME_POSTS},
        });
    }

    // A DOUBLE is written with up to 15 significant digits, so 1.0 / 3 is 17 characters long and
    // its negative 18. Cutting 1.25e-16 shows the steps: 9 bytes hold "1.2e-016", 8 bytes hold
    // "1e-016" since a point without digits is dropped, and 6 bytes are one too few for that
    // shortest form.
    TEST(ApproxNumToCTest, DoubleIntoEveryCType)
    {
        SqlToCRunner runner;
        // The 64-bit limits need care because the largest integers are not doubles.
        // 18446744073709549568 is the greatest double below 2^64 and must pass, while 2^64 itself
        // must fail; a check of "not above the maximum" made in double would admit it, since the
        // maximum rounds up to 2^64. The same holds at 2^63, whereas -2^63 is exact and allowed.
        // Negative zero counts as zero: it fits SQL_C_ULONG and gives an interval without a sign.
        CheckKernelCases(runner, {
            {Double(0.1), SQL_C_CHAR, 4, Text("0.1"), 3, "", SAME, SAME_POSTS},
            {Double(1.0 / 3), SQL_C_CHAR, 18, Text("0.333333333333333"), 17, "", SAME, SAME_POSTS},
            {Double(-1.0 / 3), SQL_C_CHAR, 5, Text("-0.3"), 18, "01S07(0)", 18, ""},
            {Double(1e20), SQL_C_CHAR, 7, Text("1e+020"), 6, "", SAME, SAME_POSTS},
            {Double(1.25e-16), SQL_C_CHAR, 10, Text("1.25e-016"), 9, "", SAME, SAME_POSTS},
            {Double(1.25e-16), SQL_C_CHAR, 9, Text("1.2e-016"), 9, "01S07(1)", 9, ""},
            {Double(1.25e-16), SQL_C_CHAR, 8, Text("1e-016"), 9, "01S07(1)", 9, ""},
            {Double(1.25e-16), SQL_C_CHAR, 6, "", 9, "22003(2)", 9, ""},
            {Double(2147483647.0), SQL_C_CHAR, 11, Text("2147483647"), 10, "", SAME, SAME_POSTS},
            {Double(2147483647.0), SQL_C_CHAR, 10, "", 10, "22003(2)", 10, ""},
            {Double(-INF), SQL_C_WCHAR, 20, Wide("-INFINITY"), 18, "", SAME, SAME_POSTS},
            {Double(-INF), SQL_C_WCHAR, 19, "", 18, "22003(2)", 18, ""},
            {Double(3.5e38), SQL_C_FLOAT, 0, "", 4, "22003(0)", SAME, SAME_POSTS},
            {Double(-3.5e38), SQL_C_FLOAT, 0, "", 4, "22003(1)", SAME, SAME_POSTS},
            {Double(1.5), SQL_C_FLOAT, 0, Bytes(1.5f), 4, "", SAME, SAME_POSTS},
            {Double(-INF), SQL_C_DOUBLE, 0, Bytes(-INF), 8, "", SAME, SAME_POSTS},
            {Double(1.5), SQL_C_BINARY, 8, Bytes(1.5), 8, "", SAME, SAME_POSTS},
            {Double(1.5), SQL_C_BINARY, 7, "", 7, "22003(2)", SAME, SAME_POSTS},
            {Double(9223372036854775808.0), SQL_C_SBIGINT, 0, "", 8, "22003(0)", SAME, SAME_POSTS},
            {Double(-9223372036854775808.0), SQL_C_SBIGINT, 0, Bytes(std::numeric_limits<long long>::min()), 8, "", SAME, SAME_POSTS},
            {Double(18446744073709549568.0), SQL_C_UBIGINT, 0, Bytes(18446744073709549568ULL), 8, "", SAME, SAME_POSTS},
            {Double(18446744073709551616.0), SQL_C_UBIGINT, 0, "", 8, "22003(0)", SAME, SAME_POSTS},
            {Double(2147483647.5), SQL_C_SLONG, 0, "", 4, "22003(0)", SAME, SAME_POSTS},
            {Double(std::numeric_limits<double>::quiet_NaN()), SQL_C_SLONG, 0, "", 4, "22003(2)", SAME, SAME_POSTS},
            {Double(-std::numeric_limits<double>::quiet_NaN()), SQL_C_UBIGINT, 0, "", 8, "22003(2)", SAME, SAME_POSTS},
            {Double(4294967295.0), SQL_C_ULONG, 0, Bytes(4294967295u), 4, "", SAME, SAME_POSTS},
            {Double(-0.0), SQL_C_ULONG, 0, Bytes(0u), 4, "", SAME, SAME_POSTS},
            {Double(0.1), SQL_C_NUMERIC, 0, NumericBytes(38, 0, true, 0), 19, "01S07(1)", SAME, SAME_POSTS},
            {Double(99.0), SQL_C_INTERVAL_YEAR, 0, IntervalBytes(SQL_IS_YEAR, false, {{YEAR_FIELD, 99}}), 28, "", SAME, SAME_POSTS},
            {Double(-0.0), SQL_C_INTERVAL_MINUTE, 0, IntervalBytes(SQL_IS_MINUTE, false, {{MINUTE_FIELD, 0}}), 28, "", SAME, SAME_POSTS},
            {Double(0.5), SQL_C_INTERVAL_SECOND, 0,
                IntervalBytes(SQL_IS_SECOND, false, {{SECOND_FIELD, 0}, {FRACTION_FIELD, 500000}}), 28, "", SAME, SAME_POSTS},
            {Double(INF), SQL_C_INTERVAL_DAY, 0, IntervalBytes(SQL_IS_DAY, false), 28, "22015(0)", SAME, SAME_POSTS},
            // FLOAT converts as DOUBLE.
            {Float(-1.0 / 3), SQL_C_CHAR, 5, Text("-0.3"), 18, "01S07(0)", 18, ""},
            {Float(3.5e38), SQL_C_FLOAT, 0, "", 4, "22003(0)", SAME, SAME_POSTS},
            {Float(-2.5), SQL_C_SSHORT, 0, Bytes(short(-2)), 2, "01S07(0)", SAME, SAME_POSTS},
        });
    }

    // The interval limits, and fraction digits at the buffer's seconds
    // precision.
    TEST(ApproxNumToCTest, IntervalLimitsAndSecondsPrecision)
    {
        // These rows set the interval's two precisions themselves, which the shared case table has
        // no column for.
        SqlToCRunner runner;
        // The rows come in pairs around each limit. 999999999 fits nine digits, but 999999999.5
        // does not, so the fraction counts against the limit before it is cut off.
        const struct
        {
            Source source;
            short cType;
            // Digits allowed in the leading field. Zero leaves room for none, so even 5 is
            // refused; ten does not lift the ceiling of nine digits, so 1e9 still gives 22015.
            unsigned long long leadingPrecision;
            // Digits kept in the fraction field, which is counted in units of the last digit kept:
            // with 3, 1.123456789 gives 123. With 0, 2.5 keeps 2 seconds, a fraction of 0 and a
            // lost-fraction warning.
            short secondsPrecision;
            // The expected bytes of the whole interval structure, rendered as text; on 22015 they
            // still carry the type and the sign.
            std::string written;
            const char* posts;
        } cases[] = {
            {Double(999999999.0), SQL_C_INTERVAL_DAY, 9, 6, IntervalBytes(SQL_IS_DAY, false, {{DAY_FIELD, 999999999}}), ""},
            {Double(999999999.5), SQL_C_INTERVAL_DAY, 9, 6, IntervalBytes(SQL_IS_DAY, false), "22015(0)"},
            {Real(1e9f), SQL_C_INTERVAL_DAY, 10, 6, IntervalBytes(SQL_IS_DAY, false), "22015(0)"},
            {Real(5.0f), SQL_C_INTERVAL_DAY, 0, 6, IntervalBytes(SQL_IS_DAY, false), "22015(0)"},
            {Double(1.123456789), SQL_C_INTERVAL_SECOND, 2, 3,
                IntervalBytes(SQL_IS_SECOND, false, {{SECOND_FIELD, 1}, {FRACTION_FIELD, 123}}), "01S07(1)"},
            {Double(2.5), SQL_C_INTERVAL_SECOND, 2, 0,
                IntervalBytes(SQL_IS_SECOND, false, {{SECOND_FIELD, 2}, {FRACTION_FIELD, 0}}), "01S07(1)"},
        };
        for (const auto& c : cases)
        {
            // The callback adjusts the metadata of the C type before the conversion reads it; set
            // afterwards, the precisions would have no effect on the result.
            const Converted converted = runner.Run(c.source, c.cType, 0, true, [&](SqlCTypeMetadata& io_metadata) {
                io_metadata.SetLengthOrIntervalPrecision(c.leadingPrecision);
                io_metadata.SetPrecision(c.secondsPrecision);
            });
            EXPECT_EQ(c.written, converted.written);
            EXPECT_EQ(c.posts, converted.posts);
        }
    }

    // The tables above use precision 38 and scale 0, where 0.1 becomes 0. With scale 2 the stored
    // integer is the value times 100, so 0.1 is held as 10.
    TEST(ApproxNumToCTest, NumericAtTheBuffersScale)
    {
        SqlToCRunner runner;
        // Precision and scale are both set, and both come back in the structure's own fields, so
        // the expected bytes name 10 and 2 as well as the value.
        const Converted converted = runner.Run(Real(0.1f), SQL_C_NUMERIC, 0, true, [](SqlCTypeMetadata& io_metadata) {
            io_metadata.SetPrecision(10);
            io_metadata.SetScale(2);
        });
        // 0.1 is kept as 0.100000001: two digits, and a lost fraction.
        EXPECT_EQ(NumericBytes(10, 2, true, 10), converted.written);
        // The warning is due to the digits the float carries past the second place, not to the 0.1
        // written in the source.
        EXPECT_EQ("01S07(1)", converted.posts);
    }

    // The wide text follows the buffer's encoding, here 4-byte units.
    TEST(ApproxNumToCTest, WideTextInFourByteUnits)
    {
        // The encoding belongs to the runner, so both conversions below write 4-byte units.
        SqlToCRunner runner(ENC_UTF32_LE);
        // Exactly enough: three characters and the terminator at 4 bytes each make 16.
        Converted converted = runner.Run(Double(2.5), SQL_C_WCHAR, 16, true);
        EXPECT_EQ(Wide("2.5", 4), converted.written);
        // The length is in bytes and leaves out the terminator: 3 times 4.
        EXPECT_EQ(12, converted.length);
        // One byte less leaves three whole units, room for two characters and the terminator. That
        // would be "2.", and the trailing point is dropped, so "2" remains.
        converted = runner.Run(Double(2.5), SQL_C_WCHAR, 15, true);
        EXPECT_EQ(Wide("2", 4), converted.written);
        // Still the length of the uncut text, so a caller can tell how large a buffer to bring.
        EXPECT_EQ(12, converted.length);
        EXPECT_EQ("01S07(1)", converted.posts);
    }
}
