// A file of bytes on a C stream. A name reaches the system as SystemPath
// carries it.
#ifndef KOLVO_PLATFORM_BINARYFILE_H
#define KOLVO_PLATFORM_BINARYFILE_H

#include "platform/StreamFile.h"

namespace Kolvo
{
namespace Support
{
    class BinaryFile : public StreamFile
    {
    public:
        // Opens the name: an empty name raises "InvalidFileName"; every mode
        // but read creates the file's directory first; a failure raises
        // "CannotOpenFile" with the name and the error number.
        BinaryFile(const kolvo_wstring& in_name, FileOpenMode in_mode);

        // Wraps an open stream, which the object never closes on destruction.
        BinaryFile(const kolvo_wstring& in_name, FILE* in_stream);

        // Sets the length when it is not below the current size, with zero
        // bytes; the position is then at the start.
        long long Extend(long long in_length) override;

        // Closes, then unlinks the name; the unlink's result is not reported.
        virtual void Delete();
    };
}
}

#endif
