#include "platform/LogFile.h"

#include "platform/StepUtilities.h"
#include "support/NumberConverter.h"
#include "support/ProductException.h"
#include "support/Trace.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <obstack.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

KOLVO_TRACE_FILE("platform/LogFile_Unix");

namespace Kolvo
{
namespace Support
{
    namespace
    {
        // Room for most lines without a further allocation.
        constexpr int LINE_ROOM = 1024;
        // The longest line whose room is kept for the next ones.
        constexpr int KEPT_ROOM = 1024 * 1024;

        // Throws rather than answers null, on which the obstack would end
        // the process.
        void* TakeChunk(long in_size)
        {
            return ::operator new(static_cast<size_t>(in_size));
        }

        void GiveChunk(void* in_chunk)
        {
            ::operator delete(in_chunk);
        }

        // The descriptor, or -1 with errno. Without a wait: a FIFO that no
        // process reads fails at once (ENXIO) instead of holding the caller
        // until one does. Writes block again once it is open, so that each
        // stays whole.
        int OpenForAppending(const char* in_name, bool in_empty)
        {
            const int flags = O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NONBLOCK | (in_empty ? O_TRUNC : 0);
            const int descriptor = open(in_name, flags, 0666);
            if ((descriptor >= 0) && (fcntl(descriptor, F_SETFL, O_APPEND) != 0))
            {
                const int error = errno;
                close(descriptor);
                errno = error;
                return -1;
            }
            return descriptor;
        }
    }

    LogFile::LogFile() : m_descriptor(STDERR_FILENO), m_ownsDescriptor(false)
    {
        BeginLines();
    }

    LogFile::LogFile(const kolvo_wstring& in_name, bool in_empty) :
        m_name(in_name.GetAsAnsiString(kolvo_wstring::s_appCharEncoding)), m_descriptor(-1), m_ownsDescriptor(true)
    {
        KOLVO_ENTRANCE();
        BeginLines();
        m_descriptor = OpenForAppending(m_name.c_str(), in_empty);
        if (m_descriptor < 0)
        {
            const int error = errno;
            obstack_free(&m_lines, nullptr);
            std::vector<kolvo_wstring> msgParams;
            msgParams.push_back(in_name);
            msgParams.push_back(NumberConverter::ConvertInt32ToWString(error));
            KOLVO_THROW(ProductException(L"CannotOpenFile", msgParams));
        }
    }

    LogFile::~LogFile()
    {
        obstack_free(&m_lines, nullptr);
        if (m_ownsDescriptor)
        {
            close(m_descriptor);
        }
    }

    void LogFile::Write(const char* in_format, va_list in_arguments)
    {
        // Formatted once, into the lines' obstack, which grows as a long line
        // is formatted.
        va_list arguments;
        va_copy(arguments, in_arguments);
        const int length = obstack_vprintf(&m_lines, in_format, arguments);
        va_end(arguments);
        char* const text = static_cast<char*>(obstack_finish(&m_lines));
        if (length >= 0)
        {
            StepUtilities::SendStepMessage("WriteLine_LogFile");
            WriteWhole(text, static_cast<size_t>(length));
        }
        obstack_free(&m_lines, text);
        if (length > KEPT_ROOM)
        {
            // The room of a very long line is not kept.
            obstack_free(&m_lines, nullptr);
            BeginLines();
        }
    }

    void LogFile::BeginLines()
    {
        obstack_specify_allocation(&m_lines, LINE_ROOM, 0, &TakeChunk, &GiveChunk);
    }

    bool LogFile::CanOpen(const std::string& in_name)
    {
        const int descriptor = OpenForAppending(in_name.c_str(), false);
        if (descriptor < 0)
        {
            return false;
        }
        close(descriptor);
        return true;
    }

    long long LogFile::GetSize() const
    {
        struct stat status;
        if (m_name.empty() || (stat(m_name.c_str(), &status) != 0))
        {
            return -1;
        }
        return static_cast<long long>(status.st_size);
    }

    void LogFile::WriteWhole(const char* in_text, size_t in_length)
    {
        // One write takes a line to a file whole; a further one only after a
        // signal or a full disk cut it short.
        size_t written = 0;
        while (written < in_length)
        {
            const ssize_t result = write(m_descriptor, in_text + written, in_length - written);
            if ((result < 0) && (errno == EINTR))
            {
                continue;
            }
            if (result <= 0)
            {
                return;
            }
            written += static_cast<size_t>(result);
        }
    }
}
}
