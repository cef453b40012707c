/*
 * Checks how the exact decimal is built from integers, binary floating point, text, raw bytes and
 * SQL_NUMERIC_STRUCT, and how it is turned back into them. Tables pair an input with the text that
 * Show gives, which exposes the stored digits and exponent and not just the value. Where rounding
 * matters, random values are compared with a BigInt reference or with the bits of the starting
 * number. Calls come in two forms, one that sets an overflow flag and returns 0 and one that
 * raises, and the tests hold both to the same limits. The last tests cover the canonical key, the
 * hash taken from it and the check of a raw memory image.
 */
#include "ExactNumericTestSupport.h"

#include "support/MurmurHashUtility.h"
#include "support/SupportException.h"
#include "support/kolvo_wstring.h"

#include <cfloat>
#include <climits>
#include <cstring>
#include <memory>
#include <random>

using namespace KolvoTest;
using Kolvo::Support::ErrorException;
using Kolvo::Support::MurmurHashUtility;
using Kolvo::Support::SupportException;
using Kolvo::Support::kolvo_wstring;

namespace
{
    // Comparing bit patterns tells 0.0 from -0.0, which == does not. The copy through memcpy is
    // the defined way to read them.
    unsigned long long Bits(double in_value)
    {
        unsigned long long bits = 0;
        std::memcpy(&bits, &in_value, sizeof(bits));
        return bits;
    }

    unsigned int Bits(float in_value)
    {
        unsigned int bits = 0;
        std::memcpy(&bits, &in_value, sizeof(bits));
        return bits;
    }

    // Writes the value into the low eight bytes, least significant first; the upper eight stay
    // zero. The precision is not checked against the value, so a test can build a structure whose
    // digits exceed it.
    SQL_NUMERIC_STRUCT Numeric(unsigned char in_precision, signed char in_scale, unsigned char in_sign, unsigned long long in_value)
    {
        SQL_NUMERIC_STRUCT numeric;
        std::memset(&numeric, 0, sizeof(numeric));
        numeric.precision = in_precision;
        numeric.scale = in_scale;
        numeric.sign = in_sign;
        for (int i = 0; i < 8; ++i)
        {
            numeric.val[i] = static_cast<unsigned char>(in_value >> (8 * i));
        }
        return numeric;
    }
}

TEST(TDWExactNumericType, ImageSizes)
{
    // ValidateImages pokes bytes at fixed offsets, so a change of layout should already stop the
    // build here.
    static_assert(sizeof(TDWExactNumericType) == 68, "image size");
    EXPECT_EQ(136u, TDWExactNumericType::s_maxBits.size());
    for (unsigned int p = 0; p < TDWExactNumericType::s_maxBits.size(); ++p)
    {
        const BigInt largest = Pow10(static_cast<int>(p)) - 1;
        // msb has no answer for zero, so precision 0, whose largest value is 0, is counted as one
        // bit. For precision 3 the largest is 999, which takes 10 bits and so 2 bytes.
        const unsigned int bits = 0 == largest ? 1u : static_cast<unsigned int>(boost::multiprecision::msb(largest)) + 1;
        EXPECT_EQ(bits, TDWExactNumericType::s_maxBits[p]) << p;
        EXPECT_EQ(static_cast<short>((bits + 7) / 8), TDWExactNumericType::ComputeMaximumNumberBytesForPrecision(static_cast<short>(p)));
    }
    // The table ends at precision 135; outside it the answer is -1 instead of a read past the end.
    EXPECT_EQ(-1, TDWExactNumericType::ComputeMaximumNumberBytesForPrecision(136));
    EXPECT_EQ(-1, TDWExactNumericType::ComputeMaximumNumberBytesForPrecision(-1));
}

TEST(TDWExactNumericType, FromIntegersOfEveryWidth)
{
    struct Case
    {
        TDWExactNumericType value;
        const char* shown;
    };
    // The most negative integers are here because their magnitudes do not fit the signed type they
    // come from. In the form with three arguments the last one gives the sign: -1 and -7 both mean
    // negative, 0 means positive.
    const Case cases[] = {
        { TDWExactNumericType(), "0e0" },
        { TDWExactNumericType(static_cast<unsigned char>(255)), "255e0" },
        { TDWExactNumericType(static_cast<unsigned short>(65535)), "65535e0" },
        { TDWExactNumericType(UINT_MAX), "4294967295e0" },
        { TDWExactNumericType(ULLONG_MAX), "18446744073709551615e0" },
        { TDWExactNumericType(static_cast<signed char>(-128)), "-128e0" },
        { TDWExactNumericType(static_cast<short>(-32768)), "-32768e0" },
        { TDWExactNumericType(INT_MIN), "-2147483648e0" },
        { TDWExactNumericType(LLONG_MIN), "-9223372036854775808e0" },
        { TDWExactNumericType(-5L), "-5e0" },
        { TDWExactNumericType(7UL), "7e0" },
        { TDWExactNumericType(static_cast<signed char>(-12), 1), "-12e-1" },
        { TDWExactNumericType(static_cast<short>(12), -3), "12e3" },
        { TDWExactNumericType(-1234, 2), "-1234e-2" },
        { TDWExactNumericType(LLONG_MIN, 5), "-9223372036854775808e-5" },
        { TDWExactNumericType(static_cast<unsigned char>(9), 2, -1), "-9e-2" },
        { TDWExactNumericType(static_cast<unsigned short>(9), 0, 0), "9e0" },
        { TDWExactNumericType(7u, -1, 1), "7e1" },
        { TDWExactNumericType(ULLONG_MAX, 3, -7), "-18446744073709551615e-3" },
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.shown, Show(c.value));
        EXPECT_TRUE(c.value.IsValid());
    }

    // Extreme scales stay inside the exponent's range.
    EXPECT_EQ(INT_MAX, TDWExactNumericType(1, INT_MIN).GetExponent());
    // The scale is negated into the exponent, and INT_MIN has no positive int, so that scale is
    // held at INT_MAX.
    EXPECT_EQ(-INT_MAX, TDWExactNumericType(1, INT_MAX).GetExponent());
    bool overflow = false;
    // A value too large for an int gives 0 with the flag set; one too small to reach 1 gives 0 as
    // an ordinary result.
    EXPECT_EQ(0, TDWExactNumericType(1, INT_MIN).GetInt32(overflow));
    EXPECT_TRUE(overflow);
    EXPECT_EQ(0, TDWExactNumericType(1, INT_MAX).GetInt32(overflow));
    EXPECT_FALSE(overflow);
    // The sum of these two exponents would leave the range of int, so the product is refused even
    // though the magnitudes are 1.
    EXPECT_EQ("TDWNumericArithmeticError(*)",
              FailureOf([] { TDWExactNumericType(1, INT_MAX) * TDWExactNumericType(1, INT_MAX); }));

    // The words are least significant first: 1 + 0 * 2^32 + 2 * 2^64 = 36893488147419103233.
    const unsigned int words[3] = { 1, 0, 2 };
    EXPECT_EQ("36893488147419103233e-4", Show(TDWExactNumericType(words, 3, 4, 1)));

    TDWExactNumericType value;
    value = static_cast<short>(-3);
    EXPECT_EQ("-3e0", Show(value));
    value = ULLONG_MAX;
    EXPECT_EQ("18446744073709551615e0", Show(value));
}

