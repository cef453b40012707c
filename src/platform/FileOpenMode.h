// How a file is opened. The numbers are part of the interface; every mode
// opens the stream in binary form.
#ifndef KOLVO_PLATFORM_FILEOPENMODE_H
#define KOLVO_PLATFORM_FILEOPENMODE_H

namespace Kolvo
{
namespace Support
{
    enum FileOpenMode
    {
        OPENMODE_READONLY = 1,           // "rb"
        OPENMODE_WRITEONLY = 2,          // "wb": create or truncate
        OPENMODE_APPEND = 3,             // "ab"
        OPENMODE_READWRITE_EXISTING = 4, // "r+b"
        OPENMODE_READWRITE_NEW = 5,      // "w+b": create or truncate
        OPENMODE_APPEND_UPDATE = 6       // "a+b"
    };
}
}

#endif
