/*
 * Decides whether a setting's value may appear in a log line, first by the key's name and then by
 * asking the connection, and returns the value or the mask.
 */
#include "dsi/SettingMasker.h"

#include "dsi/interfaces/IConnection.h"
#include "support/NameCase.h"

namespace Kolvo
{
namespace DSI
{
    using namespace Support;

    bool SettingMasker::NamesPassword(const kolvo_wstring& in_key)
    {
        const UChar* const key = in_key.GetConstBuffer();
        // A null key buffer counts as length 0.
        const int32_t length = (key == nullptr) ? 0 : in_key.GetLength();
        return NameCase::Holds(key, length, { "PWD", "PASSWORD" });
    }

    bool SettingMasker::IsSensitive(IConnection* in_connection, const kolvo_wstring& in_key)
    {
        // The connection is asked only about keys that the name test lets through.
        return NamesPassword(in_key) || ((in_connection != nullptr) && in_connection->IsSensitiveAttribute(in_key));
    }

    std::string SettingMasker::ForLog(
        IConnection* in_connection, const kolvo_wstring& in_key, const kolvo_wstring& in_value, const char* in_mask)
    {
        return IsSensitive(in_connection, in_key) ? std::string(in_mask) : in_value.GetAsAnsiString(ENC_UTF8);
    }
}
}