TEST(TDWExactNumericType, FromDoubleAndSingle)
{
    struct DoubleCase
    {
        double value;
        const char* shown;
    };
    // Doubles are taken with 17 significant digits, enough to tell neighbouring doubles apart, so
    // 0.1 shows a trailing 1 and 1.0 keeps its 16 zeros. A negative zero loses its sign here,
    // while the text "-0" keeps it.
    const DoubleCase doubles[] = {
        { 1.0, "10000000000000000e-16" },
        { 0.1, "10000000000000001e-17" },
        { 0.3, "29999999999999999e-17" },
        { 1152921504606846976.0, "11529215046068470e2" },
        { 1e22, "10000000000000000e6" },
        { 1125899906842624.0, "11258999068426240e-1" },
        { 0.0, "0e0" },
        { -0.0, "0e0" },
        { -2.5, "-25000000000000000e-16" },
        { 4.9406564584124654e-324, "49406564584124654e-340" },
        { DBL_MAX, "17976931348623157e292" },
    };
    for (const DoubleCase& c : doubles)
    {
        TDWExactNumericType value(c.value);
        EXPECT_EQ(c.shown, Show(value)) << c.value;
        EXPECT_TRUE(value.IsValid());
    }

    struct SingleCase
    {
        float value;
        const char* shown;
    };
    // Nine digits tell floats apart, so 0.1f gives 100000001e-9 and not the 17 digits it would
    // have as a double. 16777216.0f keeps its eight digits at exponent 0.
    const SingleCase singles[] = {
        { 0.1f, "100000001e-9" },
        { 1.0f, "100000000e-8" },
        { 16777216.0f, "16777216e0" },
        { -0.0f, "0e0" },
        { FLT_MAX, "340282347e30" },
    };
    for (const SingleCase& c : singles)
    {
        EXPECT_EQ(c.shown, Show(TDWExactNumericType(c.value))) << c.value;
    }

    // No decimal value: the value is marked invalid, not made huge.
    const double specials[] = { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::infinity() };
    for (double special : specials)
    {
        TDWExactNumericType value(special);
        EXPECT_FALSE(value.IsValid()) << special;
        EXPECT_TRUE(value.IsZero()) << special;
        TDWExactNumericType single(static_cast<float>(special));
        EXPECT_FALSE(single.IsValid()) << special;
        // Assigning a finite number makes an invalid value valid again.
        single = 2.0;
        EXPECT_TRUE(single.IsValid());
    }
}

TEST(TDWExactNumericType, BinaryValuesRoundTrip)
{
    // Every finite double survives double -> exact numeric -> double, and
    // its text reads back as the same double; likewise for floats.
    std::mt19937_64 engine(42);
    // Random bit patterns reach exponents over the whole range, subnormals included, which evenly
    // spread values would hardly do. NaN and infinity turn up as well and are skipped.
    for (int i = 0; i < 4000; ++i)
    {
        const unsigned long long bits = engine();
        double value = 0;
        std::memcpy(&value, &bits, sizeof(value));
        if (!std::isfinite(value))
        {
            continue;
        }
        const TDWExactNumericType exact(value);
        // Starts as true so that the check below proves the call cleared it.
        bool overflow = true;
        EXPECT_EQ(Bits(value), Bits(exact.ToDouble(overflow))) << value;
        EXPECT_FALSE(overflow);
        EXPECT_EQ(Bits(value), Bits(std::strtod(exact.ToString(true).c_str(), nullptr))) << exact.ToString(true);

        // The float is taken from the upper half of the same 64 random bits.
        const unsigned int singleBits = static_cast<unsigned int>(bits >> 32);
        float single = 0;
        std::memcpy(&single, &singleBits, sizeof(single));
        if (!std::isfinite(single))
        {
            continue;
        }
        const TDWExactNumericType exactSingle(single);
        EXPECT_EQ(Bits(single), Bits(exactSingle.ToSingle(overflow))) << single;
        EXPECT_FALSE(overflow);
    }
}

