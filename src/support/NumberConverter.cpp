/*
 * Turns integers and floating-point values into narrow or wide text and back. Integer text is
 * built from its last digit towards the front, so the writers return a pointer to the first
 * character, not to the start of the buffer. Integer parsing is split: a parser records a problem
 * in an outcome and returns 0, and the engine above it raises the matching exception. A strict
 * parse must consume the whole text, while a lenient one stops at the first character that does
 * not belong. Floating-point work goes through double_to_text and atodtemp.
 */
#include "support/NumberConverter.h"

#include "support/NameCase.h"
#include "support/NumberConversionInvalidDataException.h"
#include "support/NumberConversionOutOfRangeException.h"
#include "support/NumberToTextHelpers.h"
#include "support/Trace.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>
#include <type_traits>
#include <vector>

KOLVO_TRACE_FILE("support/NumberConverter");

namespace Kolvo
{
namespace Support
{
namespace
{
    // Room for the longest integer text, sign included.
    constexpr int kIntegerTextSize = 24;
    const char kLongLongMinText[] = "-9223372036854775808";
    // Without the NUL that sizeof counts: 21 - 1 = 20.
    constexpr unsigned short kLongLongMinLength = sizeof(kLongLongMinText) - 1;

    template <typename T>
    using Magnitude = std::make_unsigned_t<T>;

    // The magnitude of a value as an unsigned 64-bit number; the negation
    // happens unsigned, so the minimum of every type is fine.
    template <typename T>
    unsigned long long MagnitudeOf(T in_value)
    {
        if constexpr (std::is_signed_v<T>)
        {
            // Widening keeps the sign, so a signed char of -128 becomes 2^64 - 128, and 0 minus
            // that wraps to 128. Negating a long long directly would overflow for its minimum.
            const unsigned long long bits = static_cast<unsigned long long>(static_cast<long long>(in_value));
            return in_value < 0 ? 0ULL - bits : bits;
        }
        else
        {
            return static_cast<unsigned long long>(in_value);
        }
    }

    // The characters of an integer's text: [first, end of buffer).
    template <typename T>
    char* WriteIntegerText(T in_value, char* in_end)
    {
        // in_end is one past the last character and no NUL is written, so callers take the length
        // as end minus first.
        char* first = WriteDigitsBackwards(MagnitudeOf(in_value), in_end);
        if constexpr (std::is_signed_v<T>)
        {
            if (in_value < 0)
            {
                *--first = '-';
            }
        }
        return first;
    }

    // ASCII text into a wide string, unit for unit.
    kolvo_wstring AsciiToWString(const char* in_text, int in_length)
    {
        kolvo_wstring result;
        // The buffer calls are given bytes, two per unit: 5 characters ask for 10.
        UChar* units = result.GetWritableBuffer(in_length * 2);
        for (int i = 0; i < in_length; ++i)
        {
            units[i] = static_cast<UChar>(in_text[i]);
        }
        result.ReleaseWritableBuffer(in_length * 2);
        return result;
    }

    enum class ParseFailure
    {
        // The engines return the number only while the outcome still holds this.
        NONE,
        INVALID,   // "StrToNumConvFailed"
        OVERFLOW,  // "StrToNumConvFailedOverflow"
        // A negative number below the type's minimum, such as -129 for a signed char, not a
        // fraction near zero.
        UNDERFLOW, // "StrToNumConvFailedUnderflow"
        // A minus sign before a type without negatives, even in -0.
        UNSIGNED   // "StrToNumConvFailedUnsigned"
    };

    // What a parser found wrong, and the text to report with it.
    struct ParseOutcome
    {
        ParseFailure m_failure = ParseFailure::NONE;
        // Borrowed from the text being parsed, so the outcome must be raised while that text is
        // alive.
        const char* m_text = "";
        size_t m_length = 0;

        void Fail(ParseFailure in_failure, const char* in_text, size_t in_length)
        {
            m_failure = in_failure;
            m_text = in_text;
            m_length = in_length;
        }
    };

    bool IsDigitChar(char in_c)
    {
        return in_c >= '0' && in_c <= '9';
    }

