#include "platform/LogFile.h"

#include "platform/StepUtilities.h"
#include "support/Descriptor.h"
#include "support/LogWrite.h"
#include "support/NumberConverter.h"
#include "support/ProductException.h"
#include "support/SystemPath.h"
#include "support/Trace.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <new>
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
        // The longest line whose room is kept for the next ones: the obstack
        // grows to at most 9/8 of a line and 115 bytes, within KEPT_ROOM.
        constexpr int KEPT_LINE = 14000;
        static_assert(KEPT_LINE + KEPT_LINE / 8 + 115 <= static_cast<int>(LogFile::KEPT_ROOM), "a kept line's room");

        // The descriptor, or -1 with errno. Without a wait: a FIFO that no
        // process reads fails at once (ENXIO) instead of holding the caller
        // until one does. Writes block again once it is open, so that each
        // stays whole.
        int OpenForAppending(const char* in_name, bool in_empty)
        {
            const int flags = O_WRONLY | O_CREAT | O_APPEND | O_NONBLOCK | (in_empty ? O_TRUNC : 0);
            const int descriptor = Descriptor::Open(in_name, flags, 0666);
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

    LogFile::LogFile() :
        m_descriptor(STDERR_FILENO), m_ownsDescriptor(false), m_signals(LogWrite::ANY_SIGNAL), m_stopped(false), m_begun(false)
    {
    }

    LogFile::LogFile(const kolvo_wstring& in_name, bool in_empty) :
        m_name(),
        m_descriptor(-1),
        m_ownsDescriptor(true),
        m_signals(LogWrite::NO_SIGNAL),
        m_stopped(false),
        m_begun(false)
    {
        KOLVO_ENTRANCE();
        m_descriptor = OpenNamed(in_name, in_empty, m_name);
        if (m_descriptor < 0)
        {
            const int error = errno;
            std::vector<kolvo_wstring> msgParams;
            msgParams.push_back(in_name);
            msgParams.push_back(NumberConverter::ConvertInt32ToWString(error));
            KOLVO_THROW(ProductException(L"CannotOpenFile", msgParams));
        }
        m_signals = LogWrite::SignalsOf(m_descriptor);
    }

    LogFile::LogFile(std::string&& in_name, int in_descriptor) :
        m_name(std::move(in_name)),
        m_descriptor(in_descriptor),
        m_ownsDescriptor(true),
        m_signals(LogWrite::SignalsOf(in_descriptor)),
        m_stopped(false),
        m_begun(false)
    {
    }

    int LogFile::OpenNamed(const kolvo_wstring& in_name, bool in_empty, std::string& out_name)
    {
        // The name's bytes as they came (a name with U+0000 opens nothing).
        return SystemPath::ToBytes(in_name, out_name) ? OpenForAppending(out_name.c_str(), in_empty) : -1;
    }

    LogFile* LogFile::Open(const kolvo_wstring& in_name, bool in_empty, int& out_error)
    {
        std::string name;
        const int descriptor = OpenNamed(in_name, in_empty, name);
        if (descriptor < 0)
        {
            out_error = errno;
            return nullptr;
        }
        return new LogFile(std::move(name), descriptor);
    }

    LogFile::~LogFile()
    {
        if (m_begun)
        {
            obstack_free(&m_lines, nullptr);
        }
        if (m_ownsDescriptor)
        {
            close(m_descriptor);
        }
    }

    void LogFile::Write(const char* in_format, va_list in_arguments)
    {
        const LogWrite::Line line;
        if (m_stopped)
        {
            return;
        }
        // Formatted once, into the lines' obstack, which grows as a long line
        // is formatted. A chunk refused meanwhile comes back here (TakeChunk):
        // no exception crosses the C library's frames.
        if (sigsetjmp(m_refused, 0) != 0)
        {
            // The line's head would begin the next line.
            if (m_begun)
            {
                m_lines.next_free = m_lines.object_base;
            }
            throw std::bad_alloc();
        }
        if (!m_begun)
        {
            obstack_specify_allocation_with_arg(&m_lines, LINE_ROOM, 0, &LogFile::TakeChunk, &LogFile::GiveChunk, this);
            m_begun = true;
        }
        const int length = obstack_vprintf(&m_lines, in_format, in_arguments);
        const char* const text = static_cast<const char*>(obstack_base(&m_lines));
        if (length < 0)
        {
            // A text the format cannot make is not written.
        }
        else if (!m_ownsDescriptor)
        {
            WriteToStandardError(text, static_cast<size_t>(length));
        }
        else
        {
            StepUtilities::SendStepMessage("WriteLine_LogFile");
            m_stopped = LogWrite::STOPPED == LogWrite::Whole(line, m_descriptor, text, static_cast<size_t>(length), m_signals);
        }
        // The line is never finished: its room serves the next one.
        m_lines.next_free = m_lines.object_base;
        if ((length < 0) || (length > KEPT_LINE))
        {
            // A long line's room goes with it (so does a line the format
            // gave up on, whatever room it took); the next line begins anew.
            obstack_free(&m_lines, nullptr);
            m_begun = false;
        }
    }

    void* LogFile::TakeChunk(void* in_log, long in_size)
    {
        // Null would end the process (the obstack's failure handler).
        void* const chunk = ::operator new(static_cast<size_t>(in_size), std::nothrow);
        if (chunk == nullptr)
        {
            siglongjmp(static_cast<LogFile*>(in_log)->m_refused, 1);
        }
        return chunk;
    }

    void LogFile::GiveChunk(void*, void* in_chunk)
    {
        ::operator delete(in_chunk);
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

    void LogFile::WriteToStandardError(const char* in_text, size_t in_length)
    {
        // Held around the write, which takes it again, so that a line that
        // waits for another log's says so.
        CriticalSection& lock = LogWrite::StandardErrorLock();
        if (!lock.TryEnterFor(0))
        {
            StepUtilities::SendStepMessage("WaitForStandardError_LogFile");
            lock.Enter();
        }
        StepUtilities::SendStepMessage("WriteLine_LogFile");
        LogWrite::ToStandardError(in_text, in_length);
        lock.Leave();
    }
}
}
