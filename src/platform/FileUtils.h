// The C library's mode strings of the open modes.
#ifndef KOLVO_PLATFORM_FILEUTILS_H
#define KOLVO_PLATFORM_FILEUTILS_H

#include "platform/FileOpenMode.h"

namespace Kolvo
{
namespace Support
{
    class FileUtils
    {
    public:
        // Writes the mode string and a NUL into out_mode (at least 4 bytes);
        // any other mode raises "UnrecognizedOpenMode".
        static void GetModeString(FileOpenMode in_mode, char* out_mode);
    };
}
}

#endif
