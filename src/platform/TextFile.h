// A text file on a C stream: lines of bytes, formatted output and POSIX
// record locks. A name reaches the system as SystemPath carries it.
#ifndef KOLVO_PLATFORM_TEXTFILE_H
#define KOLVO_PLATFORM_TEXTFILE_H

#include "platform/StreamFile.h"
#include "support/AutoPtr.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace Kolvo
{
namespace Support
{
    class TextFile : public StreamFile
    {
    public:
        // Opens the name; modes 2 to 6 create the file's directory first and
        // lock for writing. A failure raises "CannotOpenFile" with the name
        // and the error number. Read alone, only a regular file opens (see
        // StreamFile::OpenStream).
        TextFile(const kolvo_wstring& in_name, FileOpenMode in_mode);

        // The regular file of the name, opened for reading as the constructor
        // opens it; null, with the error number in out_error, when it cannot
        // be, so that a caller can tell a passing shortage
        // (Descriptor::IsPassingShortage) from a file that is not there.
        static AutoPtr<TextFile> OpenForReading(const kolvo_wstring& in_name, int& out_error);

        // Wraps an open stream, which the object never closes on destruction.
        TextFile(const kolvo_wstring& in_name, FILE* in_stream);

        // Releases a lock still held, then closes a stream it opened.
        ~TextFile() override;

        // Always -1.
        long long Extend(long long in_length) override;

        // The bytes up to the next line feed, which is not kept (a carriage
        // return is). False only when the end of the file comes first.
        bool ReadLine(std::string& out_line);

        // A single line feed.
        void WriteLine();
        // Wide text goes through the C library's "%ls", so its bytes follow
        // the process's C locale; narrow text is written as it is.
        void WriteString(const kolvo_wstring& in_text);
        void WriteString(const std::string& in_text);
        void WriteString(const char* in_text);
        void WriteString(const unsigned char* in_bytes, size_t in_count);
        void WriteLine(const kolvo_wstring& in_text);
        void WriteLine(const std::string& in_text);
        void WriteLine(const char* in_text);
        void WriteLine(const unsigned char* in_bytes, size_t in_count);

        // vfprintf onto the stream; its result.
        int WriteFormattedString(const char* in_format, va_list in_arguments);
        int WriteFormattedString(const std::string& in_format, va_list in_arguments);

        // The size the file system reports for the name, or -1.
        long long GetSize();

        // Length 0 (the position stays), or the length of GetPosition; the
        // system call's result.
        int Truncate();
        int TruncateAtCurrent();

        // A record lock over the whole file, however it grows, waiting until
        // granted: exclusive when opened for writing, shared otherwise.
        // Marks the file locked whatever the result; the system call's result.
        int LockFile();
        int UnlockFile();

    private:
        // Takes a stream it opened itself.
        TextFile(const kolvo_wstring& in_name, FILE* in_stream, bool in_ownsStream);

        int SetLock(short in_type);

        bool m_locked;
        bool m_writeMode;
    };
}
}

#endif