TEST(TDWExactNumericType, ToDoubleIsNearestWithTiesAwayFromZero)
{
    // Decimals of up to 19 digits in the range where the conversion works on
    // exact integers: the nearest double, with a tie going away from zero.
    std::mt19937_64 engine(7);
    for (int i = 0; i < 3000; ++i)
    {
        // Gives 1 to 10^19, so zero, which has no nearest-value question, stays out. With the
        // exponent range of -90 to 109 the results stay well within the limits of double.
        const BigInt magnitude = engine() % 10000000000000000000ull + 1;
        const int exponent = static_cast<int>(engine() % 200) - 90;
        const int sign = engine() % 2 == 0 ? 1 : -1;
        const TDWExactNumericType value = Make(sign, magnitude, exponent);
        bool overflow = true;
        EXPECT_EQ(sign * NearestTiesAway<double>(magnitude, exponent), value.ToDouble(overflow)) << Show(value);
        EXPECT_FALSE(overflow);
        // Beyond the float range, or below half its smallest subnormal: 0 and the flag.
        const float single = NearestTiesAway<float>(magnitude, exponent);
        // The reference gives infinity or 0 where float has no value for the number; ToSingle must
        // then return 0 and set the flag.
        const bool outside = std::isinf(single) || 0 == single;
        EXPECT_EQ(outside ? 0.0f : sign * single, value.ToSingle(overflow)) << Show(value);
        EXPECT_EQ(outside, overflow) << Show(value);
    }
    // Over the whole range and with more digits the conversion keeps at
    // least 19 significant digits on the way, so it is never more than one
    // step away from the nearest double.
    for (int i = 0; i < 2000; ++i)
    {
        // The 128-bit product is cut to between 1 and 30 digits, and adding 1 keeps zero out.
        const BigInt magnitude = BigInt(engine()) * engine() % Pow10(1 + static_cast<int>(engine() % 30)) + 1;
        const int exponent = static_cast<int>(engine() % 660) - 350;
        const double nearest = NearestTiesAway<double>(magnitude, exponent);
        const TDWExactNumericType value = Make(1, magnitude, exponent);
        bool overflow = false;
        const double converted = value.ToDouble(overflow);
        if (overflow)
        {
            // Only at the ends of the range.
            EXPECT_TRUE(std::isinf(nearest) || 0 == nearest || DBL_MAX == nearest || 4.9406564584124654e-324 == nearest)
                << Show(value);
            continue;
        }
        // Accepts the nearest double or its neighbour on either side.
        EXPECT_TRUE(converted == nearest || converted == std::nextafter(nearest, 0.0)
                    || converted == std::nextafter(nearest, HUGE_VAL))
            << Show(value);
    }
    // Exact ties between two doubles go away from zero.
    struct Tie
    {
        const char* text;
        double expected;
    };
    // 9007199254740993 is 2^53 + 1, halfway between two doubles. Rounding to even would give
    // ...992, and this conversion must give ...994, so strtod could not serve as the reference
    // here.
    const Tie ties[] = {
        { "9007199254740993", 9007199254740994.0 },
        { "-9007199254740993", -9007199254740994.0 },
        { "9007199254740995", 9007199254740996.0 },
        { "4503599627370496.5", 4503599627370497.0 },
        { "-4503599627370496.5", -4503599627370497.0 },
    };
    for (const Tie& tie : ties)
    {
        bool overflow = true;
        EXPECT_EQ(tie.expected, TDWExactNumericType(tie.text, true).ToDouble(overflow)) << tie.text;
        EXPECT_FALSE(overflow);
    }
    bool overflow = false;
    // 16777217 is 2^24 + 1, halfway between two floats, and goes up to 16777218.
    EXPECT_EQ(16777218.0f, TDWExactNumericType(16777217).ToSingle(overflow));
    // This lies a little above FLT_MAX but nearer to it than to the next step, so it rounds down
    // without overflow.
    EXPECT_EQ(FLT_MAX, TDWExactNumericType("3.402823467e38", true).ToSingle(overflow));
    EXPECT_FALSE(overflow);
}

TEST(TDWExactNumericType, BinaryRangeLimits)
{
    struct Case
    {
        const char* text;
        bool doubleOverflow;
        bool singleOverflow;
    };
    // A non-zero value that would round to 0 counts as overflow. The smallest double is about
    // 4.94e-324, so 2.5e-324 is over half of it and rounds up, while 2e-324 is refused. For float
    // the same line runs between 1e-45 and 1e-46. A true zero passes.
    const Case cases[] = {
        { "1e309", true, true },
        { "1e-400", true, true },
        { "1e-320", false, true },
        { "2.5e-324", false, true },
        { "2e-324", true, true },
        { "3.5e38", false, true },
        { "1e-46", false, true },
        { "1e-45", false, false },
        { "1.7976931348623157e308", false, true },
        { "1.7976931348623159e308", true, true },
        { "-0", false, false },
        { "0.000", false, false },
    };
    for (const Case& c : cases)
    {
        const TDWExactNumericType value(c.text, true);
        bool overflow = !c.doubleOverflow;
        const double asDouble = value.ToDouble(overflow);
        EXPECT_EQ(c.doubleOverflow, overflow) << c.text;
        if (!overflow)
        {
            // strtod can be the reference in this table, as none of the accepted texts is a tie.
            EXPECT_EQ(Bits(std::strtod(c.text, nullptr)), Bits(asDouble)) << c.text;
        }
        else
        {
            EXPECT_EQ(0.0, asDouble);
            // Where the flag form gives 0, the form without a flag raises.
            EXPECT_THROW(value.GetDouble(), SupportException);
        }
        overflow = !c.singleOverflow;
        value.ToSingle(overflow);
        EXPECT_EQ(c.singleOverflow, overflow) << c.text;
    }
    // The subnormal nearest to 10^-320, and -0 kept as negative zero.
    bool overflow = true;
    EXPECT_EQ(9.99988671826831e-321, TDWExactNumericType("1e-320", true).ToDouble(overflow));
    EXPECT_TRUE(std::signbit(TDWExactNumericType("-0", true).ToDouble(overflow)));
    // The stored sign of -0 reaches the double, yet IsPositive counts the value as positive.
    EXPECT_TRUE(TDWExactNumericType("-0", true).IsPositive());
    // The error writes the number out in full, without an exponent.
    EXPECT_EQ("TDWNumericOutOfRangeError(-350000000000000000000000000000000000000,single)",
              FailureOf([] { TDWExactNumericType("-3.5e38", true).GetSingle(); }));
}

