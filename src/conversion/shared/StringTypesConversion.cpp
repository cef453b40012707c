/*
 * Reads counted text into bits, integers, bytes, exact and floating-point numbers, dates, times,
 * timestamps and GUIDs. A conversion narrows a local pointer and length to the part that matters,
 * hands that to a value type or parser, and then tests the parsed value against what the target
 * can hold. Failures go to the listener, and where a conversion returns bool, false means that the
 * target must not be used, while a warning is posted together with true. The date and time
 * conversions also take the direction, since a cut that is only a warning towards C is an error
 * towards SQL.
 */
#include "conversion/shared/StringTypesConversion.h"

#include "support/ErrorException.h"
#include "support/NameCase.h"
#include "support/NumberConverter.h"
#include "support/PowersOfTen.h"
#include "support/SupportError.h"
#include "typeddata/ConversionResult.h"
#include "typeddata/IConversionListener.h"
#include "typeddata/TDWExactNumericType.h"
#include "typeddata/TDWGuid.h"
#include "typeddata/TDWTimestamp.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

namespace Kolvo
{
namespace Support
{
    namespace
    {
        // The text is a start of the word, compared without regard to case.
        bool IsStartOfWord(const char* in_text, uint64_t in_length, const char* in_word)
        {
            // A text longer than the word cannot be a start of it. An empty text would match every
            // word, so callers check a minimum length first.
            const uint64_t wordLength = std::strlen(in_word);
            if (in_length > wordLength)
            {
                return false;
            }
            return NameCase::AsciiEqual(in_text, in_length, in_word, in_length);
        }

        bool StartsWith(const char* in_text, uint64_t in_length, const char* in_prefix)
        {
            const uint64_t prefixLength = std::strlen(in_prefix);
            return in_length >= prefixLength && 0 == std::memcmp(in_text, in_prefix, prefixLength);
        }

        bool EndsWith(const char* in_text, uint64_t in_length, const char* in_suffix)
        {
            const uint64_t suffixLength = std::strlen(in_suffix);
            return in_length >= suffixLength &&
                   0 == std::memcmp(in_text + in_length - suffixLength, in_suffix, suffixLength);
        }

        void DropTrailingBlanks(const char* in_text, uint64_t& io_length)
        {
            // The length test comes first, so a null pointer with length 0 is not read.
            while (io_length > 0 && ' ' == in_text[io_length - 1])
            {
                --io_length;
            }
        }

        // A counted text that may come as a null pointer or a negative count.
        uint64_t UsableLength(const char* in_text, int64_t in_length)
        {
            // Both cases become an empty text, which callers then refuse as they refuse a blank
            // one.
            return (nullptr == in_text || in_length < 0) ? 0 : static_cast<uint64_t>(in_length);
        }

        void PostOutOfRange(IConversionListener& in_listener, TypeConversionOverflowSpecifier in_side)
        {
            in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(in_side));
        }

        void PostInvalidChar(IConversionListener& in_listener)
        {
            in_listener.Post(ConversionResult::MAKE_INVALID_CHAR_VAL_FOR_CAST());
        }

        // The result of the special words when they are refused.
        void PostSpecialWord(IConversionListener& in_listener, StringTypesConversion::SpecialWord in_word)
        {
            // NaN has no side, so it is reported as unspecified, while the infinities name the
            // limit they pass.
            PostOutOfRange(
                in_listener,
                (StringTypesConversion::POSITIVE_INFINITY_WORD == in_word)   ? CONV_OVERFLOW_TOO_LARGE
                : (StringTypesConversion::NEGATIVE_INFINITY_WORD == in_word) ? CONV_OVERFLOW_TOO_SMALL
                                                                             : CONV_OVERFLOW_UNSPECIFIED);
        }

        // The blank-text and bad-escape result of the date and timestamp
        // parsers, which depends on the direction of the conversion.
        bool PostEmptyDate(IConversionListener& in_listener, bool in_cToSql)
        {
            // Towards SQL this is an invalid character value, towards C a numeric value out of
            // range. The return is false in both cases so that callers can return this call
            // directly.
            if (in_cToSql)
            {
                PostInvalidChar(in_listener);
            }
            else
            {
                PostOutOfRange(in_listener, CONV_OVERFLOW_UNSPECIFIED);
            }
            return false;
        }

