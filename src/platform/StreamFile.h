// What TextFile and BinaryFile share: an IFile on a C standard-I/O stream.
// Every operation but IsOpen, GetName and Close needs an open stream;
// callers test IsOpen first.
#ifndef KOLVO_PLATFORM_STREAMFILE_H
#define KOLVO_PLATFORM_STREAMFILE_H

#include "platform/IFile.h"

#include <cstdio>

namespace Kolvo
{
namespace Support
{
    class StreamFile : public IFile
    {
    public:
        // Closes the stream when this object opened it.
        ~StreamFile() override;

        StreamFile(const StreamFile&) = delete;
        StreamFile& operator=(const StreamFile&) = delete;

        bool IsOpen() const override;
        void Flush() override;
        const kolvo_wstring& GetName() const override;
        // Flushes first.
        long long GetPosition() override;
        // One block transfer; the bytes moved (0 for a length below 1).
        long long Read(void* out_buffer, long long in_size) override;
        // Reopens the name in the new mode. A stream of the caller's
        // keeps its identity (freopen); an own one is closed and opened
        // again, which also frees it when the open fails. Either way a
        // failure leaves no open stream.
        bool ReOpen(FileOpenMode in_mode) override;
        long long Seek(long long in_offset, SeekDirection in_direction) override;
        long long Write(const void* in_buffer, long long in_size) override;
        // Back to the start and truncated; when truncation fails the name is
        // reopened for writing and update, and when that fails too,
        // "CannotClearFile" is raised.
        void Clear() override;
        // Closes the stream, a wrapped one too.
        void Close() override;

    protected:
        // Takes the stream; in_ownsStream false for a stream of the caller's.
        StreamFile(const kolvo_wstring& in_name, FILE* in_stream, bool in_ownsStream);

        // Takes the mode string, creates the file's directory for every mode
        // but read, and opens the name (OpenStream). Raises
        // "UnrecognizedOpenMode", or "CannotOpenFile" with the name and the
        // error number.
        static FILE* OpenNamedStream(const kolvo_wstring& in_name, FileOpenMode in_mode);

        // The name's stream in the mode, the name's bytes handed to the
        // system as SystemPath carries them; null with errno. Read alone, only
        // a regular file opens: anything else (a folder, a FIFO, a device)
        // fails at once, without a wait or a read, with EISDIR for a folder
        // and EINVAL for the others. Raises "UnrecognizedOpenMode".
        static FILE* OpenStream(const kolvo_wstring& in_name, FileOpenMode in_mode);

        // Sets the file's length through its descriptor; the system call's result.
        int SetLength(long long in_length);

        kolvo_wstring m_name;
        FILE* m_stream;
        bool m_ownsStream;
    };
}
}

#endif
