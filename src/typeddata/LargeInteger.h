// An unsigned 448-bit integer with exact arithmetic: the magnitude of the
// exact numeric value type. Fourteen 32-bit words, least significant first,
// and the number of words in use, so that every loop stops at the top word.
#ifndef KOLVO_TYPEDDATA_LARGEINTEGER_H
#define KOLVO_TYPEDDATA_LARGEINTEGER_H

#include <array>
#include <string>

namespace Kolvo
{
namespace Support
{
    class LargeInteger
    {
    public:
        // Words of the value, and the decimal digits that always fit (2^448 - 1 has 135).
        static constexpr unsigned short MAX_WORDS = 14;

        // 10^1 to 10^134 (entry k holds 10^(k+1)) and 5^1 to 5^165.
        static constexpr unsigned short POWERS_OF_TEN_COUNT = 134;
        static constexpr unsigned short POWERS_OF_FIVE_COUNT = 165;
        static const std::array<LargeInteger, POWERS_OF_TEN_COUNT> s_powersOfTen;
        static const std::array<LargeInteger, POWERS_OF_FIVE_COUNT> s_powersOfFive;

        constexpr LargeInteger() : m_words{}, m_usedWords(0)
        {
        }

        // Copies fourteen words; the count follows from the highest non-zero one.
        constexpr explicit LargeInteger(const unsigned int* in_words) : m_words{}, m_usedWords(0)
        {
            for (unsigned short i = 0; i < MAX_WORDS; ++i)
            {
                m_words[i] = in_words[i];
                if (in_words[i] != 0)
                {
                    m_usedWords = static_cast<unsigned short>(i + 1);
                }
            }
        }

        // Copies the first in_count words (at most fourteen); the rest are 0.
        LargeInteger(const unsigned int* in_words, unsigned short in_count);

        // The count, then fourteen words least significant first; words at and
        // above the count are taken as 0.
        constexpr LargeInteger(
            unsigned short in_count,
            unsigned int in_w0, unsigned int in_w1, unsigned int in_w2, unsigned int in_w3,
            unsigned int in_w4, unsigned int in_w5, unsigned int in_w6, unsigned int in_w7,
            unsigned int in_w8, unsigned int in_w9, unsigned int in_w10, unsigned int in_w11,
            unsigned int in_w12, unsigned int in_w13)
            : m_words{ in_w0, in_w1, in_w2, in_w3, in_w4, in_w5, in_w6,
                       in_w7, in_w8, in_w9, in_w10, in_w11, in_w12, in_w13 },
              m_usedWords(0)
        {
            for (unsigned short i = 0; i < MAX_WORDS; ++i)
            {
                if (i >= in_count)
                {
                    m_words[i] = 0;
                }
                else if (m_words[i] != 0)
                {
                    m_usedWords = static_cast<unsigned short>(i + 1);
                }
            }
        }

        explicit LargeInteger(const unsigned char& in_value);
        explicit LargeInteger(const unsigned short& in_value);
        explicit LargeInteger(const unsigned int& in_value);
        explicit LargeInteger(const unsigned long long& in_value);

        // Decimal digits only (no sign, blank, point or exponent).
        explicit LargeInteger(const std::string& in_text);
        LargeInteger(const char* in_text, int in_length);

        constexpr LargeInteger(const LargeInteger&) = default;
        constexpr LargeInteger& operator=(const LargeInteger&) = default;

        LargeInteger& Copy(const LargeInteger& in_other);
        LargeInteger& operator=(const unsigned int& in_value);
        LargeInteger& operator=(const unsigned long long& in_value);
        // Signed sources keep their magnitude: INT_MIN gives 2^31, LLONG_MIN 2^63.
        LargeInteger& operator=(const int& in_value);
        LargeInteger& operator=(const long long& in_value);

        void Clear();

