/*
 * Does arithmetic on unsigned integers of up to 448 bits, held as fourteen 32-bit words with the
 * lowest first, and converts them to and from decimal text, built-in integers, a 16-byte form and
 * floating-point significands. Two fields must stay in step: m_usedWords counts the words in use,
 * its top word is not zero, and the words beyond it are zero, which comparison, narrowing and
 * addition rely on. TrimFrom restores the count after a step that may shorten the value. The
 * compound operators do the work and the constant forms wrap them; text and decimal scaling run on
 * the one-word steps MultiplyByWord and DivideByWord, while divisors of two or more words go to
 * KnuthsDivision. There is no sign, so a subtraction that would go below zero throws and the
 * narrowing methods for signed types take the sign as an argument.
 */
#include "typeddata/LargeInteger.h"

#include "support/ErrorLocation.h"
#include "support/InvalidArgumentException.h"
#include "support/SupportException.h"
#include "support/Trace.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <type_traits>
#include <vector>

KOLVO_TRACE_FILE("typeddata/LargeInteger");

namespace Kolvo
{
namespace Support
{
    namespace
    {
        typedef unsigned long long UInt64;
        typedef long long Int64;

        // The largest power of ten that fits a 32-bit word. It lets text be read, written and
        // scaled nine digits per word operation instead of one.
        const unsigned int TEN_TO_NINE = 1000000000u;

        // 10^0 to 10^9, for the short steps of decimal scaling.
        const unsigned int SMALL_POWERS_OF_TEN[10] = {
            1u, 10u, 100u, 1000u, 10000u, 100000u, 1000000u, 10000000u, 100000000u, 1000000000u
        };

        constexpr unsigned int BitLengthOfWord(unsigned int in_word)
        {
            // Counts the shifts until the word is empty, so 10 (binary 1010) gives 4 and 0 gives
            // 0.
            unsigned int bits = 0;
            while (in_word != 0)
            {
                ++bits;
                in_word >>= 1;
            }
            return bits;
        }

        // The constant tables are computed by the compiler: word-by-word
        // multiplication by a small base, independent of the class's operators.
        template <std::size_t N>
        constexpr std::array<LargeInteger, N> MakePowers(unsigned int in_base)
        {
            std::array<LargeInteger, N> table{};
            // Holds the running power from one table entry to the next, starting at base^0.
            unsigned int words[LargeInteger::MAX_WORDS] = {};
            words[0] = 1;
            for (std::size_t k = 0; k < N; ++k)
            {
                // The multiplication comes before the store, so entry k is base^(k + 1): entry 0
                // of the tens table is 10, not 1. Every lookup in the tables therefore subtracts
                // one from the exponent.
                UInt64 carry = 0;
                for (unsigned short i = 0; i < LargeInteger::MAX_WORDS; ++i)
                {
                    // The sum cannot overflow 64 bits: (2^32 - 1)^2 plus a carry of at most 2^32 -
                    // 1 is still below 2^64. The other word-by-word products here rest on the same
                    // bound.
                    const UInt64 product = static_cast<UInt64>(words[i]) * in_base + carry;
                    words[i] = static_cast<unsigned int>(product);
                    carry = product >> 32;
                }
                if (carry != 0)
                {
                    throw "power table entry beyond 448 bits"; // stops the compilation
                }
                table[k] = LargeInteger(words);
            }
            return table;
        }

        // Each word below the top one counts for 32 bits, and the top word adds its own length.
        // The value 2^32 has two words, the upper one being 1, and gives 32 + 1 = 33. The result
        // is right only if the top used word is not zero.
        constexpr unsigned int BitLengthOf(const LargeInteger& in_value)
        {
            return 0 == in_value.GetUsedWordCount()
                ? 0
                : 32u * (in_value.GetUsedWordCount() - 1u)
                    + BitLengthOfWord(in_value.GetWords()[in_value.GetUsedWordCount() - 1]);
        }

        constexpr std::array<LargeInteger, LargeInteger::POWERS_OF_TEN_COUNT> POWERS_OF_TEN =
            MakePowers<LargeInteger::POWERS_OF_TEN_COUNT>(10);
        constexpr std::array<LargeInteger, LargeInteger::POWERS_OF_FIVE_COUNT> POWERS_OF_FIVE =
            MakePowers<LargeInteger::POWERS_OF_FIVE_COUNT>(5);

        // Number of decimal digits of 2^n - 1 for a bit length n (1 for n = 0):
        // one more than the number of powers 10^k (k >= 1) that are below 2^n.
        constexpr std::array<unsigned char, 449> MakeMaxDigits()
        {
            std::array<unsigned char, 449> table{};
            for (unsigned int n = 0; n < table.size(); ++n)
            {
                unsigned int digits = 1;
                for (const LargeInteger& power : POWERS_OF_TEN)
                {
                    // A power has at most n bits exactly when it is below 2^n. For n = 4 the value
                    // 10 has 4 bits and counts, giving 2 digits for the maximum 15; for n = 3 no
                    // power counts, and 7 has 1 digit.
                    if (BitLengthOf(power) <= n)
                    {
                        ++digits;
                    }
                }
                table[n] = static_cast<unsigned char>(digits);
            }
            return table;
        }

        constexpr std::array<unsigned char, 449> s_maxDigits = MakeMaxDigits();

        // Fails the build if the table of tens is too short: the 135 digits for 448 bits are
        // reached only when the powers up to 10^134 are present.
        static_assert(s_maxDigits[0] == 1 && s_maxDigits[4] == 2 && s_maxDigits[64] == 20
                          && s_maxDigits[128] == 39 && s_maxDigits[448] == 135,
                      "digit table");
    }

    // Copies of compile-time constants: constant-initialised, nothing runs at load.
    const std::array<LargeInteger, LargeInteger::POWERS_OF_TEN_COUNT> LargeInteger::s_powersOfTen = POWERS_OF_TEN;
    // Entry k is 5^(k + 1), as in the table of tens.
    const std::array<LargeInteger, LargeInteger::POWERS_OF_FIVE_COUNT> LargeInteger::s_powersOfFive = POWERS_OF_FIVE;

// A result that needs more than 448 bits; the one parameter names the step.
#define KOLVO_LI_THROW_ARITHMETIC(operation) \
    do \
    { \
        std::vector<kolvo_wstring> msgParams(1, kolvo_wstring(operation)); \
        KOLVO_THROW(SupportException(SupportError(ZV_ERR_TDW_NUMERIC_ARITHMETIC), msgParams)); \
    } while (0)

// A bad argument: its name, this file and the line of the check.
#define KOLVO_LI_THROW_INVALID_ARG(name) \
    do \
    { \
        std::vector<kolvo_wstring> msgParams = ArgumentErrorParams((name), kolvo_trace_src, __LINE__); \
        KOLVO_THROW(InvalidArgumentException(SupportError(ZV_ERR_INVALID_ARG_PARAM), msgParams)); \
    } while (0)

