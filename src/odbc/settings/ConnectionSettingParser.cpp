/*
 * Turns connection strings into settings maps and back. The reader works on the UTF-8 bytes in one
 * forward pass, cutting out a key, then a braced or bare value, and stores each pair twice:
 * unquoted for use, and as written for output. The writers join entries without quoting them, so a
 * value with special characters must first go through FormatAttrValue, whose doubled closing
 * braces the reader undoes. Malformed input ends in the "InvalidConnStr" exception.
 */
#include "odbc/settings/ConnectionSettingParser.h"

#include "odbc/exceptions/ODBCInternalException.h"
#include "support/Immortal.h"
#include "support/Trace.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

KOLVO_TRACE_FILE("odbc/settings/ConnectionSettingParser");

namespace Kolvo
{
namespace ODBC
{
    using namespace Support;

    const kolvo_wstring& DRIVER_STR()
    {
        // Built on the first call, which C++ makes safe for concurrent callers, so other static
        // objects may use the text during their own initialization. Later calls return the same
        // object.
        static const Immortal<kolvo_wstring> s_text([] { return new kolvo_wstring(L"DRIVER"); });
        return *s_text;
    }

    const kolvo_wstring& DSN_STR()
    {
        static const Immortal<kolvo_wstring> s_text([] { return new kolvo_wstring(L"DSN"); });
        return *s_text;
    }

    const kolvo_wstring& KEYVALUE_SEPARATOR_STR()
    {
        static const Immortal<kolvo_wstring> s_text([] { return new kolvo_wstring(L"="); });
        return *s_text;
    }

    const kolvo_wstring& KEYVALUE_TERMINATOR_STR()
    {
        static const Immortal<kolvo_wstring> s_text([] { return new kolvo_wstring(L";"); });
        return *s_text;
    }

    namespace
    {
        // The bytes of the UTF-8 character at in_position (1 for a byte that
        // begins none), and whether it is white space. The one definition of
        // white space of connection strings: Unicode's.
        size_t NextCharacter(const std::string& in_bytes, size_t in_position, bool& out_space)
        {
            const uint8_t* const start = reinterpret_cast<const uint8_t*>(in_bytes.data()) + in_position;
            // A UTF-8 character takes at most four bytes, so capping the count loses nothing and
            // keeps the cast to int32_t in range. The caller must pass a position before the end,
            // since U8_NEXT reads at least one byte.
            const int32_t available = static_cast<int32_t>(std::min<size_t>(in_bytes.size() - in_position, 4));
            int32_t length = 0;
            UChar32 character = 0;
            U8_NEXT(start, length, available, character);
            // U8_NEXT yields a negative character for ill-formed bytes; those count as ordinary
            // text, not as space.
            out_space = character >= 0 && u_isUWhiteSpace(character);
            return static_cast<size_t>(length);
        }

        void SkipSpace(const std::string& in_bytes, size_t& io_position)
        {
            bool space = true;
            // NUL is not white space, so the skip also stops at the first NUL, where
            // ParseConnectionString takes its text to end.
            while (io_position < in_bytes.size())
            {
                const size_t length = NextCharacter(in_bytes, io_position, space);
                if (!space)
                {
                    return;
                }
                io_position += length;
            }
        }

        // in_bytes without white space at either end.
        std::string TrimSpace(const std::string& in_bytes)
        {
            size_t start = 0;
            SkipSpace(in_bytes, start);
            size_t end = start;
            // The scan runs forwards because characters differ in length; end moves only past a
            // character that is not space. For " a b " start is 1 and end becomes 2, then 4, which
            // gives "a b". Text of nothing but space leaves end at start and gives an empty
            // string.
            for (size_t position = start; position < in_bytes.size();)
            {
                bool space = false;
                position += NextCharacter(in_bytes, position, space);
                if (!space)
                {
                    end = position;
                }
            }
            return in_bytes.substr(start, end - start);
        }

        [[noreturn]] void ThrowInvalid()
        {
            KOLVO_THROW(ODBCInternalException(kolvo_wstring(L"InvalidConnStr")));
        }

