// The integer sources (TINYINT, SMALLINT, INTEGER, BIGINT, signed and unsigned)
// into every C type: (value, capacity) to (bytes written, length, result),
// with and without a buffer.
#include "SqlToCTestSupport.h"

#include "conversion/sqltoc/IntegerToCFunctor.h"

using namespace Kolvo::Support;
using namespace KolvoTest;

namespace
{
    // Sends integers of every width through the SQL to C kernels and compares the bytes, the
    // reported length and the posts with fixed expectations. The large tables run through
    // CheckKernelCases with the default C description. Where the precision or scale matters, the
    // test calls the runner itself and changes the C metadata in a callback, and one pairing is
    // tested by calling its kernel directly.
    TEST(IntegerToCTest, IntegerIntoEveryCType)
    {
        // The number in brackets after 22003 tells the cause: 0 for a value above the range, 1 for
        // one below it, 2 for a buffer without enough room. Into SQL_C_BIT, 2 is therefore
        // 22003(0) and -1 is 22003(1).
        SqlToCRunner runner;
        // This value has no positive counterpart in a long long, so plain negation would overflow.
        // The rows that use it expect the full digits in text and the magnitude
        // 9223372036854775808 in the numeric structure, which only an unsigned 64-bit integer can
        // hold.
        const long long int64Min = std::numeric_limits<long long>::min();
        // Text needs its digits, a sign and a terminator: -2147483648 has 11 characters and takes
        // 12 bytes. A refused SQL_C_CHAR reports the smaller of room and text length, so 12345
        // gives 3 in 3 bytes, but 5 without a buffer. 16777217 is 2^24 + 1, which a float cannot
        // hold; it becomes 16777216 without a post. For intervals the digits are counted without
        // the sign: -12 fits the default precision of 2, while 123 and -123 both post 22015(0) and
        // leave a structure with type and sign but no field.
        CheckKernelCases(runner, {
            // Text: whole or refused; without a buffer the text's length.
            {Int(-123), SQL_C_CHAR, 10, Text("-123"), 4, "", SAME, SAME_POSTS},
            {Int(-2147483647 - 1), SQL_C_CHAR, 12, Text("-2147483648"), 11, "", SAME, SAME_POSTS},
            {Int(7), SQL_C_CHAR, 2, Text("7"), 1, "", SAME, SAME_POSTS},
            {Int(12345), SQL_C_CHAR, 5, "", 5, "22003(2)", 5, ""},
            {Int(12345), SQL_C_CHAR, 3, "", 3, "22003(2)", 5, ""},
            {Int(0), SQL_C_CHAR, 0, "", 0, "22003(2)", 1, ""},
            {Int(42), SQL_C_WCHAR, 6, Wide("42"), 4, "", SAME, SAME_POSTS},
            {Int(42), SQL_C_WCHAR, 5, "\\x00\\x00\\x00\\x00\\x00", 4, "22003(2)", 4, ""},
            // Native bytes.
            {Int(0x01020304), SQL_C_BINARY, 4, Bytes(0x01020304), 4, "", SAME, SAME_POSTS},
            {Int(0x01020304), SQL_C_BINARY, 3, "", 3, "22003(2)", SAME, SAME_POSTS},
            {Int(1), SQL_C_BIT, 0, "\\x01", 1, "", SAME, SAME_POSTS},
            {Int(2), SQL_C_BIT, 0, "", 1, "22003(0)", SAME, SAME_POSTS},
            {Int(-1), SQL_C_BIT, 0, "", 1, "22003(1)", SAME, SAME_POSTS},
            {Int(-1234), SQL_C_NUMERIC, 0, NumericBytes(38, 0, false, 1234), 19, "", SAME, SAME_POSTS},
            // Range-checked integers; floating point takes the nearest value.
            {Int(127), SQL_C_STINYINT, 0, "\\x7f", 1, "", SAME, SAME_POSTS},
            {Int(128), SQL_C_STINYINT, 0, "", 1, "22003(0)", SAME, SAME_POSTS},
            {Int(-129), SQL_C_TINYINT, 0, "", 1, "22003(1)", SAME, SAME_POSTS},
            {Int(255), SQL_C_UTINYINT, 0, "\\xff", 1, "", SAME, SAME_POSTS},
            {Int(-1), SQL_C_UTINYINT, 0, "", 1, "22003(1)", SAME, SAME_POSTS},
            {Int(-5), SQL_C_SBIGINT, 0, Bytes(-5LL), 8, "", SAME, SAME_POSTS},
            {Int(-1), SQL_C_UBIGINT, 0, "", 8, "22003(1)", SAME, SAME_POSTS},
            {Int(32768), SQL_C_SSHORT, 0, "", 2, "22003(0)", SAME, SAME_POSTS},
            {Int(-32768), SQL_C_SHORT, 0, Bytes(short(-32768)), 2, "", SAME, SAME_POSTS},
            {Int(65535), SQL_C_USHORT, 0, Bytes(static_cast<unsigned short>(65535)), 2, "", SAME, SAME_POSTS},
            {Int(-7), SQL_C_SLONG, 0, Bytes(-7), 4, "", SAME, SAME_POSTS},
            {Int(-7), SQL_C_LONG, 0, Bytes(-7), 4, "", SAME, SAME_POSTS},
            {Int(-1), SQL_C_ULONG, 0, "", 4, "22003(1)", SAME, SAME_POSTS},
            {Int(16777217), SQL_C_FLOAT, 0, Bytes(16777216.0f), 4, "", SAME, SAME_POSTS},
            {Int(-3), SQL_C_DOUBLE, 0, Bytes(-3.0), 8, "", SAME, SAME_POSTS},
            // Single-field intervals at the default leading precision 2: the
            // type and the sign always, the field when it fits.
            {Int(12), SQL_C_INTERVAL_DAY, 0, IntervalBytes(SQL_IS_DAY, false, {{DAY_FIELD, 12}}), 28, "", SAME, SAME_POSTS},
            {Int(-12), SQL_C_INTERVAL_HOUR, 0, IntervalBytes(SQL_IS_HOUR, true, {{HOUR_FIELD, 12}}), 28, "", SAME, SAME_POSTS},
            {Int(0), SQL_C_INTERVAL_MINUTE, 0, IntervalBytes(SQL_IS_MINUTE, false, {{MINUTE_FIELD, 0}}), 28, "", SAME, SAME_POSTS},
            {Int(59), SQL_C_INTERVAL_SECOND, 0, IntervalBytes(SQL_IS_SECOND, false, {{SECOND_FIELD, 59}}), 28, "", SAME, SAME_POSTS},
            {Int(5), SQL_C_INTERVAL_MONTH, 0, IntervalBytes(SQL_IS_MONTH, false, {{MONTH_FIELD, 5}}), 28, "", SAME, SAME_POSTS},
            {Int(-99), SQL_C_INTERVAL_YEAR, 0, IntervalBytes(SQL_IS_YEAR, true, {{YEAR_FIELD, 99}}), 28, "", SAME, SAME_POSTS},
            {Int(123), SQL_C_INTERVAL_DAY, 0, IntervalBytes(SQL_IS_DAY, false), 28, "22015(0)", SAME, SAME_POSTS},
            {Int(-123), SQL_C_INTERVAL_DAY, 0, IntervalBytes(SQL_IS_DAY, true), 28, "22015(0)", SAME, SAME_POSTS},
            // Intervals of several fields take no number; the length stays.
            {Int(1), SQL_C_INTERVAL_DAY_TO_HOUR, 0, "", 28, "22015(2)", SAME, SAME_POSTS},
            {Int(1), SQL_C_INTERVAL_YEAR_TO_MONTH, 0, "", 28, "22015(2)", SAME, SAME_POSTS},
        });

        // The same rules at the edges of the other widths. 4294967295 is refused by a signed
        // 32-bit target and fits the unsigned one, and 4294967296 is one too many for that. A
        // binary target needs the full width of the source, 2 bytes for SMALLINT and 8 for BIGINT,
        // whatever the value. 9007199254740993 is 2^53 + 1 and lies halfway between two doubles;
        // the expected 9007199254740992 is the even neighbour, and the lost unit is not posted.
        CheckKernelCases(runner, {
            {UInt(4294967295u), SQL_C_CHAR, 11, Text("4294967295"), 10, "", SAME, SAME_POSTS},
            {UInt(4294967295u), SQL_C_SLONG, 0, "", 4, "22003(0)", SAME, SAME_POSTS},
            {UInt(4294967295u), SQL_C_ULONG, 0, Bytes(4294967295u), 4, "", SAME, SAME_POSTS},
            {UInt(2147483648u), SQL_C_SBIGINT, 0, Bytes(2147483648LL), 8, "", SAME, SAME_POSTS},
            {UInt(7), SQL_C_NUMERIC, 0, NumericBytes(38, 0, true, 7), 19, "", SAME, SAME_POSTS},
            {SmallInt(-32768), SQL_C_CHAR, 7, Text("-32768"), 6, "", SAME, SAME_POSTS},
            {SmallInt(-32768), SQL_C_WCHAR, 14, Wide("-32768"), 12, "", SAME, SAME_POSTS},
            {SmallInt(-1), SQL_C_UTINYINT, 0, "", 1, "22003(1)", SAME, SAME_POSTS},
            {SmallInt(300), SQL_C_BINARY, 2, Bytes(short(300)), 2, "", SAME, SAME_POSTS},
            {SmallInt(300), SQL_C_BINARY, 1, "", 1, "22003(2)", SAME, SAME_POSTS},
            {SmallInt(-4), SQL_C_DOUBLE, 0, Bytes(-4.0), 8, "", SAME, SAME_POSTS},
            {USmallInt(65535), SQL_C_SSHORT, 0, "", 2, "22003(0)", SAME, SAME_POSTS},
            {USmallInt(65535), SQL_C_USHORT, 0, Bytes(static_cast<unsigned short>(65535)), 2, "", SAME, SAME_POSTS},
            {USmallInt(9), SQL_C_INTERVAL_HOUR, 0, IntervalBytes(SQL_IS_HOUR, false, {{HOUR_FIELD, 9}}), 28, "", SAME, SAME_POSTS},
            {BigInt(int64Min), SQL_C_CHAR, 21, Text("-9223372036854775808"), 20, "", SAME, SAME_POSTS},
            {BigInt(int64Min), SQL_C_CHAR, 20, "", 20, "22003(2)", 20, ""},
            {BigInt(int64Min), SQL_C_SLONG, 0, "", 4, "22003(1)", SAME, SAME_POSTS},
            {BigInt(int64Min), SQL_C_SBIGINT, 0, Bytes(int64Min), 8, "", SAME, SAME_POSTS},
            {BigInt(int64Min), SQL_C_NUMERIC, 0, NumericBytes(38, 0, false, 9223372036854775808ULL), 19, "", SAME, SAME_POSTS},
            {BigInt(4294967296LL), SQL_C_ULONG, 0, "", 4, "22003(0)", SAME, SAME_POSTS},
            {BigInt(9007199254740993LL), SQL_C_DOUBLE, 0, Bytes(9007199254740992.0), 8, "", SAME, SAME_POSTS},
            {BigInt(-1), SQL_C_UBIGINT, 0, "", 8, "22003(1)", SAME, SAME_POSTS},
            {BigInt(1), SQL_C_BINARY, 7, "", 7, "22003(2)", SAME, SAME_POSTS},
            {BigInt(1), SQL_C_BINARY, 8, Bytes(1LL), 8, "", SAME, SAME_POSTS},
            {BigInt(-10), SQL_C_INTERVAL_DAY, 0, IntervalBytes(SQL_IS_DAY, true, {{DAY_FIELD, 10}}), 28, "", SAME, SAME_POSTS},
        });
    }

