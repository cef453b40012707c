// Numbers and BIT between themselves: integer widening and range checks,
// approximate to integer (the bounds compared exactly, NaN refused), double
// to single, exact to and from the other numbers, numbers to BIT and BIT to
// every type it reaches.
#include "SqlToSqlTestSupport.h"

#include <cmath>
#include <cstdint>
#include <limits>

using namespace KolvoTest;

namespace
{
    // Checks conversions among integers, approximate and exact numbers and BIT by running one
    // table through RunTable. Each row pairs a source value and a target type with the expected
    // rendered value, byte length and diagnostic, an empty diagnostic meaning that nothing is
    // reported. Many rows sit on or just beside a limit, such as 127 and 128 for TINYINT, so that
    // a comparison off by one, or one made after rounding, changes a result. Others fix what is
    // left in the target after a failure, which depends on the target type.
    class NumericAndBitCvtTest : public SqlToSqlTest
    {
    };

    // Takes text so that the fraction is exact: 3.7 here is 37 tenths, and cutting it to 3 loses
    // exactly 0.7. A double could only come close to that value. The unnamed namespace keeps this
    // helper local to the file, so one of the same name elsewhere doesn't clash.
    TDWExactNumericType Exact(const char* in_text)
    {
        return TDWExactNumericType(in_text, true);
    }

    // NaN compares false with everything, so a check written as "below the minimum or above the
    // maximum" would let it through to an undefined cast. Integer and BIT targets must therefore
    // refuse it separately, with 22003(2), while REAL accepts it and stays NaN without a
    // diagnostic. The spelling matters: NAN is a macro in cmath. REAL rows use the float NaN
    // instead, to match the four-byte source type.
    const double NaN = std::numeric_limits<double>::quiet_NaN();
    // Counts as too large, giving 22003(0), for SMALLINT and REAL alike, but the targets end up
    // different: the integer is left at 0, while the REAL holds infinity. A finite 1e300 going to
    // REAL ends the same way, because it is beyond the float range.
    const double INF = std::numeric_limits<double>::infinity();

