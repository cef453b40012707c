/*
 * Holds a decimal number as a sign of +1 or -1, an unsigned LargeInteger magnitude and a
 * power-of-ten exponent, so that 12.50 is 1250 with exponent -2 and a scale is the negated
 * exponent. Integers, floating point, bytes, SQL structures and text are brought into these three
 * fields on the way in, and the getters and writers scale a copy of the magnitude on the way out.
 * Arithmetic and comparison first align two values to the smaller exponent, then work on the
 * magnitudes and settle the sign apart. A zero may carry either sign and any exponent, so code
 * that depends on the sign tests for zero first. Failures surface as exceptions, as overflow flags
 * or, for quiet input and for NaN and infinities, as the invalid mark.
 */
#include "typeddata/TDWExactNumericType.h"

#include "support/MurmurHashUtility.h"
#include "support/NumberConverter.h"
#include "support/SupportException.h"
#include "support/Trace.h"
#include "support/kolvo_wstring.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <limits>
#include <memory>
#include <type_traits>
#include <vector>

KOLVO_TRACE_FILE("typeddata/TDWExactNumericType");

namespace Kolvo
{
namespace Support
{
    namespace
    {
        // The digit limit of text and of aligned sums; 135 digits or more are refused.
        const int MAX_DIGITS = 134;

        // Bits of 10^p - 1, computed by the compiler from the powers of ten.
        constexpr std::array<unsigned short, 136> MakeMaxBits()
        {
            // Powers of ten are built by repeated multiplication in 32-bit words, lowest word
            // first. The last one, 10^135, takes 449 bits, one more than fourteen words hold,
            // hence the extra word.
            std::array<unsigned short, 136> table{};
            unsigned int words[LargeInteger::MAX_WORDS + 1] = { 1 };
            // 10^0 - 1 is zero, which is counted as one bit so that precision 0 still needs one
            // byte.
            table[0] = 1;
            for (unsigned int p = 1; p < table.size(); ++p)
            {
                unsigned long long carry = 0;
                unsigned int top = 0;
                for (unsigned int i = 0; i <= LargeInteger::MAX_WORDS; ++i)
                {
                    // A 32-bit word times ten plus a carry of at most 9 fits 64 bits; the low half
                    // stays in the word and the high half is carried on.
                    const unsigned long long product = static_cast<unsigned long long>(words[i]) * 10u + carry;
                    words[i] = static_cast<unsigned int>(product);
                    carry = product >> 32;
                    // Ends as the index of the highest word in use, since the words are visited
                    // from low to high.
                    if (0 != words[i])
                    {
                        top = i;
                    }
                }
                // 10^p is no power of two, so 10^p - 1 has as many bits as 10^p.
                unsigned short bits = static_cast<unsigned short>(32 * top);
                // Adds the bits of the highest word to 32 for each full word below it. For 10^15
                // the top word is 1 and holds 232830, which has 18 bits, so the entry is 50.
                for (unsigned int word = words[top]; 0 != word; word >>= 1)
                {
                    ++bits;
                }
                table[p] = bits;
            }
            return table;
        }

        constexpr std::array<unsigned short, 136> MAX_BITS = MakeMaxBits();
        // Pins an entry that needs one word, one that needs two and the last one, so a change to
        // the builder that shifts them stops the build.
        static_assert(MAX_BITS[1] == 4 && MAX_BITS[15] == 50 && MAX_BITS[135] == 449, "bit table");

        // The magnitude of a signed integer, the most negative value included.
        template <typename T>
        unsigned long long Magnitude(T in_value)
        {
            // Negation is done in the unsigned type, where it wraps instead of overflowing. The
            // inner cast back to that type matters for narrow types: for a signed char of -128, 0u
            // - 128 is 4294967168 as unsigned int and becomes 128 only once cut to eight bits.
            typedef typename std::make_unsigned<T>::type Unsigned;
            return in_value < 0 ? static_cast<unsigned long long>(static_cast<Unsigned>(0u - static_cast<Unsigned>(in_value)))
                                : static_cast<unsigned long long>(in_value);
        }

        // Exponent = -scale, kept inside the 32-bit range (and off INT_MIN, so
        // that it can always be negated).
        int ExponentOfScale(long long in_scale)
        {
            // The parameter is 64 bits wide so that negating INT_MIN is defined: that scale gives
            // 2147483648, which is cut to INT_MAX. A scale of INT_MAX gives INT_MIN + 1.
            return static_cast<int>(std::min<long long>(std::max<long long>(-in_scale, INT_MIN + 1LL), INT_MAX));
        }

        int ClampToInt(long long in_value)
        {
            // Exponent differences are computed in 64 bits and can pass the int range; they
            // saturate here instead of wrapping to a shift in the opposite direction.
            return static_cast<int>(std::min<long long>(std::max<long long>(in_value, INT_MIN), INT_MAX));
        }

        short ClampToShort(long long in_value)
        {
            // Precision and scale are reported as short, so larger ones read as 32767 and smaller
            // ones as -32768.
            return static_cast<short>(std::min<long long>(std::max<long long>(in_value, SHRT_MIN), SHRT_MAX));
        }

        // A value's digit count: one for zero.
        int Digits(const LargeInteger& in_value)
        {
            return in_value.DigitCount();
        }

        kolvo_wstring TextParameter(const char* in_text, size_t in_length)
        {
            // FromString reports errors with the pointer it was given, so null has to be accepted
            // here. Longer text is cut to INT_MAX characters because the length is passed as an
            // int.
            if (0 == in_length || nullptr == in_text)
            {
                return kolvo_wstring("");
            }
            return kolvo_wstring(in_text, static_cast<int>(std::min<size_t>(in_length, INT_MAX)));
        }
    }

    // Indexed by precision, 0 to 135; the index must be checked first, as
    // ComputeMaximumNumberBytesForPrecision does.
    const std::array<unsigned short, 136> TDWExactNumericType::s_maxBits = MAX_BITS;

// Text that is not a number: the whole text and the word "ToString".
#define KOLVO_EN_THROW_STRING_ERROR(text, length) \
    do \
    { \
        std::vector<kolvo_wstring> msgParams; \
        msgParams.push_back(TextParameter((text), (length))); \
        msgParams.push_back(kolvo_wstring("ToString")); \
        KOLVO_THROW(SupportException(SupportError(ZV_ERR_TDW_NUMERIC_STRING), msgParams)); \
    } while (0)

// A range error with the given parameters.
#define KOLVO_EN_THROW_RANGE(first, second) \
    do \
    { \
        std::vector<kolvo_wstring> msgParams; \
        msgParams.push_back(kolvo_wstring(first)); \
        msgParams.push_back(kolvo_wstring(second)); \
        KOLVO_THROW(SupportException(SupportError(ZV_ERR_TDW_NUMERIC_RANGE), msgParams)); \
    } while (0)

// An arithmetic error; the parameters are those given.
#define KOLVO_EN_THROW_ARITHMETIC(...) \
    do \
    { \
        const std::vector<kolvo_wstring> msgParams{ __VA_ARGS__ }; \
        KOLVO_THROW(SupportException(SupportError(ZV_ERR_TDW_NUMERIC_ARITHMETIC), msgParams)); \
    } while (0)

    // Construction ///////////////////////////////////////////////////////////

    TDWExactNumericType::TDWExactNumericType() : m_exponent(0), m_magnitude(), m_sign(1), m_isInvalid(false)
    {
    }

    template <typename T>
    void TDWExactNumericType::SetSigned(T in_value, int in_scale)
    {
        // Splits the integer into magnitude and sign; zero gets the sign +1. Clearing the invalid
        // mark lets an assignment make an object usable again after a failed conversion.
        m_magnitude = Magnitude(in_value);
        m_exponent = ExponentOfScale(in_scale);
        m_sign = in_value < 0 ? -1 : 1;
        m_isInvalid = false;
    }