TEST(TDWExactNumericType, TextIsParsed)
{
    struct Case
    {
        const char* text;
        const char* shown;
    };
    // Digits after the point lower the exponent: 12.5e-1 is 125 at -1 - 1 = -2. Trailing zeros of
    // a whole number move into the exponent, so 1200 is 12e2, while those of a fraction stay as
    // part of the scale, so 10.50 is 1050e-2. A sign alone reads as zero.
    const Case cases[] = {
        { "12.5e-1", "125e-2" },
        { "-0.050", "-50e-3" },
        { ".5", "5e-1" },
        { "5.", "5e0" },
        { "007", "7e0" },
        { "1E+3", "1e3" },
        { "1200", "12e2" },
        { "100e2", "1e4" },
        { "+", "0e0" },
        { "-", "-0e0" },
        { "-0", "-0e0" },
        { "0.", "0e0" },
        { "00.", "0e0" },
        { "0.000", "0e-3" },
        { "000", "0e0" },
        { "0e5", "0e5" },
        { "0.0", "0e-1" },
        { "5.e5", "5e5" },
        { "0.0e5", "0e4" },
        { "0.e5", "0e5" },
        { "0.00012", "12e-5" },
        { "10.50", "1050e-2" },
        { "1e-32767", "1e-32767" },
        { "-1.5E+2", "-15e1" },
    };
    for (const Case& c : cases)
    {
        TDWExactNumericType value(c.text, true);
        EXPECT_EQ(c.shown, Show(value)) << c.text;
        EXPECT_TRUE(value.IsValid());
    }

    // 134 significant digits fit; leading zeros and integer trailing zeros do not count.
    const std::string digits134 = "9" + std::string(133, '7');
    // The three leading zeros are not counted; splitting the digits around the point moves the
    // exponent to -2 and costs no room.
    EXPECT_EQ(digits134 + "e-2", Show(TDWExactNumericType("000" + digits134.substr(0, 132) + "." + digits134.substr(132), true)));
    EXPECT_EQ("1e200", Show(TDWExactNumericType("1" + std::string(200, '0'), true)));
    EXPECT_EQ("1e-135", Show(TDWExactNumericType("0." + std::string(134, '0') + "1", true)));
    // Zeros after the point do count, so this text is exactly at the limit of 134 digits.
    EXPECT_EQ("1" + std::string(133, '0') + "e-133", Show(TDWExactNumericType("1." + std::string(133, '0'), true)));

    const kolvo_wstring wide("-12.75");
    EXPECT_EQ("-1275e-2", Show(TDWExactNumericType(wide, true)));
    // The length ends the text after 42; the letters behind it are not read.
    EXPECT_EQ("42e0", Show(TDWExactNumericType("42xyz", 2, true)));
    EXPECT_EQ("42e0", Show(TDWExactNumericType("42", true)));
}

