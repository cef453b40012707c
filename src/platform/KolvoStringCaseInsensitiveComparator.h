// The order of the settings map: byte-wise, without regard to ASCII letter
// case, so "LogLevel", "LOGLEVEL" and "loglevel" are one key. Only A to Z
// fold, whatever the process's locale.
#ifndef KOLVO_PLATFORM_KOLVOSTRINGCASEINSENSITIVECOMPARATOR_H
#define KOLVO_PLATFORM_KOLVOSTRINGCASEINSENSITIVECOMPARATOR_H

#include <algorithm>
#include <string>

namespace Kolvo
{
namespace Support
{
    struct KolvoStringCaseInsensitiveComparator
    {
        static unsigned char Fold(char in_byte)
        {
            unsigned char byte = static_cast<unsigned char>(in_byte);
            return ((byte >= 'A') && (byte <= 'Z')) ? static_cast<unsigned char>(byte + ('a' - 'A')) : byte;
        }

        bool operator()(const std::string& in_left, const std::string& in_right) const
        {
            return std::lexicographical_compare(in_left.begin(), in_left.end(), in_right.begin(), in_right.end(),
                [](char in_a, char in_b) { return Fold(in_a) < Fold(in_b); });
        }
    };
}
}

#endif