        // Arithmetic. Overflow beyond 448 bits, a negative difference and a
        // zero divisor throw; a throwing in-place form leaves a valid value.
        LargeInteger& operator+=(const LargeInteger& in_right);
        LargeInteger& operator+=(const unsigned int& in_right);
        LargeInteger& operator+=(const unsigned long long& in_right);
        LargeInteger& operator-=(const LargeInteger& in_right);
        LargeInteger& operator-=(const unsigned int& in_right);
        LargeInteger& operator-=(const unsigned long long& in_right);
        LargeInteger& operator*=(const LargeInteger& in_right);
        LargeInteger& operator*=(const unsigned int& in_right);
        LargeInteger& operator*=(const unsigned long long& in_right);
        LargeInteger& operator/=(const LargeInteger& in_right);
        LargeInteger& operator/=(const unsigned int& in_right);
        LargeInteger& operator/=(const unsigned long long& in_right);
        LargeInteger& operator%=(const LargeInteger& in_right);
        LargeInteger& operator%=(const unsigned int& in_right);
        LargeInteger& operator%=(const unsigned long long& in_right);

        LargeInteger operator+(const LargeInteger& in_right) const;
        LargeInteger operator+(const unsigned int& in_right) const;
        LargeInteger operator+(const unsigned long long& in_right) const;
        LargeInteger operator-(const LargeInteger& in_right) const;
        LargeInteger operator-(const unsigned int& in_right) const;
        LargeInteger operator-(const unsigned long long& in_right) const;
        LargeInteger operator*(const LargeInteger& in_right) const;
        LargeInteger operator*(const unsigned int& in_right) const;
        LargeInteger operator*(const unsigned long long& in_right) const;
        LargeInteger operator/(const LargeInteger& in_right) const;
        LargeInteger operator/(const unsigned int& in_right) const;
        LargeInteger operator/(const unsigned long long& in_right) const;
        LargeInteger operator%(const LargeInteger& in_right) const;
        LargeInteger operator%(const unsigned int& in_right) const;
        LargeInteger operator%(const unsigned long long& in_right) const;

        // -1, 0 or 1 as this value is less than, equal to or greater than the other.
        int Compare(const LargeInteger& in_other) const;

        // Mathematical comparison; a negative signed operand is below every value.
        bool operator<(const LargeInteger& in_right) const;
        bool operator<(const unsigned int& in_right) const;
        bool operator<(const int& in_right) const;
        bool operator<(const unsigned long long& in_right) const;
        bool operator<(const long long& in_right) const;
        bool operator>(const LargeInteger& in_right) const;
        bool operator>(const unsigned int& in_right) const;
        bool operator>(const int& in_right) const;
        bool operator>(const unsigned long long& in_right) const;
        bool operator>(const long long& in_right) const;
        bool operator==(const LargeInteger& in_right) const;
        bool operator==(const unsigned int& in_right) const;
        bool operator==(const int& in_right) const;
        bool operator==(const unsigned long long& in_right) const;
        bool operator==(const long long& in_right) const;
        bool operator<=(const LargeInteger& in_right) const;
        bool operator<=(const unsigned int& in_right) const;
        bool operator<=(const int& in_right) const;
        bool operator<=(const unsigned long long& in_right) const;
        bool operator<=(const long long& in_right) const;
        bool operator>=(const LargeInteger& in_right) const;
        bool operator>=(const unsigned int& in_right) const;
        bool operator>=(const int& in_right) const;
        bool operator>=(const unsigned long long& in_right) const;
        bool operator>=(const long long& in_right) const;
        bool operator!=(const LargeInteger& in_right) const;
        bool operator!=(const unsigned int& in_right) const;
        bool operator!=(const int& in_right) const;
        bool operator!=(const unsigned long long& in_right) const;
        bool operator!=(const long long& in_right) const;

        // The value (negated when asked) as a signed integer; on overflow the
        // flag is set and 0 returned (GetInt64: the low 64 bits when they are
        // all the value has).
        signed char GetInt8(bool in_negate, bool& out_overflow) const;
        short GetInt16(bool in_negate, bool& out_overflow) const;
        int GetInt32(bool in_negate, bool& out_overflow) const;
        long long GetInt64(bool in_negate, bool& out_overflow) const;