    template <typename T>
    void TDWExactNumericType::SetUnsigned(T in_value, int in_scale, short in_sign)
    {
        m_magnitude = static_cast<unsigned long long>(in_value);
        m_exponent = ExponentOfScale(in_scale);
        // An unsigned value takes its sign from the separate argument, where zero counts as
        // positive. A zero value with a negative argument keeps the sign -1.
        m_sign = in_sign < 0 ? -1 : 1;
        m_isInvalid = false;
    }

// The constructors delegate to the default one first, so the fields are initialised before the
// setter overwrites them. Constructor and assignment share one setter and so cannot drift apart.
#define KOLVO_EN_UNSIGNED_FORMS(T) \
    TDWExactNumericType::TDWExactNumericType(T in_value) : TDWExactNumericType() \
    { \
        SetUnsigned(in_value, 0, 1); \
    } \
    TDWExactNumericType& TDWExactNumericType::operator=(T in_value) \
    { \
        SetUnsigned(in_value, 0, 1); \
        return *this; \
    }

#define KOLVO_EN_SIGNED_FORMS(T) \
    TDWExactNumericType::TDWExactNumericType(T in_value) : TDWExactNumericType() \
    { \
        SetSigned(in_value, 0); \
    } \
    TDWExactNumericType& TDWExactNumericType::operator=(T in_value) \
    { \
        SetSigned(in_value, 0); \
        return *this; \
    }

    // long is listed beside int and long long because it is a distinct type even where the sizes
    // match; without its own form a long argument would be ambiguous.
    KOLVO_EN_UNSIGNED_FORMS(unsigned char)
    KOLVO_EN_UNSIGNED_FORMS(unsigned short)
    KOLVO_EN_UNSIGNED_FORMS(unsigned int)
    KOLVO_EN_UNSIGNED_FORMS(unsigned long)
    KOLVO_EN_UNSIGNED_FORMS(unsigned long long)
    KOLVO_EN_SIGNED_FORMS(signed char)
    KOLVO_EN_SIGNED_FORMS(short)
    KOLVO_EN_SIGNED_FORMS(int)
    KOLVO_EN_SIGNED_FORMS(long)
    KOLVO_EN_SIGNED_FORMS(long long)
#undef KOLVO_EN_UNSIGNED_FORMS
#undef KOLVO_EN_SIGNED_FORMS

#define KOLVO_EN_SCALED_FORMS(S, U) \
    TDWExactNumericType::TDWExactNumericType(S in_value, int in_scale) : TDWExactNumericType() \
    { \
        SetSigned(in_value, in_scale); \
    } \
    TDWExactNumericType::TDWExactNumericType(U in_value, int in_scale, short in_sign) : TDWExactNumericType() \
    { \
        SetUnsigned(in_value, in_scale, in_sign); \
    }

    KOLVO_EN_SCALED_FORMS(signed char, unsigned char)
    KOLVO_EN_SCALED_FORMS(short, unsigned short)
    KOLVO_EN_SCALED_FORMS(int, unsigned int)
    KOLVO_EN_SCALED_FORMS(long long, unsigned long long)
#undef KOLVO_EN_SCALED_FORMS

    TDWExactNumericType::TDWExactNumericType(
        const unsigned int* in_words, unsigned short in_wordCount, int in_scale, short in_sign) :
        m_exponent(ExponentOfScale(in_scale)),
        m_magnitude(in_words, in_wordCount),
        m_sign(in_sign < 0 ? -1 : 1),
        m_isInvalid(false)
    {
    }

    TDWExactNumericType::TDWExactNumericType(float in_value) : TDWExactNumericType()
    {
        // A NaN or an infinity does not throw: the object is built as zero with the invalid mark
        // set.
        FromSingle(in_value);
    }

    TDWExactNumericType::TDWExactNumericType(double in_value) : TDWExactNumericType()
    {
        FromDouble(in_value);
    }

    TDWExactNumericType::TDWExactNumericType(
        const unsigned char* in_bytes, short in_length, bool in_positive, short in_scale) :
        TDWExactNumericType()
    {
        // Passing true means that a bad length leaves the constructor by exception, so no
        // half-built value reaches the caller.
        Set(in_bytes, in_length, in_positive, in_scale, true);
    }

    TDWExactNumericType::TDWExactNumericType(const SQL_NUMERIC_STRUCT& in_numeric) : TDWExactNumericType()
    {
        Set(in_numeric, true);
    }

    TDWExactNumericType::TDWExactNumericType(const char* in_text, bool in_throwOnError) : TDWExactNumericType()
    {
        // Without throwing, text that fails still yields an object, with the invalid mark set; the
        // caller has to look at that mark.
        Set(in_text, in_throwOnError);
    }

    TDWExactNumericType::TDWExactNumericType(const char* in_text, size_t in_length, bool in_throwOnError) :
        TDWExactNumericType()
    {
        Set(in_text, in_length, in_throwOnError);
    }

    TDWExactNumericType::TDWExactNumericType(const std::string& in_text, bool in_throwOnError) :
        TDWExactNumericType()
    {
        Set(in_text, in_throwOnError);
    }

    TDWExactNumericType::TDWExactNumericType(const kolvo_wstring& in_text, bool in_throwOnError) :
        TDWExactNumericType()
    {
        Set(in_text, in_throwOnError);
    }

    // A copy starts out valid whatever the source's mark says, so the mark has to be read from the
    // original object.
    TDWExactNumericType::TDWExactNumericType(const TDWExactNumericType& in_other) :
        m_exponent(in_other.m_exponent),
        m_magnitude(in_other.m_magnitude),
        m_sign(in_other.m_sign),
        m_isInvalid(false)
    {
    }

    TDWExactNumericType& TDWExactNumericType::operator=(float in_value)
    {
        FromSingle(in_value);
        return *this;
    }

    TDWExactNumericType& TDWExactNumericType::operator=(double in_value)
    {
        FromDouble(in_value);
        return *this;
    }

    // Floating point in //////////////////////////////////////////////////////

    namespace
    {
        // The fields of an IEEE 754 value: value = mantissa * 2^exponent.
        struct BinaryParts
        {
            // When this is set, the mantissa and exponent do not describe a number and must not be
            // used.
            bool special; // NaN or an infinity
            bool negative;
            // An integer with the implicit leading bit put in, not a fraction, so the exponent
            // below already allows for the fraction bits.
            unsigned long long mantissa;
            int exponent;
        };

        template <typename Float, typename Bits>
        BinaryParts Decompose(Float in_value)
        {
            // digits counts the implicit bit, so a double gives 52 stored bits and a float 23.
            // max_exponent is one above the bias, giving 1023 and 127.
            const int FRACTION_BITS = std::numeric_limits<Float>::digits - 1;
            const int BIAS = std::numeric_limits<Float>::max_exponent - 1;
            Bits bits = 0;
            // Copying the bytes reads the representation without breaking the aliasing rules, as a
            // pointer cast would. Bits must be as wide as Float.
            std::memcpy(&bits, &in_value, sizeof(bits));
            const Bits fraction = bits & ((static_cast<Bits>(1) << FRACTION_BITS) - 1);
            // The mask 2 * BIAS + 1 is as wide as the exponent field, 2047 for a double, and
            // removes the sign bit above it.
            const int biased = static_cast<int>((bits >> FRACTION_BITS) & static_cast<Bits>(2 * BIAS + 1));
            BinaryParts parts;
            // An exponent field of all ones marks infinities and NaNs alike.
            parts.special = 2 * BIAS + 1 == biased;
            parts.negative = 0 != (bits >> (8 * sizeof(Bits) - 1));
            // Subnormals have no implicit bit and the exponent of the smallest normal.
            parts.mantissa = 0 == biased ? fraction : fraction + (static_cast<Bits>(1) << FRACTION_BITS);
            // For the double 1.0 the field is 1023, so the exponent is 1023 - 1023 - 52 = -52 and
            // the mantissa 2^52. The smallest subnormal has field 0, is treated as 1 and gets
            // -1074.
            parts.exponent = (0 == biased ? 1 : biased) - BIAS - FRACTION_BITS;
            return parts;
        }
    }

    void TDWExactNumericType::SetFromBinary(
        bool in_special, bool in_negative, unsigned long long in_mantissa, int in_binaryExponent, int in_digits)
    {
        // All fields are reset before the early return, so an invalid result also reads as a plain
        // zero and nothing of the former value remains.
        m_isInvalid = in_special;
        m_magnitude.Clear();
        m_exponent = 0;
        m_sign = 1;
        // NaN and the infinities have no decimal value; zeros of either sign are +0.
        if (in_special || 0 == in_mantissa)
        {
            return;
        }
        m_sign = in_negative ? -1 : 1;
        // The call fills the magnitude and returns the decimal exponent that belongs to it. The
        // cast to short loses nothing, since the finite doubles give binary exponents from -1074
        // to 971.
        m_exponent = m_magnitude.SetValueScaleByPow2(in_mantissa, static_cast<short>(in_binaryExponent));
        // Rounded half up to the digits that identify the binary value.
        const int digits = m_magnitude.DigitCount();
        // Shorter results stay exact: 0.5 remains one digit. A double of 0.1 ends as
        // 10000000000000001 with exponent -17, its value at 17 digits.
        if (digits > in_digits)
        {
            m_magnitude.ScaleByPow10AndRound(in_digits - digits);
            // The exponent grows by the number of digits removed, which keeps the value in place.
            m_exponent += digits - in_digits;
        }
    }