    // TINYINT, signed and unsigned, and the unsigned BIGINT.
    TEST(IntegerToCTest, TinyIntAndUnsignedBigInt)
    {
        SqlToCRunner runner;
        // As a double this becomes 18446744073709551616, which is 2^64: the 53 bits of the
        // mantissa cannot hold 64 ones, so the value rounds up.
        const unsigned long long uint64Max = std::numeric_limits<unsigned long long>::max();
        // -5 is the single byte 0xfb in two's complement, and any room below that one byte is
        // refused. The interval field is limited by its digits and not by the calendar: 99 seconds
        // are accepted as they stand, and -100 months fail only because 100 has three digits.
        // 9223372036854775808 is one above the largest signed 64-bit value and posts 22003(0),
        // although it fits the source type.
        CheckKernelCases(runner, {
            {TinyInt(-128), SQL_C_CHAR, 5, Text("-128"), 4, "", SAME, SAME_POSTS},
            {TinyInt(-128), SQL_C_CHAR, 4, "", 4, "22003(2)", 4, ""},
            {TinyInt(-5), SQL_C_WCHAR, 6, Wide("-5"), 4, "", SAME, SAME_POSTS},
            {TinyInt(-5), SQL_C_BINARY, 1, "\\xfb", 1, "", SAME, SAME_POSTS},
            {TinyInt(-5), SQL_C_BINARY, 0, "", 0, "22003(2)", SAME, SAME_POSTS},
            {TinyInt(1), SQL_C_BIT, 0, "\\x01", 1, "", SAME, SAME_POSTS},
            {TinyInt(-1), SQL_C_BIT, 0, "", 1, "22003(1)", SAME, SAME_POSTS},
            {TinyInt(-5), SQL_C_NUMERIC, 0, NumericBytes(38, 0, false, 5), 19, "", SAME, SAME_POSTS},
            {TinyInt(-5), SQL_C_UTINYINT, 0, "", 1, "22003(1)", SAME, SAME_POSTS},
            {TinyInt(-5), SQL_C_SBIGINT, 0, Bytes(-5LL), 8, "", SAME, SAME_POSTS},
            {TinyInt(-5), SQL_C_FLOAT, 0, Bytes(-5.0f), 4, "", SAME, SAME_POSTS},
            {TinyInt(-99), SQL_C_INTERVAL_MONTH, 0, IntervalBytes(SQL_IS_MONTH, true, {{MONTH_FIELD, 99}}), 28, "", SAME, SAME_POSTS},
            {TinyInt(-100), SQL_C_INTERVAL_MONTH, 0, IntervalBytes(SQL_IS_MONTH, true), 28, "22015(0)", SAME, SAME_POSTS},
            {TinyInt(1), SQL_C_INTERVAL_HOUR_TO_MINUTE, 0, "", 28, "22015(2)", SAME, SAME_POSTS},
            {UTinyInt(200), SQL_C_CHAR, 4, Text("200"), 3, "", SAME, SAME_POSTS},
            {UTinyInt(200), SQL_C_STINYINT, 0, "", 1, "22003(0)", SAME, SAME_POSTS},
            {UTinyInt(200), SQL_C_UTINYINT, 0, "\\xc8", 1, "", SAME, SAME_POSTS},
            {UTinyInt(200), SQL_C_SSHORT, 0, Bytes(short(200)), 2, "", SAME, SAME_POSTS},
            {UTinyInt(2), SQL_C_BIT, 0, "", 1, "22003(0)", SAME, SAME_POSTS},
            {UTinyInt(99), SQL_C_INTERVAL_SECOND, 0, IntervalBytes(SQL_IS_SECOND, false, {{SECOND_FIELD, 99}}), 28, "", SAME, SAME_POSTS},
            {UBigInt(uint64Max), SQL_C_CHAR, 21, Text("18446744073709551615"), 20, "", SAME, SAME_POSTS},
            {UBigInt(uint64Max), SQL_C_CHAR, 20, "", 20, "22003(2)", 20, ""},
            {UBigInt(uint64Max), SQL_C_UBIGINT, 0, Bytes(uint64Max), 8, "", SAME, SAME_POSTS},
            {UBigInt(9223372036854775808ULL), SQL_C_SBIGINT, 0, "", 8, "22003(0)", SAME, SAME_POSTS},
            {UBigInt(4294967295ULL), SQL_C_ULONG, 0, Bytes(4294967295u), 4, "", SAME, SAME_POSTS},
            {UBigInt(uint64Max), SQL_C_DOUBLE, 0, Bytes(18446744073709551616.0), 8, "", SAME, SAME_POSTS},
            {UBigInt(uint64Max), SQL_C_NUMERIC, 0, NumericBytes(38, 0, true, uint64Max), 19, "", SAME, SAME_POSTS},
            {UBigInt(1000000000ULL), SQL_C_INTERVAL_DAY, 0, IntervalBytes(SQL_IS_DAY, false), 28, "22015(0)", SAME, SAME_POSTS},
            {UBigInt(7), SQL_C_INTERVAL_YEAR, 0, IntervalBytes(SQL_IS_YEAR, false, {{YEAR_FIELD, 7}}), 28, "", SAME, SAME_POSTS},
        });
    }