        // Replaces the text by the inside of an escape "<open>...'}" of at
        // least in_minimum characters; false when it is not one.
        bool TakeEscape(const char*& io_text, uint64_t& io_length, const char* in_open, uint64_t in_minimum)
        {
            // The minimum is the escape around its shortest text: "{d '2024-01-02'}" has 4 + 10 +
            // 2 = 16 characters, the "{t '" form 4 + 8 + 2 = 14 and the "{ts '" form 5 + 19 + 2 =
            // 26. It also keeps the opening and the closing from overlapping. Text and length stay
            // unchanged on false, so callers can try one form after another.
            if (io_length < in_minimum || !StartsWith(io_text, io_length, in_open) || !EndsWith(io_text, io_length, "'}"))
            {
                return false;
            }
            const uint64_t openLength = std::strlen(in_open);
            io_text += openLength;
            io_length -= openLength + 2;
            return true;
        }

        // Removes the fraction digits beyond the precision when the text has
        // more of them and they are not zero; true when something was removed.
        bool CutFraction(const char* in_text, uint64_t in_length, short in_precision, unsigned int& io_fraction)
        {
            // A precision outside 0 to 9 is brought to the nearer end, which keeps the power of
            // ten below within 10^0 to 10^9.
            const unsigned int precision = static_cast<unsigned int>(std::clamp<short>(in_precision, 0, 9));
            const char* point = nullptr;
            for (uint64_t i = in_length; i > 0; --i)
            {
                if ('.' == in_text[i - 1])
                {
                    point = in_text + i - 1;
                    break;
                }
            }
            // Digits are counted in the text because the fraction value alone does not show how
            // many were written. Without a point there are none, and nothing is cut.
            const uint64_t digits = (nullptr == point) ? 0 : static_cast<uint64_t>(in_text + in_length - point - 1);
            if (digits <= precision)
            {
                return false;
            }
            // The fraction counts in units of 10^-9 seconds whatever the precision. At precision
            // 3, 123456789 has the remainder 456789 and becomes 123000000. For ".1200" at
            // precision 2 the remainder is 0, so the extra zeros go unreported.
            const unsigned int remainder = io_fraction % static_cast<unsigned int>(kolvo_pow10(9 - precision));
            io_fraction -= remainder;
            return 0 != remainder;
        }

        // The result of a fraction cut: an error towards SQL, a warning
        // towards C; true when the conversion still counts as done.
        bool PostFractionCut(IConversionListener& in_listener, bool in_cToSql)
        {
            if (in_cToSql)
            {
                in_listener.Post(ConversionResult::MAKE_DATETIME_FIELD_OVERFLOW());
                return false;
            }
            in_listener.Post(ConversionResult::MAKE_FRACTIONAL_TRUNCATION(CONV_FRACTION_ROUNDED_DOWN));
            return true;
        }

        // These overloads let StringToInteger pick the getter for its target type. The last
        // parameter is never read; its pointer type alone selects the overload. long and long long
        // need one each even where they have the same size, because they are distinct types.
        signed char IntegerPart(const TDWExactNumericType& in_value, bool& out_overflow, signed char*)
        {
            return in_value.GetInt8(out_overflow);
        }
        unsigned char IntegerPart(const TDWExactNumericType& in_value, bool& out_overflow, unsigned char*)
        {
            return in_value.GetUInt8(out_overflow);
        }
        short IntegerPart(const TDWExactNumericType& in_value, bool& out_overflow, short*)
        {
            return in_value.GetInt16(out_overflow);
        }
        unsigned short IntegerPart(const TDWExactNumericType& in_value, bool& out_overflow, unsigned short*)
        {
            return in_value.GetUInt16(out_overflow);
        }
        int IntegerPart(const TDWExactNumericType& in_value, bool& out_overflow, int*)
        {
            return in_value.GetInt32(out_overflow);
        }
        unsigned int IntegerPart(const TDWExactNumericType& in_value, bool& out_overflow, unsigned int*)
        {
            return in_value.GetUInt32(out_overflow);
        }
        long IntegerPart(const TDWExactNumericType& in_value, bool& out_overflow, long*)
        {
            return static_cast<long>(in_value.GetInt64(out_overflow));
        }
        unsigned long IntegerPart(const TDWExactNumericType& in_value, bool& out_overflow, unsigned long*)
        {
            return static_cast<unsigned long>(in_value.GetUInt64(out_overflow));
        }
        long long IntegerPart(const TDWExactNumericType& in_value, bool& out_overflow, long long*)
        {
            return in_value.GetInt64(out_overflow);
        }
        unsigned long long IntegerPart(const TDWExactNumericType& in_value, bool& out_overflow, unsigned long long*)
        {
            return in_value.GetUInt64(out_overflow);
        }
    }

