/*
 * Writes date, time and timestamp fields as fixed-width text without a terminator. Each conversion
 * checks the fields, works out the length, compares it with the room passed in io_targetLength,
 * builds the text in a local array and only then copies or widens it into the target.
 * io_targetLength is thus the room on entry and the text's length on return, except that an
 * invalid timestamp leaves it untouched. Dates must fit whole, while times and timestamps may give
 * up fraction digits by one common rule. Two static settings of ConversionUtilities decide whether
 * zero fractions show.
 */
#include "conversion/shared/DateTimeTypesConversion.h"

#include "conversion/ctosql/CToSqlKernelSupport.h"
#include "support/NumberConverter.h"
#include "typeddata/ConversionUtilities.h"
#include "typeddata/TDWDate.h"
#include "typeddata/TDWTime.h"

#include <cstring>

namespace Kolvo
{
namespace Support
{
    namespace
    {
        // Longest texts: "-YYYY-MM-DD HH:MM:SS." and nine digits.
        const size_t TEXT_SIZE = 32;

        // The value zero-padded into exactly in_places characters at io_out,
        // which moves past them; more digits than places raise the number
        // writer's "NumToStrConvFailed".
        void PutField(char*& io_out, unsigned int in_value, unsigned short in_places)
        {
            // The longest field asked for here has nine places, so the ten characters passed as
            // the size fit into the twelve. Only in_places of them are copied, so whatever stands
            // in the extra one never reaches the text.
            char slot[12];
            std::memset(slot, '0', sizeof(slot));
            NumberConverter::ConvertToString<unsigned int>(in_value, static_cast<unsigned short>(in_places + 1), slot);
            std::memcpy(io_out, slot, in_places);
            io_out += in_places;
        }

        // "[-]YYYY-MM-DD"; returns the characters written.
        size_t PutDate(char* out_text, short in_year, unsigned short in_month, unsigned short in_day)
        {
            char* out = out_text;
            if (in_year < 0)
            {
                *out++ = '-';
            }
            // The short is promoted to int before the minus is applied, so even -32768 becomes
            // 32768 without overflow. That has five digits for four places, so PutField raises.
            PutField(out, static_cast<unsigned int>(in_year < 0 ? -in_year : in_year), 4);
            *out++ = '-';
            PutField(out, in_month, 2);
            *out++ = '-';
            PutField(out, in_day, 2);
            return static_cast<size_t>(out - out_text);
        }

        // "HH:MM:SS", then "." and in_digits digits of the nine-digit
        // fraction when in_digits is not 0.
        size_t PutTime(char* out_text, unsigned short in_hour, unsigned short in_minute, unsigned short in_second,
                       unsigned int in_fraction, unsigned int in_digits)
        {
            char* out = out_text;
            PutField(out, in_hour, 2);
            *out++ = ':';
            PutField(out, in_minute, 2);
            *out++ = ':';
            PutField(out, in_second, 2);
            if (in_digits > 0)
            {
                char nine[9];
                char* digits = nine;
                // The fraction counts billionths, so it is padded to nine digits before the
                // leading ones are taken: 5000000 becomes "005000000", and three digits of it give
                // ".005". The digits behind are cut, not rounded. in_digits must not exceed 9, the
                // size of the array.
                PutField(digits, in_fraction, 9);
                *out++ = '.';
                std::memcpy(out, nine, in_digits);
                out += in_digits;
            }
            return static_cast<size_t>(out - out_text);
        }

        // A precision of 0 wins over in_keepZero, so such a text has neither point nor digits.
        // Otherwise a zero fraction is written as zeros only when in_keepZero is set.
        bool FractionShown(unsigned int in_fraction, unsigned int in_precision, bool in_keepZero)
        {
            return in_precision != 0 && (in_fraction != 0 || in_keepZero);
        }

        // How many fraction digits a text keeps in a room of in_room
        // characters: all when the whole text fits, else those that fit after
        // the point; -1 when not even the text before them fits. The point
        // goes with the last digit.
        int KeptDigits(long long in_room, size_t in_withoutFraction, unsigned int in_digits)
        {
            const long long whole = static_cast<long long>(in_withoutFraction + (in_digits > 0 ? 1 + in_digits : 0));
            if (in_room >= whole)
            {
                return static_cast<int>(in_digits);
            }
            if (in_room < static_cast<long long>(in_withoutFraction))
            {
                return -1;
            }
            // With 8 characters before a 6-digit fraction the whole text takes 15. A room of 11
            // leaves 11 - 8 - 1 = 2 digits. A room of 9 could hold only the point, so the result
            // is 0 and the point goes too. A room of 8 gives -1 here, which must become 0 because
            // callers take -1 as a refusal.
            const long long afterPoint = in_room - static_cast<long long>(in_withoutFraction) - 1;
            return afterPoint > 0 ? static_cast<int>(afterPoint) : 0;
        }

