// The operations that TextFile and BinaryFile share over a C stream. The
// stream is open wherever one is taken, except where a function says so.
#ifndef KOLVO_PLATFORM_STREAMFILEOPERATIONS_H
#define KOLVO_PLATFORM_STREAMFILEOPERATIONS_H

#include "platform/IFile.h"
#include "support/EncodingType.h"
#include "support/kolvo_wstring.h"

#include <cstdio>
#include <vector>

namespace Kolvo
{
namespace Support
{
    // The parameters of "CannotOpenFile": the name and the error number.
    std::vector<kolvo_wstring> CannotOpenFileParams(const kolvo_wstring& in_name, int in_errorNumber);

    // Takes the mode string, creates the file's directory for every mode
    // but read, and opens the name converted in the given encoding. Raises
    // "UnrecognizedOpenMode", or "CannotOpenFile" with the name and errno.
    FILE* OpenNamedStream(const kolvo_wstring& in_name, FileOpenMode in_mode, EncodingType in_nameEncoding);

    // Flushes, then the stream's position.
    long long StreamGetPosition(FILE* in_stream);

    // One block transfer; the bytes moved (0 for a length below 1).
    long long StreamRead(FILE* in_stream, void* out_buffer, long long in_size);
    long long StreamWrite(FILE* in_stream, const void* in_buffer, long long in_size);

    // Reopens the UTF-8 name in the new mode. On failure the old stream is
    // gone as well, and io_stream becomes null. A stream of the caller's keeps
    // its identity (freopen); an own one is closed and opened again, which
    // also frees it when the open fails.
    bool StreamReOpen(FILE*& io_stream, bool in_ownsStream, const kolvo_wstring& in_name, FileOpenMode in_mode);

    // The new position from the start, or -1; an unknown direction moves nothing.
    long long StreamSeek(FILE* in_stream, long long in_offset, IFile::SeekDirection in_direction);

    // Back to the start and truncated; when truncation fails the name is
    // reopened for writing and update, and when that fails too,
    // "CannotClearFile" is raised.
    void StreamClear(FILE*& io_stream, bool in_ownsStream, const kolvo_wstring& in_name);

    // Closes an open stream (a null one is left alone) and nulls it.
    void StreamClose(FILE*& io_stream);

    // Sets the file's length through its descriptor; the system call's result.
    int StreamSetLength(FILE* in_stream, long long in_length);
}
}

#endif