    // Moves the caller's pointer and length, not the text itself. Only the space character counts
    // as a blank, so tabs and NULs stay and are left to the parser.
    void StringTypesConversion::TrimBlanks(const char*& io_text, uint64_t& io_length)
    {
        while (io_length > 0 && ' ' == *io_text)
        {
            ++io_text;
            --io_length;
        }
        DropTrailingBlanks(io_text, io_length);
    }

    // Recognises the words for infinity and NaN, regardless of case. The infinities may be
    // shortened, to no fewer than 3 characters for the positive and 4 for the negative one, while
    // NaN must have exactly 3. The text must already be trimmed, since a blank would spoil the
    // match.
    StringTypesConversion::SpecialWord StringTypesConversion::GetSpecialWord(const char* in_text, uint64_t in_length)
    {
        if (in_length >= 3 && IsStartOfWord(in_text, in_length, POS_INF_STR))
        {
            return POSITIVE_INFINITY_WORD;
        }
        if (in_length >= 4 && IsStartOfWord(in_text, in_length, NEG_INF_STR))
        {
            return NEGATIVE_INFINITY_WORD;
        }
        if (3 == in_length && IsStartOfWord(in_text, in_length, NAN_STR))
        {
            return NAN_WORD;
        }
        return NOT_SPECIAL;
    }

    // Accepts numbers from 0 to below 2 and stores their integer part. Blank text and the special
    // words are both reported as out of range here, unlike in StringToInteger, which calls blank
    // text an invalid character value. out_value is written only when the result is true.
    bool StringTypesConversion::ConvertCharToBit(
        const char* in_text, int64_t in_length, unsigned char& out_value, IConversionListener& in_listener)
    {
        const char* text = in_text;
        uint64_t length = UsableLength(in_text, in_length);
        TrimBlanks(text, length);
        if (0 == length || NOT_SPECIAL != GetSpecialWord(text, length))
        {
            PostOutOfRange(in_listener, CONV_OVERFLOW_UNSPECIFIED);
            return false;
        }
        // The two usual texts are answered without building an exact number.
        if (1 == length && ('0' == text[0] || '1' == text[0]))
        {
            out_value = static_cast<unsigned char>(text[0] - '0');
            return true;
        }
        // With false as the last argument the constructor reports bad text through IsValid, so no
        // exception has to be caught here.
        const TDWExactNumericType value(text, static_cast<size_t>(length), false);
        if (!value.IsValid())
        {
            PostInvalidChar(in_listener);
            return false;
        }
        // The sign is tested before any fraction is dropped, so "-0.5" is refused as too small and
        // not stored as 0.
        if (value < 0)
        {
            PostOutOfRange(in_listener, CONV_OVERFLOW_TOO_SMALL);
            return false;
        }
        if (value >= 2)
        {
            PostOutOfRange(in_listener, CONV_OVERFLOW_TOO_LARGE);
            return false;
        }
        out_value = (value < 1) ? 0 : 1;
        // Compared by value, not by text: "1.0" passes without a warning, while "1.5" stores 1 and
        // posts a truncation.
        if (value != 0 && value != 1)
        {
            in_listener.Post(ConversionResult::MAKE_FRACTIONAL_TRUNCATION(
                (0 == out_value) ? CONV_FRACTION_ROUNDED_UP : CONV_FRACTION_ROUNDED_DOWN));
        }
        return true;
    }

