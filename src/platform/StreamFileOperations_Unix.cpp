/*
 * Opens, positions, transfers, truncates and closes C standard-I/O streams. Nothing is kept here
 * between calls: the caller holds the stream pointer, and the functions that may replace or close
 * it take it by reference so that the caller sees the change. Clearing builds on the others,
 * seeking and truncating first and reopening only as a fallback. A failed open or clear is raised
 * as an exception, while a failed reopen, seek or truncation shows in the return value.
 */
#include "platform/StreamFileOperations.h"

#include "platform/FileSystemUtils.h"
#include "platform/FileUtils.h"
#include "support/ErrorException.h"
#include "support/NumberConverter.h"
#include "support/ProductException.h"
#include "support/Trace.h"

#include <cerrno>
#include <climits>
#include <string>
#include <sys/types.h>
#include <unistd.h>

KOLVO_TRACE_FILE("platform/StreamFileOperations_Unix");

namespace Kolvo
{
namespace Support
{
    std::vector<kolvo_wstring> CannotOpenFileParams(const kolvo_wstring& in_name, int in_errorNumber)
    {
        std::vector<kolvo_wstring> msgParams;
        msgParams.push_back(in_name);
        msgParams.push_back(NumberConverter::ConvertInt32ToWString(in_errorNumber));
        return msgParams;
    }

    FILE* OpenNamedStream(const kolvo_wstring& in_name, FileOpenMode in_mode, EncodingType in_nameEncoding)
    {
        KOLVO_ENTRANCE();
        char mode[4];
        // Done before the directory is made, so an unknown mode raises without leaving a new
        // directory behind.
        FileUtils::GetModeString(in_mode, mode);
        if (in_mode != OPENMODE_READONLY)
        {
            // fopen can create the file, but not a directory missing from its path.
            FileSystemUtils::CreateFileDirectory(in_name);
        }
        std::string narrowName = in_name.GetAsAnsiString(in_nameEncoding);
        FILE* stream = std::fopen(narrowName.c_str(), mode);
        if (stream == nullptr)
        {
            KOLVO_THROW(ProductException(L"CannotOpenFile", CannotOpenFileParams(in_name, errno)));
        }
        return stream;
    }

    long long StreamGetPosition(FILE* in_stream)
    {
        std::fflush(in_stream);
        return static_cast<long long>(ftello(in_stream));
    }

    long long StreamRead(FILE* in_stream, void* out_buffer, long long in_size)
    {
        if (in_size <= 0)
        {
            return 0;
        }
        // With an element size of 1 the result counts bytes, so a read that meets the end of the
        // file returns just what was there.
        return static_cast<long long>(std::fread(out_buffer, 1, static_cast<size_t>(in_size), in_stream));
    }

    long long StreamWrite(FILE* in_stream, const void* in_buffer, long long in_size)
    {
        if (in_size <= 0)
        {
            return 0;
        }
        return static_cast<long long>(std::fwrite(in_buffer, 1, static_cast<size_t>(in_size), in_stream));
    }

    bool StreamReOpen(FILE*& io_stream, bool in_ownsStream, const kolvo_wstring& in_name, FileOpenMode in_mode)
    {
        KOLVO_ENTRANCE();
        char mode[4];
        FileUtils::GetModeString(in_mode, mode);
        std::string name = in_name.GetAsAnsiString(ENC_UTF8);
        if (in_ownsStream)
        {
            // Closing first writes out buffered output before the new mode can truncate the file.
            StreamClose(io_stream);
            io_stream = std::fopen(name.c_str(), mode);
        }
        else
        {
            io_stream = std::freopen(name.c_str(), mode, io_stream);
        }
        return io_stream != nullptr;
    }

    long long StreamSeek(FILE* in_stream, long long in_offset, IFile::SeekDirection in_direction)
    {
        int result = -1;
        switch (in_direction)
        {
            case IFile::SEEKDIR_FORWARD:
                result = fseeko(in_stream, static_cast<off_t>(in_offset), SEEK_CUR);
                break;
            case IFile::SEEKDIR_BACKWARD:
                // LLONG_MIN has no positive counterpart, so it is not negated and the call returns
                // -1. Otherwise 10 back from position 50 seeks by -10 and returns 40.
                if (in_offset != LLONG_MIN)
                {
                    result = fseeko(in_stream, static_cast<off_t>(-in_offset), SEEK_CUR);
                }
                break;
            case IFile::SEEKDIR_FROM_START:
                result = fseeko(in_stream, static_cast<off_t>(in_offset), SEEK_SET);
                break;
            case IFile::SEEKDIR_FROM_END:
                // The offset is added to the end: in a 100-byte file, -10 leads to position 90.
                result = fseeko(in_stream, static_cast<off_t>(in_offset), SEEK_END);
                break;
            default:
                return -1;
        }
        if (result != 0)
        {
            return -1;
        }
        return StreamGetPosition(in_stream);
    }

    void StreamClear(FILE*& io_stream, bool in_ownsStream, const kolvo_wstring& in_name)
    {
        KOLVO_ENTRANCE();
        // The seek also writes out buffered output, which would otherwise reach the file after the
        // truncation. Without the move to 0, a next write at position 50 would leave 50 zero bytes
        // before it.
        StreamSeek(io_stream, 0, IFile::SEEKDIR_FROM_START);
        if (StreamSetLength(io_stream, 0) == 0)
        {
            return;
        }
        if (!StreamReOpen(io_stream, in_ownsStream, in_name, OPENMODE_READWRITE_NEW))
        {
            KOLVO_THROW(ErrorException(DIAG_GENERAL_ERROR, SUPPORT_ERROR, L"CannotClearFile"));
        }
    }

    void StreamClose(FILE*& io_stream)
    {
        if (io_stream != nullptr)
        {
            std::fclose(io_stream);
            // The null makes a second close do nothing; closing the same stream twice is
            // undefined.
            io_stream = nullptr;
        }
    }

    int StreamSetLength(FILE* in_stream, long long in_length)
    {
        return ftruncate(fileno(in_stream), static_cast<off_t>(in_length));
    }
}
}