        // The time text into at most in_room characters; returns its length
        // (the full length in out_fullLength), or -1 when refused.
        long long TimeText(char* out_text, unsigned short in_hour, unsigned short in_minute, unsigned short in_second,
                           unsigned int in_fraction, short in_precision, long long in_room, int64_t& out_fullLength,
                           IConversionListener& in_listener)
        {
            // Passing 0 leaves the fraction out of this check. An invalid time is still formatted
            // below, so the outcome is kept to hold back the later warning.
            const bool isValid = TDWTime::Validate(in_hour, in_minute, in_second, 0);
            if (!isValid)
            {
                in_listener.Post(ConversionResult::MAKE_DATETIME_FIELD_OVERFLOW());
            }
            // Clamped to 0 to 9 because PutTime takes its digits from a nine-character array.
            const unsigned int precision = static_cast<unsigned int>(in_precision < 0 ? 0 : (in_precision > 9 ? 9 : in_precision));
            const unsigned int digits =
                FractionShown(in_fraction, precision, ConversionUtilities::s_keepZeroTimeFraction) ? precision : 0;
            out_fullLength = 8 + (digits > 0 ? 1 + digits : 0);
            const int kept = KeptDigits(in_room, 8, digits);
            if (kept < 0)
            {
                // An invalid time in too small a room posts both results. out_fullLength is
                // already set, so the callers can report the length that was needed.
                CToSqlDetail::PostOutOfRange(in_listener, CONV_OVERFLOW_UNSPECIFIED);
                return -1;
            }
            const size_t length = PutTime(out_text, in_hour, in_minute, in_second, in_fraction, static_cast<unsigned int>(kept));
            // A cut fraction is only a warning: it never replaces the error.
            if (isValid && static_cast<unsigned int>(kept) < digits &&
                in_fraction % static_cast<unsigned int>(CToSqlDetail::PowerOfTen(9 - static_cast<unsigned int>(kept))) != 0)
            {
                // The remainder holds the digits after the kept ones: 123456000 with two kept is
                // divided by 10^7 and leaves 3456000, so it warns, while 120000000 leaves 0.
                // Digits cut by the precision alone post nothing, because kept then equals digits.
                in_listener.Post(ConversionResult::MAKE_STRING_TRUNCATION());
            }
            return static_cast<long long>(length);
        }
    }

    void DateTimeTypesConversion::ConvertCDateToChar(
        const short& in_year, const unsigned short& in_month, const unsigned short& in_day,
        char* out_target, int64_t& io_targetLength, IConversionListener& in_listener)
    {
        if (!TDWDate::Validate(in_year, in_month, in_day))
        {
            in_listener.Post(ConversionResult::MAKE_DATETIME_FIELD_OVERFLOW());
        }
        // PutDate writes 4, 2 and 2 digits and two hyphens, so the length is known before
        // formatting. This number has to stay in step with PutDate.
        const long long length = in_year < 0 ? 11 : 10;
        // The room is saved first because the same variable carries the needed length back, also
        // on a refusal.
        const long long room = io_targetLength;
        io_targetLength = length;
        if (length > room)
        {
            CToSqlDetail::PostOutOfRange(in_listener, CONV_OVERFLOW_UNSPECIFIED);
            return;
        }
        char text[TEXT_SIZE];
        // PutDate fills text while the arguments are evaluated, before memcpy starts. If PutField
        // raises, the target has not been touched yet.
        std::memcpy(out_target, text, PutDate(text, in_year, in_month, in_day));
    }

    void DateTimeTypesConversion::ConvertCDateToWChar(
        const short& in_year, const unsigned short& in_month, const unsigned short& in_day,
        void* out_target, int64_t& io_targetLength, const EncodingType& in_encoding,
        IConversionListener& in_listener)
    {
        if (!TDWDate::Validate(in_year, in_month, in_day))
        {
            in_listener.Post(ConversionResult::MAKE_DATETIME_FIELD_OVERFLOW());
        }
        const size_t length = in_year < 0 ? 11 : 10;
        // Room and length count bytes here: ten characters in two-byte units need 20, so a room of
        // 19 refuses the whole date.
        const long long bytes = static_cast<long long>(length * CToSqlDetail::CodeUnitBytes(in_encoding));
        const long long room = io_targetLength;
        io_targetLength = bytes;
        if (bytes > room)
        {
            CToSqlDetail::PostOutOfRange(in_listener, CONV_OVERFLOW_UNSPECIFIED);
            return;
        }
        char text[TEXT_SIZE];
        PutDate(text, in_year, in_month, in_day);
        if (!CToSqlDetail::Widen(text, length, out_target, bytes, in_encoding, false))
        {
            CToSqlDetail::PostOutOfRange(in_listener, CONV_OVERFLOW_UNSPECIFIED);
        }
    }