    namespace
    {
        // 0 to 9 digit characters as their value.
        unsigned int FastStringToInt(const char* in_text, int in_length)
        {
            // The characters are taken from the last to the first with a growing weight. After
            // nine digits the weight is 10^9, which still fits 32 bits, hence the limit on the
            // length; "407" gives 7 + 0 + 400.
            unsigned int value = 0;
            unsigned int weight = 1;
            for (int i = in_length - 1; i >= 0; --i)
            {
                // The unsigned subtraction turns characters below '0' into huge numbers, so the
                // single test for more than 9 catches strays on both sides of the digits.
                const unsigned int digit = static_cast<unsigned char>(in_text[i]) - static_cast<unsigned int>('0');
                if (digit > 9)
                {
                    KOLVO_LI_THROW_INVALID_ARG("FromString");
                }
                value += digit * weight;
                weight *= 10;
            }
            return value;
        }

        // Knuth's Algorithm D on base 2^32 digits: the m-word dividend u by
        // the n-word divisor v (top word not 0) into m - n + 1 quotient words
        // and, when out_remainder is not null, n remainder words.
        void KnuthsDivision(
            unsigned int* out_quotient,
            unsigned int* out_remainder,
            const unsigned int* in_dividend,
            const unsigned int* in_divisor,
            int in_m,
            int in_n)
        {
            // On these inputs the outputs are left untouched, so the caller must have set them
            // beforehand.
            if (in_m < in_n || in_n < 1 || 0 == in_divisor[in_n - 1])
            {
                return;
            }
            const UInt64 BASE = 1ull << 32;

            // A divisor of one word needs its own path because the general loop reads the
            // divisor's second word from the top, in_divisor[in_n - 2]. Each partial quotient fits
            // 32 bits, since the rest carried down is smaller than the divisor.
            if (1 == in_n)
            {
                const UInt64 divisor = in_divisor[0];
                UInt64 rest = 0;
                for (int j = in_m - 1; j >= 0; --j)
                {
                    const UInt64 current = (rest << 32) | in_dividend[j];
                    out_quotient[j] = static_cast<unsigned int>(current / divisor);
                    rest = current % divisor;
                }
                if (nullptr != out_remainder)
                {
                    out_remainder[0] = static_cast<unsigned int>(rest);
                }
                return;
            }

            // Normalise so that the divisor's top bit is set; a shift of 0
            // copies (a 32-bit value is never shifted by 32).
            const int shift = __builtin_clz(in_divisor[in_n - 1]);
            unsigned int v[LargeInteger::MAX_WORDS];
            // One word longer than the dividend, for the bits that normalising shifts out of its
            // top word. Shifting both operands by the same amount leaves the quotient unchanged
            // and multiplies the remainder by 2^shift.
            unsigned int u[LargeInteger::MAX_WORDS + 1];
            if (shift > 0)
            {
                for (int i = in_n - 1; i > 0; --i)
                {
                    v[i] = (in_divisor[i] << shift) | (in_divisor[i - 1] >> (32 - shift));
                }
                v[0] = in_divisor[0] << shift;
                u[in_m] = in_dividend[in_m - 1] >> (32 - shift);
                for (int i = in_m - 1; i > 0; --i)
                {
                    u[i] = (in_dividend[i] << shift) | (in_dividend[i - 1] >> (32 - shift));
                }
                u[0] = in_dividend[0] << shift;
            }
            else
            {
                std::copy(in_divisor, in_divisor + in_n, v);
                std::copy(in_dividend, in_dividend + in_m, u);
                u[in_m] = 0;
            }

            // Each pass divides the in_n + 1 words of u starting at j by v and leaves the partial
            // remainder in the same place. That remainder is smaller than v, so the next quotient
            // word fits 32 bits.
            for (int j = in_m - in_n; j >= 0; --j)
            {
                // Estimate the quotient word from the top two words. The
                // estimate is tested against 2^32 before it is multiplied, and
                // the remainder estimate is below 2^32 whenever it is shifted.
                const UInt64 top = (static_cast<UInt64>(u[j + in_n]) << 32) | u[j + in_n - 1];
                UInt64 qhat = top / v[in_n - 1];
                UInt64 rhat = top % v[in_n - 1];
                // With the divisor's top bit set, the first estimate is at most two too large.
                // Testing it against the next lower word removes nearly all of that error. Once
                // rhat reaches 2^32 the comparison could no longer hold, and shifting rhat would
                // lose its top bit, so the loop stops.
                while (qhat >= BASE || qhat * v[in_n - 2] > ((rhat << 32) | u[j + in_n - 2]))
                {
                    --qhat;
                    rhat += v[in_n - 1];
                    if (rhat >= BASE)
                    {
                        break;
                    }
                }

                // Multiply and subtract.
                Int64 borrow = 0;
                Int64 t = 0;
                for (int i = 0; i < in_n; ++i)
                {
                    const UInt64 product = qhat * v[i];
                    t = static_cast<Int64>(u[i + j]) - borrow - static_cast<Int64>(product & 0xFFFFFFFFull);
                    u[i + j] = static_cast<unsigned int>(t);
                    // t is negative when this word had to borrow, and the arithmetic shift of t
                    // then gives -1 or -2, which raises the next borrow. For example, a word 0
                    // minus a product of 1 gives t = -1, stores 0xFFFFFFFF and passes a borrow of
                    // 0 - (-1) = 1.
                    borrow = static_cast<Int64>(product >> 32) - (t >> 32);
                }
                t = static_cast<Int64>(u[j + in_n]) - borrow;
                u[j + in_n] = static_cast<unsigned int>(t);

                out_quotient[j] = static_cast<unsigned int>(qhat);
                if (t < 0)
                {
                    // The estimate was one too large: add the divisor back.
                    --out_quotient[j];
                    // The words of u hold a negative result modulo 2^32 per word. Adding the
                    // divisor once makes it the true partial remainder, and the final carry
                    // cancels the borrow left in the top word.
                    UInt64 carry = 0;
                    for (int i = 0; i < in_n; ++i)
                    {
                        const UInt64 sum = static_cast<UInt64>(u[i + j]) + v[i] + carry;
                        u[i + j] = static_cast<unsigned int>(sum);
                        carry = sum >> 32;
                    }
                    u[j + in_n] += static_cast<unsigned int>(carry);
                }
            }

            if (nullptr != out_remainder)
            {
                // Undoes the normalising shift. The word above the remainder is zero by now, so
                // the top remainder word only shifts right and takes no bits from above.
                if (shift > 0)
                {
                    for (int i = 0; i < in_n - 1; ++i)
                    {
                        out_remainder[i] = (u[i] >> shift) | (u[i + 1] << (32 - shift));
                    }
                    out_remainder[in_n - 1] = u[in_n - 1] >> shift;
                }
                else
                {
                    std::copy(u, u + in_n, out_remainder);
                }
            }
        }

        // The sign-free comparison of a value of at most two words with a 64-bit number.
        int CompareLow(const unsigned int* in_words, unsigned short in_count, UInt64 in_value)
        {
            if (in_count > 2)
            {
                return 1;
            }
            // Word 1 is read even when the count is 0 or 1; the result is right because unused
            // words are kept at zero.
            const UInt64 mine = (static_cast<UInt64>(in_words[1]) << 32) | in_words[0];
            return mine < in_value ? -1 : (mine > in_value ? 1 : 0);
        }
    }

    // Construction and assignment ////////////////////////////////////////////

