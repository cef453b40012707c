/*
 * Converts paths between bytes and UTF-16 units so that the bytes survive the round trip. ToText
 * walks the bytes and asks ValidSequence at each position whether to decode a character or carry
 * one byte; ToBytes walks the units and undoes either choice, using AppendUtf8 for the characters.
 * The two must stay exact inverses for whatever ToText produces.
 */
#include "support/SystemPath.h"

#include <unicode/utf16.h>

#include <cerrno>
#include <new>

namespace Kolvo
{
namespace Support
{
    namespace
    {
        // Added to the byte: 0xE9 is carried as U+DCE9. A byte below 0x80 is always valid alone,
        // so carried units start at U+DC80.
        constexpr UChar CARRIED_BYTE_BASE = 0xDC00;
        constexpr UChar REPLACEMENT = 0xFFFD;

        bool IsContinuation(unsigned char in_byte)
        {
            return (in_byte & 0xC0) == 0x80;
        }

        // The length of the valid UTF-8 sequence at in_at (its code point in
        // out_codePoint), or 0 when the byte there begins none: overlong
        // forms, surrogates and code points above U+10FFFF are not valid.
        size_t ValidSequence(const unsigned char* in_bytes, size_t in_at, size_t in_size, UChar32& out_codePoint)
        {
            // The check must be strict for the round trip. If ED B3 A9 were decoded, it would give
            // U+DCE9, which ToBytes turns into the single byte E9.
            const unsigned char lead = in_bytes[in_at];
            const size_t left = in_size - in_at;
            if (lead < 0x80)
            {
                out_codePoint = lead;
                return 1;
            }
            size_t length = 0;
            unsigned char low = 0x80;
            unsigned char high = 0xBF;
            if ((lead >= 0xC2) && (lead <= 0xDF))
            {
                length = 2;
            }
            else if ((lead >= 0xE0) && (lead <= 0xEF))
            {
                length = 3;
                // E0 A0 80 is U+0800, the first code point that needs three bytes; a lower second
                // byte would be overlong.
                low = (lead == 0xE0) ? 0xA0 : 0x80;
                // ED 9F BF is U+D7FF, the last code point before the surrogates.
                high = (lead == 0xED) ? 0x9F : 0xBF;
            }
            else if ((lead >= 0xF0) && (lead <= 0xF4))
            {
                length = 4;
                // F0 90 80 80 is U+10000, the first to need four bytes.
                low = (lead == 0xF0) ? 0x90 : 0x80;
                // F4 8F BF BF is U+10FFFF, the last code point.
                high = (lead == 0xF4) ? 0x8F : 0xBF;
            }
            // The test of what is left must come before the second byte is read, or a lead at the
            // very end would read past the data.
            if ((length == 0) || (left < length) || (in_bytes[in_at + 1] < low) || (in_bytes[in_at + 1] > high))
            {
                return 0;
            }
            // Masks off the length bits of the lead: 0x1F, 0x0F or 0x07 for two, three or four
            // bytes. C3 A9 starts with 3 and ends as 0xE9.
            UChar32 codePoint = lead & (0x7F >> length);
            for (size_t i = 1; i < length; ++i)
            {
                if (!IsContinuation(in_bytes[in_at + i]))
                {
                    return 0;
                }
                codePoint = (codePoint << 6) | (in_bytes[in_at + i] & 0x3F);
            }
            out_codePoint = codePoint;
            return length;
        }

