/*
 * Reads and writes text lines on the C stream held by StreamFile, and locks the whole file through
 * fcntl. Narrow text and raw bytes go through the inherited Write, while wide and formatted text
 * go to the stream through stdio. LockFile and UnlockFile share SetLock and record their state in
 * m_locked, which the destructor reads to decide on a last unlock.
 */
#include "platform/TextFile.h"

#include "support/SystemPath.h"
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
    // The base opens the stream before the members are set. Every mode except OPENMODE_READONLY
    // counts as writing and so selects the exclusive lock later.
    TextFile::TextFile(const kolvo_wstring& in_name, FileOpenMode in_mode) :
        StreamFile(in_name, OpenNamedStream(in_name, in_mode), true),
        m_locked(false),
        m_writeMode(in_mode != OPENMODE_READONLY)
    {
    }

    TextFile::TextFile(const kolvo_wstring& in_name, FILE* in_stream) : TextFile(in_name, in_stream, false)
    {
    }

    // With m_writeMode false, LockFile asks for a shared lock on streams that arrive this way.
    TextFile::TextFile(const kolvo_wstring& in_name, FILE* in_stream, bool in_ownsStream) :
        StreamFile(in_name, in_stream, in_ownsStream), m_locked(false), m_writeMode(false)
    {
    }

    AutoPtr<TextFile> TextFile::OpenForReading(const kolvo_wstring& in_name, int& out_error)
    {
        KOLVO_ENTRANCE();
        FILE* const stream = OpenStream(in_name, OPENMODE_READONLY);
        if (stream == nullptr)
        {
            // Read at once, before another library call can change errno.
            out_error = errno;
            return AutoPtr<TextFile>();
        }
        out_error = 0;
        return AutoPtr<TextFile>(new TextFile(in_name, stream, true));
    }

    TextFile::~TextFile()
    {
        // The stream itself is closed by the base.
        if (m_locked && (m_stream != nullptr))
        {
            // Has to happen here: the lock call needs the descriptor, which the base destructor
            // may close next.
            UnlockFile();
        }
    }

    long long TextFile::Extend(long long /* in_length */)
    {
        return -1;
    }

    // An empty line returns true with empty text, and a last line without a line feed still
    // counts. "a\n\nb" gives "a", "", "b", then false.
    bool TextFile::ReadLine(std::string& out_line)
    {
        out_line.clear();
        // Kept as int so that a byte of 0xFF stays distinct from EOF.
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
        // The text is an argument, not the format, so a percent sign in it is printed as it is.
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
        // vfprintf consumes the argument list; the caller must not read from it again without
        // restarting it.
        return std::vfprintf(m_stream, in_format, in_arguments);
    }

    int TextFile::WriteFormattedString(const std::string& in_format, va_list in_arguments)
    {
        return std::vfprintf(m_stream, in_format.c_str(), in_arguments);
    }

    long long TextFile::GetSize()
    {
        struct stat status;
        std::string name;
        // Asks by name rather than by descriptor, so bytes still waiting in the stream's buffer
        // are not counted.
        if (!SystemPath::ToBytes(m_name, name) || (stat(name.c_str(), &status) != 0))
        {
            return -1;
        }
        return static_cast<long long>(status.st_size);
    }

    int TextFile::Truncate()
    {
        return SetLength(0);
    }

    int TextFile::TruncateAtCurrent()
    {
        return SetLength(StreamFile::GetPosition());
    }

    int TextFile::LockFile()
    {
        // Set before the request, so the destructor attempts an unlock even after a failed lock;
        // unlocking a range that is not held does no harm.
        m_locked = true;
        return SetLock(m_writeMode ? F_WRLCK : F_RDLCK);
    }

    int TextFile::UnlockFile()
    {
        m_locked = false;
        return SetLock(F_UNLCK);
    }

    // POSIX record locks belong to the process: they do not exclude its own threads, and closing
    // any descriptor of the same file drops them.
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
            // F_SETLKW waits for the lock. A signal can end the wait with EINTR, which is retried;
            // other errors go back to the caller as -1.
            result = fcntl(fileno(m_stream), F_SETLKW, &lock);
        } while ((result != 0) && (errno == EINTR));
        return result;
    }
}
}