    // Parses the text as an exact number first and takes the integer part afterwards, so that a
    // bad text, a value out of range and a dropped fraction can be told apart. in_fractionIsError
    // decides whether that last case fails or only warns. out_result may have been written even
    // when false is returned, so callers must go by the return value.
    template <typename T>
    bool StringTypesConversion::StringToInteger(
        const char* in_text, uint64_t in_length, bool in_fractionIsError, T& out_result, IConversionListener& in_listener)
    {
        const char* text = in_text;
        uint64_t length = (nullptr == in_text) ? 0 : in_length;
        TrimBlanks(text, length);
        if (0 == length)
        {
            PostInvalidChar(in_listener);
            return false;
        }
        const SpecialWord word = GetSpecialWord(text, length);
        if (NOT_SPECIAL != word)
        {
            PostSpecialWord(in_listener, word);
            return false;
        }
        const TDWExactNumericType value(text, static_cast<size_t>(length), false);
        if (!value.IsValid())
        {
            PostInvalidChar(in_listener);
            return false;
        }
        bool overflow = false;
        // The null pointer is never followed; its type chooses the getter for T.
        out_result = IntegerPart(value, overflow, static_cast<T*>(nullptr));
        if (overflow)
        {
            PostOutOfRange(in_listener, value.IsPositive() ? CONV_OVERFLOW_TOO_LARGE : CONV_OVERFLOW_TOO_SMALL);
            return false;
        }
        // A scale of 0 or less leaves no digits after the point, so HasFraction is asked only for
        // a positive scale.
        if (value.GetScale() <= 0 || !value.HasFraction())
        {
            return true;
        }
        if (in_fractionIsError)
        {
            in_listener.Post(ConversionResult::MAKE_STRING_TRUNCATION_ERR());
            return false;
        }
        // Dropping the fraction moves the value towards zero: "12.7" becomes 12, which is down,
        // and "-12.7" becomes -12, which is up.
        in_listener.Post(ConversionResult::MAKE_FRACTIONAL_TRUNCATION(
            value.IsPositive() ? CONV_FRACTION_ROUNDED_DOWN : CONV_FRACTION_ROUNDED_UP));
        return true;
    }

// The template body is in this source file, so each type used elsewhere must be instantiated here.
// A new target type also needs its own IntegerPart overload.
#define KOLVO_STRING_TO_INTEGER(T) \
    template bool StringTypesConversion::StringToInteger<T>( \
        const char*, uint64_t, bool, T&, IConversionListener&);
    KOLVO_STRING_TO_INTEGER(signed char)
    KOLVO_STRING_TO_INTEGER(unsigned char)
    KOLVO_STRING_TO_INTEGER(short)
    KOLVO_STRING_TO_INTEGER(unsigned short)
    KOLVO_STRING_TO_INTEGER(int)
    KOLVO_STRING_TO_INTEGER(unsigned int)
    KOLVO_STRING_TO_INTEGER(long)
    KOLVO_STRING_TO_INTEGER(unsigned long)
    KOLVO_STRING_TO_INTEGER(long long)
    KOLVO_STRING_TO_INTEGER(unsigned long long)
#undef KOLVO_STRING_TO_INTEGER

    int StringTypesConversion::HexValue(char in_char)
    {
        if (in_char >= '0' && in_char <= '9')
        {
            return in_char - '0';
        }
        // Setting this bit turns "A" to "F" into "a" to "f", so one range test covers both cases.
        // Any character that is not a hexadecimal digit gives -1.
        const char lower = static_cast<char>(in_char | 0x20);
        return (lower >= 'a' && lower <= 'f') ? lower - 'a' + 10 : -1;
    }

    // Turns pairs of hexadecimal digits into bytes, the first digit of a pair being the high half.
    // io_targetLength is the room on entry and the outcome on return. Leading blanks are not
    // skipped and make the text invalid.
    bool StringTypesConversion::ConvertHexaStringToBinary(
        const char* in_text,
        uint64_t in_length,
        unsigned char* out_target,
        int64_t& io_targetLength,
        bool in_reportFullLength,
        IConversionListener& in_listener)
    {
        const char* text = in_text;
        uint64_t length = (nullptr == in_text) ? 0 : in_length;
        // At least one character must follow the prefix for it to be removed. A bare "0x" is kept
        // whole and then refused for its "x".
        if (length >= 3 && '0' == text[0] && ('x' == text[1] || 'X' == text[1]))
        {
            text += 2;
            length -= 2;
        }
        DropTrailingBlanks(text, length);
        // All characters are checked before the first byte is written, so a refused text leaves
        // the target buffer untouched. It also means HexValue cannot return -1 in the writing
        // loop.
        for (uint64_t i = 0; i < length; ++i)
        {
            if (HexValue(text[i]) < 0)
            {
                in_listener.Post(ConversionResult::MAKE_INVALID_CHAR_VAL_FOR_CAST());
                io_targetLength = 0;
                return false;
            }
        }
        // Without a target only the check is made, and io_targetLength keeps its value.
        if (nullptr == out_target)
        {
            return true;
        }
        const int64_t bytes = static_cast<int64_t>(length / 2);
        const int64_t room = io_targetLength < 0 ? 0 : io_targetLength;
        // "0x4142" needs 2 bytes. With room for 1, only 0x41 is written and the length becomes 2
        // when the full length is asked for, otherwise -1, the negated room.
        const bool cut = bytes > room;
        const int64_t count = cut ? room : bytes;
        for (int64_t i = 0; i < count; ++i)
        {
            out_target[i] = static_cast<unsigned char>(HexValue(text[2 * i]) * 16 + HexValue(text[2 * i + 1]));
        }
        if (cut)
        {
            in_listener.Post(ConversionResult::MAKE_STRING_TRUNCATION());
            io_targetLength = in_reportFullLength ? bytes : -room;
            return true;
        }
        io_targetLength = count;
        return true;
    }

