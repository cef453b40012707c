/*
 * Picks the mask or the UTF-8 value for a log line, deciding by the normalized key before
 * converting anything.
 */
#include "odbc/settings/SettingMasker.h"

#include "dsi/interfaces/IConnection.h"
#include "odbc/settings/ConnectionSettingParser.h"
#include "support/Immortal.h"

namespace Kolvo
{
namespace ODBC
{
    using namespace Support;

    bool SettingMasker::IsSensitive(DSI::IConnection* in_connection, const kolvo_wstring& in_key)
    {
        // By the name the key stands for, however it was spelt.
        static const Immortal<kolvo_wstring> s_password([] { return new kolvo_wstring(L"PWD"); });
        const kolvo_wstring key = ConnectionSettingParser::NormalizeKey(in_key);
        // The password test short-circuits, so PWD counts as sensitive without the data store
        // being asked.
        return key.IsEqual(*s_password, false) || ((in_connection != nullptr) && in_connection->IsSensitiveAttribute(key));
    }

    std::string SettingMasker::ForLog(
        DSI::IConnection* in_connection, const kolvo_wstring& in_key, const kolvo_wstring& in_value, const char* in_mask)
    {
        // A sensitive key needs a non-null in_mask, because a std::string is built from it.
        return IsSensitive(in_connection, in_key) ? std::string(in_mask) : in_value.GetAsAnsiString(ENC_UTF8);
    }
}
}