    void TDWExactNumericType::FromDouble(double in_value)
    {
        const BinaryParts parts = Decompose<double, unsigned long long>(in_value);
        SetFromBinary(parts.special, parts.negative, parts.mantissa, parts.exponent, 17);
    }

    void TDWExactNumericType::FromSingle(float in_value)
    {
        const BinaryParts parts = Decompose<float, unsigned int>(in_value);
        SetFromBinary(parts.special, parts.negative, parts.mantissa, parts.exponent, 9);
    }

    // Bytes and structures in ////////////////////////////////////////////////

    void TDWExactNumericType::Set(
        const unsigned char* in_bytes, short in_length, bool in_positive, short in_scale, bool in_throwOnError)
    {
        // At most 55 bytes are taken. The check comes before the fields are touched, so after a
        // refused length the old value is still there, with or without an exception.
        if (in_length < 0 || in_length >= 56)
        {
            if (!in_throwOnError)
            {
                m_isInvalid = true;
                return;
            }
            KOLVO_EN_THROW_RANGE(in_length < 0 ? "Negative value length" : "Value length out-of-range", "Set");
        }
        // Words that no byte reaches stay zero, so short input needs no separate padding.
        unsigned int words[LargeInteger::MAX_WORDS] = {};
        for (short i = 0; i < in_length; ++i)
        {
            // The lowest byte comes first: 0x01, 0x02 gives 0x0201, which is 513. Shifting instead
            // of copying makes this independent of the byte order of the machine.
            words[i / 4] |= static_cast<unsigned int>(in_bytes[i]) << (8 * (i % 4));
        }
        m_magnitude = LargeInteger(words);
        // The scale is widened to int before negation, so -32768 becomes an exponent of 32768.
        m_exponent = -static_cast<int>(in_scale);
        m_sign = in_positive ? 1 : -1;
    }

    void TDWExactNumericType::Set(const SQL_NUMERIC_STRUCT& in_numeric, bool in_throwOnError)
    {
        // Only the bytes that the precision needs are read.
        const short needed = ComputeMaximumNumberBytesForPrecision(in_numeric.precision);
        // Precision 10 needs 34 bits and so 5 bytes. Precision 39 would need 17 and a precision
        // above 135 returns -1; in both cases the structure's whole array is read, never more.
        const short count = needed >= 1 && needed <= SQL_MAX_NUMERIC_LEN ? needed : SQL_MAX_NUMERIC_LEN;
        // A sign byte of 1 means positive in this structure; other values are read as negative.
        Set(in_numeric.val, count, 1 == in_numeric.sign, static_cast<short>(in_numeric.scale), in_throwOnError);
    }

    // Text in ////////////////////////////////////////////////////////////////

    void TDWExactNumericType::Set(const char* in_text, bool in_throwOnError)
    {
        // strlen must not see a null pointer; a length of 0 sends null down the same path as empty
        // text, which FromString refuses.
        Set(in_text, nullptr == in_text ? 0 : std::strlen(in_text), in_throwOnError);
    }

    void TDWExactNumericType::Set(const char* in_text, size_t in_length, bool in_throwOnError)
    {
        if (in_throwOnError)
        {
            FromString(in_text, in_length);
            return;
        }
        // The quiet form turns every exception into the mark. The sign and exponent may by then be
        // those of the failed text while the magnitude is still the old one, so after a failure
        // only the mark has a meaning.
        try
        {
            FromString(in_text, in_length);
        }
        catch (...)
        {
            m_isInvalid = true;
        }
    }

    void TDWExactNumericType::Set(const std::string& in_text, bool in_throwOnError)
    {
        Set(in_text.data(), in_text.size(), in_throwOnError);
    }

    void TDWExactNumericType::Set(const kolvo_wstring& in_text, bool in_throwOnError)
    {
        // The digits, signs, point and exponent letters are single bytes in UTF-8, so the byte
        // parser can work on it. The temporary string lives until the call returns.
        Set(in_text.GetAsAnsiString(ENC_UTF8), in_throwOnError);
    }

    void TDWExactNumericType::FromString(const std::string& in_text)
    {
        FromString(in_text.data(), in_text.size());
    }

    void TDWExactNumericType::FromString(const char* in_text, size_t in_length)
    {
        // The sign and the exponent are set as the parse goes; the magnitude
        // only at the end, so a failed parse leaves it as it was.
        m_sign = 1;
        m_exponent = 0;
        if (0 == in_length || nullptr == in_text)
        {
            KOLVO_EN_THROW_STRING_ERROR(in_text, in_length);
        }
        size_t pos = 0;
        // One sign at most is taken; a second one is not a digit and fails at the check for an
        // empty run.
        if ('+' == in_text[0] || '-' == in_text[0])
        {
            m_sign = '-' == in_text[0] ? -1 : 1;
            ++pos;
        }
        // A sign with nothing after it reads as zero.
        if (pos == in_length)
        {
            m_magnitude.Clear();
            return;
        }

        // The run of digits with at most one point; what follows is the marker.
        const size_t runStart = pos;
        // The position counts from the start of the text, not of the run; npos stands for no point
        // so far.
        size_t point = std::string::npos;
        for (; pos < in_length; ++pos)
        {
            const char c = in_text[pos];
            if ('.' == c)
            {
                if (std::string::npos != point)
                {
                    KOLVO_EN_THROW_STRING_ERROR(in_text, in_length);
                }
                point = pos;
            }
            else if (c < '0' || c > '9')
            {
                break;
            }
        }
        const size_t runEnd = pos;
        const bool hasPoint = std::string::npos != point;
        // At least one digit is required: "." and "e5" are refused, while "5." and ".5" pass.
        if (runEnd - runStart - (hasPoint ? 1 : 0) == 0)
        {
            KOLVO_EN_THROW_STRING_ERROR(in_text, in_length);
        }

        // Significant digits: leading zeros (before or after the point) do
        // not count; without a point, trailing zeros go to the exponent.
        size_t first = runStart;
        // In "0.0012" this stops at index 4, past the point at index 1, leaving two significant
        // digits.
        while (first < runEnd && ('0' == in_text[first] || '.' == in_text[first]))
        {
            ++first;
        }
        size_t last = runEnd;
        long long exponent = 0;
        const bool isZero = first == runEnd;
        // "1200" becomes 12 with exponent 2, so long whole numbers with many zeros stay within the
        // digit limit. With a point the trailing zeros are kept because they carry the scale:
        // "1.20" is 120 with exponent -2.
        if (!isZero && !hasPoint)
        {
            // Needs no lower bound, since the digit at first is known not to be zero.
            while ('0' == in_text[last - 1])
            {
                --last;
                ++exponent;
            }
        }
        // The point is subtracted only when it lies among the counted characters: "12.50" spans
        // five and has four digits, while "0.0012" spans two and has two.
        const size_t digits = isZero ? 1 : last - first - (hasPoint && point > first ? 1 : 0);
        if (digits > static_cast<size_t>(MAX_DIGITS))
        {
            // Text of this kind is a number, only too long, so it raises the range error instead
            // of the string error. The mark is set here even when the exception goes on to the
            // caller.
            m_isInvalid = true;
            KOLVO_EN_THROW_RANGE(TextParameter(in_text, in_length), "ToString");
        }
        if (hasPoint)
        {
            const size_t fraction = runEnd - point - 1;
            // Each character after the point counts, zeros included, which keeps the scale of text
            // at 32767 or less.
            if (fraction >= 32768)
            {
                KOLVO_EN_THROW_STRING_ERROR(in_text, in_length);
            }
            exponent = -static_cast<long long>(fraction);
        }
        // The count of trailing zeros depends on the text length alone, so it is limited before it
        // is narrowed to int.
        m_exponent = static_cast<int>(std::min<long long>(exponent, INT_MAX));

        if (runEnd < in_length)
        {
            if ('e' != in_text[runEnd] && 'E' != in_text[runEnd])
            {
                KOLVO_EN_THROW_STRING_ERROR(in_text, in_length);
            }
            short power = 0;
            // The converter's own error is replaced so that the caller sees the whole text, not
            // only the part after the marker.
            try
            {
                power = NumberConverter::ConvertStringToInt16(in_text + runEnd + 1, in_length - runEnd - 1, true);
            }
            catch (const ErrorException&)
            {
                KOLVO_EN_THROW_STRING_ERROR(in_text, in_length);
            }
            // "1.5e3" has the exponent -1 from its point and 3 from the marker, so 15 is stored
            // with exponent 2. The limit applies to this sum, not to the written power alone.
            const long long moved = static_cast<long long>(m_exponent) + power;
            if (moved < -32767 || moved > 32767)
            {
                KOLVO_EN_THROW_STRING_ERROR(in_text, in_length);
            }
            m_exponent = static_cast<int>(moved);
        }

        if (isZero)
        {
            // Only the magnitude is cleared: "0.00" keeps the exponent -2 and is written back as
            // "0.00".
            m_magnitude.Clear();
        }
        else if (!hasPoint || point < first || point >= last)
        {
            // Without a point, or with it left of the first significant digit, the digits are
            // contiguous and can be read in place.
            m_magnitude.FromString(in_text + first, static_cast<int>(digits));
        }
        else
        {
            // The point splits the digits: join them.
            char joined[MAX_DIGITS];
            // "12.50" has two digits before the point, so "12" and "50" are joined to "1250". The
            // buffer suffices because the digit count was checked above, and a point at the very
            // end just makes the second copy empty.
            const size_t before = point - first;
            std::memcpy(joined, in_text + first, before);
            std::memcpy(joined + before, in_text + point + 1, digits - before);
            m_magnitude.FromString(joined, static_cast<int>(digits));
        }
    }

