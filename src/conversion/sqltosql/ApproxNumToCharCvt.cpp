/*
 * Formats a floating point value as text and stores it in a narrow or wide character target.
 * MakeText produces ASCII characters together with the least number of them that must fit, and
 * StoreApproxNumText compares that number with the room the target really has. Depending on the
 * room, the text is stored whole, cut with a warning, or refused.
 */
#include "conversion/sqltosql/ApproxNumToCharCvt.h"

#include "support/IWStringConverter.h"
#include "support/NumberConverter.h"
#include "support/PlatformConverters.h"

#include <climits>
#include <cmath>
#include <cstring>

namespace Kolvo
{
namespace Support
{
    namespace
    {
        // The text of a number and how much of it must survive a cut.
        struct NumberText
        {
            // Only the first length characters count; a terminator is not guaranteed.
            char text[40];
            size_t length;
            // The smallest room, in characters and not bytes, at which a cut is accepted; equal to
            // length when nothing may be cut.
            size_t mustFit;
        };

        NumberText MakeText(double in_value, bool in_isSingle)
        {
            NumberText result;
            const char* special = nullptr;
            if (std::isnan(in_value))
            {
                special = "NaN";
            }
            else if (std::isinf(in_value))
            {
                special = (in_value > 0) ? "INFINITY" : "-INFINITY";
            }
            if (nullptr != special)
            {
                result.length = std::strlen(special);
                std::memcpy(result.text, special, result.length);
                // A special value has no fraction to give up, so INFINITY needs all 8 characters.
                result.mustFit = result.length;
                return result;
            }
            // A REAL was widened to double by the caller, so the cast back to float is exact.
            result.length = in_isSingle ? NumberConverter::ConvertDouble32ToCharArray(static_cast<float>(in_value), result.text)
                                        : NumberConverter::ConvertDouble64ToCharArray(in_value, result.text);
            char* exponent = static_cast<char*>(std::memchr(result.text, 'e', result.length));
            if (nullptr != exponent && result.text + result.length - exponent == 4)
            {
                // "e+09": exponents take at least three digits.
                std::memmove(exponent + 3, exponent + 2, 2);
                // The two digits were moved up by one to make room: "1.5e+09" becomes "1.5e+009".
                // The exponent pointer stays valid, since only characters behind the sign moved.
                exponent[2] = '0';
                ++result.length;
            }
            if ('.' == result.text[result.length - 1])
            {
                // "100." loses its bare point, and the remaining "100" must fit whole.
                result.mustFit = --result.length;
            }
            else if (nullptr != exponent)
            {
                if (exponent > result.text && '.' == exponent[-1])
                {
                    // Closes the gap of a bare point before the exponent: "1.e+009" becomes
                    // "1e+009".
                    std::memmove(exponent - 1, exponent, static_cast<size_t>(result.text + result.length - exponent));
                    result.mustFit = --result.length;
                }
                else
                {
                    result.mustFit = 0;
                }
            }
            else
            {
                const char* point = static_cast<const char*>(std::memchr(result.text, '.', result.length));
                // For "123.45" this is 3, so a room of 5 stores "123.4" while a room of 2 is
                // refused.
                result.mustFit = (nullptr == point) ? result.length : static_cast<size_t>(point - result.text);
            }
            return result;
        }
    }

    AutoPtr<ConversionResult> StoreApproxNumText(double in_value, bool in_isSingle, SqlData& io_target, bool in_isWide)
    {
        const NumberText number = MakeText(in_value, in_isSingle);
        const size_t unit = in_isWide ? SqlToSqlDetail::CodeUnitBytes(io_target) : 1;
        io_target.SetConvertedLength(static_cast<long long>(number.length * unit));
        io_target.SetLength(static_cast<unsigned int>(number.length * unit));
        // The length is read back because the target may stay smaller than the size just
        // requested.
        const size_t room = io_target.GetLength() / unit;
        if (room < number.mustFit)
        {
            // Returned before any character is written to the buffer.
            return SqlToSqlDetail::OutOfRange(CONV_OVERFLOW_UNSPECIFIED);
        }
        AutoPtr<ConversionResult> result;
        size_t kept = number.length;
        if (room < number.length)
        {
            kept = room;
            result = SqlToSqlDetail::FractionLost(SqlToSqlDetail::DirectionOf(in_value < 0));
        }
        if (!in_isWide)
        {
            std::memcpy(io_target.GetBuffer(), number.text, kept);
        }
        else if (!GetPlatformWStringConverter().ConvertFromASCIIString(number.text, static_cast<int32_t>(kept),
                     io_target.GetBuffer(), static_cast<int32_t>(kept * unit), SqlToSqlDetail::EncodingOf(io_target),
                     false))
        {
            // A failed encoding conversion replaces a truncation result that was already prepared.
            return SqlToSqlDetail::OutOfRange(CONV_OVERFLOW_UNSPECIFIED);
        }
        return result;
    }
}
}
