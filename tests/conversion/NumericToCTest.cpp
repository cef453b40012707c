// NUMERIC and DECIMAL into every C type: (value, capacity) to (bytes
// written, length, result), with and without a buffer.
#include "SqlToCTestSupport.h"

#include "typeddata/TDWExactNumericType.h"

using namespace Kolvo::Support;
using namespace KolvoTest;

namespace
{
    // Builds the source from decimal text, so a test can state the exact value with its sign and
    // scale: "1.50" keeps its trailing zero through to the text output. DECIMAL differs in the
    // type code alone.
    Source Numeric(const char* in_text, short in_sqlType = SQL_NUMERIC)
    {
        // The source's bytes are the raw image of the TDWExactNumericType object. The binary rows
        // compare against this same image and expect 68 bytes.
        return {in_sqlType, false, Raw(TDWExactNumericType(in_text, true))};
    }

    // One table covers all the targets because they share the same source record. In the posted
    // results 01S07 and 22003 carry a direction that follows the sign of the value: 12.345 cut to
    // 12 gives 01S07(1), -12.345 cut to -12 gives 01S07(0).
    TEST(NumericToCTest, NumericIntoEveryCType)
    {
        SqlToCRunner runner;
        // Six characters, three of them before the point. Capacity 5 has room for "123." and a
        // terminator, but the bare point is left out and "123" is written.
        const Source value = Numeric("123.45");
        // Narrow text that does not fit leaves the length at the capacity, 3, while the wide row
        // reports the full 12 bytes. Bits and unsigned integers part over -0.5: SQL_C_BIT refuses
        // it by its sign, SQL_C_UTINYINT truncates it to 0 first and accepts. -1e-50 becomes a
        // negative zero in a float without a warning, while 1e39 is above the largest float, about
        // 3.4e38. A single-field interval refused with 22015 still has its type and sign written;
        // DAY TO SECOND, which has several fields, gets nothing.
        CheckKernelCases(runner, {
            // Text: fraction digits are cut (01004), never the point alone;
            // what is before the point must fit. The length is the text's.
            {value, SQL_C_CHAR, 10, Text("123.45"), 6, "", SAME, SAME_POSTS},
            {value, SQL_C_CHAR, 7, Text("123.45"), 6, "", SAME, SAME_POSTS},
            {value, SQL_C_CHAR, 6, Text("123.4"), 6, "01004", 6, ""},
            {value, SQL_C_CHAR, 5, Text("123"), 6, "01004", 6, ""},
            {value, SQL_C_CHAR, 4, Text("123"), 6, "01004", 6, ""},
            {value, SQL_C_CHAR, 3, "", 3, "22003(2)", 6, ""},
            {Numeric("-0.5"), SQL_C_CHAR, 10, Text("-.5"), 3, "", SAME, SAME_POSTS},
            {Numeric("-7"), SQL_C_CHAR, 3, Text("-7"), 2, "", SAME, SAME_POSTS},
            {Numeric("1.50"), SQL_C_CHAR, 10, Text("1.50"), 4, "", SAME, SAME_POSTS},
            {value, SQL_C_WCHAR, 14, Wide("123.45"), 12, "", SAME, SAME_POSTS},
            {value, SQL_C_WCHAR, 10, Wide("123"), 12, "01004", 12, ""},
            {value, SQL_C_WCHAR, 7, "", 12, "22003(2)", 12, ""},
            // The record as it is.
            {value, SQL_C_BINARY, 68, Render(reinterpret_cast<const unsigned char*>(value.bytes.data()), 68), 68, "", SAME, SAME_POSTS},
            {value, SQL_C_BINARY, 67, "", 67, "22003(2)", SAME, SAME_POSTS},
            {Numeric("1"), SQL_C_BIT, 0, "\\x01", 1, "", SAME, SAME_POSTS},
            {Numeric("0.5"), SQL_C_BIT, 0, "\\x00", 1, "01S07(1)", SAME, SAME_POSTS},
            {Numeric("1.5"), SQL_C_BIT, 0, "\\x01", 1, "01S07(1)", SAME, SAME_POSTS},
            {Numeric("2"), SQL_C_BIT, 0, "", 1, "22003(0)", SAME, SAME_POSTS},
            {Numeric("-0.5"), SQL_C_BIT, 0, "", 1, "22003(1)", SAME, SAME_POSTS},
            {Numeric("12.345"), SQL_C_NUMERIC, 0, NumericBytes(38, 0, true, 12), 19, "01S07(1)", SAME, SAME_POSTS},
            {Numeric("-12.345"), SQL_C_NUMERIC, 0, NumericBytes(38, 0, false, 12), 19, "01S07(0)", SAME, SAME_POSTS},
            // Integers: truncated toward zero, whole digits checked by sign.
            {Numeric("127.9"), SQL_C_STINYINT, 0, "\\x7f", 1, "01S07(1)", SAME, SAME_POSTS},
            {Numeric("128"), SQL_C_STINYINT, 0, "", 1, "22003(0)", SAME, SAME_POSTS},
            {Numeric("-128.5"), SQL_C_TINYINT, 0, "\\x80", 1, "01S07(0)", SAME, SAME_POSTS},
            {Numeric("-0.5"), SQL_C_UTINYINT, 0, "\\x00", 1, "01S07(0)", SAME, SAME_POSTS},
            {Numeric("-1"), SQL_C_UTINYINT, 0, "", 1, "22003(1)", SAME, SAME_POSTS},
            {Numeric("65535"), SQL_C_USHORT, 0, Bytes(static_cast<unsigned short>(65535)), 2, "", SAME, SAME_POSTS},
            {Numeric("-32769"), SQL_C_SSHORT, 0, "", 2, "22003(1)", SAME, SAME_POSTS},
            {Numeric("4294967295"), SQL_C_ULONG, 0, Bytes(4294967295u), 4, "", SAME, SAME_POSTS},
            {Numeric("-2147483648.25"), SQL_C_SLONG, 0, Bytes(-2147483647 - 1), 4, "01S07(0)", SAME, SAME_POSTS},
            {Numeric("-9223372036854775808"), SQL_C_SBIGINT, 0, Bytes(std::numeric_limits<long long>::min()), 8, "", SAME, SAME_POSTS},
            {Numeric("99999999999999999999"), SQL_C_SBIGINT, 0, "", 8, "22003(0)", SAME, SAME_POSTS},
            {Numeric("18446744073709551615"), SQL_C_UBIGINT, 0, Bytes(18446744073709551615ULL), 8, "", SAME, SAME_POSTS},
            // Floating point: the nearest value; a magnitude too small for
            // the type becomes zero, one too large is refused by sign.
            {Numeric("0.1"), SQL_C_DOUBLE, 0, Bytes(0.1), 8, "", SAME, SAME_POSTS},
            {Numeric("-2.5"), SQL_C_FLOAT, 0, Bytes(-2.5f), 4, "", SAME, SAME_POSTS},
            {Numeric("1e39"), SQL_C_FLOAT, 0, "", 4, "22003(0)", SAME, SAME_POSTS},
            {Numeric("-1e39"), SQL_C_FLOAT, 0, "", 4, "22003(1)", SAME, SAME_POSTS},
            {Numeric("-1e-50"), SQL_C_FLOAT, 0, Bytes(-0.0f), 4, "", SAME, SAME_POSTS},
            // Single-field intervals (leading precision 2): the type and the
            // sign first, the truncated magnitude when it fits.
            {Numeric("12.5"), SQL_C_INTERVAL_DAY, 0, IntervalBytes(SQL_IS_DAY, false, {{DAY_FIELD, 12}}), 28, "01S07(1)", SAME, SAME_POSTS},
            {Numeric("-12"), SQL_C_INTERVAL_HOUR, 0, IntervalBytes(SQL_IS_HOUR, true, {{HOUR_FIELD, 12}}), 28, "", SAME, SAME_POSTS},
            {Numeric("-0.25"), SQL_C_INTERVAL_MONTH, 0, IntervalBytes(SQL_IS_MONTH, true, {{MONTH_FIELD, 0}}), 28, "01S07(0)", SAME, SAME_POSTS},
            {Numeric("100"), SQL_C_INTERVAL_YEAR, 0, IntervalBytes(SQL_IS_YEAR, false), 28, "22015(0)", SAME, SAME_POSTS},
            {Numeric("-100"), SQL_C_INTERVAL_MINUTE, 0, IntervalBytes(SQL_IS_MINUTE, true), 28, "22015(1)", SAME, SAME_POSTS},
            {Numeric("12.3456789"), SQL_C_INTERVAL_SECOND, 0,
                IntervalBytes(SQL_IS_SECOND, false, {{SECOND_FIELD, 12}, {FRACTION_FIELD, 345678}}), 28, "01S07(1)", SAME, SAME_POSTS},
            {Numeric("-1.5"), SQL_C_INTERVAL_SECOND, 0,
                IntervalBytes(SQL_IS_SECOND, true, {{SECOND_FIELD, 1}, {FRACTION_FIELD, 500000}}), 28, "", SAME, SAME_POSTS},
            {Numeric("1"), SQL_C_INTERVAL_DAY_TO_SECOND, 0, "", 28, "22015(2)", SAME, SAME_POSTS},
            // DECIMAL converts as NUMERIC.
            {Numeric("-3.75", SQL_DECIMAL), SQL_C_CHAR, 10, Text("-3.75"), 5, "", SAME, SAME_POSTS},
            {Numeric("-3.75", SQL_DECIMAL), SQL_C_SLONG, 0, Bytes(-3), 4, "01S07(0)", SAME, SAME_POSTS},
        });
    }