    // Queries ////////////////////////////////////////////////////////////////

    bool TDWExactNumericType::IntegerPart(LargeInteger& out_part) const
    {
        // Works on a copy and gives the magnitude of the integer part without its sign. It returns
        // false when the digits do not fit once multiplied out; out_part must not be used then.
        out_part = m_magnitude;
        if (m_exponent > 0)
        {
            return !out_part.ScaleByPow10(m_exponent);
        }
        // A negative exponent divides and drops the fraction, 12345 with exponent -2 giving 123.
        // The number only gets smaller, so no overflow has to be looked for.
        out_part.ScaleByPow10(m_exponent);
        return true;
    }

    bool TDWExactNumericType::IsMagnitudeLessthan1() const
    {
        bool overflow = false;
        // GetInt8 truncates toward zero, so 0.9 and -0.9 both give 0. It also returns 0 on
        // overflow, which is why the flag has to be tested as well.
        return 0 == GetInt8(overflow) && !overflow;
    }

    bool TDWExactNumericType::HasFraction() const
    {
        if (m_exponent >= 0)
        {
            return false;
        }
        LargeInteger integer(m_magnitude);
        LargeInteger fraction;
        // The second argument receives the digits that are cut off. 1234 with exponent -2 leaves
        // 34, whereas 1200 with exponent -2 leaves 0 and so has no fraction in spite of its scale.
        integer.ScaleByPow10(m_exponent, &fraction);
        return !fraction.IsZero();
    }

    short TDWExactNumericType::GetPrecision() const
    {
        const long long digits = Digits(m_magnitude);
        // Zeros that the exponent implies count too: 12 with exponent 3 is 12000 and has precision
        // 5; 5 with exponent -3 is 0.005 and has precision 3.
        return ClampToShort(m_exponent >= 0 ? digits + m_exponent : std::max<long long>(digits, -static_cast<long long>(m_exponent)));
    }

    short TDWExactNumericType::GetScale() const
    {
        // Negative for values with a positive exponent: 12 with exponent 3 has scale -3.
        return ClampToShort(-static_cast<long long>(m_exponent));
    }

    unsigned short TDWExactNumericType::GetByteCount() const
    {
        // Whole 32-bit words are counted, so the result is a multiple of four and can exceed the
        // bytes the value strictly needs.
        return static_cast<unsigned short>(4 * m_magnitude.GetUsedWordCount());
    }

    bool TDWExactNumericType::GetByteArray(unsigned int* out_buffer, unsigned long long& io_length) const
    {
        return m_magnitude.CopyTo(out_buffer, io_length);
    }

    void TDWExactNumericType::Validate(const void* in_data, unsigned int /* in_length */)
    {
        TDWExactNumericType image;
        std::memcpy(static_cast<void*>(&image), in_data, sizeof(image));
        // The sign has to be exactly 1 or -1 because comparison and multiplication use it as a
        // factor.
        if (image.m_magnitude.GetUsedWordCount() > LargeInteger::MAX_WORDS || (1 != image.m_sign && -1 != image.m_sign))
        {
            throw SupportException(SupportError(ZV_ERR_INVALID_NUMERIC));
        }
    }

    short TDWExactNumericType::ComputeMaximumNumberBytesForPrecision(short in_precision)
    {
        if (in_precision < 0 || in_precision > 135)
        {
            return -1;
        }
        // Rounds bits up to whole bytes: precision 38 needs 127 bits and gives 16.
        return static_cast<short>((s_maxBits[in_precision] + 7) / 8);
    }

    // Integers out ///////////////////////////////////////////////////////////

    template <typename T>
    T TDWExactNumericType::GetSignedPart(bool& out_overflow) const
    {
        out_overflow = false;
        LargeInteger part;
        // Zero is answered without scaling, whatever its exponent.
        if (m_magnitude.IsZero())
        {
            return 0;
        }
        if (!IntegerPart(part))
        {
            out_overflow = true;
            return 0;
        }
        T result = 0;
        // The size of T picks the getter, so one template serves the four widths. The sign goes
        // along because the negative range reaches one further: a magnitude of 128 fits int8 only
        // as -128.
        switch (sizeof(T))
        {
        case 1:
            result = static_cast<T>(part.GetInt8(m_sign < 0, out_overflow));
            break;
        case 2:
            result = static_cast<T>(part.GetInt16(m_sign < 0, out_overflow));
            break;
        case 4:
            result = static_cast<T>(part.GetInt32(m_sign < 0, out_overflow));
            break;
        default:
            result = static_cast<T>(part.GetInt64(m_sign < 0, out_overflow));
            break;
        }
        // Overflow and a true 0 give the same return value; only the flag tells them apart.
        return out_overflow ? 0 : result;
    }

    template <typename T>
    T TDWExactNumericType::GetUnsignedPart(bool& out_overflow) const
    {
        out_overflow = false;
        // A zero that carries the sign -1 must not take this path, since it has a valid unsigned
        // form.
        if (m_sign < 0 && !m_magnitude.IsZero())
        {
            // A negative value has no unsigned form unless its integer part is 0.
            bool partOverflow = false;
            // The signed getter serves only as a test: -0.5 truncates to 0 and is accepted, -1
            // gives a non-zero part, and -300 overflows the signed char, which also proves that
            // the part is not 0.
            out_overflow = 0 != GetSignedPart<signed char>(partOverflow) || partOverflow;
            return 0;
        }
        LargeInteger part;
        if (!IntegerPart(part))
        {
            out_overflow = true;
            return 0;
        }
        const unsigned long long value = part.GetUInt64(out_overflow);
        // The value is read at 64 bits first, then held against the target's limit: 256 fits here
        // but is refused for unsigned char.
        if (out_overflow || value > std::numeric_limits<T>::max())
        {
            out_overflow = true;
            return 0;
        }
        return static_cast<T>(value);
    }

    void TDWExactNumericType::ThrowRange(const char* in_typeWord) const
    {
        KOLVO_EN_THROW_RANGE(kolvo_wstring(ToString(true)), in_typeWord);
    }

#define KOLVO_EN_FLAG_GETTER(Name, T, Part) \
    T TDWExactNumericType::Name(bool& out_overflow) const \
    { \
        return Part<T>(out_overflow); \
    }

    KOLVO_EN_FLAG_GETTER(GetInt8, signed char, GetSignedPart)
    KOLVO_EN_FLAG_GETTER(GetInt16, short, GetSignedPart)
    KOLVO_EN_FLAG_GETTER(GetInt32, int, GetSignedPart)
    KOLVO_EN_FLAG_GETTER(GetInt64, long long, GetSignedPart)
    KOLVO_EN_FLAG_GETTER(GetUInt8, unsigned char, GetUnsignedPart)
    KOLVO_EN_FLAG_GETTER(GetUInt16, unsigned short, GetUnsignedPart)
    KOLVO_EN_FLAG_GETTER(GetUInt32, unsigned int, GetUnsignedPart)
    KOLVO_EN_FLAG_GETTER(GetUInt64, unsigned long long, GetUnsignedPart)
#undef KOLVO_EN_FLAG_GETTER