    // Accumulates the digits of [io_p, in_end) into a value of T, stopping at
    // the first other character. Each step is tested against T's range
    // before it is taken; past the range only the mark is kept.
    template <typename T>
    T AccumulateDigits(const char*& io_p, const char* in_end, bool in_negative, bool& out_outOfRange)
    {
        constexpr T kMax = std::numeric_limits<T>::max();
        [[maybe_unused]] constexpr T kMin = std::numeric_limits<T>::min();
        T value = 0;
        out_outOfRange = false;
        for (; io_p != in_end && IsDigitChar(*io_p); ++io_p)
        {
            if (out_outOfRange)
            {
                // Digits are still consumed, so io_p ends at the first non-digit and a strict
                // caller can tell 999x, which is malformed, from 999, which is out of range.
                continue;
            }
            const int digit = *io_p - '0';
            if constexpr (std::is_signed_v<T>)
            {
                if (in_negative)
                {
                    // Negative values are built downwards, since the minimum has no positive
                    // counterpart. For a signed char, -12 followed by 8 tests -120 < -120, which
                    // is false, and gives -128; followed by 9 it tests -120 < -119 and sets the
                    // mark. The division test comes first so that value * 10 stays in range.
                    if (value < kMin / 10 || static_cast<T>(value * 10) < static_cast<T>(kMin + digit))
                    {
                        out_outOfRange = true;
                        continue;
                    }
                    value = static_cast<T>(value * 10 - digit);
                    continue;
                }
            }
            // The same test upwards: for a signed char, 12 followed by 7 tests 120 < 120 and gives
            // 127, while 8 tests 119 < 120 and is out of range.
            if (value > kMax / 10 || static_cast<T>(kMax - digit) < static_cast<T>(value * 10))
            {
                out_outOfRange = true;
                continue;
            }
            value = static_cast<T>(value * 10 + digit);
        }
        return value;
    }

    // The NUL-terminated form. Null is read as empty, and empty text gives 0 when lenient, whereas
    // ParseCounted refuses it in both modes.
    template <typename T>
    T ParseTerminated(const char* in_text, bool in_strict, ParseOutcome& out_outcome)
    {
        const char* text = in_text != nullptr ? in_text : "";
        const char* p = text;
        bool negative = false;
        if (*p == '-')
        {
            if constexpr (std::is_unsigned_v<T>)
            {
                // Decided on the sign alone, so -x is reported as unsigned here, while a strict
                // ParseCounted calls it invalid.
                out_outcome.Fail(ParseFailure::UNSIGNED, text, std::strlen(text));
                return 0;
            }
            negative = true;
            ++p;
        }
        else if (*p == '+')
        {
            ++p;
        }
        if (*p == '\0')
        {
            if (in_strict)
            {
                // p stands on the NUL, so the reported text is empty even when a sign was read.
                out_outcome.Fail(ParseFailure::INVALID, p, 0);
            }
            return 0;
        }
        // The terminated engine reads up to the NUL: an end pointer of null.
        bool outOfRange = false;
        const char* q = p;
        // The loop's end test never matches null; the NUL stops it by not being a digit.
        const T value = AccumulateDigits<T>(q, nullptr, negative, outOfRange);
        // Malformed text is tested before range, and only the tail is reported: 12x4 gives x4. A
        // lenient parse keeps the 12.
        if (*q != '\0' && in_strict)
        {
            out_outcome.Fail(ParseFailure::INVALID, q, std::strlen(q));
            return 0;
        }
        if (outOfRange)
        {
            out_outcome.Fail(negative ? ParseFailure::UNDERFLOW : ParseFailure::OVERFLOW, text, std::strlen(text));
            return 0;
        }
        return value;
    }

