/*
 * Converts text between UTF-8 and kolvo_wstring, and leaves ASCII upper-casing and case-blind
 * comparison to NameCase.
 */
#include "sqlengine/SETextHelpers.h"

#include "support/NameCase.h"

#include <climits>

using namespace Kolvo::Support;

namespace Kolvo
{
namespace SQLEngine
{
    kolvo_wstring SEUtf8(const char* in_text)
    {
        kolvo_wstring text;
        text.SetFromUTF8(in_text, -3);
        return text;
    }

    kolvo_wstring SEUtf8(const char* in_text, size_t in_length)
    {
        kolvo_wstring text;
        // The callee takes an int, so larger sizes are capped: with a 32-bit int, 3000000000
        // becomes 2147483647 instead of wrapping to a negative length.
        text.SetFromUTF8(in_text, in_length > static_cast<size_t>(INT_MAX) ? INT_MAX : static_cast<int>(in_length));
        return text;
    }

    std::string SEToUtf8(const kolvo_wstring& in_text)
    {
        return in_text.GetAsAnsiString(ENC_UTF8);
    }

    kolvo_wstring SEAsciiUpper(const kolvo_wstring& in_text)
    {
        kolvo_wstring upper(in_text);
        const int32_t length = upper.GetLength();
        for (int32_t i = 0; i < length; ++i)
        {
            const UChar unit = upper.CodeUnitAt(i);
            const UChar mapped = NameCase::AsciiUpper(unit);
            // Only units that change are written, so "abC" takes two replacements. Each swaps one
            // unit for one, which keeps the length read before the loop valid.
            if (mapped != unit)
            {
                upper.Replace(i, 1, static_cast<wchar_t>(mapped));
            }
        }
        return upper;
    }

    bool SEAsciiEqualsIgnoreCase(const char* in_left, const char* in_right)
    {
        return NameCase::AsciiEqual(in_left, in_right);
    }
}
}
