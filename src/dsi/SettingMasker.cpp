#include "dsi/SettingMasker.h"

#include "dsi/interfaces/IConnection.h"

namespace Kolvo
{
namespace DSI
{
    using namespace Support;

    bool SettingMasker::NamesPassword(const kolvo_wstring& in_key)
    {
        kolvo_wstring key = in_key;
        key.ToUpper();
        return (key.Find(kolvo_wstring(L"PWD")) >= 0) || (key.Find(kolvo_wstring(L"PASSWORD")) >= 0);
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
