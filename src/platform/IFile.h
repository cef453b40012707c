// An open file as the support library sees it: a name and a byte stream.
// TextFile and BinaryFile put it on C standard-I/O streams; the data-store
// layer's memory file keeps it in memory.
#ifndef KOLVO_PLATFORM_IFILE_H
#define KOLVO_PLATFORM_IFILE_H

#include "platform/FileOpenMode.h"
#include "support/kolvo_wstring.h"

namespace Kolvo
{
namespace Support
{
    class IFile
    {
    public:
        enum SeekDirection
        {
            SEEKDIR_FORWARD = 1,    // by the offset from the current position
            SEEKDIR_BACKWARD = 2,   // back by the offset from the current position
            SEEKDIR_FROM_START = 3, // to the offset
            SEEKDIR_FROM_END = 4    // to the offset from the end (may be negative)
        };

        virtual ~IFile() {}

        virtual bool IsOpen() const = 0;
        virtual void Flush() = 0;
        // The name the file was opened with.
        virtual const kolvo_wstring& GetName() const = 0;
        virtual long long GetPosition() = 0;
        // Bytes actually read: 0 at the end of the file.
        virtual long long Read(void* out_buffer, long long in_size) = 0;
        // False leaves no open stream behind.
        virtual bool ReOpen(FileOpenMode in_mode) = 0;
        // The new position from the start, or -1.
        virtual long long Seek(long long in_offset, SeekDirection in_direction) = 0;
        // Bytes actually written.
        virtual long long Write(const void* in_buffer, long long in_size) = 0;
        // Grows the file to the length (never shrinks it); the length or -1.
        virtual long long Extend(long long in_length) = 0;
        // Empties the file.
        virtual void Clear() = 0;
        // A second call does nothing.
        virtual void Close() = 0;
    };
}
}

#endif
