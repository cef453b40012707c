// Text into numbers, bits, dates and times, shared by the conversions from
// SQL character data into C types, from C character data into SQL types and
// between SQL types. Every routine reads narrow text of an exact length (wide
// text is narrowed by the caller), posts what goes wrong to the listener as a
// shared ConversionResult, and never throws for bad text.
//
// The text rules: only the blank (0x20) is trimmed, a tab is an ordinary
// character; the special words are compared without regard to case: a start
// of "INFINITY" of three or more characters, a start of "-INFINITY" of four
// or more, and exactly "NaN".
//
// Each routine returns true when the target holds the converted value and
// nothing but a warning was posted.
#ifndef KOLVO_CONVERSION_SHARED_STRINGTYPESCONVERSION_H
#define KOLVO_CONVERSION_SHARED_STRINGTYPESCONVERSION_H

#include <cstdint>

namespace Kolvo
{
namespace Support
{
    class IConversionListener;
    class TDWExactNumericType;
    class TDWGuid;
    class TDWTimestamp;

    class StringTypesConversion
    {
    public:
        StringTypesConversion() = delete;

        enum SpecialWord
        {
            NOT_SPECIAL,
            POSITIVE_INFINITY_WORD,
            NEGATIVE_INFINITY_WORD,
            NAN_WORD
        };

        // Drops the blanks at both ends.
        static void TrimBlanks(const char*& io_text, uint64_t& io_length);

        // Which special word the (trimmed) text is.
        static SpecialWord GetSpecialWord(const char* in_text, uint64_t in_length);

        // "0" or "1", or a number: 0 and 1 exactly, or below 2 with a lost
        // fraction (01S07: rounded up below 1, rounded down above); blank
        // text and the special words are out of range (invalid), below 0
        // too small, 2 and above too large; not a number is 22018.
        static bool ConvertCharToBit(
            const char* in_text, int64_t in_length, unsigned char& out_value, IConversionListener& in_listener);

        // An integer of T (the 8-, 16-, 32- and 64-bit types, signed and
        // unsigned), truncated toward zero. Blank or malformed text is 22018,
        // the special words 22003 (INFINITY too large, -INFINITY too small,
        // NaN invalid), a value beyond T 22003 by its sign (out_result then
        // holds something meaningless); a lost non-zero fraction is 22001
        // with in_fractionIsError, else 01S07 (rounded down when positive).
        template <typename T>
        static bool StringToInteger(
            const char* in_text,
            uint64_t in_length,
            bool in_fractionIsError,
            T& out_result,
            IConversionListener& in_listener);

        // The value of a hexadecimal digit of either case, -1 for any other
        // character.
        static int HexValue(char in_char);

        // Hexadecimal text ("0x" or "0X" before at least one more character
        // is skipped, trailing blanks dropped) as bytes, two digits of
        // either case a byte, the first the high nibble; a last odd digit is
        // ignored. Any other character, a blank included, is 22018 and
        // nothing is stored (length 0). Bytes beyond io_targetLength (the room on entry)
        // are cut with 01004; the length becomes the bytes stored, or when
        // cut the room negated (the whole text's bytes with
        // in_reportFullLength). A null target is only checked.
        static bool ConvertHexaStringToBinary(
            const char* in_text,
            uint64_t in_length,
            unsigned char* out_target,
            int64_t& io_targetLength,
            bool in_reportFullLength,
            IConversionListener& in_listener);

        // The exact value of the text, trailing NUL bytes dropped as well.
        // Blank or malformed text is 22018, the special words 22003 as for
        // integers, more than 134 significant digits 22003 (invalid).
        // out_digitCount receives the mantissa's decimal digits (signs and
        // the point passed over, up to the first other character).
        static bool ConvertCharToSqlExactNumeric(
            const char* in_text,
            uint64_t in_length,
            TDWExactNumericType& out_value,
            short& out_digitCount,
            IConversionListener& in_listener);

        // A float (in_isDouble false) or a double at out_target, which may be
        // null; io_targetLength is left as it is. The special words store
        // the infinities and NaN; a magnitude below the smallest normal
        // number stores 0; beyond the type's range is 22003 (too small when
        // the text starts with "-"); unreadable text is 22018.
        static bool ConvertCharToApproxNum(
            const char* in_text,
            int64_t in_length,
            void* out_target,
            int64_t& io_targetLength,
            IConversionListener& in_listener,
            bool in_isDouble);

        // The date of a date or timestamp text, or of "{d '...'}" or
        // "{ts '...'}" (the brace must be the first character). Blank text or
        // a malformed escape is 22018 with in_cToSql, else 22003 (invalid);
        // an invalid value or a text without a date is 22018; a non-zero
        // time part is 22008 with in_cToSql, else 01S07 (rounded down)
        // after the date is stored.
        static bool StringToDate(
            const char* in_text,
            uint64_t in_length,
            bool in_cToSql,
            short& out_year,
            unsigned short& out_month,
            unsigned short& out_day,
            IConversionListener& in_listener);

        // The time of a time or timestamp text, or of "{t '...'}" or
        // "{ts '...'}". Blank text, a malformed escape, an invalid value and
        // a date without a time are 22018. Fraction digits beyond
        // in_precision (0 to 9) that are not zero are removed, with 22008
        // when in_cToSql, else 01S07 (rounded down).
        static bool StringToTime(
            const char* in_text,
            uint64_t in_length,
            bool in_cToSql,
            short in_precision,
            unsigned short& out_hour,
            unsigned short& out_minute,
            unsigned short& out_second,
            unsigned int& out_fraction,
            IConversionListener& in_listener);

        // A timestamp, date or time text (a time alone takes today's date),
        // or "{ts '...'}" when the text is at least 26 characters and starts
        // with the brace. Blank text and a malformed escape as for dates; an
        // invalid value is 22018; the fraction is cut to in_precision as
        // for times. out_value is written only when the text is valid.
        static bool StringToTimestamp(
            const char* in_text,
            uint64_t in_length,
            bool in_cToSql,
            short in_precision,
            TDWTimestamp& out_value,
            IConversionListener& in_listener);

        // A GUID from its 36-character text, plain or in braces, or in the
        // escape "{guid '...'}" (exact lower-case words, at least 45
        // characters starting with the brace), blanks around any of them.
        // Anything else is 22003 (invalid); the GUID is then not valid.
        static void ConvertCharToGuid(
            const char* in_text, uint64_t in_length, TDWGuid& io_guid, IConversionListener& in_listener);
    };
}
}

#endif
