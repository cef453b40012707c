// The value of a connection setting as a log line may show it: a mask for
// every key that names a password, and for the keys the data-store
// connection counts as sensitive; keys compare without regard to case. Every
// line that prints a setting's value goes through it, the data store's own
// (through DSIConnection::IsSensitiveAttribute) included.
#ifndef KOLVO_DSI_SETTINGMASKER_H
#define KOLVO_DSI_SETTINGMASKER_H

#include "support/kolvo_wstring.h"

#include <string>

namespace Kolvo
{
namespace DSI
{
    class IConnection;

    class SettingMasker
    {
    public:
        SettingMasker() = delete;

        // The value in UTF-8, or the mask; a null connection masks only the passwords.
        static std::string ForLog(
            IConnection* in_connection, const Support::kolvo_wstring& in_key, const Support::kolvo_wstring& in_value, const char* in_mask);

        static bool IsSensitive(IConnection* in_connection, const Support::kolvo_wstring& in_key);

        // Whether the key holds "PWD" or "PASSWORD" in any case ("ProxyPwd",
        // "KeyStorePassword"), by the rule the driver matches keys by
        // (NameCase: "paſſword"): a setting the driver does not know may
        // still carry a password. The one rule for every layer's lines.
        static bool NamesPassword(const Support::kolvo_wstring& in_key);
    };
}
}

#endif
