// The one rule by which the driver compares a name without regard to case:
// setting keys and section names, log levels, encoding names, host names,
// the keys whose values are masked. The driver runs in other people's
// processes, so the rule is the same in every locale: ASCII letters by
// ASCII rules ("uid" is "UID" under a Turkish locale too), and a name beyond
// ASCII by its full upper-case mapping in the root locale, then Unicode's
// default case folding ("paſſword" and "paßword" are "PASSWORD", "uıd" is
// "UID", "İ" is no "I"). Neither the C library's LC_CTYPE nor the Unicode
// library's default locale takes part. Every case-insensitive comparison of
// the driver goes through here.
#ifndef KOLVO_SUPPORT_NAMECASE_H
#define KOLVO_SUPPORT_NAMECASE_H

#include <unicode/umachine.h>
#include <unicode/uversion.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>

U_NAMESPACE_BEGIN
class UnicodeString;
U_NAMESPACE_END

namespace Kolvo
{
namespace Support
{
    class NameCase
    {
    public:
        NameCase() = delete;

        // A byte or a UTF-16 unit: only a to z and A to Z change.
        template <typename Unit>
        static constexpr Unit AsciiUpper(Unit in_unit)
        {
            return (static_cast<unsigned>(in_unit - 'a') < 26u) ? static_cast<Unit>(in_unit - ('a' - 'A')) : in_unit;
        }

        template <typename Unit>
        static constexpr Unit AsciiLower(Unit in_unit)
        {
            return (static_cast<unsigned>(in_unit - 'A') < 26u) ? static_cast<Unit>(in_unit + ('a' - 'A')) : in_unit;
        }

        // Equality of two ASCII words by ASCII rules alone: SQL words and
        // number words, which nothing beyond ASCII spells.
        static bool AsciiEqual(const char* in_left, size_t in_leftLength, const char* in_right, size_t in_rightLength)
        {
            if (in_leftLength != in_rightLength)
            {
                return false;
            }
            for (size_t i = 0; i < in_leftLength; ++i)
            {
                if (AsciiLower(in_left[i]) != AsciiLower(in_right[i]))
                {
                    return false;
                }
            }
            return true;
        }

        // The same for two NUL-terminated words.
        static bool AsciiEqual(const char* in_left, const char* in_right)
        {
            for (; AsciiLower(*in_left) == AsciiLower(*in_right); ++in_left, ++in_right)
            {
                if (*in_left == '\0')
                {
                    return true;
                }
            }
            return false;
        }

        // Negative, zero or positive, as the left name sorts before, with or
        // after the right one. UTF-16 units.
        static int Compare(const UChar* in_left, int32_t in_leftLength, const UChar* in_right, int32_t in_rightLength);

        // The same for UTF-8 bytes; a text that is no UTF-8 compares by
        // ASCII rules alone. In line: the settings are looked up by it at
        // every statement.
        static int Compare(const char* in_left, size_t in_leftLength, const char* in_right, size_t in_rightLength)
        {
            const size_t common = (in_leftLength < in_rightLength) ? in_leftLength : in_rightLength;
            for (size_t i = 0; i < common; ++i)
            {
                const unsigned char left = static_cast<unsigned char>(in_left[i]);
                const unsigned char right = static_cast<unsigned char>(in_right[i]);
                if (left == right)
                {
                    if (left < 0x80)
                    {
                        continue;
                    }
                }
                else if ((left | right) < 0x80)
                {
                    const unsigned char leftLower = AsciiLower(left);
                    const unsigned char rightLower = AsciiLower(right);
                    if (leftLower == rightLower)
                    {
                        continue;
                    }
                    return (leftLower < rightLower) ? -1 : 1;
                }
                // Every byte before this one is ASCII on both sides.
                return CompareBeyondAscii(in_left + i, in_leftLength - i, in_right + i, in_rightLength - i);
            }
            // No mapping makes a text empty: the longer one sorts after.
            return static_cast<int>(in_leftLength > common) - static_cast<int>(in_rightLength > common);
        }

        static bool Equal(const char* in_left, size_t in_leftLength, const char* in_right, size_t in_rightLength)
        {
            return Compare(in_left, in_leftLength, in_right, in_rightLength) == 0;
        }

        // Whether the name holds any of the ASCII words anywhere.
        static bool Holds(const UChar* in_name, int32_t in_length, std::initializer_list<const char*> in_words);

        // The full upper- and lower-case mappings of the root locale, in place.
        static void ToUpper(icu::UnicodeString& io_text);
        static void ToLower(icu::UnicodeString& io_text);

    private:
        // From the first byte beyond ASCII on, every byte before it on both
        // sides being ASCII and alike: by their folded forms.
        static int CompareBeyondAscii(const char* in_left, size_t in_leftLength, const char* in_right, size_t in_rightLength);
    };
}
}

#endif
