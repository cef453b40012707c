/*
 * Converts a GUID between its four numeric fields and the 36-character text, and compares GUIDs.
 * Set does the parsing: it strips blanks and braces, checks the length and the dashes, then reads
 * five digit groups through ReadHex into Data1 to Data4. The ToCharArray forms and ToString go the
 * other way through WriteHex, without braces. The comparison operators rest on CompareFields, to
 * which operator== adds the Valid flag. Set raises Valid only after the last group has been read.
 */
#include "typeddata/TDWGuid.h"

#include "support/Trace.h"
#include "support/kolvo_wstring.h"
#include "typeddata/TextForms.h"
#include "typeddata/ValueErrors.h"

#include <cstring>
#include <tuple>

KOLVO_TRACE_FILE("typeddata/TDWGuid");

namespace Kolvo
{
namespace Support
{
    namespace
    {
        const char HEX_DIGITS[] = "0123456789ABCDEF";

        int HexValue(char in_char)
        {
            if (in_char >= '0' && in_char <= '9')
            {
                return in_char - '0';
            }
            if (in_char >= 'a' && in_char <= 'f')
            {
                return in_char - 'a' + 10;
            }
            if (in_char >= 'A' && in_char <= 'F')
            {
                return in_char - 'A' + 10;
            }
            return -1;
        }

        // Reads in_count hexadecimal digits as one number; false on a non-digit.
        bool ReadHex(const char* in_text, size_t in_count, unsigned long long& out_value)
        {
            // Each digit shifts the earlier ones up four bits, so "1F" gives 1, then 1 * 16 + 15 =
            // 31. The longest group has 12 digits, 48 bits, which fits the 64-bit value. out_value
            // is left alone on failure.
            unsigned long long value = 0;
            for (size_t i = 0; i < in_count; ++i)
            {
                const int digit = HexValue(in_text[i]);
                if (digit < 0)
                {
                    return false;
                }
                value = (value << 4) | static_cast<unsigned int>(digit);
            }
            out_value = value;
            return true;
        }

        // Writes the value as in_count digits, most significant first.
        char* WriteHex(unsigned long long in_value, size_t in_count, char* out_text)
        {
            // Filled from the right, so the width is fixed and small values get leading zeros:
            // 0x2A in 4 digits is "002A". The returned pointer is just past the digits, ready for
            // the next group; no NUL is written.
            for (size_t i = in_count; i > 0; --i)
            {
                out_text[i - 1] = HEX_DIGITS[in_value & 0xF];
                in_value >>= 4;
            }
            return out_text + in_count;
        }

        // The groups: where each starts in the text and how many digits it has.
        const size_t GROUP_START[5] = { 0, 9, 14, 19, 24 };
        // The digits add up to 32, and the four dashes at 8, 13, 18 and 23 make TEXT_LENGTH. Both
        // tables and the dash tests in Set must change together.
        const size_t GROUP_DIGITS[5] = { 8, 4, 4, 4, 12 };
    }

    TDWGuid::TDWGuid() : Data1(0), Data2(0), Data3(0), Data4{}, Valid(false)
    {
    }

    // in_data4 must point to at least 8 readable bytes, which are copied in text order.
    TDWGuid::TDWGuid(
        unsigned int in_data1, unsigned short in_data2, unsigned short in_data3, const unsigned char* in_data4) :
        Data1(in_data1), Data2(in_data2), Data3(in_data3), Data4{}, Valid(true)
    {
        std::memcpy(Data4, in_data4, sizeof(Data4));
    }

    TDWGuid::TDWGuid(const char* in_text, size_t in_length, bool in_throwOnError) : TDWGuid()
    {
        Set(in_text, in_length, in_throwOnError);
    }

    KOLVO_TEXT_FORMS(TDWGuid)