        // Bytes as text; never the null string. Keys and values are taken
        // whole, whatever their length.
        kolvo_wstring FromUTF8(const char* in_bytes, size_t in_length)
        {
            // SetFromUTF8 takes an int, so a longer text would turn into a wrong length in the
            // cast.
            if (in_length > static_cast<size_t>(INT_MAX))
            {
                ThrowInvalid();
            }
            kolvo_wstring text;
            text.SetFromUTF8(in_bytes, static_cast<int>(in_length));
            return text;
        }

        bool NeedsBraces(const std::string& in_bytes)
        {
            return in_bytes.find_first_of("[]{}(),;?*=!@") != std::string::npos;
        }
    }

    kolvo_wstring ConnectionSettingParser::NormalizeKey(const kolvo_wstring& in_key)
    {
        // Null stays null; otherwise " uid " becomes "UID".
        if (in_key.IsNull())
        {
            return in_key;
        }
        const std::string trimmed = TrimSpace(in_key.GetAsAnsiString(ENC_UTF8));
        kolvo_wstring key = FromUTF8(trimmed.data(), trimmed.size());
        key.ToUpper();
        return key;
    }

    bool ConnectionSettingParser::ParseConnectionString(
        const kolvo_wstring& in_connectionString, SettingsMap& io_plainValues, SettingsMap& io_rawValues)
    {
        KOLVO_ENTRANCE();
        if (in_connectionString.IsNull())
        {
            ThrowInvalid();
        }
        const std::string bytes = in_connectionString.GetAsAnsiString(ENC_UTF8);
        // The text ends at its first NUL, as a C string would.
        const char* text = bytes.c_str();
        bool driverOrDsnSeen = false;
        bool driverFirst = false;
        std::string plainValue;
        // A plain value is never longer than the whole string, so the pushes below need no further
        // allocation.
        plainValue.reserve(bytes.size() + 1);
        size_t position = 0;
        while (text[position] != '\0')
        {
            SkipSpace(bytes, position);
            // Empty pairs are passed over: ";;UID=a" reads as "UID=a".
            if (text[position] == ';')
            {
                ++position;
                continue;
            }

            const size_t keyStart = position;
            while (text[position] != '\0' && text[position] != '=')
            {
                ++position;
            }
            // "UID" without "=" and "=a" without a key both end here.
            if (text[position] == '\0' || position == keyStart)
            {
                ThrowInvalid();
            }
            // The scan for "=" does not stop at ";", so "A;B=1" arrives as the key "A;B" and is
            // refused below instead of being read as two pairs.
            const std::string keyBytes = TrimSpace(std::string(text + keyStart, position - keyStart));
            // Only white space before the "=" is no key; a separator or a
            // brace left in one means the string is not what it seems.
            if (keyBytes.empty() || keyBytes.find_first_of(";={}") != std::string::npos)
            {
                ThrowInvalid();
            }
            kolvo_wstring key = FromUTF8(keyBytes.data(), keyBytes.size());
            key.ToUpper();
            ++position;
            SkipSpace(bytes, position);
            // The first of the two keys decides and later ones change nothing: "DSN=a;DRIVER=b"
            // returns false, as does a string with neither.
            if (!driverOrDsnSeen)
            {
                if (key.IsEqual(DRIVER_STR(), false))
                {
                    driverOrDsnSeen = true;
                    driverFirst = true;
                }
                else if (key.IsEqual(DSN_STR(), false))
                {
                    driverOrDsnSeen = true;
                }
            }

            // The raw value starts here, at the opening brace if there is one, so it keeps its
            // quoting while plainValue collects the content.
            const size_t rawStart = position;
            plainValue.clear();
            if (text[position] == '{')
            {
                ++position;
                for (;;)
                {
                    const char byte = text[position];
                    if (byte == '\0')
                    {
                        ThrowInvalid();
                    }
                    if (byte == '}')
                    {
                        // Looking one byte ahead is fine, as the text ends in a NUL. "{a}}b}"
                        // gives the plain value "a}b" and the raw value "{a}}b}"; a ";" inside the
                        // braces is content.
                        if (text[position + 1] == '}')
                        {
                            plainValue.push_back('}');
                            position += 2;
                            continue;
                        }
                        ++position;
                        break;
                    }
                    plainValue.push_back(byte);
                    ++position;
                }
            }
            else
            {
                while (text[position] != '\0' && text[position] != ';')
                {
                    ++position;
                }
                plainValue.assign(text + rawStart, position - rawStart);
            }

            // The maps are not emptied first, so an entry the caller already had wins as well as
            // the first occurrence in the string. Only the plain map is tested; the raw map is
            // meant to hold the same keys.
            if (io_plainValues.find(key) == io_plainValues.end())
            {
                io_plainValues.emplace(key, Variant(FromUTF8(plainValue.data(), plainValue.size())));
                io_rawValues.emplace(key, Variant(FromUTF8(text + rawStart, position - rawStart)));
            }

            SkipSpace(bytes, position);
            if (text[position] == ';')
            {
                ++position;
            }
            // Without this, space after the last pair would start another round and be refused as
            // a pair without a key.
            SkipSpace(bytes, position);
        }
        return driverFirst;
    }