    // The C_TINYINT that no description carries takes the unsigned byte as
    // it is.
    TEST(IntegerToCTest, UnsignedTinyIntIntoCTinyIntKeepsTheByte)
    {
        // Created by hand, since the runner selects its kernels by C type and its SQL_C_TINYINT
        // rows are range-checked like SQL_C_STINYINT.
        SqlToCFunctor<TDW_SQL_UTINYINT, TDW_SQL_C_TINYINT> kernel;
        const unsigned char value = 200;
        signed char target = 0;
        int64_t length = 0;
        RecordingConversionListener listener;
        // The listener stands in for the converter, so that an empty m_posts proves the kernel
        // reported nothing.
        kernel(&value, 1, &target, length, listener);
        // The byte 0xc8 read as signed: 200 - 256 = -56. The same value into SQL_C_STINYINT is
        // refused with 22003(0) in the table above.
        EXPECT_EQ(-56, target);
        EXPECT_EQ(1, length);
        EXPECT_EQ("", listener.m_posts);
    }

    // The C description's leading precision bounds the field: 0 takes no
    // digit, and 10 or more lets 10^9 and above through to the 10^9 limit.
    TEST(IntegerToCTest, LeadingPrecisionOfTheBuffer)
    {
        SqlToCRunner runner;
        // Two limits apply in turn. At precision 9, 999999999 passes and 1000000000 fails on its
        // ten digits. At precision 10, -2147483648 passes the digit count and is then stopped by
        // the 10^9 limit, which posts by sign: 22015(1) here, 22015(0) for 4294967295. At
        // precision 0 even the value 0 has one digit too many.
        const struct
        {
            Source source;
            unsigned long long leadingPrecision;
            std::string written;
            const char* posts;
        } cases[] = {
            {Int(0), 0, IntervalBytes(SQL_IS_DAY, false), "22015(1)"},
            {Int(5), 0, IntervalBytes(SQL_IS_DAY, false), "22015(0)"},
            {Int(999999999), 9, IntervalBytes(SQL_IS_DAY, false, {{DAY_FIELD, 999999999}}), ""},
            {Int(1000000000), 9, IntervalBytes(SQL_IS_DAY, false), "22015(0)"},
            {Int(-2147483647 - 1), 10, IntervalBytes(SQL_IS_DAY, true), "22015(1)"},
            {UInt(4294967295u), 10, IntervalBytes(SQL_IS_DAY, false), "22015(0)"},
            {BigInt(1000000000000LL), 19, IntervalBytes(SQL_IS_DAY, false), "22015(0)"},
        };
        for (const auto& c : cases)
        {
            const Converted converted =
                runner.Run(c.source, SQL_C_INTERVAL_DAY, 0, true, [&](SqlCTypeMetadata& io_metadata) {
                    // Replaces the default precision of 2 before the value is converted.
                    io_metadata.SetLengthOrIntervalPrecision(c.leadingPrecision);
                });
            // Compared for the refused rows as well: the structure then still carries the interval
            // type and the sign, with the field left at zero.
            EXPECT_EQ(c.written, converted.written) << c.leadingPrecision;
            // The size of the interval structure, reported whether or not the field fitted.
            EXPECT_EQ(28, converted.length);
            EXPECT_EQ(c.posts, converted.posts) << c.leadingPrecision;
        }
    }

