// Which table-driven converter code (tools/kiconv.h) an encoding has: its
// own number for the first seven encodings, code page 1252 for "ibm-5348"
// (the Unicode library's name of Windows-1252), and KICONV_COUNT (none) for
// every other encoding.
#ifndef KOLVO_SUPPORT_FASTPATHINDEX_H
#define KOLVO_SUPPORT_FASTPATHINDEX_H

#include "support/EncodingType.h"
#include "support/tools/kiconv.h"

namespace Kolvo
{
namespace Support
{
    inline unsigned GetFastPathIndex(EncodingType in_encoding)
    {
        if (in_encoding == ENC_IBM_5348)
        {
            return KICONV_CP1252;
        }
        const int value = static_cast<int>(in_encoding);
        return (value >= 0 && value < static_cast<int>(KICONV_COUNT)) ? static_cast<unsigned>(value)
                                                                       : static_cast<unsigned>(KICONV_COUNT);
    }
}
}

#endif
