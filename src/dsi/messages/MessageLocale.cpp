/*
 * Holds locale strings to a narrow character set and length, and puts the default in place of one
 * that fails: "de-CH" comes back unchanged, while "../x", an empty string or 36 letters all become
 * "en-US".
 */
#include "dsi/messages/MessageLocale.h"

namespace Kolvo
{
namespace DSI
{
    const char* const g_defaultLocale = "en-US";

    bool IsValidMessageLocale(const std::string& in_locale)
    {
        if (in_locale.empty() || in_locale.size() > 35)
        {
            return false;
        }
        for (const char c : in_locale)
        {
            const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
            const bool digit = c >= '0' && c <= '9';
            if (!letter && !digit && c != '-' && c != '_')
            {
                return false;
            }
        }
        return true;
    }

    std::string ToMessageLocale(const std::string& in_locale)
    {
        return IsValidMessageLocale(in_locale) ? in_locale : std::string(g_defaultLocale);
    }
}
}