TEST(TDWExactNumericType, MalformedTextIsRefused)
{
    struct Case
    {
        std::string text;
        std::string failure;
    };
    // The last digit is not zero, so nothing can move into the exponent and the count stays at
    // 135.
    const std::string digits135 = "1" + std::string(133, '2') + "3";
    // A bad form or an exponent out of range gives the string error, too many digits the range
    // error. With digits135 + "x" the digit count fails before the x matters. 1.5e-32767 is
    // refused because its fraction digit takes the exponent to -32768, one below the lowest
    // accepted.
    const Case cases[] = {
        { "", "TDWNumericStringError(,ToString)" },
        { ".", "TDWNumericStringError(.,ToString)" },
        { "e5", "TDWNumericStringError(e5,ToString)" },
        { "-.", "TDWNumericStringError(-.,ToString)" },
        { "1.2.3", "TDWNumericStringError(1.2.3,ToString)" },
        { "0..5", "TDWNumericStringError(0..5,ToString)" },
        { "1e", "TDWNumericStringError(1e,ToString)" },
        { "1e+", "TDWNumericStringError(1e+,ToString)" },
        { "1e99999", "TDWNumericStringError(1e99999,ToString)" },
        { "1e1.5", "TDWNumericStringError(1e1.5,ToString)" },
        { "1e32768", "TDWNumericStringError(1e32768,ToString)" },
        { "1.5e-32767", "TDWNumericStringError(1.5e-32767,ToString)" },
        { " 1", "TDWNumericStringError( 1,ToString)" },
        { "1 ", "TDWNumericStringError(1 ,ToString)" },
        { "1,5", "TDWNumericStringError(1,5,ToString)" },
        { "+-1", "TDWNumericStringError(+-1,ToString)" },
        { "0x10", "TDWNumericStringError(0x10,ToString)" },
        { digits135, "TDWNumericOutOfRangeError(" + digits135 + ",ToString)" },
        { "0." + digits135, "TDWNumericOutOfRangeError(0." + digits135 + ",ToString)" },
        { digits135 + "x", "TDWNumericOutOfRangeError(" + digits135 + "x,ToString)" },
        { "0." + std::string(32768, '0'), "TDWNumericStringError(0." + std::string(32768, '0') + ",ToString)" },
    };
    for (const Case& c : cases)
    {
        // Only the first 40 characters go into the failure message, since one of the texts has
        // over 32000.
        EXPECT_EQ(c.failure, FailureOf([&] { TDWExactNumericType(c.text, true); })) << '"' << c.text.substr(0, 40) << '"';
        TDWExactNumericType quiet(c.text, false);
        EXPECT_FALSE(quiet.IsValid()) << '"' << c.text.substr(0, 40) << '"';
    }

    // A failed parse keeps the magnitude; a later good text keeps the flag.
    TDWExactNumericType value(12345);
    // Set without throwing reports the failure through the flag alone.
    value.Set("-1.2.3", false);
    EXPECT_FALSE(value.IsValid());
    EXPECT_EQ(BigInt(12345), ToBig(value.GetMagnitude()));
    value.Set("7", false);
    EXPECT_FALSE(value.IsValid());
    EXPECT_EQ("7e0", Show(value));
    // The copy constructor makes a valid copy; assignment copies the flag.
    EXPECT_TRUE(TDWExactNumericType(value).IsValid());
    TDWExactNumericType assigned;
    assigned = value;
    EXPECT_FALSE(assigned.IsValid());
    // Unlike Set with a good text, assigning an integer brings the flag back.
    assigned = 3;
    EXPECT_TRUE(assigned.IsValid());
    EXPECT_FALSE(TDWExactNumericType(static_cast<const char*>(nullptr), false).IsValid());
}

TEST(TDWExactNumericType, BytesAndNumericStructs)
{
    const unsigned char bytes[55] = { 0x01, 0x02, 0x03, 0x04, 0x05 };
    // The bytes are least significant first: 0x0504030201 is 21542142465. The bool gives the sign,
    // true for positive, and the last number is the scale.
    EXPECT_EQ("21542142465e-2", Show(TDWExactNumericType(bytes, 5, true, 2)));
    EXPECT_EQ("-21542142465e3", Show(TDWExactNumericType(bytes, 5, false, -3)));
    // Length 0 is accepted and means zero.
    EXPECT_EQ("0e0", Show(TDWExactNumericType(bytes, 0, true, 0)));
    EXPECT_NO_THROW(TDWExactNumericType(bytes, 55, true, 0));

    struct BadLength
    {
        short length;
        const char* failure;
    };
    // Lengths from 0 to 55 pass; these are the first ones outside on either side, and each has its
    // own error text.
    const BadLength bad[] = { { -1, "TDWNumericOutOfRangeError(Negative value length,Set)" },
                              { 56, "TDWNumericOutOfRangeError(Value length out-of-range,Set)" } };
    for (const BadLength& b : bad)
    {
        EXPECT_EQ(b.failure, FailureOf([&] { TDWExactNumericType(bytes, b.length, true, 0); }));
        TDWExactNumericType value(5);
        // A refused length leaves the number 5 readable but marks it invalid, as a failed parse
        // does.
        value.Set(bytes, b.length, true, 0, false);
        EXPECT_FALSE(value.IsValid());
        EXPECT_EQ("5e0", Show(value));
    }

    // Only the bytes that the precision needs are read.
    EXPECT_EQ("16113920e0", Show(TDWExactNumericType(Numeric(5, 0, 1, 100000000))));
    // 16777216 is 2^24, whose low three bytes are zero.
    EXPECT_EQ("0e0", Show(TDWExactNumericType(Numeric(5, 0, 1, 16777216))));
    // A sign byte of 2 reads as negative, just as 0 does on the next line.
    EXPECT_EQ("-12345e-2", Show(TDWExactNumericType(Numeric(10, 2, 2, 12345))));
    EXPECT_EQ("-0e-1", Show(TDWExactNumericType(Numeric(1, 1, 0, 0))));
    // Precision 0 still reads one byte, in keeping with the one bit that the size table has for
    // it: 0x1FF gives 255.
    EXPECT_EQ("255e0", Show(TDWExactNumericType(Numeric(0, 0, 1, 0x1FF))));
    // A precision of 200 asks for more bytes than the structure has, so the read must stop at its
    // 16 bytes, giving 2^128 - 1.
    SQL_NUMERIC_STRUCT full = Numeric(200, -5, 1, 0);
    std::memset(full.val, 0xFF, sizeof(full.val));
    EXPECT_EQ(((BigInt(1) << 128) - 1).str() + "e5", Show(TDWExactNumericType(full)));
}

