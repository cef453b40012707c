// The value of a connection setting as a log line may show it: a mask when
// the data-store connection counts the key as sensitive, and for the
// password whatever the data store says; keys compare without regard to
// case. Every line that prints a setting's value goes through it.
#ifndef KOLVO_ODBC_SETTINGMASKER_H
#define KOLVO_ODBC_SETTINGMASKER_H

#include "support/kolvo_wstring.h"

#include <string>

namespace Kolvo
{
namespace DSI
{
    class IConnection;
}

namespace ODBC
{
    class SettingMasker
    {
    public:
        SettingMasker() = delete;

        // The value in UTF-8, or the mask; a null connection masks only the password.
        static std::string ForLog(
            DSI::IConnection* in_connection, const Support::kolvo_wstring& in_key, const Support::kolvo_wstring& in_value, const char* in_mask);

        static bool IsSensitive(DSI::IConnection* in_connection, const Support::kolvo_wstring& in_key);
    };
}
}

#endif
