// A path as the system hands it over and takes it back: bytes, any but NUL,
// in no encoding of their own. A folder named under a Latin-1 locale holds
// bytes that are not UTF-8, and the driver must still reach it. So a path
// crosses between bytes and kolvo_wstring only here, and comes back byte for
// byte: valid UTF-8 is decoded, and each byte that is not part of valid UTF-8
// is carried as the lone surrogate U+DC00 + byte (U+DC80 to U+DCFF), which no
// decoded text holds, and restored on the way back. A text that shows such a
// path (a diagnostic, a log line) shows U+FFFD for the odd byte.
//
// Text that is not a path keeps its own conversions.
#ifndef KOLVO_SUPPORT_SYSTEMPATH_H
#define KOLVO_SUPPORT_SYSTEMPATH_H

#include "support/kolvo_wstring.h"

#include <string>

namespace Kolvo
{
namespace Support
{
    class SystemPath
    {
    public:
        SystemPath() = delete;

        // The path's bytes as text; never the null string.
        static kolvo_wstring ToText(const std::string& in_bytes);
        // Null gives the null string.
        static kolvo_wstring ToText(const char* in_bytes);

        // The bytes the text carries. False, with errno EINVAL and
        // out_bytes cleared, when the text holds U+0000: the system would
        // take it for the path's end, and such a path is never cut there.
        // A surrogate that is not one of the carried bytes becomes U+FFFD.
        static bool ToBytes(const kolvo_wstring& in_text, std::string& out_bytes);
    };
}
}

#endif