TEST(TDWExactNumericType, IntegerParts)
{
    struct Case
    {
        const char* text;
        long long int8;
        long long int32;
        long long int64;
        long long uint8; // -1: overflow
        unsigned long long uint64;
        bool uint64Overflow;
    };
    // Marks an overflow in the signed columns; no row expects -1000 as a real result. An unsigned
    // result cannot be negative, so -1 does for uint8, while uint64 has no number to spare and
    // gets a column of its own.
    const long long OVER = -1000;
    // The fraction is dropped before the range is checked, so 127.9 and -128.5 still fit int8, and
    // -0.7 becomes 0, which the unsigned forms accept. -1 is the first value they refuse.
    const Case cases[] = {
        { "127.9", 127, 127, 127, 127, 127, false },
        { "-128.5", -128, -128, -128, -1, 0, true },
        { "128", OVER, 128, 128, 128, 128, false },
        { "-0.7", 0, 0, 0, 0, 0, false },
        { "-1", -1, -1, -1, -1, 0, true },
        { "-1.5", -1, -1, -1, -1, 0, true },
        { "1e-200", 0, 0, 0, 0, 0, false },
        { "2147483647.99", OVER, 2147483647, 2147483647, -1, 2147483647, false },
        { "-2147483648", OVER, INT_MIN, INT_MIN, -1, 0, true },
        { "2147483648", OVER, OVER, 2147483648LL, -1, 2147483648ULL, false },
        { "9223372036854775807", OVER, OVER, LLONG_MAX, -1, 9223372036854775807ULL, false },
        { "-9223372036854775808", OVER, OVER, LLONG_MIN, -1, 0, true },
        { "9223372036854775808", OVER, OVER, OVER, -1, 9223372036854775808ULL, false },
        { "18446744073709551615.5", OVER, OVER, OVER, -1, ULLONG_MAX, false },
        { "18446744073709551616", OVER, OVER, OVER, -1, 0, true },
        { "1e300", OVER, OVER, OVER, -1, 0, true },
        { "25e1", OVER, 250, 250, 250, 250, false },
        { "0", 0, 0, 0, 0, 0, false },
    };
    for (const Case& c : cases)
    {
        const TDWExactNumericType value(c.text, true);
        bool overflow = false;
        // One flag serves all the calls and is not reset between them, so each call has to write
        // it on success as well as on overflow.
        EXPECT_EQ(c.int8 == OVER ? 0 : c.int8, value.GetInt8(overflow)) << c.text;
        EXPECT_EQ(c.int8 == OVER, overflow) << c.text;
        EXPECT_EQ(c.int32 == OVER ? 0 : c.int32, value.GetInt32(overflow)) << c.text;
        EXPECT_EQ(c.int32 == OVER, overflow) << c.text;
        EXPECT_EQ(c.int64 == OVER ? 0 : c.int64, value.GetInt64(overflow)) << c.text;
        EXPECT_EQ(c.int64 == OVER, overflow) << c.text;
        EXPECT_EQ(c.uint8 < 0 ? 0 : c.uint8, value.GetUInt8(overflow)) << c.text;
        EXPECT_EQ(c.uint8 < 0, overflow) << c.text;
        EXPECT_EQ(c.uint64, value.GetUInt64(overflow)) << c.text;
        EXPECT_EQ(c.uint64Overflow, overflow) << c.text;
        // The throwing forms raise where the flag would be set.
        if (c.int8 == OVER)
        {
            EXPECT_THROW(value.GetInt8(), SupportException) << c.text;
        }
        else
        {
            EXPECT_EQ(c.int8, value.GetInt8()) << c.text;
        }
    }
    bool overflow = false;
    EXPECT_EQ(-32768, TDWExactNumericType("-32768.9", true).GetInt16(overflow));
    EXPECT_EQ(0, TDWExactNumericType("32768", true).GetInt16(overflow));
    EXPECT_TRUE(overflow);
    EXPECT_EQ(65535, TDWExactNumericType("65535", true).GetUInt16(overflow));
    EXPECT_EQ(0u, TDWExactNumericType("4294967296", true).GetUInt32(overflow));
    EXPECT_TRUE(overflow);
    // The value becomes 0 once its fraction is dropped, so the minus sign does not make this
    // raise.
    EXPECT_EQ(0, TDWExactNumericType("-0.050", true).GetUInt16());
    // The error shows the value before the fraction is dropped, its trailing zero included.
    EXPECT_EQ("TDWNumericOutOfRangeError(-1.050,uint16)", FailureOf([] { TDWExactNumericType("-1.050", true).GetUInt16(); }));
}

TEST(TDWExactNumericType, Queries)
{
    struct Case
    {
        const char* text;
        bool lessThanOne;
        bool hasFraction;
        short precision;
        short scale;
        unsigned short bytes;
    };
    // Precision is at least the scale, so 0.05 has 2 though it stores one digit. Zeros implied by
    // the exponent count too: 12000 is held as 12e3 and has precision 5. 1.000 keeps its scale of
    // 3 but has no fraction. Bytes come in whole 4-byte words, so 2^64 takes three of them, and
    // zero takes none.
    const Case cases[] = {
        { "0.05", true, true, 2, 2, 4 },
        { "12000", false, false, 5, -3, 4 },
        { "1.500", false, true, 4, 3, 4 },
        { "1.000", false, false, 4, 3, 4 },
        { "-0.999", true, true, 3, 3, 4 },
        { "0", true, false, 1, 0, 0 },
        { "0.000", true, false, 3, 3, 0 },
        { "18446744073709551616", false, false, 20, 0, 12 },
    };
    for (const Case& c : cases)
    {
        const TDWExactNumericType value(c.text, true);
        EXPECT_EQ(c.lessThanOne, value.IsMagnitudeLessthan1()) << c.text;
        EXPECT_EQ(c.hasFraction, value.HasFraction()) << c.text;
        EXPECT_EQ(c.precision, value.GetPrecision()) << c.text;
        EXPECT_EQ(c.scale, value.GetScale()) << c.text;
        EXPECT_EQ(c.bytes, value.GetByteCount()) << c.text;
    }
    unsigned int buffer[4] = {};
    // The length goes in as the room in the buffer, in bytes, and comes back as the bytes used.
    unsigned long long length = 16;
    // False is the good answer here: 2^64 + 1 fits, as the words 1, 0, 1.
    EXPECT_FALSE(TDWExactNumericType("18446744073709551617", true).GetByteArray(buffer, length));
    EXPECT_EQ(12u, length);
    EXPECT_EQ(1u, buffer[0]);
    EXPECT_EQ(1u, buffer[2]);
}