    LargeInteger::LargeInteger(const unsigned int* in_words, unsigned short in_count) : m_words{}, m_usedWords(0)
    {
        // The check must come before the copy, because m_words has room for MAX_WORDS words and no
        // more.
        if (in_count > MAX_WORDS)
        {
            KOLVO_LI_THROW_INVALID_ARG("in_count");
        }
        std::copy(in_words, in_words + in_count, m_words);
        // A count with leading zero words would break every comparison.
        TrimFrom(in_count);
    }

    LargeInteger::LargeInteger(const unsigned char& in_value) : m_words{ in_value }, m_usedWords(0 == in_value ? 0 : 1)
    {
    }

    LargeInteger::LargeInteger(const unsigned short& in_value) : m_words{ in_value }, m_usedWords(0 == in_value ? 0 : 1)
    {
    }

    LargeInteger::LargeInteger(const unsigned int& in_value) : m_words{ in_value }, m_usedWords(0 == in_value ? 0 : 1)
    {
    }

    LargeInteger::LargeInteger(const unsigned long long& in_value) : m_words{}, m_usedWords(0)
    {
        *this = in_value;
    }

    LargeInteger::LargeInteger(const std::string& in_text) : m_words{}, m_usedWords(0)
    {
        // The length is capped before the cast because a size above the int range could turn
        // negative, and FromString takes a negative length as the value zero instead of an error.
        FromString(in_text.data(), static_cast<int>(std::min<size_t>(in_text.size(), 0x7FFFFFFF)));
    }

    LargeInteger::LargeInteger(const char* in_text, int in_length) : m_words{}, m_usedWords(0)
    {
        FromString(in_text, in_length);
    }

    LargeInteger& LargeInteger::Copy(const LargeInteger& in_other)
    {
        *this = in_other;
        return *this;
    }

    LargeInteger& LargeInteger::operator=(const unsigned int& in_value)
    {
        Clear();
        m_words[0] = in_value;
        m_usedWords = 0 == in_value ? 0 : 1;
        return *this;
    }

    LargeInteger& LargeInteger::operator=(const unsigned long long& in_value)
    {
        // Clearing first matters when the old value was longer: its upper words would otherwise
        // stay behind the new count and break the rule that unused words are zero.
        Clear();
        m_words[0] = static_cast<unsigned int>(in_value);
        m_words[1] = static_cast<unsigned int>(in_value >> 32);
        TrimFrom(2);
        return *this;
    }

    LargeInteger& LargeInteger::operator=(const int& in_value)
    {
        // Negating in unsigned arithmetic gives 2^31 for the most negative value.
        const unsigned int magnitude =
            in_value < 0 ? 0u - static_cast<unsigned int>(in_value) : static_cast<unsigned int>(in_value);
        return *this = magnitude;
    }

    LargeInteger& LargeInteger::operator=(const long long& in_value)
    {
        const UInt64 magnitude = in_value < 0 ? 0ull - static_cast<UInt64>(in_value) : static_cast<UInt64>(in_value);
        return *this = magnitude;
    }

    void LargeInteger::Clear()
    {
        std::fill(m_words, m_words + MAX_WORDS, 0u);
        m_usedWords = 0;
    }

    void LargeInteger::TrimFrom(unsigned short in_limit)
    {
        // Walks down from the limit past zero words and sets the count to what remains, 0 for a
        // zero value. Words at or above the limit are neither looked at nor cleared, so the caller
        // must pass a limit beyond which nothing is set.
        unsigned short count = std::min(in_limit, MAX_WORDS);
        while (count > 0 && 0 == m_words[count - 1])
        {
            --count;
        }
        m_usedWords = count;
    }

    unsigned int LargeInteger::BitLength() const
    {
        return BitLengthOf(*this);
    }

    // Addition ///////////////////////////////////////////////////////////////

    LargeInteger& LargeInteger::operator+=(const LargeInteger& in_right)
    {
        if (0 == in_right.m_usedWords)
        {
            return *this;
        }
        if (0 == m_usedWords)
        {
            return *this = in_right;
        }
        // The shorter operand needs no special case, as its unused words add zero. Each word is
        // read before it is written, so adding a value to itself works too.
        const unsigned short top = std::max(m_usedWords, in_right.m_usedWords);
        // Low words that are zero in both are skipped; the bound keeps the
        // scan inside the words in use.
        unsigned short start = 0;
        while (start < top && 0 == m_words[start] && 0 == in_right.m_words[start])
        {
            ++start;
        }
        UInt64 carry = 0;
        for (unsigned short i = start; i < top; ++i)
        {
            const UInt64 sum = static_cast<UInt64>(m_words[i]) + in_right.m_words[i] + carry;
            m_words[i] = static_cast<unsigned int>(sum);
            carry = sum >> 32;
        }
        m_usedWords = top;
        if (0 != carry)
        {
            if (MAX_WORDS == top)
            {
                // The sum has lost its carry, so the value now holds the result modulo 2^448. The
                // trim keeps the count valid for whoever catches the exception, but the old value
                // is gone, unlike after a failed multiplication.
                TrimFrom(MAX_WORDS);
                KOLVO_LI_THROW_ARITHMETIC("Add");
            }
            m_words[top] = 1;
            m_usedWords = static_cast<unsigned short>(top + 1);
        }
        return *this;
    }

    LargeInteger& LargeInteger::operator+=(const unsigned int& in_right)
    {
        // The operand enters as the first carry, and the loop ends as soon as a word absorbs it.
        // Adding 1 to 0xFFFFFFFF stores 0 and carries 1 into the zero word above, so i ends at 2
        // and the count grows to 2.
        UInt64 carry = in_right;
        unsigned short i = 0;
        while (0 != carry)
        {
            if (MAX_WORDS == i)
            {
                TrimFrom(MAX_WORDS);
                KOLVO_LI_THROW_ARITHMETIC("Add");
            }
            const UInt64 sum = static_cast<UInt64>(m_words[i]) + carry;
            m_words[i] = static_cast<unsigned int>(sum);
            carry = sum >> 32;
            ++i;
        }
        m_usedWords = std::max(m_usedWords, i);
        return *this;
    }

    LargeInteger& LargeInteger::operator+=(const unsigned long long& in_right)
    {
        return *this += LargeInteger(in_right);
    }

    // Subtraction ////////////////////////////////////////////////////////////

    LargeInteger& LargeInteger::operator-=(const LargeInteger& in_right)
    {
        if (0 == in_right.m_usedWords)
        {
            return *this;
        }
        // The test comes before any word changes, so a failed subtraction leaves the value as it
        // was. It also guarantees that no borrow is left over at the end.
        if (Compare(in_right) < 0)
        {
            KOLVO_LI_THROW_INVALID_ARG("Subtract");
        }
        UInt64 borrow = 0;
        // Beyond the right operand's words the loop goes on only while a borrow is pending; the
        // remaining upper words stay as they are.
        for (unsigned short i = 0; i < m_usedWords && (i < in_right.m_usedWords || 0 != borrow); ++i)
        {
            const UInt64 difference = static_cast<UInt64>(m_words[i]) - in_right.m_words[i] - borrow;
            m_words[i] = static_cast<unsigned int>(difference);
            // The 64-bit difference wraps when it is negative, which sets its top bit. 0 - 1 gives
            // 2^64 - 1: the word becomes 0xFFFFFFFF and the borrow 1.
            borrow = difference >> 63;
        }
        TrimFrom(m_usedWords);
        return *this;
    }

