#include "dsi/SettingMasker.h"

#include "dsi/interfaces/IConnection.h"

#include <algorithm>
#include <cstring>

namespace Kolvo
{
namespace DSI
{
    using namespace Support;

    namespace
    {
        // Whether the key's units hold the word (upper-case ASCII) in any
        // case: folded here, so that no key is copied and no string made for
        // every setting a connect reads.
        bool Holds(const UChar* in_key, int32_t in_length, const char* in_word)
        {
            const auto sameFolded = [](char in_upper, UChar in_unit) {
                const UChar upper = ((in_unit >= u'a') && (in_unit <= u'z')) ? static_cast<UChar>(in_unit - (u'a' - u'A')) : in_unit;
                return upper == static_cast<UChar>(in_upper);
            };
            const int32_t size = static_cast<int32_t>(std::strlen(in_word));
            for (int32_t start = 0; start + size <= in_length; ++start)
            {
                if (std::equal(in_word, in_word + size, in_key + start, sameFolded))
                {
                    return true;
                }
            }
            return false;
        }

        bool HoldsPassword(const UChar* in_key, int32_t in_length)
        {
            return Holds(in_key, in_length, "PWD") || Holds(in_key, in_length, "PASSWORD");
        }
    }

    bool SettingMasker::NamesPassword(const kolvo_wstring& in_key)
    {
        const UChar* const key = in_key.GetConstBuffer();
        const int32_t length = (key == nullptr) ? 0 : in_key.GetLength();
        if (HoldsPassword(key, length))
        {
            return true;
        }
        if (std::all_of(key, key + length, [](UChar in_unit) { return in_unit < 0x80; }))
        {
            return false;
        }
        // Beyond ASCII, by the upper-case form the driver matches keys by:
        // "paſſword" is "PASSWORD" there.
        kolvo_wstring upper(in_key);
        upper.ToUpper();
        return HoldsPassword(upper.GetConstBuffer(), upper.GetLength());
    }

    bool SettingMasker::IsSensitive(IConnection* in_connection, const kolvo_wstring& in_key)
    {
        return NamesPassword(in_key) || ((in_connection != nullptr) && in_connection->IsSensitiveAttribute(in_key));
    }

    std::string SettingMasker::ForLog(
        IConnection* in_connection, const kolvo_wstring& in_key, const kolvo_wstring& in_value, const char* in_mask)
    {
        return IsSensitive(in_connection, in_key) ? std::string(in_mask) : in_value.GetAsAnsiString(ENC_UTF8);
    }
}
}