    // Floating point out /////////////////////////////////////////////////////

    namespace
    {
        // The IEEE 754 value of a sign and of a significand and exponent from
        // GetTop53Bits or GetTop24Bits; outside the type's range the flag is
        // set and 0 returned.
        template <typename Float, typename Bits>
        Float Assemble(bool in_negative, bool in_isZero, Bits in_significand, int in_exponent, bool& out_overflow)
        {
            const int FRACTION_BITS = std::numeric_limits<Float>::digits - 1;
            const int BIAS = std::numeric_limits<Float>::max_exponent - 1;
            out_overflow = false;
            // The sign bit is set before the zero test, so a zero with the sign -1 comes out as
            // -0.0.
            Bits bits = in_negative ? static_cast<Bits>(1) << (8 * sizeof(Bits) - 1) : 0;
            if (!in_isZero)
            {
                // A significand of 0 for a value that is not zero means it is too small even for a
                // subnormal, and is reported like a value that is too large. An exponent field of
                // all ones is kept out because it would read as infinity or NaN.
                if (0 == in_significand || in_exponent + BIAS >= 2 * BIAS + 1)
                {
                    out_overflow = true;
                    return 0;
                }
                // A subnormal significand that rounded up to the implicit bit
                // carries into the smallest normal exponent by itself.
                bits |= in_exponent > -BIAS
                    ? (static_cast<Bits>(in_exponent + BIAS) << FRACTION_BITS)
                        | (in_significand & ((static_cast<Bits>(1) << FRACTION_BITS) - 1))
                    : in_significand;
            }
            Float result = 0;
            // For 1.0 as a double the exponent is 0, so the field is 1023, and the mask has
            // removed the significand's leading bit, leaving an empty fraction.
            std::memcpy(&result, &bits, sizeof(result));
            return result;
        }
    }

    double TDWExactNumericType::ToDouble(bool& out_overflow) const
    {
        short exponent = 0;
        // The call also fills exponent, so it has to be a statement of its own before Assemble
        // reads both. Zero is passed on separately because the significand 0 already stands for
        // underflow.
        const unsigned long long significand = m_magnitude.GetTop53Bits(m_exponent, exponent);
        return Assemble<double>(m_sign < 0, m_magnitude.IsZero(), significand, exponent, out_overflow);
    }

    double TDWExactNumericType::GetDouble(bool& out_overflow) const
    {
        return ToDouble(out_overflow);
    }

    float TDWExactNumericType::ToSingle(bool& out_overflow) const
    {
        short exponent = 0;
        const unsigned int significand = m_magnitude.GetTop24Bits(m_exponent, exponent);
        return Assemble<float>(m_sign < 0, m_magnitude.IsZero(), significand, exponent, out_overflow);
    }

    float TDWExactNumericType::GetSingle(bool& out_overflow) const
    {
        return ToSingle(out_overflow);
    }

    // The forms without a flag raise the range error with the value's text and a type word.
#define KOLVO_EN_THROWING_GETTER(Name, T, Word) \
    T TDWExactNumericType::Name() const \
    { \
        bool overflow = false; \
        const T result = Name(overflow); \
        if (overflow) \
        { \
            ThrowRange(Word); \
        } \
        return result; \
    }

    // Each name has a form with a flag and one without; the call with an argument inside the macro
    // picks the former. The getters for floating point therefore throw on underflow as well as on
    // overflow.
    KOLVO_EN_THROWING_GETTER(GetInt8, signed char, "int8")
    KOLVO_EN_THROWING_GETTER(GetInt16, short, "int16")
    KOLVO_EN_THROWING_GETTER(GetInt32, int, "int32")
    KOLVO_EN_THROWING_GETTER(GetInt64, long long, "int64")
    KOLVO_EN_THROWING_GETTER(GetUInt8, unsigned char, "uint8")
    KOLVO_EN_THROWING_GETTER(GetUInt16, unsigned short, "uint16")
    KOLVO_EN_THROWING_GETTER(GetUInt32, unsigned int, "uint32")
    KOLVO_EN_THROWING_GETTER(GetUInt64, unsigned long long, "uint64")
    KOLVO_EN_THROWING_GETTER(GetDouble, double, "double")
    KOLVO_EN_THROWING_GETTER(GetSingle, float, "single")
#undef KOLVO_EN_THROWING_GETTER

    unsigned int TDWExactNumericType::GetFraction(bool& out_truncated, bool& out_overflow, unsigned short in_digits) const
    {
        // Returns the first in_digits decimals as an integer and ignores the sign. For 3.14159 and
        // two digits, 314159 is cut to 314 with the truncated flag set, and splitting off two
        // digits gives 14; with seven digits it becomes 31415900 and gives 1415900.
        out_truncated = false;
        out_overflow = false;
        if (m_exponent >= 0)
        {
            return 0;
        }
        // Bring the value to in_digits decimals, then keep those decimals.
        const long long scale = -static_cast<long long>(m_exponent);
        LargeInteger scaled(m_magnitude);
        if (in_digits > scale)
        {
            if (scaled.ScaleByPow10(ClampToInt(in_digits - scale)))
            {
                out_overflow = true;
                return 0;
            }
        }
        else if (in_digits < scale)
        {
            LargeInteger dropped;
            scaled.ScaleByPow10(ClampToInt(in_digits - scale), &dropped);
            // Only dropped digits that are not zero count as truncation: 1.500 read with one digit
            // stays exact.
            out_truncated = !dropped.IsZero();
        }
        LargeInteger fraction;
        scaled.ScaleByPow10(-static_cast<int>(in_digits), &fraction);
        // Ten decimals can pass the 32-bit range, as 9999999999 does; this sets the overflow flag,
        // not the truncated one.
        const unsigned int result = fraction.GetUInt32(out_overflow);
        return out_overflow ? 0 : result;
    }

    void TDWExactNumericType::ToSqlNumericStruct(
        SQL_NUMERIC_STRUCT& out_numeric, bool& out_overflow, bool& out_fractionTruncated) const
    {
        out_overflow = false;
        out_fractionTruncated = false;
        LargeInteger value(m_magnitude);
        long long exponent = m_exponent;
        // Drops in_digits digits and notes whether any of them was not zero.
        auto drop = [&value, &out_fractionTruncated](long long in_digits) {
            LargeInteger dropped;
            value.ScaleByPow10(ClampToInt(-in_digits), &dropped);
            out_fractionTruncated = out_fractionTruncated || !dropped.IsZero();
        };
        // The structure's scale reaches 127 at most.
        if (exponent <= -128)
        {
            // With exponent -130, three digits are dropped and the scale becomes 127.
            drop(-127 - exponent);
            exponent = -127;
        }
        if (exponent > 0)
        {
            // A positive exponent is multiplied out so that the scale becomes 0. When that does
            // not fit, the structure is left untouched.
            if (value.ScaleByPow10(static_cast<int>(exponent)))
            {
                out_overflow = true;
                return;
            }
            exponent = 0;
        }
        if (exponent < 0)
        {
            // At most 38 digits, then within 128 bits while a fraction digit is left.
            const int digits = Digits(value);
            // The digits go from the right: 40 digits with exponent -5 lose two and end with
            // exponent -3.
            if (digits > 38)
            {
                drop(digits - 38);
                exponent += digits - 38;
            }
            for (; exponent < 0 && value.GetUsedWordCount() > 4; ++exponent)
            {
                drop(1);
            }
        }
        value.GetAsSqlStructArr(out_numeric.val, out_numeric.precision, out_overflow);
        // The structure uses 1 for positive and 0 for negative, unlike the 1 and -1 kept in this
        // class.
        out_numeric.sign = m_sign > 0 ? 1 : 0;
        out_numeric.scale = static_cast<SQLSCHAR>(-exponent);
    }

    SQL_NUMERIC_STRUCT* TDWExactNumericType::ToSqlNumericStruct(bool& out_overflow, bool& out_fractionTruncated) const
    {
        // The smart pointer frees the structure if the conversion throws; after release the caller
        // owns it and must delete it.
        std::unique_ptr<SQL_NUMERIC_STRUCT> numeric(new SQL_NUMERIC_STRUCT());
        ToSqlNumericStruct(*numeric, out_overflow, out_fractionTruncated);
        return numeric.release();
    }