    // Reads a text into an exact number and counts its written digits. The scale is whatever the
    // text gives; no target precision is applied here. Both outputs are set only when the result
    // is true.
    bool StringTypesConversion::ConvertCharToSqlExactNumeric(
        const char* in_text,
        uint64_t in_length,
        TDWExactNumericType& out_value,
        short& out_digitCount,
        IConversionListener& in_listener)
    {
        const char* text = in_text;
        uint64_t length = (nullptr == in_text) ? 0 : in_length;
        while (length > 0 && ' ' == *text)
        {
            ++text;
            --length;
        }
        // Trailing NULs are dropped as well as blanks, in any mixture, so a text counted together
        // with its terminator is still accepted.
        while (length > 0 && (' ' == text[length - 1] || '\0' == text[length - 1]))
        {
            --length;
        }
        if (0 == length)
        {
            PostInvalidChar(in_listener);
            return false;
        }
        const SpecialWord word = GetSpecialWord(text, length);
        if (NOT_SPECIAL != word)
        {
            PostSpecialWord(in_listener, word);
            return false;
        }
        // Here the constructor is asked to throw, because the exception's message key separates a
        // number beyond the exact type from a text that is no number. IsValid alone would not give
        // that difference.
        try
        {
            out_value = TDWExactNumericType(text, static_cast<size_t>(length), true);
        }
        catch (const ErrorException& e)
        {
            if (e.GetMessageKeyOrText() == SupportError(ZV_ERR_TDW_NUMERIC_RANGE).GetMsgKey())
            {
                PostOutOfRange(in_listener, CONV_OVERFLOW_UNSPECIFIED);
            }
            else
            {
                PostInvalidChar(in_listener);
            }
            return false;
        }
        // Counts digits on both sides of the point, leading and trailing zeros included, and stops
        // at the first other character, such as an exponent sign. "-12.50" gives 4 and "1.5E10"
        // gives 2.
        short digits = 0;
        for (uint64_t i = 0; i < length; ++i)
        {
            const char c = text[i];
            if (c >= '0' && c <= '9')
            {
                ++digits;
            }
            else if ('+' != c && '-' != c && '.' != c)
            {
                break;
            }
        }
        out_digitCount = digits;
        return true;
    }