    // The counted form, where a NUL is a non-digit like others. Its failures report the whole
    // text, so 12x4 is reported as 12x4.
    template <typename T>
    T ParseCounted(const char* in_text, unsigned long in_length, bool in_strict, ParseOutcome& out_outcome)
    {
        const char* text = in_text != nullptr ? in_text : "";
        const size_t length = in_text != nullptr ? in_length : 0;
        const char* const end = text + length;
        if (length == 0)
        {
            // Refused even when lenient, so an empty std::string raises where an empty terminated
            // text gives 0.
            out_outcome.Fail(ParseFailure::INVALID, text, 0);
            return 0;
        }
        const char* p = text;
        bool negative = false;
        if (*p == '+' || *p == '-')
        {
            negative = *p == '-';
            ++p;
            // A sign alone: strict calls it malformed, lenient returns 0, except that a minus for
            // an unsigned type still fails.
            if (p == end)
            {
                if (in_strict)
                {
                    out_outcome.Fail(ParseFailure::INVALID, text, length);
                }
                else if (negative && std::is_unsigned_v<T>)
                {
                    out_outcome.Fail(ParseFailure::UNSIGNED, text, length);
                }
                return 0;
            }
            if (negative && std::is_unsigned_v<T>)
            {
                // Strict looks for a malformed text first.
                if (in_strict)
                {
                    for (const char* q = p; q != end; ++q)
                    {
                        // Strict therefore reports -1x as invalid and -1 as unsigned; lenient
                        // reports both as unsigned.
                        if (!IsDigitChar(*q))
                        {
                            out_outcome.Fail(ParseFailure::INVALID, text, length);
                            return 0;
                        }
                    }
                }
                out_outcome.Fail(ParseFailure::UNSIGNED, text, length);
                return 0;
            }
        }
        bool outOfRange = false;
        const T value = AccumulateDigits<T>(p, end, negative, outOfRange);
        // Ahead of the range test, so 999x for a signed char is invalid when strict but an
        // overflow when lenient.
        if (p != end && in_strict)
        {
            out_outcome.Fail(ParseFailure::INVALID, text, length);
            return 0;
        }
        if (outOfRange)
        {
            out_outcome.Fail(negative ? ParseFailure::UNDERFLOW : ParseFailure::OVERFLOW, text, length);
            return 0;
        }
        return value;
    }

    std::vector<kolvo_wstring> TextParameter(const char* in_text, size_t in_length)
    {
        return std::vector<kolvo_wstring>{kolvo_wstring(in_text, static_cast<int>(in_length))};
    }

    // The range and sign failures become out-of-range exceptions. INVALID leaves the switch for
    // the final throw, and NONE is grouped with it so that no path returns, as noreturn requires.
    [[noreturn]] void RaiseParseFailure(const ParseOutcome& in_outcome)
    {
        const std::vector<kolvo_wstring> parameters = TextParameter(in_outcome.m_text, in_outcome.m_length);
        switch (in_outcome.m_failure)
        {
        case ParseFailure::OVERFLOW:
            KOLVO_THROW(NumberConversionOutOfRangeException(kolvo_wstring("StrToNumConvFailedOverflow"), parameters));
        case ParseFailure::UNDERFLOW:
            KOLVO_THROW(NumberConversionOutOfRangeException(kolvo_wstring("StrToNumConvFailedUnderflow"), parameters));
        case ParseFailure::UNSIGNED:
            KOLVO_THROW(NumberConversionOutOfRangeException(kolvo_wstring("StrToNumConvFailedUnsigned"), parameters));
        case ParseFailure::INVALID:
        case ParseFailure::NONE:
            break;
        }
        KOLVO_THROW(NumberConversionInvalidDataException(kolvo_wstring("StrToNumConvFailed"), parameters));
    }

    [[noreturn]] void RaiseBufferTooSmall()
    {
        // No trace line: callers probe buffer sizes with this.
        throw NumberConversionInvalidDataException(kolvo_wstring("NumToStrConvFailed"));
    }

    // The buffer writer's digits: two at a time while two bytes are free,
    // then one at a time; the sign last.
    template <typename T>
    char* WriteIntoBuffer(T in_value, unsigned short in_size, char* io_buffer)
    {
        // The shortest result is one digit and the NUL.
        if (in_size < 2)
        {
            RaiseBufferTooSmall();
        }
        // The index of the last byte written; the bytes before it are still free.
        int position = in_size - 1;
        io_buffer[position] = '\0';
        // Both loops below stop at magnitude 0, so zero would come out as empty text without this
        // case.
        if (in_value == 0)
        {
            io_buffer[--position] = '0';
            return io_buffer + position;
        }
        unsigned long long magnitude = MagnitudeOf(in_value);
        // With size 4 and 123, the 23 goes to indexes 1 and 2 and the 1 to index 0. With -123 no
        // byte is left for the sign, and the call fails.
        while (position >= 2 && magnitude >= 10)
        {
            // A pair takes two characters in the table, so 23 starts at index 46.
            const unsigned pair = static_cast<unsigned>(magnitude % 100) * 2;
            magnitude /= 100;
            position -= 2;
            io_buffer[position] = s_digitPairs[pair];
            io_buffer[position + 1] = s_digitPairs[pair + 1];
        }
        while (magnitude != 0)
        {
            // The buffer already holds the low digits by now, so after a failure its content is
            // not the number.
            if (position == 0)
            {
                RaiseBufferTooSmall();
            }
            io_buffer[--position] = static_cast<char>('0' + magnitude % 10);
            magnitude /= 10;
        }
        if constexpr (std::is_signed_v<T>)
        {
            if (in_value < 0)
            {
                if (position == 0)
                {
                    RaiseBufferTooSmall();
                }
                io_buffer[--position] = '-';
            }
        }
        // The text is aligned to the end: in size 8, 42 starts at index 5.
        return io_buffer + position;
    }