        // The low bits; the flag tells that the value does not fit.
        unsigned char GetUInt8(bool& out_overflow) const;
        unsigned short GetUInt16(bool& out_overflow) const;
        unsigned int GetUInt32(bool& out_overflow) const;
        unsigned long long GetUInt64(bool& out_overflow) const;

        // Copies up to io_length bytes of the used words (machine byte order);
        // io_length becomes the number copied. True when the copy was cut.
        bool CopyTo(unsigned int* out_buffer, unsigned long long& io_length) const;

        // Checks a value handed over as raw bytes: at most fourteen used words.
        void Validate() const;

        // Decimal text. FromString reads digits only; ToString writes the
        // digits with a point in_scale digits from the right and a NUL into a
        // buffer of max(DigitCount(), in_scale) + 2 bytes and returns the
        // number of characters before the NUL.
        void FromString(const char* in_text, int in_length);
        int ToString(char* out_buffer, int in_scale) const;

        // Decimal digits of the value; 1 for zero.
        unsigned short DigitCount() const;

        // The value as the 16 little-endian bytes of an ODBC numeric structure
        // with its digit count; the flag tells that it does not fit 38 digits.
        void GetAsSqlStructArr(unsigned char (&out_value)[16], unsigned char& out_precision, bool& out_overflow) const;

        // Multiplies by 10^in_exponent, or divides by 10^-in_exponent rounding
        // toward zero and adds the dropped part to *io_remainder when given.
        // True when a multiplication ran out of words (the value is then
        // partly scaled).
        bool ScaleByPow10(int in_exponent, LargeInteger* io_remainder = nullptr);

        // As ScaleByPow10, but a division rounds half up on the first dropped digit.
        bool ScaleByPow10AndRound(int in_exponent);

        // Sets the value to v and returns e with v * 10^e = mantissa * 2^exponent,
        // exactly or to 19 significant digits.
        short SetValueScaleByPow2(unsigned long long in_mantissa, short in_binaryExponent);

        // Significand and unbiased binary exponent of the double (float)
        // nearest to value * 10^in_scale, ties away from zero. Below the normal
        // range the significand is already shifted for a subnormal and the
        // exponent is -1023 (-127); zero gives 0 and that exponent.
        unsigned long long GetTop53Bits(int in_scale, short& out_binaryExponent) const;
        unsigned int GetTop24Bits(int in_scale, short& out_binaryExponent) const;

        // Rewrites value * 10^scale as about value' * 2^(32 * (w + 2 - count of
        // value')) with at least 19 significant digits kept.
        static void AdjustLargeIntegerToScale(LargeInteger& io_value, int in_scale, short& out_wordExponent);

        // Raw access for the exact numeric type, which keeps this value inline.
        constexpr const unsigned int* GetWords() const
        {
            return m_words;
        }

        constexpr unsigned short GetUsedWordCount() const
        {
            return m_usedWords;
        }

        constexpr bool IsZero() const
        {
            return 0 == m_usedWords;
        }

    private:
        // Sets the count to the highest non-zero word at or below in_limit words.
        void TrimFrom(unsigned short in_limit);

        // Bits in use: 32 * (count - 1) plus the bit length of the top word.
        unsigned int BitLength() const;

        // Divides by a one-word divisor in place and returns the remainder.
        unsigned int DivideByWord(unsigned int in_divisor);

        // Multiplies by a one-word factor in place; false when the product
        // does not fit (the value is then left as it was).
        bool MultiplyByWord(unsigned int in_factor);

        // The value moved up by in_words whole words; the caller makes sure it fits.
        void ShiftWordsUp(unsigned short in_words);

        void DivideImpl(const LargeInteger& in_divisor, LargeInteger* out_quotient, LargeInteger* out_remainder) const;

        unsigned int m_words[MAX_WORDS];
        unsigned short m_usedWords;
    };

    // Conversions copy the image of a value, so its size is part of the format.
    static_assert(sizeof(unsigned int) == 4, "LargeInteger words are 32 bits");
    static_assert(sizeof(LargeInteger) == 60, "LargeInteger image");
}
}

#endif