    // The value at the buffer's precision and scale: digits beyond the
    // precision, or cut by a negative scale, are out of range by sign.
    TEST(IntegerToCTest, NumericAtTheBuffersPrecisionAndScale)
    {
        SqlToCRunner runner;
        // The value is stored as an integer scaled by the buffer's scale: 123 at scale 2 is 12300,
        // five digits, so precision 5 takes it and 4 does not. A negative scale drops zeros only:
        // -1200 at -2 is stored as 12, but -123 would lose its 23 and is refused. The BIGINT has
        // 19 digits and scale 20 adds 20 more, which makes 39 against a precision of 38.
        const struct
        {
            Source source;
            short precision;
            short scale;
            std::string written;
            const char* posts;
        } cases[] = {
            {Int(123), 5, 2, NumericBytes(5, 2, true, 12300), ""},
            {Int(123), 4, 2, "", "22003(0)"},
            {Int(-1200), 4, -2, NumericBytes(4, -2, false, 12), ""},
            {Int(-123), 4, -2, "", "22003(1)"},
            {BigInt(9223372036854775807LL), 38, 20, "", "22003(0)"},
        };
        for (const auto& c : cases)
        {
            // The callback replaces the precision of 38 and scale of 0 that the tables above
            // expect by default.
            const Converted converted = runner.Run(c.source, SQL_C_NUMERIC, 0, true, [&](SqlCTypeMetadata& io_metadata) {
                io_metadata.SetPrecision(c.precision);
                io_metadata.SetScale(c.scale);
            });
            EXPECT_EQ(c.posts, converted.posts) << c.precision << "," << c.scale;
            // Wrapped in a std::string because posts is a plain character pointer, which is not
            // null even for an empty text.
            if (std::string(c.posts).empty())
            {
                EXPECT_EQ(c.written, converted.written) << c.precision << "," << c.scale;
            }
            else
            {
                // A refused numeric writes nothing at all, unlike a refused interval field, which
                // still leaves the type and the sign.
                EXPECT_EQ("", converted.written);
            }
            // The size of the numeric structure, the same for accepted and refused values.
            EXPECT_EQ(19, converted.length);
        }
    }
}