    // Parses as double in either case and narrows to float only at the end, so that the float
    // limits can be tested before any value is lost. Unlike the integer and exact conversions,
    // this one accepts the infinity and NaN words as values.
    bool StringTypesConversion::ConvertCharToApproxNum(
        const char* in_text,
        int64_t in_length,
        void* out_target,
        int64_t& io_targetLength,
        IConversionListener& in_listener,
        bool in_isDouble)
    {
        (void)io_targetLength;
        const char* text = in_text;
        uint64_t length = UsableLength(in_text, in_length);
        TrimBlanks(text, length);
        if (0 == length)
        {
            PostInvalidChar(in_listener);
            return false;
        }
        double value = 0.0;
        // The special words leave the switch with their value and so bypass the range tests, which
        // would refuse an infinity.
        switch (GetSpecialWord(text, length))
        {
        case POSITIVE_INFINITY_WORD:
            value = std::numeric_limits<double>::infinity();
            break;
        case NEGATIVE_INFINITY_WORD:
            value = -std::numeric_limits<double>::infinity();
            break;
        case NAN_WORD:
            value = std::numeric_limits<double>::quiet_NaN();
            break;
        case NOT_SPECIAL:
        {
            try
            {
                value = NumberConverter::ConvertStringToFloatingPoint<double>(
                    text, static_cast<unsigned long>(length), true);
            }
            catch (const ErrorException&)
            {
                PostInvalidChar(in_listener);
                return false;
            }
            // The side comes from the text's first character, which is reliable because leading
            // blanks have been trimmed.
            const TypeConversionOverflowSpecifier side = ('-' == text[0]) ? CONV_OVERFLOW_TOO_SMALL
                                                                          : CONV_OVERFLOW_TOO_LARGE;
            const double magnitude = std::fabs(value);
            // Values below the smallest normalised number of the target type become 0 without any
            // result being posted. For a float, "1e-40" is stored as 0 and "1e39" is refused as
            // above FLT_MAX, while a double holds both.
            if (magnitude < (in_isDouble ? DBL_MIN : static_cast<double>(FLT_MIN)))
            {
                value = 0.0;
            }
            else if (in_isDouble ? std::isinf(value) : (magnitude > static_cast<double>(FLT_MAX)))
            {
                PostOutOfRange(in_listener, side);
                return false;
            }
            break;
        }
        }
        // A null target still gets the full check and its results. The bytes are copied because an
        // untyped target need not be aligned for a double or a float.
        if (nullptr != out_target)
        {
            if (in_isDouble)
            {
                std::memcpy(out_target, &value, sizeof(value));
            }
            else
            {
                const float single = static_cast<float>(value);
                std::memcpy(out_target, &single, sizeof(single));
            }
        }
        return true;
    }

    // Parses the text as a timestamp and keeps only its date, so a date with a time is accepted
    // too, and the time that falls away is reported. Blank text and a malformed escape depend on
    // the direction; any other bad text is an invalid character value.
    bool StringTypesConversion::StringToDate(
        const char* in_text,
        uint64_t in_length,
        bool in_cToSql,
        short& out_year,
        unsigned short& out_month,
        unsigned short& out_day,
        IConversionListener& in_listener)
    {
        const char* text = in_text;
        uint64_t length = (nullptr == in_text) ? 0 : in_length;
        if (length > 0 && '{' == text[0])
        {
            DropTrailingBlanks(text, length);
            // The second form is tried only when the first does not match. After either one at
            // least 10 characters remain, so text[0] below can be read.
            if (!TakeEscape(text, length, "{d '", 16) && !TakeEscape(text, length, "{ts '", 26))
            {
                return PostEmptyDate(in_listener, in_cToSql);
            }
        }
        else
        {
            TrimBlanks(text, length);
            if (0 == length)
            {
                return PostEmptyDate(in_listener, in_cToSql);
            }
        }
        const TDWTimestamp value(text, static_cast<size_t>(length), false);
        // The parser also takes texts that hold no date, so the dash after a four-digit year is
        // required: index 4 in "2024-01-02", index 5 in "-2024-01-02". The length is tested before
        // that character is read.
        const uint64_t sign = ('-' == text[0]) ? 1 : 0;
        if (!value.IsValid() || length < sign + 5 || '-' != text[sign + 4])
        {
            PostInvalidChar(in_listener);
            return false;
        }
        out_year = value.year;
        out_month = value.month;
        out_day = value.day;
        // The date has already been stored, so towards C it stands with a truncation warning.
        // Towards SQL the same text, such as "2024-01-02 03:04:05", fails although the outputs are
        // filled.
        if (0 != value.hour || 0 != value.minute || 0 != value.second || 0 != value.fraction)
        {
            return PostFractionCut(in_listener, in_cToSql);
        }
        return true;
    }