    // Checks neither characters nor range. The arithmetic is modulo the unsigned type, so 300 into
    // an unsigned char gives 44. Empty text or a sign alone gives 0.
    template <typename T>
    T ParseUnchecked(const char* in_text, size_t in_length)
    {
        using U = Magnitude<T>;
        U value = 0;
        size_t i = 0;
        const bool negative = in_length > 0 && in_text[0] == '-';
        if (negative || (in_length > 0 && in_text[0] == '+'))
        {
            i = 1;
        }
        for (; i < in_length; ++i)
        {
            // A character that is not a digit is used as it comes: a lower-case a counts as 49.
            const U digit = static_cast<U>(static_cast<U>(in_text[i]) - static_cast<U>('0'));
            // Subtracting reaches the minimum directly: for -128 in a signed char the byte goes
            // 255, 244, 128, and 128 read as signed is -128.
            value = negative ? static_cast<U>(value * 10U - digit) : static_cast<U>(value * 10U + digit);
        }
        return static_cast<T>(value);
    }

    // Whether the whole text is a beginning of the word, not the reverse: a shortened word
    // matches, a longer text does not. The caller sets the shortest length it accepts.
    bool EqualsPrefixIgnoringCase(const char* in_text, size_t in_length, std::string_view in_word)
    {
        if (in_length > in_word.size())
        {
            return false;
        }
        return NameCase::AsciiEqual(in_text, in_length, in_word.data(), in_length);
    }

    // The longest text of a floating-point value is 22 characters.
    constexpr int kFloatingTextSize = 32;
}

    // ---- Engines ----

    template <typename T, bool Checked>
    T StringToInteger(const char* in_text, bool in_strict)
    {
        // The parser returns 0 on failure, which is also a valid number, so only the outcome tells
        // the two apart.
        ParseOutcome outcome;
        const T value = ParseTerminated<T>(in_text, in_strict, outcome);
        if (outcome.m_failure != ParseFailure::NONE)
        {
            RaiseParseFailure(outcome);
        }
        return value;
    }

    template <typename T, bool Checked>
    T StringToInteger(const char* in_text, unsigned long in_length, bool in_strict)
    {
        ParseOutcome outcome;
        const T value = ParseCounted<T>(in_text, in_length, in_strict, outcome);
        if (outcome.m_failure != ParseFailure::NONE)
        {
            RaiseParseFailure(outcome);
        }
        return value;
    }

    // Writes the 20 characters at the end of the in_size bytes and adds no NUL. IntegerToString
    // sets the NUL itself and passes the size without that byte.
    template <typename T>
    char* CopyMinimumIntToBuffer(unsigned short in_size, char* io_buffer)
    {
        static_assert(std::is_same_v<T, long long> || std::is_same_v<T, long>, "64-bit minimum only");
        if (in_size < kLongLongMinLength)
        {
            KOLVO_THROW(NumberConversionInvalidDataException(
                kolvo_wstring("StrToNumConvFailed"), TextParameter(kLongLongMinText, kLongLongMinLength)));
        }
        // With 24 bytes given, the text starts at index 4.
        char* first = io_buffer + in_size - kLongLongMinLength;
        std::memcpy(first, kLongLongMinText, kLongLongMinLength);
        return first;
    }

