// The locale that selects message files and cache partitions. It reaches
// file paths, so only the shape of a language tag is accepted.
#ifndef KOLVO_DSI_MESSAGELOCALE_H
#define KOLVO_DSI_MESSAGELOCALE_H

#include <string>

namespace Kolvo
{
namespace DSI
{
    // The locale of every message that has no other.
    extern const char* const g_defaultLocale;

    // Letters, digits, '-' and '_' only, 1 to 35 characters.
    bool IsValidMessageLocale(const std::string& in_locale);

    // The locale itself when valid, otherwise the default locale.
    std::string ToMessageLocale(const std::string& in_locale);
}
}

#endif