    LargeInteger& LargeInteger::operator-=(const unsigned int& in_right)
    {
        return *this -= LargeInteger(in_right);
    }

    LargeInteger& LargeInteger::operator-=(const unsigned long long& in_right)
    {
        return *this -= LargeInteger(in_right);
    }

    // Multiplication /////////////////////////////////////////////////////////

    bool LargeInteger::MultiplyByWord(unsigned int in_factor)
    {
        // Multiplies in place and reports overflow through the return value, leaving it to the
        // caller to throw or to pass the result on. A zero value returns here, so a later nonzero
        // carry always belongs in a new top word.
        if (0 == m_usedWords || 1 == in_factor)
        {
            return true;
        }
        if (0 == in_factor)
        {
            Clear();
            return true;
        }
        // Kept so that an overflow, which shows only after all words have been replaced, can be
        // undone. The caller then finds the value unchanged.
        const LargeInteger before(*this);
        UInt64 carry = 0;
        for (unsigned short i = 0; i < m_usedWords; ++i)
        {
            const UInt64 product = static_cast<UInt64>(m_words[i]) * in_factor + carry;
            m_words[i] = static_cast<unsigned int>(product);
            carry = product >> 32;
        }
        if (0 != carry)
        {
            if (MAX_WORDS == m_usedWords)
            {
                *this = before;
                return false;
            }
            m_words[m_usedWords] = static_cast<unsigned int>(carry);
            ++m_usedWords;
        }
        return true;
    }

    LargeInteger& LargeInteger::operator*=(const LargeInteger& in_right)
    {
        if (0 == m_usedWords || 0 == in_right.m_usedWords)
        {
            Clear();
            return *this;
        }
        if (1 == in_right.m_usedWords)
        {
            return *this *= in_right.m_words[0];
        }
        if (1 == m_usedWords && 1 == m_words[0])
        {
            return *this = in_right;
        }
        // One row per word of the left operand, shifted to its place and
        // summed; a row that needs a fifteenth word is a multiplication
        // overflow, an overflowing sum an addition overflow.
        LargeInteger result;
        // The operands are only read until the product is complete, so squaring a value works, and
        // an overflow exception leaves this object unchanged.
        for (unsigned short j = 0; j < m_usedWords; ++j)
        {
            const unsigned int word = m_words[j];
            if (0 == word)
            {
                continue;
            }
            LargeInteger row;
            UInt64 carry = 0;
            for (unsigned short i = 0; i < in_right.m_usedWords; ++i)
            {
                const UInt64 product = static_cast<UInt64>(word) * in_right.m_words[i] + carry;
                const unsigned int low = static_cast<unsigned int>(product);
                carry = product >> 32;
                // A zero low half beyond the last word is not yet an error on its own. If the
                // product also had a high half, that carry reaches the next position or the check
                // after the loop and throws there.
                if (i + j >= MAX_WORDS)
                {
                    if (0 != low)
                    {
                        KOLVO_LI_THROW_ARITHMETIC("Multiply");
                    }
                }
                else
                {
                    row.m_words[i + j] = low;
                }
            }
            const unsigned int top = static_cast<unsigned int>(j + in_right.m_usedWords);
            if (0 != carry)
            {
                if (top >= MAX_WORDS)
                {
                    KOLVO_LI_THROW_ARITHMETIC("Multiply");
                }
                row.m_words[top] = static_cast<unsigned int>(carry);
            }
            row.TrimFrom(static_cast<unsigned short>(top + 1));
            result += row;
        }
        return *this = result;
    }

    LargeInteger& LargeInteger::operator*=(const unsigned int& in_right)
    {
        if (!MultiplyByWord(in_right))
        {
            KOLVO_LI_THROW_ARITHMETIC("Multiply");
        }
        return *this;
    }

    LargeInteger& LargeInteger::operator*=(const unsigned long long& in_right)
    {
        // A factor that fits 32 bits takes the one-word path; the wide operators for division and
        // remainder choose in the same way.
        if (0 == (in_right >> 32))
        {
            return *this *= static_cast<unsigned int>(in_right);
        }
        return *this *= LargeInteger(in_right);
    }

    // Division and remainder /////////////////////////////////////////////////

    unsigned int LargeInteger::DivideByWord(unsigned int in_divisor)
    {
        // Schoolbook division from the top word down: the value becomes the quotient and the
        // remainder is returned. The divisor must not be zero, which is left to the callers to
        // ensure. With 2^32 divided by 10, the upper word 1 gives 0 rest 1, then 2^32 / 10 gives
        // 429496729 and the remainder 6.
        UInt64 rest = 0;
        for (int i = m_usedWords - 1; i >= 0; --i)
        {
            const UInt64 current = (rest << 32) | m_words[i];
            m_words[i] = static_cast<unsigned int>(current / in_divisor);
            rest = current % in_divisor;
        }
        TrimFrom(m_usedWords);
        return static_cast<unsigned int>(rest);
    }

    void LargeInteger::DivideImpl(
        const LargeInteger& in_divisor, LargeInteger* out_quotient, LargeInteger* out_remainder) const
    {
        // The divisor is not zero. Results go through locals, so either
        // output may be this object or the divisor.
        LargeInteger quotient;
        LargeInteger remainder;
        // The order settles the easy cases: a smaller value is its own remainder with quotient 0,
        // and equal values give 1 with remainder 0. What is left has at least as many words as the
        // divisor, as KnuthsDivision requires.
        const int order = Compare(in_divisor);
        if (order < 0)
        {
            remainder = *this;
        }
        else if (0 == order)
        {
            quotient = 1u;
        }
        else if (1 == in_divisor.m_usedWords)
        {
            quotient = *this;
            remainder = quotient.DivideByWord(in_divisor.m_words[0]);
        }
        else
        {
            KnuthsDivision(
                quotient.m_words,
                nullptr == out_remainder ? nullptr : remainder.m_words,
                m_words,
                in_divisor.m_words,
                m_usedWords,
                in_divisor.m_usedWords);
            // An m-word value divided by an n-word one has at most m - n + 1 quotient words, and
            // the top one may be zero, so both results are trimmed. If no remainder was asked for,
            // the local one is still zero and trims to an empty value.
            quotient.TrimFrom(static_cast<unsigned short>(m_usedWords - in_divisor.m_usedWords + 1));
            remainder.TrimFrom(in_divisor.m_usedWords);
        }
        if (nullptr != out_quotient)
        {
            *out_quotient = quotient;
        }
        if (nullptr != out_remainder)
        {
            *out_remainder = remainder;
        }
    }

    LargeInteger& LargeInteger::operator/=(const LargeInteger& in_right)
    {
        if (0 == in_right.m_usedWords)
        {
            KOLVO_LI_THROW_INVALID_ARG("Divide");
        }
        DivideImpl(in_right, this, nullptr);
        return *this;
    }

    LargeInteger& LargeInteger::operator/=(const unsigned int& in_right)
    {
        if (0 == in_right)
        {
            KOLVO_LI_THROW_INVALID_ARG("Divide");
        }
        if (1 != in_right)
        {
            DivideByWord(in_right);
        }
        return *this;
    }