    template <typename T, typename Wide, typename Unsigned, bool Flag>
    char* IntegerToString(T in_value, unsigned short in_size, char* io_buffer)
    {
        // Only 64-bit types take their minimum from the fixed text. Narrower types go to
        // WriteIntoBuffer, where MagnitudeOf covers their minimum too.
        if constexpr (sizeof(T) == sizeof(long long))
        {
            if (in_value == std::numeric_limits<T>::min())
            {
                if (in_size < 2)
                {
                    RaiseBufferTooSmall();
                }
                io_buffer[in_size - 1] = '\0';
                // The NUL has taken the last byte, so the minimum needs at least 21 bytes in all.
                return CopyMinimumIntToBuffer<T>(static_cast<unsigned short>(in_size - 1), io_buffer);
            }
        }
        return WriteIntoBuffer<T>(in_value, in_size, io_buffer);
    }

    // Returns the length without the NUL. The buffer's size is not passed in, so the caller must
    // provide room for the longest text and its NUL, as the string forms do with
    // kFloatingTextSize.
    template <typename T>
    unsigned long DoubleToCharArrayHelper(T in_value, unsigned short in_precision, char* out_buffer)
    {
        // Tested first because the ordered comparisons below are false for NaN, which would then
        // reach double_to_text.
        if (NumberConverter::IsNan(in_value))
        {
            // sizeof counts the NUL, so it is copied here and left out of the returned length.
            std::memcpy(out_buffer, NAN_STR, sizeof NAN_STR);
            return sizeof NAN_STR - 1;
        }
        if (in_value >= std::numeric_limits<T>::infinity())
        {
            std::memcpy(out_buffer, POS_INF_STR, sizeof POS_INF_STR);
            return sizeof POS_INF_STR - 1;
        }
        if (in_value <= -std::numeric_limits<T>::infinity())
        {
            std::memcpy(out_buffer, NEG_INF_STR, sizeof NEG_INF_STR);
            return sizeof NEG_INF_STR - 1;
        }
        unsigned long length = static_cast<unsigned long>(double_to_text(static_cast<double>(in_value), out_buffer, in_precision));
        // Exponents get three digits: e+05 becomes e+005.
        if (length > 4 && out_buffer[length - 4] == 'e')
        {
            // For 1e+05, of length 5, the 05 and the byte after it move from index 3 to 4 and a 0
            // goes to index 3, giving 1e+005. The ranges overlap, hence memmove. 1e+100 has no e
            // four places from its end and stays as it is.
            std::memmove(out_buffer + length - 1, out_buffer + length - 2, 3);
            out_buffer[length - 2] = '0';
            ++length;
        }
        return length;
    }

    // ---- Integer members ----

    template <typename T>
    std::string NumberConverter::ConvertToString(T in_value)
    {
        // No NUL is written, so the string is built from the distance to the end, at most 20 of
        // the 24 bytes.
        char text[kIntegerTextSize];
        char* const end = text + sizeof(text);
        const char* first = WriteIntegerText(in_value, end);
        return std::string(first, static_cast<size_t>(end - first));
    }

    template <typename T>
    kolvo_wstring NumberConverter::ConvertToWString(T in_value)
    {
        char text[kIntegerTextSize];
        char* const end = text + sizeof(text);
        const char* first = WriteIntegerText(in_value, end);
        return AsciiToWString(first, static_cast<int>(end - first));
    }

    // The result points into io_buffer, often past its start, so callers must read from the
    // result. in_size includes the NUL.
    template <typename T>
    char* NumberConverter::ConvertToString(T in_value, unsigned short in_size, char* io_buffer)
    {
        // Only signed types need the separate case for the 64-bit minimum; an unsigned type's
        // minimum is 0.
        if constexpr (std::is_signed_v<T>)
        {
            return IntegerToString<T, long long, unsigned long long, false>(in_value, in_size, io_buffer);
        }
        else
        {
            return WriteIntoBuffer<T>(in_value, in_size, io_buffer);
        }
    }

    // A lenient parse of abc gives 0, which the caller cannot tell from the text 0.
    template <typename T>
    T NumberConverter::ConvertStringToType(const char* in_text, bool in_strict)
    {
        return StringToInteger<T, true>(in_text, in_strict);
    }

    template <typename T>
    T NumberConverter::ConvertStringToType(const char* in_text, unsigned long in_length, bool in_strict)
    {
        return StringToInteger<T, true>(in_text, in_length, in_strict);
    }

    // Goes by the size and not by a NUL, so the counted parser's rules apply, including its
    // refusal of empty text.
    template <typename T>
    T NumberConverter::ConvertStringToType(const std::string& in_text, bool in_strict)
    {
        return StringToInteger<T, true>(in_text.data(), in_text.size(), in_strict);
    }