    kolvo_wstring ConnectionSettingParser::BuildConnectionString(const SettingsMap& in_settings, bool in_driverFirst)
    {
        kolvo_wstring result(L"");
        const kolvo_wstring& leadingKey = in_driverFirst ? DRIVER_STR() : DSN_STR();
        // Stays at end() when the leading key is absent; the last loop then skips nothing and
        // writes the entries in map order. With DSN leading, DATABASE=x and DSN=d give
        // "DSN=d;DATABASE=x;".
        SettingsMap::const_iterator leading = in_settings.end();
        for (SettingsMap::const_iterator it = in_settings.begin(); it != in_settings.end(); ++it)
        {
            if (it->first.IsEqual(leadingKey, false))
            {
                leading = it;
                break;
            }
        }
        const auto append = [&result](const SettingsMap::value_type& in_entry) {
            result += in_entry.first;
            result += KEYVALUE_SEPARATOR_STR();
            result += in_entry.second.GetWStringValue();
            result += KEYVALUE_TERMINATOR_STR();
        };
        if (leading != in_settings.end())
        {
            append(*leading);
        }
        for (SettingsMap::const_iterator it = in_settings.begin(); it != in_settings.end(); ++it)
        {
            if (it != leading)
            {
                append(*it);
            }
        }
        return result;
    }

    kolvo_wstring ConnectionSettingParser::BuildConnectionString(const ConnectionSettingMap& in_settings)
    {
        kolvo_wstring result(L"");
        for (const ConnectionSettingMap::value_type& entry : in_settings)
        {
            const ConnectionSetting& setting = entry.second;
            // An optional UID labelled User with the single value "?" is written "*UID:User=?;".
            // Two values a and b are written "{a,b}", and a setting without values "{}".
            if (setting.IsOptional())
            {
                result += kolvo_wstring(L"*");
            }
            result += entry.first;
            if (!setting.GetLabel().IsEmpty())
            {
                result += kolvo_wstring(L":");
                result += setting.GetLabel();
            }
            result += KEYVALUE_SEPARATOR_STR();
            const std::vector<Variant>& values = setting.GetValues();
            if (values.size() == 1)
            {
                result += values[0].GetWStringValue();
            }
            else
            {
                result += kolvo_wstring(L"{");
                for (size_t i = 0; i < values.size(); ++i)
                {
                    if (i != 0)
                    {
                        result += kolvo_wstring(L",");
                    }
                    result += values[i].GetWStringValue();
                }
                result += kolvo_wstring(L"}");
            }
            result += KEYVALUE_TERMINATOR_STR();
        }
        return result;
    }

    kolvo_wstring ConnectionSettingParser::FormatAttrValue(const kolvo_wstring& in_value)
    {
        const std::string bytes = in_value.GetAsAnsiString(ENC_UTF8);
        if (!NeedsBraces(bytes))
        {
            return FromUTF8(bytes.data(), bytes.size());
        }
        std::string quoted;
        quoted.reserve(bytes.size() + 2);
        quoted.push_back('{');
        // Going byte by byte is correct in UTF-8, because the byte of "}" does not occur inside a
        // longer character. "a}b" becomes "{a}}b}", which the reader turns back into "a}b".
        for (char byte : bytes)
        {
            quoted.push_back(byte);
            if (byte == '}')
            {
                quoted.push_back('}');
            }
        }
        quoted.push_back('}');
        return FromUTF8(quoted.data(), quoted.size());
    }
}
}