    void DateTimeTypesConversion::ConvertCTimeToChar(
        const unsigned short& in_hour, const unsigned short& in_minute, const unsigned short& in_second,
        const unsigned int& in_fraction, short in_precision, char* out_target, int64_t& io_targetLength,
        IConversionListener& in_listener)
    {
        char text[TEXT_SIZE];
        int64_t fullLength = 0;
        const long long length = TimeText(text, in_hour, in_minute, in_second, in_fraction, in_precision,
                                          io_targetLength, fullLength, in_listener);
        if (length < 0)
        {
            io_targetLength = fullLength;
            return;
        }
        std::memcpy(out_target, text, static_cast<size_t>(length));
        // This is the length written, not the full one: a fraction cut to two digits reports 11.
        io_targetLength = length;
    }

    void DateTimeTypesConversion::ConvertCTimeToWChar(
        const unsigned short& in_hour, const unsigned short& in_minute, const unsigned short& in_second,
        const unsigned int& in_fraction, short in_precision, void* out_target, int64_t& io_targetLength,
        const EncodingType& in_encoding, IConversionListener& in_listener)
    {
        const unsigned int unit = CToSqlDetail::CodeUnitBytes(in_encoding);
        char text[TEXT_SIZE];
        int64_t fullLength = 0;
        const long long room = io_targetLength;
        // The room is in bytes but TimeText counts characters. The division rounds down, so 23
        // bytes of two-byte units hold 11 characters, "HH:MM:SS" with two fraction digits, and the
        // odd byte stays unused. Both lengths are multiplied back into bytes below.
        const long long length = TimeText(text, in_hour, in_minute, in_second, in_fraction, in_precision,
                                          room / unit, fullLength, in_listener);
        if (length < 0)
        {
            io_targetLength = fullLength * unit;
            return;
        }
        io_targetLength = length * unit;
        if (!CToSqlDetail::Widen(text, static_cast<size_t>(length), out_target, room, in_encoding, false))
        {
            CToSqlDetail::PostOutOfRange(in_listener, CONV_OVERFLOW_UNSPECIFIED);
        }
    }

    void DateTimeTypesConversion::ConvertCTimestampToChar(
        const short& in_year, const unsigned short& in_month, const unsigned short& in_day,
        const unsigned short& in_hour, const unsigned short& in_minute, const unsigned short& in_second,
        const unsigned int& in_fraction, short in_precision, char* out_target, int64_t& io_targetLength,
        IConversionListener& in_listener)
    {
        if (!TDWDate::Validate(in_year, in_month, in_day) ||
            !TDWTime::Validate(in_hour, in_minute, in_second, in_fraction))
        {
            in_listener.Post(ConversionResult::MAKE_DATETIME_FIELD_OVERFLOW());
            // Unlike the date and time conversions, this one stops here, so io_targetLength still
            // holds the room and not a text length.
            return;
        }
        const unsigned int precision = static_cast<unsigned int>(in_precision < 0 ? 0 : (in_precision > 9 ? 9 : in_precision));
        const unsigned int digits =
            FractionShown(in_fraction, precision, ConversionUtilities::s_keepZeroTimestampFraction) ? precision : 0;
        const size_t withoutFraction = in_year < 0 ? 20 : 19;
        const long long room = io_targetLength;
        // Set to the full length first, so that a refusal reports what the text needs. A
        // successful call replaces it with the length actually written.
        io_targetLength = static_cast<long long>(withoutFraction + (digits > 0 ? 1 + digits : 0));
        // With 19 characters and three digits the whole text takes 23. A room of 22 keeps two
        // digits, and a room of 18 is refused.
        const int kept = KeptDigits(room, withoutFraction, digits);
        if (kept < 0)
        {
            CToSqlDetail::PostOutOfRange(in_listener, CONV_OVERFLOW_UNSPECIFIED);
            return;
        }
        // The longest text is 11 + 1 + 8 + 1 + 9 = 30 characters, which fits TEXT_SIZE.
        char text[TEXT_SIZE];
        const size_t dateLength = PutDate(text, in_year, in_month, in_day);
        text[dateLength] = ' ';
        const size_t length =
            dateLength + 1 + PutTime(text + dateLength + 1, in_hour, in_minute, in_second, in_fraction, static_cast<unsigned int>(kept));
        std::memcpy(out_target, text, length);
        io_targetLength = static_cast<long long>(length);
    }
}
}