    void TDWExactNumericType::ToSqlNumericStruct(
        SQL_NUMERIC_STRUCT& out_numeric,
        short in_precision,
        short in_scale,
        bool& out_overflow,
        bool& out_fractionTruncated) const
    {
        // Both arguments are limited to what the one-byte fields of the structure can hold, so the
        // casts at the end do not change them.
        const short precision = std::min<short>(std::max<short>(in_precision, 0), 127);
        const short scale = std::min<short>(std::max<short>(in_scale, -128), 127);
        out_overflow = false;
        out_fractionTruncated = false;
        // The rescaling is done on a copy because this method must not alter the value.
        TDWExactNumericType copy(*this);
        if (copy.m_exponent != -scale)
        {
            // Digits beyond the requested scale are cut off, not rounded. On overflow the
            // structure is not written.
            out_fractionTruncated = copy.SetScale(scale, out_overflow);
            if (out_overflow)
            {
                return;
            }
        }
        // Must follow the scaling, since the scale decides how many digits are needed: 123.4 at
        // scale 2 is 12340, five digits, and overflows a precision of 4.
        if (copy.GetPrecision() > precision)
        {
            out_overflow = true;
            return;
        }
        unsigned char digits = 0;
        copy.m_magnitude.GetAsSqlStructArr(out_numeric.val, digits, out_overflow);
        out_numeric.sign = copy.m_sign > 0 ? 1 : 0;
        out_numeric.scale = static_cast<SQLSCHAR>(scale);
        // The requested precision is reported, not the digits counted by the conversion, which is
        // why that count goes to a local variable.
        out_numeric.precision = static_cast<SQLCHAR>(precision);
    }

    // Text out ///////////////////////////////////////////////////////////////

    size_t TDWExactNumericType::WriteText(char* out_buffer, bool in_leadingZero) const
    {
        size_t length = 0;
        // Zero is written without a sign but with its scale, so exponent -2 gives "0.00". The
        // caller's buffer must have room for the whole text and the terminator, as no size is
        // passed.
        if (m_magnitude.IsZero())
        {
            out_buffer[length++] = '0';
            if (m_exponent < 0)
            {
                out_buffer[length++] = '.';
                const size_t zeros = static_cast<size_t>(-static_cast<long long>(m_exponent));
                std::memset(out_buffer + length, '0', zeros);
                length += zeros;
            }
            out_buffer[length] = '\0';
            return length;
        }
        if (m_sign < 0)
        {
            out_buffer[length++] = '-';
        }
        if (m_exponent < 0)
        {
            const long long scale = -static_cast<long long>(m_exponent);
            // With no more digits than decimals nothing stands before the point. For 5 with
            // exponent -2 this adds the "0" of "0.05"; without in_leadingZero the text is ".05".
            if (in_leadingZero && Digits(m_magnitude) <= scale)
            {
                out_buffer[length++] = '0';
            }
            length += static_cast<size_t>(m_magnitude.ToString(out_buffer + length, ClampToInt(scale)));
        }
        else
        {
            length += static_cast<size_t>(m_magnitude.ToString(out_buffer + length, 0));
            // A positive exponent is written out as zeros, not in exponent notation: 12 with
            // exponent 3 becomes "12000".
            std::memset(out_buffer + length, '0', static_cast<size_t>(m_exponent));
            length += static_cast<size_t>(m_exponent);
            out_buffer[length] = '\0';
        }
        return length;
    }

    char* TDWExactNumericType::ToCharArray(size_t& out_length, bool in_leadingZero) const
    {
        // The four extra characters are for the sign, a leading zero, the point and the
        // terminator. The exponent is widened before abs so that the sum is not limited to int.
        const size_t size =
            static_cast<size_t>(Digits(m_magnitude)) + static_cast<size_t>(std::abs(static_cast<long long>(m_exponent))) + 4;
        std::unique_ptr<char[]> text(new char[size]);
        out_length = WriteText(text.get(), in_leadingZero);
        // The caller owns the array and has to free it with delete[].
        return text.release();
    }

    std::string TDWExactNumericType::ToString(bool in_leadingZero) const
    {
        size_t length = 0;
        const std::unique_ptr<char[]> text(ToCharArray(length, in_leadingZero));
        return std::string(text.get(), length);
    }

    unsigned int TDWExactNumericType::ToCharKey(char* out_buffer) const
    {
        // Gives zeros of any sign and scale the same key, and is needed for the loop below to end:
        // dividing zero by ten would leave a zero digit forever.
        if (m_magnitude.IsZero())
        {
            out_buffer[0] = '0';
            out_buffer[1] = '\0';
            return 1;
        }
        // Without trailing zeros in the magnitude, equal values have equal
        // parts, whatever scale they came with.
        TDWExactNumericType canonical(*this);
        long long exponent = m_exponent;
        // Divides by ten while the last digit is 0: 1200 with exponent -2 and 12 with exponent 0
        // both reach 12 with exponent 0 and give the key "12".
        for (;;)
        {
            LargeInteger rest(canonical.m_magnitude);
            LargeInteger digit;
            rest.ScaleByPow10(-1, &digit);
            if (!digit.IsZero())
            {
                break;
            }
            canonical.m_magnitude = rest;
            ++exponent;
        }
        // Digits and exponent reach 132 together at most; with a sign, a point and the terminator
        // the text takes up to 135 characters, inside the 136 that Hash provides. A smaller buffer
        // or a higher limit would break that.
        if (Digits(canonical.m_magnitude) + std::abs(exponent) + 2 >= 135)
        {
            // Values whose text would be too long share this key. They collide in a hash, but
            // equal values still get equal keys.
            out_buffer[0] = 'X';
            out_buffer[1] = '\0';
            return 1;
        }
        canonical.m_exponent = static_cast<int>(exponent);
        return static_cast<unsigned int>(canonical.WriteText(out_buffer, false));
    }

    uint64_t TDWExactNumericType::Hash(unsigned int in_seed) const
    {
        char key[136];
        const unsigned int length = ToCharKey(key);
        // Only the characters of the key are hashed, not the terminator. Values that compare equal
        // give the same hash for the same seed.
        return MurmurHashUtility::Hash(reinterpret_cast<const unsigned char*>(key), length, in_seed);
    }

    // Arithmetic /////////////////////////////////////////////////////////////

    void TDWExactNumericType::DoAdd(
        TDWExactNumericType& io_result,
        const LargeInteger& in_left,
        signed char in_leftSign,
        const LargeInteger& in_right,
        signed char in_rightSign)
    {
        // Both magnitudes must already stand at the same exponent; the caller stores that
        // exponent, as this method sets only magnitude and sign.
        if (in_leftSign == in_rightSign)
        {
            io_result.m_magnitude = in_left + in_right;
            io_result.m_sign = in_leftSign;
            return;
        }
        // Magnitudes are unsigned, so the smaller is taken from the larger and the larger one's
        // sign wins: 5 + (-8) gives 3 with the sign -1.
        const int order = in_left.Compare(in_right);
        if (order > 0)
        {
            io_result.m_magnitude = in_left - in_right;
            io_result.m_sign = in_leftSign;
        }
        else if (order < 0)
        {
            io_result.m_magnitude = in_right - in_left;
            io_result.m_sign = in_rightSign;
        }
        else
        {
            io_result.m_magnitude.Clear();
            io_result.m_sign = in_rightSign;
        }
    }

    TDWExactNumericType TDWExactNumericType::operator+(const TDWExactNumericType& in_right) const
    {
        TDWExactNumericType result;
        result.m_exponent = std::min(m_exponent, in_right.m_exponent);
        // The operand with the larger exponent is aligned to the smaller one.
        const long long difference = static_cast<long long>(m_exponent) - in_right.m_exponent;
        LargeInteger left(m_magnitude);
        LargeInteger right(in_right.m_magnitude);
        // A reference picks the copy to scale, so the operands themselves stay as they are. For
        // 1.5 + 0.25 the left 15 becomes 150, and 150 + 25 = 175 is stored with exponent -2.
        LargeInteger& aligned = difference > 0 ? left : right;
        const long long shift = difference > 0 ? difference : -difference;
        if (0 != shift)
        {
            // Checked before scaling, so at most 134 digits result and the return value of
            // ScaleByPow10 need not be tested. It also bounds the shift for the cast to int.
            if (Digits(aligned) + shift >= MAX_DIGITS + 1)
            {
                KOLVO_EN_THROW_ARITHMETIC(kolvo_wstring("+"));
            }
            aligned.ScaleByPow10(static_cast<int>(shift));
        }
        DoAdd(result, left, m_sign, right, in_right.m_sign);
        return result;
    }

