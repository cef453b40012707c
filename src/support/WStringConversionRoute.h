// Where kolvo_wstring sends its byte conversions. Once the process's shared
// converters exist, these hand the work to them and return true; before that
// (while static initialisers run at load, and again after unload) they return
// false and the wide string goes to the Unicode library directly.
#ifndef KOLVO_SUPPORT_WSTRINGCONVERSIONROUTE_H
#define KOLVO_SUPPORT_WSTRINGCONVERSIONROUTE_H

#include "support/EncodingType.h"

#include <string>

namespace Kolvo
{
namespace Support
{
    class kolvo_wstring;

    namespace WStringConversionRoute
    {
        // Decodes in_length bytes (never -3, never 0, in_bytes not null) of
        // in_encoding into out_text.
        bool ToWString(const void* in_bytes, int in_length, EncodingType in_encoding, kolvo_wstring& out_text);

        // Encodes a non-empty in_text into out_bytes, without a terminator.
        bool FromWString(const kolvo_wstring& in_text, EncodingType in_encoding, std::string& out_bytes);

        // A progress line of start-up, copied to standard error when the
        // process asks for it.
        void StartupLine(const std::string& in_line);
    }
}
}

#endif