TEST(TDWExactNumericType, Fraction)
{
    struct Case
    {
        const char* text;
        unsigned short digits;
        unsigned int fraction;
        bool truncated;
        bool overflow;
    };
    // The fraction comes back as a whole number of the given digits, without the sign: 12.345 to
    // six digits is 345000. Truncation is reported when a lost digit was not zero, so 12.340 to
    // two digits is exact. Ten digits of 0.98765432109 make 9876543210, which does not fit 32
    // bits, so 0 comes back with both flags.
    const Case cases[] = {
        { "12.345", 3, 345, false, false },
        { "12.345", 2, 34, true, false },
        { "12.340", 2, 34, false, false },
        { "12.345", 6, 345000, false, false },
        { "-0.5", 9, 500000000, false, false },
        { "7", 3, 0, false, false },
        { "0.98765432109", 10, 0, true, true },
        { "0.1", 400, 0, false, true },
    };
    for (const Case& c : cases)
    {
        bool truncated = !c.truncated;
        bool overflow = !c.overflow;
        EXPECT_EQ(c.fraction, TDWExactNumericType(c.text, true).GetFraction(truncated, overflow, c.digits)) << c.text;
        EXPECT_EQ(c.truncated, truncated) << c.text;
        EXPECT_EQ(c.overflow, overflow) << c.text;
    }
}

TEST(TDWExactNumericType, NaturalNumericStruct)
{
    struct Case
    {
        std::string text;
        int precision;
        int scale;
        int sign;
        const char* value; // decimal magnitude, or null for overflow
        bool truncated;
    };
    // Precision and scale come from the value itself. A value with more than 38 digits loses
    // digits on the right, without rounding, and the scale shrinks with them, down to -1 for the
    // 39 whole digits here. The scale stops at 127, so 5e-128 is cut to 0. A positive exponent is
    // written out, so 12e3 is stored as 12000 at scale 0.
    const Case cases[] = {
        { "1.5", 2, 1, 1, "15", false },
        { "12e3", 5, 0, 1, "12000", false },
        { "-0", 1, 0, 0, "0", false },
        { std::string(40, '9'), 0, 0, 0, nullptr, false },
        { "1e-130", 1, 127, 1, "0", true },
        { "5e-128", 1, 127, 1, "0", true },
        { "0." + std::string(38, '3') + "7", 38, 38, 1, "33333333333333333333333333333333333333", true },
        { "123456789012345678901234567890123456789.5", 38, -1, 1, "12345678901234567890123456789012345678", true },
        { "3" + std::string(37, '9') + ".5", 38, 0, 1, "39999999999999999999999999999999999999", true },
        { "1e100", 0, 0, 0, nullptr, false },
        { "-42.00", 4, 2, 0, "4200", false },
    };
    for (const Case& c : cases)
    {
        SQL_NUMERIC_STRUCT numeric;
        bool overflow = false;
        bool truncated = !c.truncated;
        TDWExactNumericType(c.text, true).ToSqlNumericStruct(numeric, overflow, truncated);
        EXPECT_EQ(nullptr == c.value, overflow) << c.text;
        // After an overflow neither the truncation flag nor the structure is looked at.
        if (nullptr == c.value)
        {
            continue;
        }
        EXPECT_EQ(c.truncated, truncated) << c.text;
        EXPECT_EQ(c.precision, numeric.precision) << c.text;
        EXPECT_EQ(c.scale, numeric.scale) << c.text;
        EXPECT_EQ(c.sign, numeric.sign) << c.text;
        BigInt magnitude = 0;
        // Rebuilds the magnitude from the top byte down, as the least significant byte is stored
        // first.
        for (int i = 15; i >= 0; --i)
        {
            magnitude = (magnitude << 8) | numeric.val[i];
        }
        EXPECT_EQ(BigInt(c.value), magnitude) << c.text;
        // The structure reads back as the same value (up to the dropped digits).
        if (!c.truncated)
        {
            EXPECT_EQ(0, TDWExactNumericType(numeric).Compare(TDWExactNumericType(c.text, true))) << c.text;
        }
    }
    bool overflow = true;
    bool truncated = true;
    // This form returns a new structure that the caller must delete, hence the unique_ptr.
    const std::unique_ptr<SQL_NUMERIC_STRUCT> owned(TDWExactNumericType("-2.5", true).ToSqlNumericStruct(overflow, truncated));
    EXPECT_FALSE(overflow);
    EXPECT_EQ(25, owned->val[0]);
    EXPECT_EQ(0, owned->sign);
}

