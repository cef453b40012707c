// The order of the settings map: without regard to case, by NameCase, so
// "LogLevel", "LOGLEVEL" and "loglevel" are one key in every locale.
#ifndef KOLVO_PLATFORM_KOLVOSTRINGCASEINSENSITIVECOMPARATOR_H
#define KOLVO_PLATFORM_KOLVOSTRINGCASEINSENSITIVECOMPARATOR_H

#include "support/NameCase.h"

#include <string>

namespace Kolvo
{
namespace Support
{
    struct KolvoStringCaseInsensitiveComparator
    {
        bool operator()(const std::string& in_left, const std::string& in_right) const
        {
            return NameCase::Compare(in_left.data(), in_left.size(), in_right.data(), in_right.size()) < 0;
        }
    };
}
}

#endif