    LargeInteger& LargeInteger::operator/=(const unsigned long long& in_right)
    {
        if (0 == (in_right >> 32))
        {
            return *this /= static_cast<unsigned int>(in_right);
        }
        DivideImpl(LargeInteger(in_right), this, nullptr);
        return *this;
    }

    LargeInteger& LargeInteger::operator%=(const LargeInteger& in_right)
    {
        if (0 == in_right.m_usedWords)
        {
            KOLVO_LI_THROW_INVALID_ARG("Modulus");
        }
        DivideImpl(in_right, nullptr, this);
        return *this;
    }

    LargeInteger& LargeInteger::operator%=(const unsigned int& in_right)
    {
        if (0 == in_right)
        {
            KOLVO_LI_THROW_INVALID_ARG("Modulus");
        }
        // A value already below the divisor is its own remainder. For a zero value m_words[0] is
        // 0, which also passes.
        if (m_usedWords <= 1 && m_words[0] < in_right)
        {
            return *this;
        }
        // DivideByWord leaves the quotient in this object, and the assignment then replaces it
        // with the returned remainder.
        return *this = DivideByWord(in_right);
    }

    LargeInteger& LargeInteger::operator%=(const unsigned long long& in_right)
    {
        if (0 == (in_right >> 32))
        {
            return *this %= static_cast<unsigned int>(in_right);
        }
        DivideImpl(LargeInteger(in_right), nullptr, this);
        return *this;
    }

    // The constant forms work on a copy.
#define KOLVO_LI_CONSTANT_FORMS(OP) \
    LargeInteger LargeInteger::operator OP(const LargeInteger& in_right) const \
    { \
        LargeInteger result(*this); \
        return result OP## = in_right; \
    } \
    LargeInteger LargeInteger::operator OP(const unsigned int& in_right) const \
    { \
        LargeInteger result(*this); \
        return result OP## = in_right; \
    } \
    LargeInteger LargeInteger::operator OP(const unsigned long long& in_right) const \
    { \
        LargeInteger result(*this); \
        return result OP## = in_right; \
    }

    // Any exception of the compound operator passes through, and since it works on the copy, both
    // operands keep their values. 3 - 5 throws here as it does in the compound form.
    KOLVO_LI_CONSTANT_FORMS(+)
    KOLVO_LI_CONSTANT_FORMS(-)
    KOLVO_LI_CONSTANT_FORMS(*)
    KOLVO_LI_CONSTANT_FORMS(/)
    KOLVO_LI_CONSTANT_FORMS(%)
#undef KOLVO_LI_CONSTANT_FORMS

    // Comparison /////////////////////////////////////////////////////////////

    int LargeInteger::Compare(const LargeInteger& in_other) const
    {
        // More words in use means a larger value only because the top used word is never zero.
        // With equal counts, the highest word that differs decides.
        if (m_usedWords != in_other.m_usedWords)
        {
            return m_usedWords < in_other.m_usedWords ? -1 : 1;
        }
        for (int i = m_usedWords - 1; i >= 0; --i)
        {
            if (m_words[i] != in_other.m_words[i])
            {
                return m_words[i] < in_other.m_words[i] ? -1 : 1;
            }
        }
        return 0;
    }

// Each operator compares a three-way result with 0. A negative right-hand side counts as smaller
// than any value, zero included, and is caught before the cast, which would turn -1 into 2^64 - 1.
#define KOLVO_LI_COMPARISONS(OP) \
    bool LargeInteger::operator OP(const LargeInteger& in_right) const \
    { \
        return Compare(in_right) OP 0; \
    } \
    bool LargeInteger::operator OP(const unsigned int& in_right) const \
    { \
        return CompareLow(m_words, m_usedWords, in_right) OP 0; \
    } \
    bool LargeInteger::operator OP(const unsigned long long& in_right) const \
    { \
        return CompareLow(m_words, m_usedWords, in_right) OP 0; \
    } \
    bool LargeInteger::operator OP(const int& in_right) const \
    { \
        return (in_right < 0 ? 1 : CompareLow(m_words, m_usedWords, static_cast<UInt64>(in_right))) OP 0; \
    } \
    bool LargeInteger::operator OP(const long long& in_right) const \
    { \
        return (in_right < 0 ? 1 : CompareLow(m_words, m_usedWords, static_cast<UInt64>(in_right))) OP 0; \
    }

    KOLVO_LI_COMPARISONS(<)
    KOLVO_LI_COMPARISONS(>)
    KOLVO_LI_COMPARISONS(==)
    KOLVO_LI_COMPARISONS(<=)
    KOLVO_LI_COMPARISONS(>=)
    KOLVO_LI_COMPARISONS(!=)
#undef KOLVO_LI_COMPARISONS

    // Narrowing //////////////////////////////////////////////////////////////

    namespace
    {
        // The magnitude below 2^64, or false when it needs more words.
        bool Low64(const unsigned int* in_words, unsigned short in_count, UInt64& out_value)
        {
            // The low 64 bits are stored even when the function returns false. Word 1 is zero for
            // shorter values.
            out_value = (static_cast<UInt64>(in_words[1]) << 32) | in_words[0];
            return in_count <= 2;
        }

        template <typename T>
        T NarrowSigned(const unsigned int* in_words, unsigned short in_count, bool in_negate, bool& out_overflow)
        {
            typedef typename std::make_unsigned<T>::type Unsigned;
            UInt64 value = 0;
            // A negative result may reach one further than a positive one: for signed char the
            // limit is 127, or 128 when negating. Thus 128 with in_negate gives -128, and without
            // it sets out_overflow and returns 0.
            const UInt64 limit = static_cast<UInt64>(std::numeric_limits<T>::max()) + (in_negate ? 1u : 0u);
            out_overflow = !Low64(in_words, in_count, value) || value > limit;
            if (out_overflow)
            {
                return 0;
            }
            // Negation in unsigned arithmetic also reaches the most negative value.
            const Unsigned bits = static_cast<Unsigned>(in_negate ? 0ull - value : value);
            return static_cast<T>(bits);
        }

        template <typename T>
        T NarrowUnsigned(const unsigned int* in_words, unsigned short in_count, bool& out_overflow)
        {
            UInt64 value = 0;
            out_overflow = !Low64(in_words, in_count, value) || value > std::numeric_limits<T>::max();
            // On overflow the low bits are still returned, so 300 as unsigned char gives 44 with
            // out_overflow set. The caller must look at the flag before using the result.
            return static_cast<T>(value);
        }
    }

    signed char LargeInteger::GetInt8(bool in_negate, bool& out_overflow) const
    {
        return NarrowSigned<signed char>(m_words, m_usedWords, in_negate, out_overflow);
    }

    short LargeInteger::GetInt16(bool in_negate, bool& out_overflow) const
    {
        return NarrowSigned<short>(m_words, m_usedWords, in_negate, out_overflow);
    }

    int LargeInteger::GetInt32(bool in_negate, bool& out_overflow) const
    {
        return NarrowSigned<int>(m_words, m_usedWords, in_negate, out_overflow);
    }