        // Does not check for surrogates; the caller replaces them first. U+20AC becomes E2 82 AC.
        void AppendUtf8(UChar32 in_codePoint, std::string& io_bytes)
        {
            if (in_codePoint < 0x80)
            {
                io_bytes += static_cast<char>(in_codePoint);
            }
            else if (in_codePoint < 0x800)
            {
                io_bytes += static_cast<char>(0xC0 | (in_codePoint >> 6));
                io_bytes += static_cast<char>(0x80 | (in_codePoint & 0x3F));
            }
            else if (in_codePoint < 0x10000)
            {
                io_bytes += static_cast<char>(0xE0 | (in_codePoint >> 12));
                io_bytes += static_cast<char>(0x80 | ((in_codePoint >> 6) & 0x3F));
                io_bytes += static_cast<char>(0x80 | (in_codePoint & 0x3F));
            }
            else
            {
                io_bytes += static_cast<char>(0xF0 | (in_codePoint >> 18));
                io_bytes += static_cast<char>(0x80 | ((in_codePoint >> 12) & 0x3F));
                io_bytes += static_cast<char>(0x80 | ((in_codePoint >> 6) & 0x3F));
                io_bytes += static_cast<char>(0x80 | (in_codePoint & 0x3F));
            }
        }
    }

    kolvo_wstring SystemPath::ToText(const std::string& in_bytes)
    {
        const unsigned char* const bytes = reinterpret_cast<const unsigned char*>(in_bytes.data());
        const size_t size = in_bytes.size();
        kolvo_wstring text;
        // No byte gives more than one unit.
        UChar* const units = text.GetWritableBuffer(static_cast<int>(size * sizeof(UChar)));
        if (units == nullptr)
        {
            throw std::bad_alloc();
        }
        size_t count = 0;
        for (size_t at = 0; at < size;)
        {
            UChar32 codePoint = 0;
            const size_t length = ValidSequence(bytes, at, size, codePoint);
            if (length == 0)
            {
                // Carries one byte only and tries again at the next: E2 82 41 gives U+DCE2, U+DC82
                // and "A".
                units[count++] = static_cast<UChar>(CARRIED_BYTE_BASE + bytes[at]);
                ++at;
                continue;
            }
            if (codePoint >= 0x10000)
            {
                // 0xD7C0 is 0xD800 less 0x10000 >> 10, which saves a subtraction: U+1F600 gives
                // D83D DE00. Four bytes make these two units, within the buffer's bound.
                units[count++] = static_cast<UChar>(0xD7C0 + (codePoint >> 10));
                units[count++] = static_cast<UChar>(0xDC00 | (codePoint & 0x3FF));
            }
            else
            {
                units[count++] = static_cast<UChar>(codePoint);
            }
            at += length;
        }
        // The length is passed in bytes, not units.
        text.ReleaseWritableBuffer(static_cast<int>(count * sizeof(UChar)));
        return text;
    }

    kolvo_wstring SystemPath::ToText(const char* in_bytes)
    {
        return (in_bytes == nullptr) ? kolvo_wstring() : ToText(std::string(in_bytes));
    }

    bool SystemPath::ToBytes(const kolvo_wstring& in_text, std::string& out_bytes)
    {
        out_bytes.clear();
        const UChar* const units = in_text.GetConstBuffer();
        const int32_t count = in_text.GetLength();
        // Only a first guess: a unit can take up to three bytes, and the string then grows.
        out_bytes.reserve(static_cast<size_t>(count));
        for (int32_t at = 0; at < count; ++at)
        {
            const UChar unit = units[at];
            if (unit == 0)
            {
                out_bytes.clear();
                errno = EINVAL;
                return false;
            }
            if ((unit >= CARRIED_BYTE_BASE + 0x80) && (unit <= CARRIED_BYTE_BASE + 0xFF))
            {
                out_bytes += static_cast<char>(unit - CARRIED_BYTE_BASE);
            }
            else if (U16_IS_LEAD(unit) && (at + 1 < count) && U16_IS_TRAIL(units[at + 1]))
            {
                AppendUtf8(U16_GET_SUPPLEMENTARY(unit, units[at + 1]), out_bytes);
                // Skips the trail unit just used; otherwise the next round could take it for a
                // carried byte.
                ++at;
            }
            else
            {
                // U+DC00 to U+DC7F end here too, so U+DC2F does not turn into a "/".
                AppendUtf8(U16_IS_SURROGATE(unit) ? REPLACEMENT : unit, out_bytes);
            }
        }
        return true;
    }
}
}
