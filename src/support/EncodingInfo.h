// Per-encoding facts that buffer sizing and the converters read.
#ifndef KOLVO_SUPPORT_ENCODINGINFO_H
#define KOLVO_SUPPORT_ENCODINGINFO_H

#include "support/EncodingType.h"

#include <cstdint>
#include <string>

namespace Kolvo
{
namespace Support
{
    class EncodingInfo
    {
    public:
        // The converter name of a valid encoding (validate with CheckEncodingType).
        static const char* GetEncodingName(EncodingType in_encoding);

        // ICUUtils::GetEncodingEnum.
        static EncodingType GetEncodingEnum(const std::string& in_name);

        // 2 for UTF-16, 4 for UTF-32, 1 for everything else (invalid values
        // included).
        static int GetNumBytesInCodeUnit(EncodingType in_encoding);

        // An upper bound of the code units that one code point takes, so that
        // n code points always fit in n * units * bytes-per-unit bytes.
        // Encodings outside the fast converters take at least what the Unicode
        // library reports (twice that for encodings that shift state, whose
        // text may end with a shift back). Invalid values give 2.
        static int GetMaxCodeUnitsInCodePoint(EncodingType in_encoding);

        static bool IsAsciiCompatible(EncodingType in_encoding);

        // The value as an encoding when, read as unsigned 16 bits, it is below
        // the table's size; otherwise raises "EncodingNotRecog".
        static EncodingType CheckEncodingType(int16_t in_value);
    };
}
}

#endif
