#include "platform/StreamFile.h"

#include "platform/FileSystemUtils.h"
#include "platform/FileUtils.h"
#include "support/Descriptor.h"
#include "support/ErrorException.h"
#include "support/NumberConverter.h"
#include "support/ProductException.h"
#include "support/SystemPath.h"
#include "support/Trace.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#include <vector>

KOLVO_TRACE_FILE("platform/StreamFile_Unix");

namespace Kolvo
{
namespace Support
{
    namespace
    {
        // The mode's string, the descriptor closed on exec: a program the
        // application starts inherits no file of the driver's.
        std::string CloseOnExecMode(FileOpenMode in_mode)
        {
            char mode[4];
            FileUtils::GetModeString(in_mode, mode);
            return std::string(mode) + "e";
        }

        // A file read by the driver (a settings or message file) is a regular
        // file. Opened without waiting, since a FIFO without a writer would
        // hold the open for ever, and without taking a terminal as the
        // controlling one; checked on the open descriptor, so that nothing
        // can replace it between the check and the reading. A device such as
        // /dev/zero is never read, nor a folder taken for an empty file.
        FILE* OpenRegularForReading(const char* in_name)
        {
            const int descriptor = Descriptor::Open(in_name, O_RDONLY | O_NONBLOCK | O_NOCTTY);
            if (descriptor < 0)
            {
                return nullptr;
            }
            struct stat status;
            int error = 0;
            if (fstat(descriptor, &status) != 0)
            {
                error = errno;
            }
            else if (!S_ISREG(status.st_mode))
            {
                error = S_ISDIR(status.st_mode) ? EISDIR : EINVAL;
            }
            // Blocking again, for reading.
            else if (fcntl(descriptor, F_SETFL, 0) != 0)
            {
                error = errno;
            }
            if (error != 0)
            {
                close(descriptor);
                errno = error;
                return nullptr;
            }
            return Descriptor::Stream(descriptor, "r");
        }
    }

    StreamFile::StreamFile(const kolvo_wstring& in_name, FILE* in_stream, bool in_ownsStream) :
        m_name(in_name), m_stream(in_stream), m_ownsStream(in_ownsStream)
    {
    }

    StreamFile::~StreamFile()
    {
        if (m_ownsStream && (m_stream != nullptr))
        {
            std::fclose(m_stream);
        }
    }

    FILE* StreamFile::OpenStream(const kolvo_wstring& in_name, FileOpenMode in_mode)
    {
        const std::string mode = CloseOnExecMode(in_mode);
        std::string name;
        if (!SystemPath::ToBytes(in_name, name))
        {
            return nullptr;
        }
        if (in_mode == OPENMODE_READONLY)
        {
            return OpenRegularForReading(name.c_str());
        }
        return Descriptor::OpenStream(name.c_str(), mode.c_str());
    }

    FILE* StreamFile::OpenNamedStream(const kolvo_wstring& in_name, FileOpenMode in_mode)
    {
        KOLVO_ENTRANCE();
        // An unknown mode creates nothing.
        CloseOnExecMode(in_mode);
        if (in_mode != OPENMODE_READONLY)
        {
            FileSystemUtils::CreateFileDirectory(in_name);
        }
        FILE* stream = OpenStream(in_name, in_mode);
        if (stream == nullptr)
        {
            const int error = errno;
            std::vector<kolvo_wstring> msgParams;
            msgParams.push_back(in_name);
            msgParams.push_back(NumberConverter::ConvertInt32ToWString(error));
            KOLVO_THROW(ProductException(L"CannotOpenFile", msgParams));
        }
        return stream;
    }

    bool StreamFile::IsOpen() const
    {
        return m_stream != nullptr;
    }

    void StreamFile::Flush()
    {
        std::fflush(m_stream);
    }

    const kolvo_wstring& StreamFile::GetName() const
    {
        return m_name;
    }

    long long StreamFile::GetPosition()
    {
        std::fflush(m_stream);
        return static_cast<long long>(ftello(m_stream));
    }

    long long StreamFile::Read(void* out_buffer, long long in_size)
    {
        if (in_size <= 0)
        {
            return 0;
        }
        return static_cast<long long>(std::fread(out_buffer, 1, static_cast<size_t>(in_size), m_stream));
    }

    long long StreamFile::Write(const void* in_buffer, long long in_size)
    {
        if (in_size <= 0)
        {
            return 0;
        }
        return static_cast<long long>(std::fwrite(in_buffer, 1, static_cast<size_t>(in_size), m_stream));
    }

    bool StreamFile::ReOpen(FileOpenMode in_mode)
    {
        KOLVO_ENTRANCE();
        // An unknown mode leaves the stream as it is.
        CloseOnExecMode(in_mode);
        if (m_ownsStream)
        {
            StreamFile::Close();
        }
        // A stream handed in stays its owner's; the file opened again is ours.
        m_stream = OpenStream(m_name, in_mode);
        m_ownsStream = true;
        return m_stream != nullptr;
    }

    long long StreamFile::Seek(long long in_offset, SeekDirection in_direction)
    {
        int result = -1;
        switch (in_direction)
        {
            case SEEKDIR_FORWARD:
                result = fseeko(m_stream, static_cast<off_t>(in_offset), SEEK_CUR);
                break;
            case SEEKDIR_BACKWARD:
                if (in_offset != LLONG_MIN)
                {
                    result = fseeko(m_stream, static_cast<off_t>(-in_offset), SEEK_CUR);
                }
                break;
            case SEEKDIR_FROM_START:
                result = fseeko(m_stream, static_cast<off_t>(in_offset), SEEK_SET);
                break;
            case SEEKDIR_FROM_END:
                result = fseeko(m_stream, static_cast<off_t>(in_offset), SEEK_END);
                break;
            default:
                return -1;
        }
        if (result != 0)
        {
            return -1;
        }
        return StreamFile::GetPosition();
    }

    void StreamFile::Clear()
    {
        KOLVO_ENTRANCE();
        StreamFile::Seek(0, SEEKDIR_FROM_START);
        if (SetLength(0) == 0)
        {
            return;
        }
        if (!StreamFile::ReOpen(OPENMODE_READWRITE_NEW))
        {
            KOLVO_THROW(ErrorException(DIAG_GENERAL_ERROR, SUPPORT_ERROR, L"CannotClearFile"));
        }
    }

    void StreamFile::Close()
    {
        if (m_stream != nullptr)
        {
            std::fclose(m_stream);
            m_stream = nullptr;
        }
    }

    int StreamFile::SetLength(long long in_length)
    {
        return ftruncate(fileno(m_stream), static_cast<off_t>(in_length));
    }
}
}