    long long LargeInteger::GetInt64(bool in_negate, bool& out_overflow) const
    {
        UInt64 value = 0;
        if (!Low64(m_words, m_usedWords, value))
        {
            out_overflow = true;
            return 0;
        }
        // The limit is 2^63 when negating and 2^63 - 1 otherwise. Past the limit but within 64
        // bits the wrapped value is returned along with the flag, whereas the narrower signed
        // conversions return 0.
        const UInt64 limit = (1ull << 63) - (in_negate ? 0u : 1u);
        out_overflow = value > limit;
        return static_cast<long long>(in_negate ? 0ull - value : value);
    }

    unsigned char LargeInteger::GetUInt8(bool& out_overflow) const
    {
        return NarrowUnsigned<unsigned char>(m_words, m_usedWords, out_overflow);
    }

    unsigned short LargeInteger::GetUInt16(bool& out_overflow) const
    {
        return NarrowUnsigned<unsigned short>(m_words, m_usedWords, out_overflow);
    }

    unsigned int LargeInteger::GetUInt32(bool& out_overflow) const
    {
        return NarrowUnsigned<unsigned int>(m_words, m_usedWords, out_overflow);
    }

    unsigned long long LargeInteger::GetUInt64(bool& out_overflow) const
    {
        return NarrowUnsigned<unsigned long long>(m_words, m_usedWords, out_overflow);
    }

    bool LargeInteger::CopyTo(unsigned int* out_buffer, unsigned long long& io_length) const
    {
        // Lengths are in bytes, four for each word in use. io_length comes back as the number of
        // bytes copied, 0 for a zero value, and the rest of the buffer is not filled. The result
        // is true when the buffer was too short and upper bytes were left out.
        const UInt64 available = 4ull * m_usedWords;
        const bool truncated = io_length < available;
        io_length = std::min(io_length, available);
        std::memcpy(out_buffer, m_words, static_cast<size_t>(io_length));
        return truncated;
    }

    void LargeInteger::Validate() const
    {
        if (m_usedWords > MAX_WORDS)
        {
            throw SupportException(SupportError(ZV_ERR_INVALID_NUMERIC));
        }
    }

    // Decimal text ///////////////////////////////////////////////////////////

    void LargeInteger::FromString(const char* in_text, int in_length)
    {
        if (0 == in_length)
        {
            KOLVO_LI_THROW_INVALID_ARG("FromString");
        }
        // A negative length means the value zero, unlike an empty text, which is an error.
        if (in_length < 0)
        {
            Clear();
            return;
        }
        // Leading zeros may make the text longer than the 135 digits that
        // can fit; they add nothing.
        int start = 0;
        // The last character is never skipped, so "000" keeps one zero and digits is at least 1.
        while (start < in_length - 1 && '0' == in_text[start])
        {
            ++start;
        }
        const int digits = in_length - start;
        if (digits > 135)
        {
            // Report a stray character before the length.
            for (int i = start; i < in_length; i += 9)
            {
                FastStringToInt(in_text + i, std::min(9, in_length - i));
            }
            KOLVO_LI_THROW_ARITHMETIC("RadixTwoConversion");
        }

        // Nine digits at a time, the leftmost group holding the rest; the
        // value is built in a local, so a failure leaves this one as it was.
        LargeInteger value;
        // Only the first group may be short, since each later step multiplies by 10^9 to make
        // room. Ten digits split into 1 and 9: "1234567890" becomes 1, then 1 * 10^9 + 234567890.
        int groupLength = 0 == digits % 9 ? 9 : digits % 9;
        for (int i = start; i < in_length; i += groupLength, groupLength = 9)
        {
            const unsigned int group = FastStringToInt(in_text + i, groupLength);
            if (!value.MultiplyByWord(SMALL_POWERS_OF_TEN[groupLength]))
            {
                KOLVO_LI_THROW_ARITHMETIC("RadixTwoConversion");
            }
            // Adds the group as a carry starting at the lowest word. A group of zeros skips the
            // loop and leaves the count as the multiplication set it.
            UInt64 carry = group;
            for (unsigned short w = 0; 0 != carry; ++w)
            {
                if (MAX_WORDS == w)
                {
                    KOLVO_LI_THROW_ARITHMETIC("RadixTwoConversion");
                }
                const UInt64 sum = static_cast<UInt64>(value.m_words[w]) + carry;
                value.m_words[w] = static_cast<unsigned int>(sum);
                carry = sum >> 32;
                value.m_usedWords = std::max(value.m_usedWords, static_cast<unsigned short>(w + 1));
            }
        }
        *this = value;
    }

    int LargeInteger::ToString(char* out_buffer, int in_scale) const
    {
        // A zero is written as "0" whatever the scale. Otherwise the caller's buffer needs room
        // for the digits, a possible point and the closing zero byte, and at least in_scale + 2
        // characters when the scale is not below the digit count.
        if (0 == m_usedWords)
        {
            out_buffer[0] = '0';
            out_buffer[1] = '\0';
            return 1;
        }
        // Base-10^9 parts, least significant first, then the digits from the top.
        unsigned int parts[16];
        int partCount = 0;
        LargeInteger rest(*this);
        while (!rest.IsZero())
        {
            // Each division by 10^9 strips nine digits. The largest value has 135 digits and gives
            // 15 parts, within the 16 reserved.
            parts[partCount++] = rest.DivideByWord(TEN_TO_NINE);
        }
        char digits[16 * 9];
        int digitCount = 0;
        for (int p = partCount - 1; p >= 0; --p)
        {
            char group[9];
            int length = 0;
            // The digits come out lowest first, and a zero part still yields one digit for the
            // padding to extend. 5000000000 splits into the parts 0 and 5 and is written as "5"
            // followed by nine zeros.
            for (unsigned int part = parts[p]; 0 != part || 0 == length; part /= 10)
            {
                group[length++] = static_cast<char>('0' + part % 10);
            }
            // Every part but the first is padded to nine digits.
            while (p != partCount - 1 && length < 9)
            {
                group[length++] = '0';
            }
            while (length > 0)
            {
                digits[digitCount++] = group[--length];
            }
        }

        int written = 0;
        if (in_scale <= 0)
        {
            std::memcpy(out_buffer, digits, static_cast<size_t>(digitCount));
            written = digitCount;
        }
        else if (in_scale < digitCount)
        {
            const int integerDigits = digitCount - in_scale;
            std::memcpy(out_buffer, digits, static_cast<size_t>(integerDigits));
            out_buffer[integerDigits] = '.';
            std::memcpy(out_buffer + integerDigits + 1, digits + integerDigits, static_cast<size_t>(in_scale));
            written = digitCount + 1;
        }
        else
        {
            // No digit is left for the integer part, so the text starts with the point and zeros
            // fill the gap. 12345 with scale 7 gives ".0012345", while with scale 2 the branch
            // above gives "123.45".
            out_buffer[0] = '.';
            std::memset(out_buffer + 1, '0', static_cast<size_t>(in_scale - digitCount));
            std::memcpy(out_buffer + 1 + in_scale - digitCount, digits, static_cast<size_t>(digitCount));
            written = in_scale + 1;
        }
        out_buffer[written] = '\0';
        return written;
    }