    template <typename T>
    T NumberConverter::ConvertWStringToType(const kolvo_wstring& in_text, bool in_strict)
    {
        // Characters beyond ASCII become UTF-8 bytes of 0x80 and above, which the parser sees as
        // non-digits. The copy must live through the call, since the outcome points into it.
        const std::string text = in_text.GetAsAnsiString(ENC_UTF8);
        return StringToInteger<T, true>(text.data(), text.size(), in_strict);
    }

    // For text the caller already knows to be a number in range: bad characters and overflow give
    // a wrong value, not an exception.
    template <typename T>
    T NumberConverter::ConvertStringToIntegerTypeUnsafe(const std::string& in_text)
    {
        return ParseUnchecked<T>(in_text.data(), in_text.size());
    }

    template <typename T>
    T NumberConverter::ConvertStringToIntegerTypeUnsafe(const char* in_text, unsigned long in_length)
    {
        // Null gets length 0, so ParseUnchecked does not read it and returns 0.
        return ParseUnchecked<T>(in_text, in_text != nullptr ? in_length : 0);
    }

    template <typename T>
    T NumberConverter::ConvertWStringToIntegerTypeUnsafe(const kolvo_wstring& in_text)
    {
        const std::string text = in_text.GetAsAnsiString(ENC_UTF8);
        return ParseUnchecked<T>(text.data(), text.size());
    }

    template <typename T>
    unsigned char NumberConverter::GetNumberOfDigits(T in_value)
    {
        // The sign is dropped before counting, so -123 and 123 give the same count.
        return ComputeDecimalDigits(MagnitudeOf(in_value));
    }

    // ---- Floating-point members ----

    bool NumberConverter::IsNan(const double& in_value)
    {
        // The bits are copied because reading a double through an integer pointer is undefined.
        // All eleven exponent bits set means infinity or NaN, and a non-zero fraction makes it
        // NaN.
        unsigned long long bits;
        std::memcpy(&bits, &in_value, sizeof(bits));
        return (bits & 0x7FF0000000000000ULL) == 0x7FF0000000000000ULL && (bits & 0x000FFFFFFFFFFFFFULL) != 0;
    }

    bool NumberConverter::IsNan(const float& in_value)
    {
        // The same test with a float's 8 exponent bits and 23 fraction bits.
        unsigned int bits;
        std::memcpy(&bits, &in_value, sizeof(bits));
        return (bits & 0x7F800000U) == 0x7F800000U && (bits & 0x007FFFFFU) != 0;
    }

    // Null counts as empty. The words for infinity and NaN are tried first; other text goes to
    // atodtemp, and strict requires that it consumed all of it.
    template <typename T>
    T NumberConverter::ConvertStringToFloatingPoint(const char* in_text, unsigned long in_length, bool in_strict)
    {
        const char* text = in_text != nullptr ? in_text : "";
        const unsigned long length = in_text != nullptr ? in_length : 0;
        if (length >= 3 && length <= 9)
        {
            // One look at the first letter, after a minus if there is one, keeps ordinary numbers
            // out of the word comparisons. text[1] exists because the length is at least 3.
            const char lead = text[0] == '-' ? text[1] : text[0];
            if (lead == 'i' || lead == 'I' || lead == 'n' || lead == 'N')
            {
                // A shortened word is enough, from three characters on.
                if (EqualsPrefixIgnoringCase(text, length, POS_INF_STR))
                {
                    return std::numeric_limits<T>::infinity();
                }
                if (length == 3 && EqualsPrefixIgnoringCase(text, length, NAN_STR))
                {
                    return std::numeric_limits<T>::quiet_NaN();
                }
                // One character more than the positive form needs, which leaves room for the sign.
                if (length >= 4 && EqualsPrefixIgnoringCase(text, length, NEG_INF_STR))
                {
                    return -std::numeric_limits<T>::infinity();
                }
            }
        }
        // atodtemp reads at most 639 characters, so a longer text cannot be
        // consumed whole.
        int consumed = length > 1000 ? 1000 : static_cast<int>(length);
        // consumed goes in as the length to read and comes back as the number of characters used.
        const double value = atodtemp(text, &consumed);
        // The sign is tested before the cast, which would turn a negative count into a huge one.
        // If 3 of 4 characters were used, strict raises, while lenient keeps the value of those 3.
        if (in_strict && (consumed < 0 || static_cast<unsigned long>(consumed) != length))
        {
            KOLVO_THROW(NumberConversionInvalidDataException(kolvo_wstring("StrToNumConvFailed"), TextParameter(text, length)));
        }
        return static_cast<T>(value);
    }

