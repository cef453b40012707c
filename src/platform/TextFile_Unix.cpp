#include "platform/TextFile.h"

#include "platform/StreamFileOperations.h"
#include "support/Trace.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

KOLVO_TRACE_FILE("platform/TextFile_Unix");

namespace Kolvo
{
namespace Support
{
    TextFile::TextFile(const kolvo_wstring& in_name, FileOpenMode in_mode) :
        m_stream(nullptr),
        m_name(in_name),
        m_ownsStream(true),
        m_locked(false),
        m_writeMode(in_mode != OPENMODE_READONLY)
    {
        KOLVO_ENTRANCE();
        m_stream = OpenNamedStream(in_name, in_mode, kolvo_wstring::s_appCharEncoding);
    }

    TextFile::TextFile(const kolvo_wstring& in_name, FILE* in_stream) :
        m_stream(in_stream), m_name(in_name), m_ownsStream(false), m_locked(false), m_writeMode(false)
    {
    }

    TextFile::~TextFile()
    {
        if (m_locked && (m_stream != nullptr))
        {
            UnlockFile();
        }
        if (m_ownsStream)
        {
            Close();
        }
    }

    bool TextFile::IsOpen() const
    {
        return m_stream != nullptr;
    }

    void TextFile::Flush()
    {
        std::fflush(m_stream);
    }

    const kolvo_wstring& TextFile::GetName() const
    {
        return m_name;
    }

    long long TextFile::GetPosition()
    {
        return StreamGetPosition(m_stream);
    }

    long long TextFile::Read(void* out_buffer, long long in_size)
    {
        return StreamRead(m_stream, out_buffer, in_size);
    }

    bool TextFile::ReOpen(FileOpenMode in_mode)
    {
        return StreamReOpen(m_stream, m_ownsStream, m_name, in_mode);
    }

    long long TextFile::Seek(long long in_offset, SeekDirection in_direction)
    {
        return StreamSeek(m_stream, in_offset, in_direction);
    }

    long long TextFile::Write(const void* in_buffer, long long in_size)
    {
        return StreamWrite(m_stream, in_buffer, in_size);
    }

    long long TextFile::Extend(long long /* in_length */)
    {
        return -1;
    }

    void TextFile::Clear()
    {
        StreamClear(m_stream, m_ownsStream, m_name);
    }

    void TextFile::Close()
    {
        StreamClose(m_stream);
    }

    bool TextFile::ReadLine(std::string& out_line)
    {
        out_line.clear();
        int c = std::getc(m_stream);
        if (c == EOF)
        {
            return false;
        }
        while ((c != EOF) && (c != '\n'))
        {
            out_line.push_back(static_cast<char>(c));
            c = std::getc(m_stream);
        }
        return true;
    }

    void TextFile::WriteLine()
    {
        Write("\n", 1);
    }

    void TextFile::WriteString(const kolvo_wstring& in_text)
    {
        std::wstring text = in_text.GetAsPlatformWString();
        std::fprintf(m_stream, "%ls", text.c_str());
    }

    void TextFile::WriteString(const std::string& in_text)
    {
        Write(in_text.data(), static_cast<long long>(in_text.size()));
    }

    void TextFile::WriteString(const char* in_text)
    {
        Write(in_text, static_cast<long long>(std::strlen(in_text)));
    }

    void TextFile::WriteString(const unsigned char* in_bytes, size_t in_count)
    {
        Write(in_bytes, static_cast<long long>(in_count));
    }

    void TextFile::WriteLine(const kolvo_wstring& in_text)
    {
        WriteString(in_text);
        WriteLine();
    }

    void TextFile::WriteLine(const std::string& in_text)
    {
        WriteString(in_text);
        WriteLine();
    }

    void TextFile::WriteLine(const char* in_text)
    {
        WriteString(in_text);
        WriteLine();
    }

    void TextFile::WriteLine(const unsigned char* in_bytes, size_t in_count)
    {
        WriteString(in_bytes, in_count);
        WriteLine();
    }

    int TextFile::WriteFormattedString(const char* in_format, va_list in_arguments)
    {
        return std::vfprintf(m_stream, in_format, in_arguments);
    }

    int TextFile::WriteFormattedString(const std::string& in_format, va_list in_arguments)
    {
        return std::vfprintf(m_stream, in_format.c_str(), in_arguments);
    }

    long long TextFile::GetSize()
    {
        struct stat status;
        if (stat(m_name.GetAsAnsiString(kolvo_wstring::s_appCharEncoding).c_str(), &status) != 0)
        {
            return -1;
        }
        return static_cast<long long>(status.st_size);
    }

    int TextFile::Truncate()
    {
        return StreamSetLength(m_stream, 0);
    }

    int TextFile::TruncateAtCurrent()
    {
        return StreamSetLength(m_stream, GetPosition());
    }

    int TextFile::LockFile()
    {
        m_locked = true;
        return SetLock(m_writeMode ? F_WRLCK : F_RDLCK);
    }

    int TextFile::UnlockFile()
    {
        m_locked = false;
        return SetLock(F_UNLCK);
    }

    int TextFile::SetLock(short in_type)
    {
        // From offset 0 with length 0: the whole file, however it grows.
        struct flock lock;
        std::memset(&lock, 0, sizeof(lock));
        lock.l_type = in_type;
        lock.l_whence = SEEK_SET;
        lock.l_start = 0;
        lock.l_len = 0;
        lock.l_pid = getpid();
        int result;
        do
        {
            result = fcntl(fileno(m_stream), F_SETLKW, &lock);
        } while ((result != 0) && (errno == EINTR));
        return result;
    }
}
}
