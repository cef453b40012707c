// A file of bytes on a C stream. The name is handed to the system as UTF-8
// (Delete uses the application encoding).
#ifndef KOLVO_PLATFORM_BINARYFILE_H
#define KOLVO_PLATFORM_BINARYFILE_H

#include "platform/IFile.h"

#include <cstdio>

namespace Kolvo
{
namespace Support
{
    class BinaryFile : public IFile
    {
    public:
        // Opens the name: an empty name raises "InvalidFileName"; every mode
        // but read creates the file's directory first; a failure raises
        // "CannotOpenFile" with the name and the error number.
        BinaryFile(const kolvo_wstring& in_name, FileOpenMode in_mode);

        // Wraps an open stream, which the object never closes on destruction.
        BinaryFile(const kolvo_wstring& in_name, FILE* in_stream);

        ~BinaryFile() override;

        BinaryFile(const BinaryFile&) = delete;
        BinaryFile& operator=(const BinaryFile&) = delete;

        bool IsOpen() const override;
        void Flush() override;
        const kolvo_wstring& GetName() const override;
        long long GetPosition() override;
        long long Read(void* out_buffer, long long in_size) override;
        bool ReOpen(FileOpenMode in_mode) override;
        long long Seek(long long in_offset, SeekDirection in_direction) override;
        long long Write(const void* in_buffer, long long in_size) override;
        // Sets the length when it is not below the current size, with zero
        // bytes; the position is then at the start.
        long long Extend(long long in_length) override;
        void Clear() override;
        // Closes the stream, a wrapped one too.
        void Close() override;

        // Closes, then unlinks the name; the unlink's result is not reported.
        virtual void Delete();

    private:
        kolvo_wstring m_name;
        FILE* m_stream;
        bool m_ownsStream;
    };
}
}

#endif