    void TDWGuid::Set(const char* in_text, size_t in_length, bool in_throwOnError)
    {
        // Cleared before anything else, so that each failing exit, thrown or returned, leaves the
        // value marked as not valid.
        Valid = false;
        if (nullptr == in_text)
        {
            if (in_throwOnError)
            {
                KOLVO_THROW_VALUE_ERROR(ZV_ERR_INVALID_GUID_VALUE, kolvo_wstring());
            }
            return;
        }

        // Blanks off both ends, then the braces.
        const char* first = in_text;
        const char* last = in_text + in_length;
        while (first < last && ' ' == *first)
        {
            ++first;
        }
        while (last > first && ' ' == last[-1])
        {
            --last;
        }
        // Kept for the error message, which shows the text without outer blanks but with its
        // braces.
        const char* trimmed = first;
        const size_t trimmedLength = static_cast<size_t>(last - first);
        bool wellFormed = true;
        if (first < last && '{' == *first)
        {
            // A lone "{" fails the size test here. The two steps below then put last before first,
            // which does no harm because wellFormed is already false and stops the next condition
            // from using them.
            wellFormed = (last - first >= 2) && '}' == last[-1];
            ++first;
            --last;
        }

        // The length test must stay ahead of the dash tests: it guarantees that first[23] lies
        // inside the text.
        wellFormed = wellFormed && TEXT_LENGTH == static_cast<size_t>(last - first) && '-' == first[8]
                     && '-' == first[13] && '-' == first[18] && '-' == first[23];
        for (size_t group = 0; wellFormed && group < 5; ++group)
        {
            unsigned long long value = 0;
            // A group is stored only after all its digits are read. Groups 3 and 4 share Data4, so
            // a bad last group can leave bytes 0 and 1 new and the other six old.
            wellFormed = ReadHex(first + GROUP_START[group], GROUP_DIGITS[group], value);
            if (!wellFormed)
            {
                break;
            }
            switch (group)
            {
            case 0:
                Data1 = static_cast<unsigned int>(value);
                break;
            case 1:
                Data2 = static_cast<unsigned short>(value);
                break;
            case 2:
                Data3 = static_cast<unsigned short>(value);
                break;
            default:
            {
                // Bytes 0 and 1, then bytes 2 to 7, in text order.
                const size_t offset = (3 == group) ? 0 : 2;
                const size_t count = GROUP_DIGITS[group] / 2;
                for (size_t i = 0; i < count; ++i)
                {
                    // The highest byte goes first: group 3 as "8F01" has count 2, so the shifts
                    // are 8 and 0 and the bytes are 0x8F and 0x01.
                    Data4[offset + i] = static_cast<unsigned char>(value >> (8 * (count - 1 - i)));
                }
                break;
            }
            }
        }

        if (wellFormed)
        {
            Valid = true;
        }
        else if (in_throwOnError)
        {
            KOLVO_THROW_VALUE_ERROR(ZV_ERR_INVALID_GUID_VALUE, TextParameter(trimmed, trimmedLength));
        }
    }

    void TDWGuid::ToCharArray(char* out_buffer, bool in_nulTerminate) const
    {
        char* out = WriteHex(Data1, 8, out_buffer);
        *out++ = '-';
        out = WriteHex(Data2, 4, out);
        *out++ = '-';
        out = WriteHex(Data3, 4, out);
        for (size_t i = 0; i < sizeof(Data4); ++i)
        {
            // Data4 spans the last two groups, so a dash goes before byte 0 and another before
            // byte 2.
            if (0 == i || 2 == i)
            {
                *out++ = '-';
            }
            out = WriteHex(Data4[i], 2, out);
        }
        if (in_nulTerminate)
        {
            *out = '\0';
        }
    }

    void TDWGuid::ToCharArray(char* out_buffer, size_t& out_length) const
    {
        ToCharArray(out_buffer, true);
        out_length = TEXT_LENGTH;
    }

    char* TDWGuid::ToCharArray(size_t& out_length) const
    {
        char* buffer = new char[TEXT_LENGTH + 1];
        ToCharArray(buffer, out_length);
        return buffer;
    }

    std::string TDWGuid::ToString() const
    {
        // No room for a NUL, hence the false below and the explicit length given to the string.
        char text[TEXT_LENGTH];
        ToCharArray(text, false);
        return std::string(text, TEXT_LENGTH);
    }

    int TDWGuid::CompareFields(const TDWGuid& in_other) const
    {
        // Field by field in text order, the first difference deciding. As the text has a fixed
        // width and one letter case, this is also the order of the ToString results.
        const auto left = std::tie(Data1, Data2, Data3);
        const auto right = std::tie(in_other.Data1, in_other.Data2, in_other.Data3);
        if (left != right)
        {
            return (left < right) ? -1 : 1;
        }
        // memcmp compares unsigned bytes and promises only the sign of its result, so that is
        // reduced to -1, 0 or 1.
        const int bytes = std::memcmp(Data4, in_other.Data4, sizeof(Data4));
        return (bytes < 0) ? -1 : (bytes > 0 ? 1 : 0);
    }

    bool TDWGuid::operator==(const TDWGuid& in_other) const
    {
        return 0 == CompareFields(in_other) && Valid == in_other.Valid;
    }

    bool TDWGuid::operator!=(const TDWGuid& in_other) const
    {
        return !(*this == in_other);
    }

    bool TDWGuid::operator<(const TDWGuid& in_other) const
    {
        return CompareFields(in_other) < 0;
    }

    bool TDWGuid::operator<=(const TDWGuid& in_other) const
    {
        return *this == in_other || *this < in_other;
    }

    bool TDWGuid::operator>(const TDWGuid& in_other) const
    {
        return CompareFields(in_other) > 0;
    }

    bool TDWGuid::operator>=(const TDWGuid& in_other) const
    {
        return *this == in_other || *this > in_other;
    }
}
}