TEST(TDWExactNumericType, Text)
{
    struct Case
    {
        TDWExactNumericType value;
        const char* withZero;
        const char* withoutZero;
    };
    // The flag concerns the 0 before the point of a value below one: 0.5 or .5. A zero with a
    // scale keeps its 0 either way, and a negative zero prints without its sign.
    const Case cases[] = {
        { TDWExactNumericType(0, 2), "0.00", "0.00" },
        { TDWExactNumericType(5, 1), "0.5", ".5" },
        { TDWExactNumericType(12345, 2), "123.45", "123.45" },
        { TDWExactNumericType(15, 3), "0.015", ".015" },
        { TDWExactNumericType(-15, 2), "-0.15", "-.15" },
        { TDWExactNumericType(12, -3), "12000", "12000" },
        { TDWExactNumericType(1500, 3), "1.500", "1.500" },
        { TDWExactNumericType("-0", true), "0", "0" },
        { TDWExactNumericType(-7), "-7", "-7" },
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.withZero, c.value.ToString(true)) << Show(c.value);
        EXPECT_EQ(c.withoutZero, c.value.ToString(false)) << Show(c.value);
        size_t length = 0;
        // The array belongs to the caller and is freed with delete[]. It ends in a null character,
        // which the returned length does not count.
        const std::unique_ptr<char[]> text(c.value.ToCharArray(length, true));
        EXPECT_EQ(std::string(c.withZero), std::string(text.get()));
        EXPECT_EQ(std::strlen(c.withZero), length);
    }
}

TEST(TDWExactNumericType, CanonicalKey)
{
    auto key = [](const TDWExactNumericType& in_value) {
        // The longest key in this test is a minus, a point and 131 digits, 133 characters, so it
        // fits. The string is built from the returned length and does not rely on a terminator.
        char buffer[136];
        const unsigned int length = in_value.ToCharKey(buffer);
        return std::string(buffer, length);
    };
    struct Case
    {
        TDWExactNumericType value;
        std::string key;
    };
    // Zeros at the end of the fraction and the 0 before the point are left out, so 1.500 gives 1.5
    // and 0.015 gives .015. Values outside the range of the key, such as 1e133 and 1e-132, share
    // the key X: equal values have equal keys, but equal keys do not prove equal values.
    const Case cases[] = {
        { TDWExactNumericType(0, 5), "0" },
        { TDWExactNumericType("-0", true), "0" },
        { TDWExactNumericType(1500, 3), "1.5" },
        { TDWExactNumericType(100, 2), "1" },
        { TDWExactNumericType(15, 3), ".015" },
        { TDWExactNumericType(12, -3), "12000" },
        { TDWExactNumericType(12000), "12000" },
        { TDWExactNumericType(-150, 1), "-15" },
        { TDWExactNumericType(1, -133), "X" },
        { TDWExactNumericType(1, 132), "X" },
        { TDWExactNumericType(-1, 131), "-." + std::string(130, '0') + "1" },
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.key, key(c.value)) << Show(c.value);
    }
    EXPECT_EQ(key(TDWExactNumericType(15, 1)), key(TDWExactNumericType(15000, 4)));
    // Equal values share a key whatever scale they carry.
    EXPECT_EQ("1", key(TDWExactNumericType("1." + std::string(130, '0'), true)));
    // The point, 129 zeros and a 1 keep all 130 decimals; 131 still work in the table above and
    // 132 give X.
    EXPECT_EQ("." + std::string(129, '0') + "1", key(TDWExactNumericType(1, 130)));
}

TEST(TDWExactNumericType, HashFollowsTheCanonicalKey)
{
    // Hashes the bytes of the expected key directly, so the test ties Hash to the key text and not
    // just to itself.
    auto keyHash = [](const char* in_key, unsigned int in_seed) {
        return MurmurHashUtility::Hash(
            reinterpret_cast<const unsigned char*>(in_key), static_cast<unsigned int>(std::strlen(in_key)), in_seed);
    };
    // Equal values hash equally whatever their scale, under any seed.
    for (unsigned int seed : { 0u, 1u, 0xDEADBEEFu })
    {
        EXPECT_EQ(keyHash("1.5", seed), TDWExactNumericType(1500, 3).Hash(seed));
        EXPECT_EQ(TDWExactNumericType(15, 1).Hash(seed), TDWExactNumericType(15000, 4).Hash(seed));
        EXPECT_EQ(keyHash("0", seed), TDWExactNumericType(0, 7).Hash(seed));
        EXPECT_EQ(keyHash("-15", seed), TDWExactNumericType(-150, 1).Hash(seed));
        // Values without a key of their own hash as the text X, so they all collide; a user of the
        // hash has to compare the values as well.
        EXPECT_EQ(keyHash("X", seed), TDWExactNumericType(1, -133).Hash(seed));
    }
    // The sign is part of the key, and the seed changes the result for the same key.
    EXPECT_NE(TDWExactNumericType(15, 1).Hash(0), TDWExactNumericType(-15, 1).Hash(0));
    EXPECT_NE(TDWExactNumericType(15, 1).Hash(0), TDWExactNumericType(15, 1).Hash(1));
}

TEST(TDWExactNumericType, ValidateImages)
{
    const TDWExactNumericType good(-5);
    unsigned char image[sizeof(TDWExactNumericType)];
    // Validate works on raw bytes, so the test takes a copy of a good value and spoils single
    // bytes of it.
    std::memcpy(image, static_cast<const void*>(&good), sizeof(image));
    EXPECT_NO_THROW(TDWExactNumericType::Validate(image, sizeof(image)));
    // The sign byte follows the exponent (4 bytes) and the magnitude (60).
    image[64] = 0;
    EXPECT_THROW(TDWExactNumericType::Validate(image, sizeof(image)), SupportException);
    // Either sign is accepted, so the image of -5 turned into 5 passes; 0 was refused above
    // because it is neither.
    image[64] = 1;
    EXPECT_NO_THROW(TDWExactNumericType::Validate(image, sizeof(image)));
    // The magnitude takes bytes 4 to 63, so this is the first of its last four. The sign is good
    // again at this point, so the refusal comes from this byte alone.
    image[60] = 15;
    EXPECT_EQ("InvalidNumeric()", FailureOf([&] { TDWExactNumericType::Validate(image, sizeof(image)); }));
}