    // Range is judged before the fraction is dropped: 2147483647.5 to INTEGER is refused, although
    // truncation would give a valid 2147483647, and -0.5 to an unsigned TINYINT is refused rather
    // than becoming 0. The REAL rows at 2^31, 2^32, 2^63 and 2^64 catch limits compared as floats,
    // since INT32_MAX as a float rounds up to 2^31 and 2^31 would then seem to fit.
    // 9223371487098961920 is 2^63 - 2^39, the largest float below 2^63, and must pass.
    TEST_F(NumericAndBitCvtTest, EveryFamily)
    {
        // The default description, for rows that need no precision, scale or encoding. Where a
        // NUMERIC target does give them, digits are cut, not rounded: 123.4567 at scale 2 becomes
        // 123.45 with 01S07. At precision 4 those five digits are too many, so 22003(0) is
        // reported instead, yet the value stays 123.45; DECIMAL(4,2) reports only the truncation.
        // A double 0.1 at scale 2 also reports 01S07, because its binary value is slightly above
        // 0.1 and something is really cut off.
        const Describe none;
        // clang-format off
        const SqlToSqlCase cases[] = {
            // NumToNumCvt, NumToNumRangeCvt, NumToNumMinCvt, NumToNumMaxCvt, IdentFixedLenCvt.
            {"tinyint widened", Value(SQL_TINYINT, int8_t(-128)), {SQL_BIGINT, none}, "-128", 8, ""},
            {"utinyint to smallint", Value(Unsigned(SQL_TINYINT), uint8_t(255)), {SQL_SMALLINT, none}, "255", 2, ""},
            {"ubigint to double", Value(Unsigned(SQL_BIGINT), uint64_t(18446744073709551615ULL)), {SQL_DOUBLE, none}, "18446744073709551616", 8, ""},
            {"real widened exactly", Value(SQL_REAL, 0.1f), {SQL_DOUBLE, none}, "0.10000000149011612", 8, ""},
            {"int 128 to tinyint", Value(SQL_INTEGER, int32_t(128)), {SQL_TINYINT, none}, "0", 1, "22003(0)"},
            {"int -129 to tinyint", Value(SQL_INTEGER, int32_t(-129)), {SQL_TINYINT, none}, "0", 1, "22003(1)"},
            {"int -128 to tinyint", Value(SQL_INTEGER, int32_t(-128)), {SQL_TINYINT, none}, "-128", 1, ""},
            {"int 127 to tinyint", Value(SQL_INTEGER, int32_t(127)), {SQL_TINYINT, none}, "127", 1, ""},
            {"smallint to utinyint", Value(SQL_SMALLINT, int16_t(256)), {Unsigned(SQL_TINYINT), none}, "0", 1, "22003(0)"},
            {"bigint -1 to ubigint", Value(SQL_BIGINT, int64_t(-1)), {Unsigned(SQL_BIGINT), none}, "0", 8, "22003(1)"},
            {"bigint max to ubigint", Value(SQL_BIGINT, INT64_MAX), {Unsigned(SQL_BIGINT), none}, "9223372036854775807", 8, ""},
            {"ubigint 2^63 to bigint", Value(Unsigned(SQL_BIGINT), uint64_t(9223372036854775808ULL)), {SQL_BIGINT, none}, "0", 8, "22003(0)"},
            {"uint to int fits", Value(Unsigned(SQL_INTEGER), uint32_t(2147483647)), {SQL_INTEGER, none}, "2147483647", 4, ""},
            {"int to itself", Value(SQL_INTEGER, int32_t(-7)), {SQL_INTEGER, none}, "-7", 4, ""},
            // ApproxNumToNumCvt: the bounds exactly, NaN refused.
            {"double max int + 0.5", Value(SQL_DOUBLE, 2147483647.5), {SQL_INTEGER, none}, "0", 4, "22003(0)"},
            {"double min int - 0.5", Value(SQL_DOUBLE, -2147483648.5), {SQL_INTEGER, none}, "0", 4, "22003(1)"},
            {"double 2.5", Value(SQL_DOUBLE, 2.5), {SQL_INTEGER, none}, "2", 4, "01S07(1)"},
            {"double -2.5", Value(SQL_DOUBLE, -2.5), {SQL_INTEGER, none}, "-2", 4, "01S07(0)"},
            {"double -0.5 to utinyint", Value(SQL_DOUBLE, -0.5), {Unsigned(SQL_TINYINT), none}, "0", 1, "22003(1)"},
            {"double NaN", Value(SQL_DOUBLE, NaN), {SQL_INTEGER, none}, "0", 4, "22003(2)"},
            {"real NaN", Value(SQL_REAL, std::numeric_limits<float>::quiet_NaN()), {SQL_BIGINT, none}, "0", 8, "22003(2)"},
            {"real 2^31 to int", Value(SQL_REAL, 2147483648.0f), {SQL_INTEGER, none}, "0", 4, "22003(0)"},
            {"real 2^32 to uint", Value(SQL_REAL, 4294967296.0f), {Unsigned(SQL_INTEGER), none}, "0", 4, "22003(0)"},
            {"real 2^63 to bigint", Value(SQL_REAL, 9223372036854775808.0f), {SQL_BIGINT, none}, "0", 8, "22003(0)"},
            {"double 2^63 to bigint", Value(SQL_DOUBLE, 9223372036854775808.0), {SQL_BIGINT, none}, "0", 8, "22003(0)"},
            {"real 2^64 to ubigint", Value(SQL_REAL, 18446744073709551616.0f), {Unsigned(SQL_BIGINT), none}, "0", 8, "22003(0)"},
            {"real -2^31 to int", Value(SQL_REAL, -2147483648.0f), {SQL_INTEGER, none}, "-2147483648", 4, ""},
            {"real 2^63 below to bigint", Value(SQL_REAL, 9223371487098961920.0f), {SQL_BIGINT, none}, "9223371487098961920", 8, ""},
            {"double infinity", Value(SQL_FLOAT, INF), {SQL_SMALLINT, none}, "0", 2, "22003(0)"},
            // DoubleToSingleCvt and the double copies.
            {"double infinity to real", Value(SQL_DOUBLE, INF), {SQL_REAL, none}, "inf", 4, "22003(0)"},
            {"double 1e300 to real", Value(SQL_DOUBLE, 1e300), {SQL_REAL, none}, "inf", 4, "22003(0)"},
            {"double -1e300 to real", Value(SQL_DOUBLE, -1e300), {SQL_REAL, none}, "-inf", 4, "22003(1)"},
            {"double NaN to real", Value(SQL_DOUBLE, NaN), {SQL_REAL, none}, "nan", 4, ""},
            {"double 1e-50 to real", Value(SQL_DOUBLE, 1e-50), {SQL_REAL, none}, "0", 4, ""},
            {"float to double", Value(SQL_FLOAT, 0.1), {SQL_DOUBLE, none}, "0.1", 8, ""},
            // DORVExactNumToNumCvt.
            {"numeric 3.7 to int", Value(SQL_NUMERIC, Exact("3.7")), {SQL_INTEGER, none}, "3", 4, "01S07(1)"},
            {"numeric -3.7 to int", Value(SQL_NUMERIC, Exact("-3.7")), {SQL_INTEGER, none}, "-3", 4, "01S07(0)"},
            {"numeric 1e20 to int", Value(SQL_NUMERIC, Exact("1e20")), {SQL_INTEGER, none}, "0", 4, "22003(0)"},
            {"decimal -1 to ubigint", Value(SQL_DECIMAL, Exact("-1")), {Unsigned(SQL_BIGINT), none}, "0", 8, "22003(1)"},
            {"numeric to double", Value(SQL_NUMERIC, Exact("-12.5")), {SQL_DOUBLE, none}, "-12.5", 8, ""},
            // NumToDORVExactNumCvt: integers at scale 0, approximate values at the target's scale.
            {"int to numeric(5,2)", Value(SQL_INTEGER, int32_t(123456)), {SQL_NUMERIC, Precision(5, 2)}, "123456", 68, ""},
            {"double 0.1 to numeric(10,2)", Value(SQL_DOUBLE, 0.1), {SQL_NUMERIC, Precision(10, 2)}, "0.10", 68, "01S07(1)"},
            {"real 0.1 to numeric(10,2)", Value(SQL_REAL, 0.1f), {SQL_NUMERIC, Precision(10, 2)}, "0.10", 68, "01S07(1)"},
            {"double 12345.6 to numeric(4,0)", Value(SQL_DOUBLE, 12345.6), {SQL_NUMERIC, Precision(4, 0)}, "12345", 68, "22003(0)"},
            // DORVExactNumToDORVExactNumCvt.
            {"numeric rescaled", Value(SQL_NUMERIC, Exact("123.4567"), Precision(10, 4)), {SQL_NUMERIC, Precision(10, 2)}, "123.45", 68, "01S07(1)"},
            {"numeric negative rescaled", Value(SQL_NUMERIC, Exact("-123.4567"), Precision(10, 4)), {SQL_NUMERIC, Precision(10, 2)}, "-123.45", 68, "01S07(0)"},
            {"numeric too narrow", Value(SQL_NUMERIC, Exact("123.4567"), Precision(10, 4)), {SQL_NUMERIC, Precision(4, 2)}, "123.45", 68, "22003(0)"},
            {"decimal takes any", Value(SQL_NUMERIC, Exact("123.4567"), Precision(10, 4)), {SQL_DECIMAL, Precision(4, 2)}, "123.45", 68, "01S07(1)"},
            // NumToBitCvt, ApproxNumToBitCvt.
            {"int 1 to bit", Value(SQL_INTEGER, int32_t(1)), {SQL_BIT, none}, "1", 1, ""},
            {"int 2 to bit", Value(SQL_INTEGER, int32_t(2)), {SQL_BIT, none}, "0", 1, "22003(0)"},
            {"int -1 to bit", Value(SQL_SMALLINT, int16_t(-1)), {SQL_BIT, none}, "0", 1, "22003(1)"},
            {"numeric 0.5 to bit", Value(SQL_NUMERIC, Exact("0.5")), {SQL_BIT, none}, "0", 1, "01S07(0)"},
            {"numeric 1.5 to bit", Value(SQL_NUMERIC, Exact("1.5")), {SQL_BIT, none}, "1", 1, "01S07(1)"},
            {"numeric 2 to bit", Value(SQL_NUMERIC, Exact("2")), {SQL_BIT, none}, "0", 1, "22003(0)"},
            {"numeric -0.1 to bit", Value(SQL_NUMERIC, Exact("-0.1")), {SQL_BIT, none}, "0", 1, "22003(1)"},
            {"double 0.5 to bit", Value(SQL_DOUBLE, 0.5), {SQL_BIT, none}, "0", 1, "01S07(1)"},
            {"double 1.5 to bit", Value(SQL_DOUBLE, 1.5), {SQL_BIT, none}, "1", 1, "01S07(1)"},
            {"double 1 to bit", Value(SQL_DOUBLE, 1.0), {SQL_BIT, none}, "1", 1, ""},
            {"real NaN to bit", Value(SQL_REAL, std::numeric_limits<float>::quiet_NaN()), {SQL_BIT, none}, "0", 1, "22003(2)"},
            // BitCvt and BIT to BIT.
            {"bit to char", Value(SQL_BIT, uint8_t(1)), {SQL_CHAR, none}, "1", 1, ""},
            {"bit 0 to wchar", Value(SQL_BIT, uint8_t(0)), {SQL_WCHAR, none}, "0", 2, ""},
            {"bit to wchar in UTF-32", Value(SQL_BIT, uint8_t(1)), {SQL_WVARCHAR, Encoding(ENC_UTF32_LE)}, "1", 4, ""},
            {"bit to binary", Value(SQL_BIT, uint8_t(1)), {SQL_VARBINARY, none}, "01", 1, ""},
            {"bit to numeric", Value(SQL_BIT, uint8_t(1)), {SQL_DECIMAL, none}, "1", 68, ""},
            {"bit to real", Value(SQL_BIT, uint8_t(1)), {SQL_REAL, none}, "1", 4, ""},
            {"bit to ubigint", Value(SQL_BIT, uint8_t(1)), {Unsigned(SQL_BIGINT), none}, "1", 8, ""},
            {"bit to bit", Value(SQL_BIT, uint8_t(1)), {SQL_BIT, none}, "1", 1, ""},
        };
        // clang-format on
        RunTable(cases);
    }
}
