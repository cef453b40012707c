#include "support/NameCase.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <string>

namespace Kolvo
{
namespace Support
{
    namespace
    {
        int Sign(int in_value)
        {
            return (in_value > 0) - (in_value < 0);
        }

        bool IsAscii(UChar in_unit)
        {
            return in_unit < 0x80;
        }

        // An ASCII text mapped in place, without the Unicode library's case
        // mapping; false, and the text untouched, when it is not ASCII.
        bool MappedAsAscii(icu::UnicodeString& io_text, UChar (*in_map)(UChar))
        {
            const int32_t length = io_text.length();
            for (int32_t i = 0; i < length; ++i)
            {
                if (!IsAscii(io_text.charAt(i)))
                {
                    return false;
                }
            }
            for (int32_t i = 0; i < length; ++i)
            {
                const UChar unit = io_text.charAt(i);
                const UChar mapped = in_map(unit);
                if (mapped != unit)
                {
                    io_text.setCharAt(i, mapped);
                }
            }
            return true;
        }

        // The form a name compares by. The mapping of a text is the mappings
        // of its parts one after the other (the root locale's upper-casing
        // and the default folding look at no neighbours), so a caller may
        // compare a common ASCII beginning first and map only the rest.
        icu::UnicodeString Folded(icu::UnicodeString in_text)
        {
            NameCase::ToUpper(in_text);
            in_text.foldCase(U_FOLD_CASE_DEFAULT);
            return in_text;
        }

        // The bytes' text, or false when they are no UTF-8.
        bool DecodeUTF8(const char* in_bytes, size_t in_length, icu::UnicodeString& out_text)
        {
            const uint8_t* const bytes = reinterpret_cast<const uint8_t*>(in_bytes);
            const int32_t length = static_cast<int32_t>(in_length);
            if (static_cast<size_t>(length) != in_length)
            {
                return false;
            }
            for (int32_t i = 0; i < length;)
            {
                UChar32 c;
                U8_NEXT(bytes, i, length, c);
                if (c < 0)
                {
                    return false;
                }
                out_text.append(c);
            }
            return true;
        }

        // The bytes a narrow name compares by: UTF-8 of its folded form, or
        // its ASCII lower case when it is no UTF-8.
        std::string FoldedBytes(const char* in_bytes, size_t in_length)
        {
            std::string bytes;
            icu::UnicodeString text;
            if (DecodeUTF8(in_bytes, in_length, text))
            {
                Folded(text).toUTF8String(bytes);
                return bytes;
            }
            bytes.assign(in_bytes, in_length);
            for (char& c : bytes)
            {
                c = NameCase::AsciiLower(c);
            }
            return bytes;
        }
    }

    int NameCase::Compare(const UChar* in_left, int32_t in_leftLength, const UChar* in_right, int32_t in_rightLength)
    {
        int32_t i = 0;
        for (; (i < in_leftLength) && (i < in_rightLength); ++i)
        {
            if (!IsAscii(in_left[i]) || !IsAscii(in_right[i]))
            {
                const icu::UnicodeString left(in_left + i, in_leftLength - i);
                const icu::UnicodeString right(in_right + i, in_rightLength - i);
                return Sign(Folded(left).compare(Folded(right)));
            }
            const UChar left = AsciiLower(in_left[i]);
            const UChar right = AsciiLower(in_right[i]);
            if (left != right)
            {
                return (left < right) ? -1 : 1;
            }
        }
        // No mapping makes a text empty: the longer one sorts after.
        return (in_leftLength > i) - (in_rightLength > i);
    }

    int NameCase::CompareBeyondAscii(const char* in_left, size_t in_leftLength, const char* in_right, size_t in_rightLength)
    {
        return Sign(FoldedBytes(in_left, in_leftLength).compare(FoldedBytes(in_right, in_rightLength)));
    }

    bool NameCase::Holds(const UChar* in_name, int32_t in_length, std::initializer_list<const char*> in_words)
    {
        const auto holds = [in_words](const UChar* in_units, int32_t in_count) {
            for (const char* word : in_words)
            {
                const int32_t size = static_cast<int32_t>(std::char_traits<char>::length(word));
                for (int32_t start = 0; start + size <= in_count; ++start)
                {
                    int32_t matched = 0;
                    while ((matched < size) &&
                           (AsciiLower(in_units[start + matched]) == static_cast<UChar>(AsciiLower(word[matched]))))
                    {
                        ++matched;
                    }
                    if (matched == size)
                    {
                        return true;
                    }
                }
            }
            return false;
        };
        // In place first: an ASCII match is a match of the folded form too.
        if (holds(in_name, in_length))
        {
            return true;
        }
        for (int32_t i = 0; i < in_length; ++i)
        {
            if (!IsAscii(in_name[i]))
            {
                const icu::UnicodeString folded = Folded(icu::UnicodeString(in_name, in_length));
                return holds(folded.getBuffer(), folded.length());
            }
        }
        return false;
    }

    void NameCase::ToUpper(icu::UnicodeString& io_text)
    {
        if (!MappedAsAscii(io_text, AsciiUpper<UChar>))
        {
            io_text.toUpper(icu::Locale::getRoot());
        }
    }

    void NameCase::ToLower(icu::UnicodeString& io_text)
    {
        if (!MappedAsAscii(io_text, AsciiLower<UChar>))
        {
            io_text.toLower(icu::Locale::getRoot());
        }
    }
}
}
