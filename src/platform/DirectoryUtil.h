// The directory of the library file that holds this code.
#ifndef KOLVO_PLATFORM_DIRECTORYUTIL_H
#define KOLVO_PLATFORM_DIRECTORYUTIL_H

#include "support/kolvo_wstring.h"

#include <string>

namespace Kolvo
{
namespace Support
{
    class DirectoryUtil
    {
    public:
        // The directory ending with "/", found once through the loader and
        // then never changed. The null string while the loader cannot tell
        // (the next call asks again).
        static const kolvo_wstring& GetDirectoryPath();

        // True when the path is not empty and does not begin with "/".
        static bool IsPathRelative(const std::string& in_path);
        static bool IsPathRelative(const kolvo_wstring& in_path);
    };
}
}

#endif
