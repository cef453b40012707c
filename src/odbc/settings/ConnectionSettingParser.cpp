#include "odbc/settings/ConnectionSettingParser.h"

#include "odbc/exceptions/ODBCInternalException.h"
#include "support/Trace.h"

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
        static const kolvo_wstring s_text(L"DRIVER");
        return s_text;
    }

    const kolvo_wstring& DSN_STR()
    {
        static const kolvo_wstring s_text(L"DSN");
        return s_text;
    }

    const kolvo_wstring& KEYVALUE_SEPARATOR_STR()
    {
        static const kolvo_wstring s_text(L"=");
        return s_text;
    }

    const kolvo_wstring& KEYVALUE_TERMINATOR_STR()
    {
        static const kolvo_wstring s_text(L";");
        return s_text;
    }

    namespace
    {
        bool IsSpace(char in_byte)
        {
            return in_byte == ' ' || (in_byte >= '\t' && in_byte <= '\r');
        }

        void SkipSpace(const char* in_text, size_t& io_position)
        {
            while (IsSpace(in_text[io_position]))
            {
                ++io_position;
            }
        }

        [[noreturn]] void ThrowInvalid()
        {
            KOLVO_THROW(ODBCInternalException(kolvo_wstring(L"InvalidConnStr")));
        }

        // Bytes as text; never the null string. Keys and values are taken
        // whole, whatever their length.
        kolvo_wstring FromUTF8(const char* in_bytes, size_t in_length)
        {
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
        plainValue.reserve(bytes.size() + 1);
        size_t position = 0;
        while (text[position] != '\0')
        {
            SkipSpace(text, position);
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
            if (text[position] == '\0' || position == keyStart)
            {
                ThrowInvalid();
            }
            kolvo_wstring key = FromUTF8(text + keyStart, position - keyStart);
            ++position;
            SkipSpace(text, position);
            key.Trim();
            key.ToUpper();
            if (key.IsEmpty())
            {
                // Only white space before the "=": no key.
                ThrowInvalid();
            }
            if (!driverOrDsnSeen)
            {
                if (key == DRIVER_STR())
                {
                    driverOrDsnSeen = true;
                    driverFirst = true;
                }
                else if (key == DSN_STR())
                {
                    driverOrDsnSeen = true;
                }
            }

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

            if (io_plainValues.find(key) == io_plainValues.end())
            {
                io_plainValues.emplace(key, Variant(FromUTF8(plainValue.data(), plainValue.size())));
                io_rawValues.emplace(key, Variant(FromUTF8(text + rawStart, position - rawStart)));
            }

            SkipSpace(text, position);
            if (text[position] == ';')
            {
                ++position;
            }
            SkipSpace(text, position);
        }
        return driverFirst;
    }

    kolvo_wstring ConnectionSettingParser::BuildConnectionString(const SettingsMap& in_settings, bool in_driverFirst)
    {
        kolvo_wstring result(L"");
        const kolvo_wstring& leadingKey = in_driverFirst ? DRIVER_STR() : DSN_STR();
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