    unsigned short LargeInteger::DigitCount() const
    {
        // The table gives the digits of the largest value of this bit length;
        // one comparison with a power of ten tells whether this one has one less.
        const unsigned int bits = BitLength();
        const unsigned short digits = s_maxDigits[bits];
        // Values of the same bit length differ by less than a factor of two, so their digit counts
        // differ by at most one. 9 has 4 bits, for which the table says 2, but 9 is below 10^1 at
        // index 0, so the answer is 1. Below 4 bits there is always one digit, and the index would
        // be negative.
        if (bits >= 4 && *this < s_powersOfTen[digits - 2])
        {
            return static_cast<unsigned short>(digits - 1);
        }
        return digits;
    }

    void LargeInteger::GetAsSqlStructArr(
        unsigned char (&out_value)[16], unsigned char& out_precision, bool& out_overflow) const
    {
        // In this case neither the bytes nor the precision are written; only the flag is set.
        if (m_usedWords > 4)
        {
            out_overflow = true;
            return;
        }
        std::memset(out_value, 0, sizeof(out_value));
        for (unsigned short i = 0; i < m_usedWords; ++i)
        {
            for (unsigned int b = 0; b < 4; ++b)
            {
                // Bytes go out lowest first whatever the byte order of the machine: 258 gives 2, 1
                // and then zeros.
                out_value[4 * i + b] = static_cast<unsigned char>(m_words[i] >> (8 * b));
            }
        }
        const unsigned short digits = DigitCount();
        out_precision = static_cast<unsigned char>(digits);
        // Four words can hold 39 digits, so a value may fit the bytes and still exceed 38 digits
        // of precision. The bytes and the precision are then filled in, but the flag is set.
        out_overflow = digits > 38;
    }

    // Scaling ////////////////////////////////////////////////////////////////

    bool LargeInteger::ScaleByPow10(int in_exponent, LargeInteger* io_remainder)
    {
        if (IsZero())
        {
            return false;
        }
        if (in_exponent > 0)
        {
            // Returns true on overflow. The step that fails changes nothing, but the steps of nine
            // before it stay applied, so the value is then neither the original nor the scaled
            // one.
            for (; in_exponent > 8; in_exponent -= 9)
            {
                if (!MultiplyByWord(TEN_TO_NINE))
                {
                    return true;
                }
            }
            return !MultiplyByWord(SMALL_POWERS_OF_TEN[in_exponent]);
        }

        // Dividing: nine digits per step; each step's remainder is worth
        // 10^(9 k) of the whole, k being the number of steps before it.
        int steps = 0;
        // The loop also ends when the value reaches zero, so a very large negative exponent costs
        // no more than about fifteen steps and the power index stays inside the table. Widening to
        // long long before negating covers the most negative int.
        for (long long rest = -static_cast<long long>(in_exponent); rest > 0 && !IsZero(); rest -= 9, ++steps)
        {
            const unsigned int dropped = DivideByWord(SMALL_POWERS_OF_TEN[std::min(rest, 9LL)]);
            if (nullptr != io_remainder && 0 != dropped)
            {
                // The dropped digits are added to what *io_remainder already holds, so the caller
                // sets it to zero first. Dividing 12345678901 by 10^11 drops 345678901, then 12
                // worth 10^9 each, which together give back 12345678901.
                if (0 == steps)
                {
                    *io_remainder += dropped;
                }
                else
                {
                    *io_remainder += s_powersOfTen[9 * steps - 1] * dropped;
                }
            }
        }
        return false;
    }

    bool LargeInteger::ScaleByPow10AndRound(int in_exponent)
    {
        if (in_exponent >= 0)
        {
            return ScaleByPow10(in_exponent);
        }
        // Drops all but the last unwanted digit, so that one division by ten shows the digit that
        // decides the rounding. 1250 with exponent -2 becomes 125, then 12 with remainder 5, and
        // rounds up to 13.
        ScaleByPow10(in_exponent + 1);
        if (DivideByWord(10) >= 5)
        {
            *this += 1u;
        }
        return false;
    }

    void LargeInteger::ShiftWordsUp(unsigned short in_words)
    {
        if (0 == in_words || 0 == m_usedWords)
        {
            return;
        }
        // Words pushed beyond the fourteenth are lost without notice, so the callers keep the
        // value short enough beforehand.
        const unsigned short count = static_cast<unsigned short>(std::min<int>(m_usedWords + in_words, MAX_WORDS));
        for (int i = count - 1; i >= 0; --i)
        {
            // Working from the top down reads each word before it is overwritten, as source and
            // target overlap.
            m_words[i] = i >= in_words ? m_words[i - in_words] : 0u;
        }
        TrimFrom(count);
    }

    namespace
    {
        // Rounds a value to 19 significant digits, half up; returns the
        // number of digits removed (negative when digits were added).
        int RoundTo19Digits(LargeInteger& io_value)
        {
            // Rounding up a run of nines can leave 10^19, which has 20 digits but still fits two
            // words.
            const int digits = io_value.DigitCount();
            io_value.ScaleByPow10AndRound(19 - digits);
            return digits - 19;
        }
    }

    short LargeInteger::SetValueScaleByPow2(unsigned long long in_mantissa, short in_binaryExponent)
    {
        *this = in_mantissa;
        // The returned exponent e is such that the input is this value times 10^e, exactly or
        // rounded. Zero, and any mantissa with binary exponent 0, is already in that form.
        int decimalExponent = 0;
        if (0 == in_mantissa || 0 == in_binaryExponent)
        {
            return 0;
        }
        if (in_binaryExponent < 0)
        {
            // m * 2^-k = m * 5^k * 10^-k: exact while 5^k fits the table.
            int k = -in_binaryExponent;
            // The strict comparison leaves k between 1 and the table size, so index k - 1 below is
            // valid. For mantissa 1 and exponent -1, k is 1: the value becomes 5 and the result is
            // -1, that is 0.5.
            for (; k > POWERS_OF_FIVE_COUNT; k -= POWERS_OF_FIVE_COUNT)
            {
                *this *= s_powersOfFive[POWERS_OF_FIVE_COUNT - 1];
                decimalExponent += RoundTo19Digits(*this) - POWERS_OF_FIVE_COUNT;
            }
            *this *= s_powersOfFive[k - 1];
            decimalExponent -= k;
        }
        else
        {
            // Whole words first (twelve at a time, rounding to 19 digits in
            // between), then the remaining bits.
            int words = in_binaryExponent / 32;
            const int bits = in_binaryExponent % 32;
            for (; words >= 12; words -= 12)
            {
                // The value has at most two words here, from the 64-bit mantissa or from the
                // previous rounding, so moving it up by twelve fills the fourteen words without
                // losing any.
                ShiftWordsUp(12);
                decimalExponent += RoundTo19Digits(*this);
            }
            ShiftWordsUp(static_cast<unsigned short>(words));
            if (MAX_WORDS == m_usedWords)
            {
                decimalExponent += RoundTo19Digits(*this);
            }
            if (0 != bits)
            {
                // Shifts the remaining 1 to 31 bits through the words. Fewer than fourteen words
                // are in use at this point, so the last carry has a free word to go to.
                UInt64 carry = 0;
                for (unsigned short i = 0; i < m_usedWords; ++i)
                {
                    const UInt64 shifted = (static_cast<UInt64>(m_words[i]) << bits) | carry;
                    m_words[i] = static_cast<unsigned int>(shifted);
                    carry = shifted >> 32;
                }
                if (0 != carry)
                {
                    m_words[m_usedWords] = static_cast<unsigned int>(carry);
                    ++m_usedWords;
                }
            }
        }
        return static_cast<short>(decimalExponent);
    }