    // Float conversions pass precision 7 and double conversions 15 throughout, so the string, wide
    // and buffer forms of one value read the same.
    template <>
    std::string NumberConverter::ConvertToString<float>(float in_value)
    {
        char text[kFloatingTextSize];
        return std::string(text, DoubleToCharArrayHelper<float>(in_value, 7, text));
    }

    template <>
    std::string NumberConverter::ConvertToString<double>(double in_value)
    {
        char text[kFloatingTextSize];
        return std::string(text, DoubleToCharArrayHelper<double>(in_value, 15, text));
    }

    template <>
    kolvo_wstring NumberConverter::ConvertToWString<float>(float in_value)
    {
        char text[kFloatingTextSize];
        return AsciiToWString(text, static_cast<int>(DoubleToCharArrayHelper<float>(in_value, 7, text)));
    }

    template <>
    kolvo_wstring NumberConverter::ConvertToWString<double>(double in_value)
    {
        char text[kFloatingTextSize];
        return AsciiToWString(text, static_cast<int>(DoubleToCharArrayHelper<double>(in_value, 15, text)));
    }

    // The size is not read, and the text starts at io_buffer itself, unlike the integer forms,
    // which align it to the end.
    template <>
    char* NumberConverter::ConvertToString<float>(float in_value, unsigned short, char* io_buffer)
    {
        DoubleToCharArrayHelper<float>(in_value, 7, io_buffer);
        return io_buffer;
    }

    template <>
    char* NumberConverter::ConvertToString<double>(double in_value, unsigned short, char* io_buffer)
    {
        DoubleToCharArrayHelper<double>(in_value, 15, io_buffer);
        return io_buffer;
    }

    // Null becomes length 0, since strlen must not be given null.
    template <>
    float NumberConverter::ConvertStringToType<float>(const char* in_text, bool in_strict)
    {
        return ConvertStringToFloatingPoint<float>(in_text, in_text != nullptr ? std::strlen(in_text) : 0, in_strict);
    }

    template <>
    double NumberConverter::ConvertStringToType<double>(const char* in_text, bool in_strict)
    {
        return ConvertStringToFloatingPoint<double>(in_text, in_text != nullptr ? std::strlen(in_text) : 0, in_strict);
    }

    template <>
    float NumberConverter::ConvertStringToType<float>(const char* in_text, unsigned long in_length, bool in_strict)
    {
        return ConvertStringToFloatingPoint<float>(in_text, in_length, in_strict);
    }

    template <>
    double NumberConverter::ConvertStringToType<double>(const char* in_text, unsigned long in_length, bool in_strict)
    {
        return ConvertStringToFloatingPoint<double>(in_text, in_length, in_strict);
    }

    template <>
    float NumberConverter::ConvertStringToType<float>(const std::string& in_text, bool in_strict)
    {
        return ConvertStringToFloatingPoint<float>(in_text.data(), in_text.size(), in_strict);
    }

    template <>
    double NumberConverter::ConvertStringToType<double>(const std::string& in_text, bool in_strict)
    {
        return ConvertStringToFloatingPoint<double>(in_text.data(), in_text.size(), in_strict);
    }

    template <>
    float NumberConverter::ConvertWStringToType<float>(const kolvo_wstring& in_text, bool in_strict)
    {
        const std::string text = in_text.GetAsAnsiString(ENC_UTF8);
        return ConvertStringToFloatingPoint<float>(text.data(), text.size(), in_strict);
    }

    template <>
    double NumberConverter::ConvertWStringToType<double>(const kolvo_wstring& in_text, bool in_strict)
    {
        const std::string text = in_text.GetAsAnsiString(ENC_UTF8);
        return ConvertStringToFloatingPoint<double>(text.data(), text.size(), in_strict);
    }

    // The wrappers from here on follow the specializations they call: C++ wants a specialization
    // declared before a use that would instantiate the general template.
    std::string NumberConverter::ConvertDouble32ToString(float in_value)
    {
        return ConvertToString<float>(in_value);
    }

    std::string NumberConverter::ConvertDouble64ToString(double in_value)
    {
        return ConvertToString<double>(in_value);
    }