    TDWExactNumericType TDWExactNumericType::operator+(int in_right) const
    {
        TDWExactNumericType result;
        LargeInteger left(m_magnitude);
        LargeInteger right(static_cast<unsigned int>(Magnitude(in_right)));
        // An int has exponent 0, so with decimals on the left the int is scaled up, and with a
        // positive exponent the left side is multiplied out and the result keeps exponent 0.
        if (m_exponent < 0)
        {
            result.m_exponent = m_exponent;
            if (Digits(right) - static_cast<long long>(m_exponent) >= MAX_DIGITS + 1)
            {
                KOLVO_EN_THROW_ARITHMETIC(kolvo_wstring("+"));
            }
            right.ScaleByPow10(-m_exponent);
        }
        else if (m_exponent > 0)
        {
            if (Digits(left) + static_cast<long long>(m_exponent) >= MAX_DIGITS + 1)
            {
                KOLVO_EN_THROW_ARITHMETIC(kolvo_wstring("+"));
            }
            left.ScaleByPow10(m_exponent);
        }
        DoAdd(result, left, m_sign, right, in_right < 0 ? -1 : 1);
        return result;
    }

    TDWExactNumericType& TDWExactNumericType::operator+=(const TDWExactNumericType& in_right)
    {
        // The sum is complete before the assignment, so an arithmetic error leaves this value
        // unchanged, and x += x reads its operand intact.
        return *this = *this + in_right;
    }

    TDWExactNumericType& TDWExactNumericType::operator+=(int in_right)
    {
        return *this = *this + in_right;
    }

    TDWExactNumericType TDWExactNumericType::operator-(const TDWExactNumericType& in_right) const
    {
        TDWExactNumericType negated(in_right);
        // Subtraction is addition of the negated copy, so the limits and errors of operator+
        // apply, including its "+" in the message. Negation promotes to int, hence the cast.
        negated.m_sign = static_cast<signed char>(-negated.m_sign);
        return *this + negated;
    }

    TDWExactNumericType& TDWExactNumericType::operator-=(const TDWExactNumericType& in_right)
    {
        return *this = *this - in_right;
    }

    TDWExactNumericType& TDWExactNumericType::operator-()
    {
        // Changes the object itself instead of returning a negated copy: after y = -x, x is
        // negated too.
        m_sign = static_cast<signed char>(-m_sign);
        return *this;
    }

    namespace
    {
        // The sum of two exponents, refused beyond the 32-bit range.
        int AddExponents(long long in_left, long long in_right, const char* in_operation)
        {
            const long long sum = in_left + in_right;
            // INT_MIN is left out so that an exponent can always be negated, as in
            // ExponentOfScale. The sum is taken in 64 bits, where it cannot wrap.
            if (sum < INT_MIN + 1LL || sum > INT_MAX)
            {
                const std::vector<kolvo_wstring> msgParams{ kolvo_wstring(in_operation) };
                KOLVO_THROW(SupportException(SupportError(ZV_ERR_TDW_NUMERIC_ARITHMETIC), msgParams));
            }
            return static_cast<int>(sum);
        }
    }

    TDWExactNumericType TDWExactNumericType::operator*(const TDWExactNumericType& in_right) const
    {
        TDWExactNumericType result(*this);
        return result *= in_right;
    }

    TDWExactNumericType& TDWExactNumericType::operator*=(const TDWExactNumericType& in_right)
    {
        // Comes first because it can throw; at that point sign and magnitude are still the old
        // ones. 1.5 * 0.25 is 15 * 25 = 375 with exponent -1 - 2 = -3.
        m_exponent = AddExponents(m_exponent, in_right.m_exponent, "*");
        m_sign = static_cast<signed char>(m_sign * in_right.m_sign);
        m_magnitude *= in_right.m_magnitude;
        m_isInvalid = false;
        return *this;
    }

    TDWExactNumericType& TDWExactNumericType::operator*=(int in_right)
    {
        if (in_right < 0)
        {
            m_sign = static_cast<signed char>(-m_sign);
        }
        // An int has no scale, so the exponent stays. Its sign was applied above and only the
        // magnitude is multiplied, which also covers INT_MIN.
        m_magnitude *= static_cast<unsigned int>(Magnitude(in_right));
        m_isInvalid = false;
        return *this;
    }

    TDWExactNumericType TDWExactNumericType::operator*(int in_right) const
    {
        TDWExactNumericType result(*this);
        return result *= in_right;
    }

    TDWExactNumericType TDWExactNumericType::operator*(unsigned int in_right) const
    {
        TDWExactNumericType result(*this);
        result.m_magnitude *= in_right;
        return result;
    }

    TDWExactNumericType TDWExactNumericType::operator*(long long in_right) const
    {
        TDWExactNumericType result(*this);
        if (in_right < 0)
        {
            result.m_sign = static_cast<signed char>(-result.m_sign);
        }
        // The magnitude of the most negative long long is 2^63, which fits only the unsigned type.
        result.m_magnitude *= Magnitude(in_right);
        return result;
    }

    TDWExactNumericType TDWExactNumericType::operator*(unsigned long long in_right) const
    {
        TDWExactNumericType result(*this);
        result.m_magnitude *= in_right;
        return result;
    }

    TDWExactNumericType TDWExactNumericType::operator/(const TDWExactNumericType& in_right) const
    {
        TDWExactNumericType result;
        if (m_magnitude.IsZero())
        {
            return result;
        }
        result.m_sign = static_cast<signed char>(m_sign * in_right.m_sign);
        // Equal magnitudes divide to exactly 1 and only the exponents differ: 2.5 / 0.025 is 25
        // over 25 with exponent -1 + 3 = 2, so 100. The short cut avoids a quotient with a long
        // tail of zeros.
        if (0 == m_magnitude.Compare(in_right.m_magnitude))
        {
            result.m_magnitude = 1u;
            result.m_exponent = AddExponents(m_exponent, -static_cast<long long>(in_right.m_exponent), "/");
            return result;
        }
        // The dividend is brought to 134 digits; the quotient is truncated.
        const int shift = MAX_DIGITS - Digits(m_magnitude);
        LargeInteger dividend(m_magnitude);
        // For 1 / 3 the shift is 133, and 10^133 / 3 gives 133 threes with exponent -133. Exact
        // quotients keep their zeros: 1 / 2 is 5 * 10^132 with exponent -133, so its scale is 133
        // until it is set otherwise.
        dividend.ScaleByPow10(shift);
        result.m_magnitude = dividend / in_right.m_magnitude;
        result.m_exponent =
            AddExponents(static_cast<long long>(m_exponent) - shift, -static_cast<long long>(in_right.m_exponent), "/");
        return result;
    }

    TDWExactNumericType TDWExactNumericType::operator/(const unsigned long long& in_right) const
    {
        return *this / TDWExactNumericType(in_right);
    }

    TDWExactNumericType& TDWExactNumericType::operator/=(const TDWExactNumericType& in_right)
    {
        return *this = *this / in_right;
    }

    TDWExactNumericType TDWExactNumericType::operator%(const TDWExactNumericType& in_right) const
    {
        TDWExactNumericType result;
        const int order = m_magnitude.Compare(in_right.m_magnitude);
        // With equal magnitudes and an exponent not below the divisor's, the dividend is the
        // divisor times a power of ten, so the remainder is 0 without any aligning.
        if (m_magnitude.IsZero() || (0 == order && m_exponent >= in_right.m_exponent))
        {
            return result;
        }
        // Both magnitudes at the smaller exponent.
        LargeInteger left(m_magnitude);
        LargeInteger right(in_right.m_magnitude);
        const long long difference = static_cast<long long>(m_exponent) - in_right.m_exponent;
        if (difference > 0 && left.ScaleByPow10(ClampToInt(difference)))
        {
            KOLVO_EN_THROW_RANGE(kolvo_wstring(ToString(true)), "%");
        }
        if (difference < 0 && right.ScaleByPow10(ClampToInt(-difference)))
        {
            KOLVO_EN_THROW_RANGE(kolvo_wstring(ToString(true)), "%");
        }
        // The remainder takes the dividend's sign, as for C++ integers: -7 % 3 is -1. The
        // divisor's sign has no effect.
        result.m_sign = m_sign;
        // A smaller dividend is itself the remainder and is returned with its own exponent, not
        // the aligned one.
        if (left < right)
        {
            result.m_magnitude = m_magnitude;
            result.m_exponent = m_exponent;
            return result;
        }
        // For 5.5 % 2 the operands become 55 and 20 at exponent -1, and the remainder 15 stands
        // for 1.5.
        result.m_magnitude = left % right;
        result.m_exponent = std::min(m_exponent, in_right.m_exponent);
        return result;
    }