    void LargeInteger::AdjustLargeIntegerToScale(LargeInteger& io_value, int in_scale, short& out_wordExponent)
    {
        out_wordExponent = 0;
        if (io_value.IsZero())
        {
            return;
        }
        // io_value * 10^in_scale stays io_value' * 2^(32 * shiftWords).
        int shiftWords = 0;
        int digits = io_value.DigitCount();
        // Nineteen digits fit two words, which the steps below rely on. The surplus is cut off
        // without rounding and moved into the scale: a value of 25 digits is divided by 10^6 and
        // in_scale rises by 6.
        if (digits >= 20)
        {
            io_value.ScaleByPow10(19 - digits);
            in_scale += digits - 19;
            digits = 19;
        }
        if (in_scale > 0)
        {
            // 134 digits always fit 448 bits. A value 1 with scale 200 becomes 10^133, which
            // leaves 67 to scale; its lower twelve words are dropped, an 18-digit value remains,
            // and 67 + 18 ends the loop.
            while (in_scale + digits > 134)
            {
                const int step = 134 - digits;
                io_value.ScaleByPow10(step);
                in_scale -= step;
                // Keep the top two words.
                const int dropped = io_value.m_usedWords - 2;
                for (int i = 0; i < MAX_WORDS; ++i)
                {
                    io_value.m_words[i] = i < 2 ? io_value.m_words[i + dropped] : 0u;
                }
                io_value.m_usedWords = 2;
                shiftWords += dropped;
                digits = io_value.DigitCount();
            }
            io_value.ScaleByPow10(in_scale);
        }
        else if (in_scale < 0)
        {
            // Move the value to the top two words before dividing, so that
            // the quotient keeps enough bits.
            io_value.ShiftWordsUp(12);
            shiftWords -= 12;
            digits = io_value.DigitCount();
            // Dividing now would leave fewer than 19 digits, so the value is cut to 19 digits and
            // moved up again. For 1 with scale -200, 2^384 has 116 digits: dividing by 10^97
            // leaves scale -103, the next shift gives 135 digits, and the final division keeps 32.
            // shiftWords is then -24.
            while (in_scale + digits < 19)
            {
                io_value.ScaleByPow10(19 - digits);
                in_scale += digits - 19;
                io_value.ShiftWordsUp(12);
                shiftWords -= 12;
                digits = io_value.DigitCount();
            }
            io_value.ScaleByPow10(in_scale);
        }
        // The exponent is counted from the value's top two words, not from its lowest word. 5 with
        // scale 3 becomes 5000 in one word and yields -1, from which TopBits gets back 0 + 1 - 2 +
        // 2 - 1 = 0 shifted words.
        out_wordExponent = static_cast<short>(shiftWords + io_value.m_usedWords - 2);
    }

    namespace
    {
        // The significand of an IEEE 754 number of in_bits significand bits
        // and its unbiased exponent for value * 10^in_scale, rounded on the
        // next bit (ties away from zero). Below in_minExponent the
        // significand is shifted for a subnormal.
        UInt64 TopBits(const LargeInteger& in_value, int in_scale, unsigned int in_bits, int in_minExponent, short& out_exponent)
        {
            // The smallest exponent is set in advance because both zero and subnormal results are
            // returned with it.
            out_exponent = static_cast<short>(in_minExponent);
            if (in_value.IsZero())
            {
                return 0;
            }
            // value * 10^scale is about adjusted * 2^(32 * shiftWords).
            LargeInteger adjusted(in_value);
            int shiftWords = 0;
            if (0 != in_scale)
            {
                short wordExponent = 0;
                LargeInteger::AdjustLargeIntegerToScale(adjusted, in_scale, wordExponent);
                shiftWords = wordExponent + 2 - adjusted.GetUsedWordCount();
            }
            const unsigned int* words = adjusted.GetWords();
            const unsigned int count = adjusted.GetUsedWordCount();
            const unsigned int length = BitLengthOf(adjusted);

            // in_bits + 1 bits from the top: the significand and the rounding bit.
            UInt64 top = 0;
            // The position of the lowest bit wanted. When it is zero or less the whole value fits
            // in two words and moves left: for 1 with 53 bits, low is -53, top is 2^53 and the
            // significand 2^52 with exponent 0.
            const int low = static_cast<int>(length) - static_cast<int>(in_bits) - 1;
            if (low <= 0)
            {
                top = ((static_cast<UInt64>(words[1]) << 32) | words[0]) << -low;
            }
            else
            {
                const unsigned int word = static_cast<unsigned int>(low) / 32;
                const int offset = low % 32;
                const UInt64 pair = (static_cast<UInt64>(word + 1 < count ? words[word + 1] : 0u) << 32) | words[word];
                const UInt64 third = word + 2 < count ? words[word + 2] : 0u;
                // The wanted bits may span three words. Offset 0 has its own case because shifting
                // a 64-bit number by 64 is undefined.
                top = 0 == offset ? pair : (pair >> offset) | (third << (64 - offset));
            }
            top &= (1ull << (in_bits + 1)) - 1;

            int exponent = static_cast<int>(length) - 1 + 32 * shiftWords;
            UInt64 significand = top >> 1;
            if (exponent > in_minExponent)
            {
                if (0 != (top & 1))
                {
                    ++significand;
                    // Rounding up a significand of all ones carries into a new bit. 2^25 - 1 at 24
                    // bits gives 2^24 - 1 and a rounding bit of 1; the sum 2^24 is halved to 2^23
                    // and the exponent goes from 24 to 25.
                    if (0 != (significand >> in_bits))
                    {
                        significand >>= 1;
                        ++exponent;
                    }
                }
                // Far beyond any range: clamped, still an overflow for the caller.
                out_exponent = static_cast<short>(std::min(exponent, 32767));
                return significand;
            }
            // Subnormal: the unrounded significand moves right, then the last
            // dropped bit rounds.
            const int shift = in_minExponent - exponent;
            // The significand has at most 53 bits, so nothing would remain, and the test keeps the
            // shift below the width of the type.
            if (shift >= 63)
            {
                return 0;
            }
            const UInt64 shifted = significand >> shift;
            // The extra right shift accounts for the leading bit, which a subnormal does not leave
            // implicit. Rounding may carry into the leading bit position; the exponent still comes
            // back as in_minExponent.
            return (shifted >> 1) + (shifted & 1);
        }
    }

    unsigned long long LargeInteger::GetTop53Bits(int in_scale, short& out_binaryExponent) const
    {
        // For a normal result the leading one is included, as bit 52. An exponent of -1023 marks
        // zero or a subnormal, and one above the range of a double is returned as it is, so the
        // caller has to test for overflow.
        return TopBits(*this, in_scale, 53, -1023, out_binaryExponent);
    }

    unsigned int LargeInteger::GetTop24Bits(int in_scale, short& out_binaryExponent) const
    {
        // The same for a float: the leading one is bit 23 and -127 marks zero or a subnormal. The
        // cast loses nothing, as the significand has at most 24 bits.
        return static_cast<unsigned int>(TopBits(*this, in_scale, 24, -127, out_binaryExponent));
    }
}
}