    kolvo_wstring NumberConverter::ConvertDouble32ToWString(float in_value)
    {
        return ConvertToWString<float>(in_value);
    }

    kolvo_wstring NumberConverter::ConvertDouble64ToWString(double in_value)
    {
        return ConvertToWString<double>(in_value);
    }

    // Writes straight into the caller's buffer and returns the length without the NUL;
    // kFloatingTextSize bytes are enough.
    unsigned long NumberConverter::ConvertDouble32ToCharArray(float in_value, char* out_buffer)
    {
        return DoubleToCharArrayHelper<float>(in_value, 7, out_buffer);
    }

    unsigned long NumberConverter::ConvertDouble64ToCharArray(double in_value, char* out_buffer)
    {
        return DoubleToCharArrayHelper<double>(in_value, 15, out_buffer);
    }

    float NumberConverter::ConvertWStringToSingle(const kolvo_wstring& in_text, bool in_strict)
    {
        return ConvertWStringToType<float>(in_text, in_strict);
    }

    double NumberConverter::ConvertWStringToDouble(const kolvo_wstring& in_text, bool in_strict)
    {
        return ConvertWStringToType<double>(in_text, in_strict);
    }

    // ---- Instances ----

    template float NumberConverter::ConvertStringToFloatingPoint<float>(const char*, unsigned long, bool);
    template double NumberConverter::ConvertStringToFloatingPoint<double>(const char*, unsigned long, bool);
    template unsigned long DoubleToCharArrayHelper<float>(float, unsigned short, char*);
    template unsigned long DoubleToCharArrayHelper<double>(double, unsigned short, char*);
    template char* CopyMinimumIntToBuffer<long long>(unsigned short, char*);

// The template bodies are in this source file, so users of the header can link only the types
// instantiated here. The float and double members are full specializations and need no entry,
// apart from ConvertStringToFloatingPoint above.
#define KOLVO_INTEGER_INSTANCES(T) \
    template T StringToInteger<T, true>(const char*, bool); \
    template T StringToInteger<T, true>(const char*, unsigned long, bool); \
    template std::string NumberConverter::ConvertToString<T>(T); \
    template kolvo_wstring NumberConverter::ConvertToWString<T>(T); \
    template char* NumberConverter::ConvertToString<T>(T, unsigned short, char*); \
    template T NumberConverter::ConvertStringToType<T>(const char*, bool); \
    template T NumberConverter::ConvertStringToType<T>(const char*, unsigned long, bool); \
    template T NumberConverter::ConvertStringToType<T>(const std::string&, bool); \
    template T NumberConverter::ConvertWStringToType<T>(const kolvo_wstring&, bool); \
    template T NumberConverter::ConvertStringToIntegerTypeUnsafe<T>(const std::string&); \
    template T NumberConverter::ConvertStringToIntegerTypeUnsafe<T>(const char*, unsigned long); \
    template T NumberConverter::ConvertWStringToIntegerTypeUnsafe<T>(const kolvo_wstring&); \
    template unsigned char NumberConverter::GetNumberOfDigits<T>(T);

    // long and long long are distinct types even at equal width, so both are listed.
    KOLVO_INTEGER_INSTANCES(signed char)
    KOLVO_INTEGER_INSTANCES(unsigned char)
    KOLVO_INTEGER_INSTANCES(short)
    KOLVO_INTEGER_INSTANCES(unsigned short)
    KOLVO_INTEGER_INSTANCES(int)
    KOLVO_INTEGER_INSTANCES(unsigned int)
    KOLVO_INTEGER_INSTANCES(long)
    KOLVO_INTEGER_INSTANCES(unsigned long)
    KOLVO_INTEGER_INSTANCES(long long)
    KOLVO_INTEGER_INSTANCES(unsigned long long)
#undef KOLVO_INTEGER_INSTANCES

    template char* IntegerToString<signed char, long long, unsigned long long, false>(signed char, unsigned short, char*);
    template char* IntegerToString<short, long long, unsigned long long, false>(short, unsigned short, char*);
    template char* IntegerToString<int, long long, unsigned long long, false>(int, unsigned short, char*);
    // This instance contains the 64-bit minimum case; for the narrower types it is left out at
    // compile time.
    template char* IntegerToString<long long, long long, unsigned long long, false>(long long, unsigned short, char*);
}
}
