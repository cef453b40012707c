// The converter names of the encodings and the lookup that turns a character
// set name (from a user, a setting or the Unicode library) into an
// EncodingType.
#ifndef KOLVO_SUPPORT_ICUUTILS_H
#define KOLVO_SUPPORT_ICUUTILS_H

#include "support/EncodingType.h"

#include <string>

namespace Kolvo
{
namespace Support
{
    class ICUUtils
    {
    public:
        // Converter names indexed by EncodingType, handed to the Unicode
        // library unchanged.
        static const char* const s_encodings[ENCODING_TYPE_COUNT];

        // The encoding of a name: the upper-cased name in the name map, else
        // the first of the Unicode library's aliases of the name that is in
        // the map. Raises "EncodingNotRecog" when nothing matches.
        static EncodingType GetEncodingEnum(const std::string& in_name);

        // The map's value for the upper-cased name, or -1.
        static int GetEncodingEnum_Internal(const std::string& in_name);

        // Fills the name map (once; later calls do nothing).
        static void InitializeEncodingMap();

        // The encoding of the Unicode library's default converter.
        static EncodingType GetDefaultAnsiEncoding();
    };
}
}

#endif