    // Parses the text as a timestamp and keeps only its time, ignoring a date that stands before
    // it. Fraction digits beyond in_precision are removed. Blank text and a bad escape are invalid
    // character values in both directions, unlike for dates.
    bool StringTypesConversion::StringToTime(
        const char* in_text,
        uint64_t in_length,
        bool in_cToSql,
        short in_precision,
        unsigned short& out_hour,
        unsigned short& out_minute,
        unsigned short& out_second,
        unsigned int& out_fraction,
        IConversionListener& in_listener)
    {
        const char* text = in_text;
        uint64_t length = (nullptr == in_text) ? 0 : in_length;
        TrimBlanks(text, length);
        if (0 == length)
        {
            PostInvalidChar(in_listener);
            return false;
        }
        // Each TakeEscape changes the text only when it matches, so the condition is true just
        // when the text opens with a brace and neither form fits.
        if ('{' == text[0] && !TakeEscape(text, length, "{t '", 14) && !TakeEscape(text, length, "{ts '", 26))
        {
            PostInvalidChar(in_listener);
            return false;
        }
        const TDWTimestamp value(text, static_cast<size_t>(length), false);
        // A date alone also parses and leaves the time at zero, so a zero time must show a ":" to
        // count. "00:00:00" passes and "2024-01-02" is refused.
        if (!value.IsValid() ||
            (0 == value.hour && 0 == value.minute && 0 == value.second &&
             nullptr == std::memchr(text, ':', static_cast<size_t>(length))))
        {
            PostInvalidChar(in_listener);
            return false;
        }
        unsigned int fraction = value.fraction;
        // CutFraction needs the text as it was parsed, with any escape removed, because it counts
        // the digits up to the end of the text. The outputs are set before a cut is reported, so
        // they are filled even when that fails the conversion.
        const bool cut = CutFraction(text, length, in_precision, fraction);
        out_hour = value.hour;
        out_minute = value.minute;
        out_second = value.second;
        out_fraction = fraction;
        return cut ? PostFractionCut(in_listener, in_cToSql) : true;
    }

    // Reads date and time together and cuts the fraction to in_precision digits. out_value is
    // replaced as a whole, and only once the text has parsed.
    bool StringTypesConversion::StringToTimestamp(
        const char* in_text,
        uint64_t in_length,
        bool in_cToSql,
        short in_precision,
        TDWTimestamp& out_value,
        IConversionListener& in_listener)
    {
        const char* text = in_text;
        uint64_t length = (nullptr == in_text) ? 0 : in_length;
        if (length > 0 && '{' == text[0])
        {
            DropTrailingBlanks(text, length);
            // Only a braced text of 26 characters or more is unwrapped or refused here. A shorter
            // one goes to the parser with its brace.
            if (length >= 26 && !TakeEscape(text, length, "{ts '", 26))
            {
                return PostEmptyDate(in_listener, in_cToSql);
            }
        }
        else
        {
            TrimBlanks(text, length);
            if (0 == length)
            {
                return PostEmptyDate(in_listener, in_cToSql);
            }
        }
        TDWTimestamp value(text, static_cast<size_t>(length), false);
        if (!value.IsValid())
        {
            PostInvalidChar(in_listener);
            return false;
        }
        // Cuts the fraction inside the local value, so out_value receives the shortened one.
        // Towards SQL a cut then returns false with out_value already written.
        const bool cut = CutFraction(text, length, in_precision, value.fraction);
        out_value = value;
        return cut ? PostFractionCut(in_listener, in_cToSql) : true;
    }

    // Reads a GUID, bare or in its escape, into io_guid. Nothing is returned: a caller learns of a
    // failure from the listener, where each one is an out-of-range result of no side. in_text must
    // point to in_length characters and may be null only with length 0.
    void StringTypesConversion::ConvertCharToGuid(
        const char* in_text, uint64_t in_length, TDWGuid& io_guid, IConversionListener& in_listener)
    {
        const char* text = in_text;
        uint64_t length = in_length;
        TrimBlanks(text, length);
        if (0 == length)
        {
            in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_UNSPECIFIED));
            return;
        }
        // The escape: "{guid '" ... "'}".
        static const char OPEN[] = "{guid '";
        static const char CLOSE[] = "'}";
        // The opening has 7 characters, a GUID with its dashes 36 and the closing 2, which makes
        // 45. A shorter braced text is not unwrapped and is left for Set to judge.
        if (length >= 45 && '{' == text[0])
        {
            if (0 != std::strncmp(text, OPEN, sizeof(OPEN) - 1) ||
                0 != std::strncmp(text + length - (sizeof(CLOSE) - 1), CLOSE, sizeof(CLOSE) - 1))
            {
                in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_UNSPECIFIED));
                return;
            }
            text += sizeof(OPEN) - 1;
            length -= (sizeof(OPEN) - 1) + (sizeof(CLOSE) - 1);
        }
        // The last argument keeps Set from throwing on a bad text, so the outcome is asked from
        // the object afterwards. io_guid has been handed to Set by then, so its former value must
        // not be relied on after a failure.
        io_guid.Set(text, static_cast<size_t>(length), false);
        if (!io_guid.IsValid())
        {
            in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_UNSPECIFIED));
        }
    }
}
}