    // The leading precision of the buffer bounds the field; 10^9 and more
    // never fit.
    TEST(NumericToCTest, LeadingPrecisionOfTheBuffer)
    {
        SqlToCRunner runner;
        // At precision 0 even the zero left of 0.5 is refused. 999999999.9 is truncated before it
        // is measured, so it fits nine digits and posts only the lost fraction. The last two rows
        // allow 10 and 18 digits and are refused all the same, since nine digits is the most a
        // field takes.
        const struct
        {
            const char* value;
            unsigned long long leadingPrecision;
            std::string written;
            const char* posts;
        } cases[] = {
            {"0.5", 0, IntervalBytes(SQL_IS_DAY, false), "22015(0)"},
            {"999999999.9", 9, IntervalBytes(SQL_IS_DAY, false, {{DAY_FIELD, 999999999}}), "01S07(1)"},
            {"1000000000", 10, IntervalBytes(SQL_IS_DAY, false), "22015(0)"},
            {"-5000000000", 18, IntervalBytes(SQL_IS_DAY, true), "22015(1)"},
        };
        for (const auto& c : cases)
        {
            // The callback gives the buffer the row's leading precision in place of the default 2,
            // under which 999999999 would be refused.
            const Converted converted =
                runner.Run(Numeric(c.value), SQL_C_INTERVAL_DAY, 0, true, [&](SqlCTypeMetadata& io_metadata) {
                    io_metadata.SetLengthOrIntervalPrecision(c.leadingPrecision);
                });
            // For a refused value the expected bytes still hold the interval type and sign, with
            // the day field left out of the list. The fourth row thus checks that the minus sign
            // of -5000000000 reaches the buffer.
            EXPECT_EQ(c.written, converted.written) << c.value;
            // The length is that of the whole interval structure, for refused values as well.
            EXPECT_EQ(28, converted.length);
            EXPECT_EQ(c.posts, converted.posts) << c.value;
        }
    }
}
