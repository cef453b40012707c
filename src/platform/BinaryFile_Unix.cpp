#include "platform/BinaryFile.h"

#include "platform/StreamFileOperations.h"
#include "support/ProductException.h"
#include "support/Trace.h"

#include <unistd.h>

KOLVO_TRACE_FILE("platform/BinaryFile_Unix");

namespace Kolvo
{
namespace Support
{
    BinaryFile::BinaryFile(const kolvo_wstring& in_name, FileOpenMode in_mode) :
        m_name(in_name), m_stream(nullptr), m_ownsStream(true)
    {
        KOLVO_ENTRANCE();
        if (in_name.IsEmpty())
        {
            KOLVO_THROW(ProductException(L"InvalidFileName"));
        }
        m_stream = OpenNamedStream(in_name, in_mode, ENC_UTF8);
    }

    BinaryFile::BinaryFile(const kolvo_wstring& in_name, FILE* in_stream) :
        m_name(in_name), m_stream(in_stream), m_ownsStream(false)
    {
    }

    BinaryFile::~BinaryFile()
    {
        if (m_ownsStream)
        {
            StreamClose(m_stream);
        }
    }

    bool BinaryFile::IsOpen() const
    {
        return m_stream != nullptr;
    }

    void BinaryFile::Flush()
    {
        std::fflush(m_stream);
    }

    const kolvo_wstring& BinaryFile::GetName() const
    {
        return m_name;
    }

    long long BinaryFile::GetPosition()
    {
        return StreamGetPosition(m_stream);
    }

    long long BinaryFile::Read(void* out_buffer, long long in_size)
    {
        return StreamRead(m_stream, out_buffer, in_size);
    }

    bool BinaryFile::ReOpen(FileOpenMode in_mode)
    {
        return StreamReOpen(m_stream, m_ownsStream, m_name, in_mode);
    }

    long long BinaryFile::Seek(long long in_offset, SeekDirection in_direction)
    {
        return StreamSeek(m_stream, in_offset, in_direction);
    }

    long long BinaryFile::Write(const void* in_buffer, long long in_size)
    {
        return StreamWrite(m_stream, in_buffer, in_size);
    }

    long long BinaryFile::Extend(long long in_length)
    {
        long long size = Seek(0, SEEKDIR_FROM_END);
        long long start = Seek(0, SEEKDIR_FROM_START);
        if ((size < 0) || (start < 0) || (size > in_length))
        {
            return -1;
        }
        if (StreamSetLength(m_stream, in_length) != 0)
        {
            return -1;
        }
        return in_length;
    }

    void BinaryFile::Clear()
    {
        StreamClear(m_stream, m_ownsStream, m_name);
    }

    void BinaryFile::Close()
    {
        StreamClose(m_stream);
    }

    void BinaryFile::Delete()
    {
        KOLVO_ENTRANCE();
        Close();
        unlink(m_name.GetAsAnsiString(kolvo_wstring::s_appCharEncoding).c_str());
    }
}
}