    TDWExactNumericType& TDWExactNumericType::operator%=(const TDWExactNumericType& in_right)
    {
        return *this = *this % in_right;
    }

    // Comparison /////////////////////////////////////////////////////////////

    int TDWExactNumericType::Compare(const TDWExactNumericType& in_other) const
    {
        // Zeros are settled first because their stored sign means nothing: +0 and -0 are equal,
        // and against another value only that value's sign counts.
        if (m_magnitude.IsZero())
        {
            if (in_other.m_magnitude.IsZero())
            {
                return 0;
            }
            return in_other.m_sign < 0 ? 1 : -1;
        }
        if (in_other.m_magnitude.IsZero())
        {
            return m_sign < 0 ? -1 : 1;
        }
        // From here on both signs are equal, which the overflow returns and the final
        // multiplication rely on.
        if (m_sign != in_other.m_sign)
        {
            return m_sign < in_other.m_sign ? -1 : 1;
        }
        LargeInteger left(m_magnitude);
        LargeInteger right(in_other.m_magnitude);
        const long long difference = static_cast<long long>(m_exponent) - in_other.m_exponent;
        if (difference > 0 && left.ScaleByPow10(ClampToInt(difference)))
        {
            // Beyond 448 bits once aligned: this one is the larger in magnitude.
            return m_sign;
        }
        // The mirrored case: the other value does not fit once aligned and is therefore the larger
        // in magnitude.
        if (difference < 0 && right.ScaleByPow10(ClampToInt(-difference)))
        {
            return -m_sign;
        }
        // Multiplying by the sign reverses the order for negative values: 5 is above 3, so -5
        // comes out below -3.
        return left.Compare(right) * m_sign;
    }

// The operators compare values, not representations, so 1.0 equals 1.00 and agrees with the keys
// made by ToCharKey.
#define KOLVO_EN_COMPARISONS(OP) \
    bool TDWExactNumericType::operator OP(const TDWExactNumericType& in_right) const \
    { \
        return Compare(in_right) OP 0; \
    } \
    bool TDWExactNumericType::operator OP(int in_right) const \
    { \
        return Compare(TDWExactNumericType(in_right)) OP 0; \
    }

    KOLVO_EN_COMPARISONS(==)
    KOLVO_EN_COMPARISONS(!=)
    KOLVO_EN_COMPARISONS(<)
    KOLVO_EN_COMPARISONS(<=)
    KOLVO_EN_COMPARISONS(>)
    KOLVO_EN_COMPARISONS(>=)
#undef KOLVO_EN_COMPARISONS

    // Scale and rounding /////////////////////////////////////////////////////

    bool TDWExactNumericType::SetScale(short in_scale, bool& out_overflow)
    {
        out_overflow = false;
        // The number of digits to add, or to drop when negative. 12.345 to scale 1 gives -3 + 1 =
        // -2: the magnitude becomes 123, 45 is dropped and the result is true.
        const long long shift = static_cast<long long>(m_exponent) + in_scale;
        LargeInteger value(m_magnitude);
        LargeInteger dropped;
        if (shift > 0)
        {
            if (value.ScaleByPow10(ClampToInt(shift)))
            {
                out_overflow = true;
                return false;
            }
        }
        else if (shift < 0)
        {
            value.ScaleByPow10(ClampToInt(shift), &dropped);
            // A negative scale may lose a fraction but no integer digits. 1200.5 at scale -2 drops
            // 5, which is below one unit, and becomes 12 with exponent 2; 1234 at scale -2 would
            // lose 34 and is reported as overflow.
            if (in_scale < 0 && !dropped.IsZero())
            {
                // The dropped part is worth a unit or more when a digit at or
                // left of the units position is not zero.
                LargeInteger units(dropped);
                if (m_exponent < 0)
                {
                    units.ScaleByPow10(m_exponent);
                }
                if (!units.IsZero())
                {
                    out_overflow = true;
                    return true;
                }
            }
        }
        // The object changes only here, so after an overflow it still holds its former value and
        // scale.
        m_magnitude = value;
        m_exponent = -in_scale;
        return !dropped.IsZero();
    }

    bool TDWExactNumericType::SetScale(short in_scale)
    {
        const std::string before = ToString(true);
        bool overflow = false;
        // Digits that are not zero and go missing from the fraction are only reported through the
        // result; lost integer digits or a magnitude that is too large become an exception.
        const bool dropped = SetScale(in_scale, overflow);
        if (overflow)
        {
            KOLVO_EN_THROW_ARITHMETIC(kolvo_wstring(before), kolvo_wstring("SetScale"));
        }
        return dropped;
    }

    void TDWExactNumericType::Round(short in_scale)
    {
        const long long shift = static_cast<long long>(m_exponent) + in_scale;
        LargeInteger value(m_magnitude);
        // Raising the scale appends zeros and can exceed the magnitude's capacity; the object is
        // still unchanged when this throws.
        if (shift > 0 && value.ScaleByPow10(ClampToInt(shift)))
        {
            KOLVO_EN_THROW_ARITHMETIC(kolvo_wstring("Round"));
        }
        // 2.675 at scale 2 becomes 268 with exponent -2, and -2.5 at scale 0 becomes -3. Unlike
        // SetScale, a negative scale may change integer digits: 1250 at scale -2 gives 13 with
        // exponent 2, so 1300.
        if (shift < 0)
        {
            // Half away from zero: the magnitude rounds half up.
            value.ScaleByPow10AndRound(ClampToInt(shift));
        }
        m_magnitude = value;
        m_exponent = -in_scale;
    }

    void TDWExactNumericType::Truncate(short in_scale)
    {
        const long long shift = static_cast<long long>(m_exponent) + in_scale;
        LargeInteger value(m_magnitude);
        // Cuts toward zero and reports nothing about lost digits, even integer ones: 1299 at scale
        // -2 becomes 12 with exponent 2. Only raising the scale can overflow here.
        if (value.ScaleByPow10(ClampToInt(shift)))
        {
            KOLVO_EN_THROW_ARITHMETIC(kolvo_wstring("Truncate"));
        }
        m_magnitude = value;
        m_exponent = -in_scale;
    }

    void TDWExactNumericType::MultiplyByTenToThePowerOf(short in_power)
    {
        // The number of digits left of the point after the move, or, when negative, the zeros
        // right after it: 123 times 10^2 reaches 5. Bounding it also keeps the new exponent within
        // int.
        const long long reach = static_cast<long long>(Digits(m_magnitude)) + m_exponent + in_power;
        if (reach < -MAX_DIGITS || reach > MAX_DIGITS)
        {
            KOLVO_EN_THROW_ARITHMETIC(kolvo_wstring("MultiplyByTenToThePowerOf"));
        }
        // Only the exponent moves, so the operation is exact and the digits stay as they are.
        m_exponent += in_power;
    }

    void TDWExactNumericType::Adjust(unsigned short in_precision, short in_scale, bool* out_digitsDropped)
    {
        // A scale above the precision would ask for more decimals than there are digits; this is
        // refused before the value is touched.
        if (static_cast<int>(in_precision) < in_scale)
        {
            KOLVO_EN_THROW_RANGE(kolvo_wstring(ToString(true)), "Adjust");
        }
        // Throws by itself when integer digits would be lost, in which case the caller's flag is
        // not written.
        const bool dropped = SetScale(in_scale);
        if (nullptr != out_digitsDropped)
        {
            *out_digitsDropped = dropped;
        }
        // The digits are counted after scaling: 123.456 with precision 5 and scale 2 becomes 12345
        // and fits, with precision 4 it throws. By then the new scale has been applied, so the
        // object and the error text show the rescaled value.
        if (Digits(m_magnitude) > in_precision)
        {
            KOLVO_EN_THROW_RANGE(kolvo_wstring(ToString(true)), "Adjust");
        }
    }
}
}
