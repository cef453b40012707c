/*
 * Opens, grows and removes a file on Unix, adding a name check, a resize that refuses to shrink
 * and an unlink to StreamFile's stream handling.
 */
#include "platform/BinaryFile.h"

#include "support/ProductException.h"
#include "support/SystemPath.h"
#include "support/Trace.h"

#include <string>
#include <unistd.h>

KOLVO_TRACE_FILE("platform/BinaryFile_Unix");

namespace Kolvo
{
namespace Support
{
    namespace
    {
        // The name is checked before anything is opened.
        const kolvo_wstring& NonEmptyName(const kolvo_wstring& in_name)
        {
            KOLVO_ENTRANCE();
            if (in_name.IsEmpty())
            {
                KOLVO_THROW(ProductException(L"InvalidFileName"));
            }
            return in_name;
        }
    }

    // The check sits in the argument of OpenNamedStream, so an empty name throws before the base
    // class is built.
    BinaryFile::BinaryFile(const kolvo_wstring& in_name, FileOpenMode in_mode) :
        StreamFile(in_name, OpenNamedStream(NonEmptyName(in_name), in_mode), true)
    {
    }

    BinaryFile::BinaryFile(const kolvo_wstring& in_name, FILE* in_stream) : StreamFile(in_name, in_stream, false)
    {
    }

    // Seeking to the end yields the size, and seeking back leaves the position at the start. With
    // 100 bytes present, 200 returns 200, while 50 returns -1 and leaves the length alone.
    long long BinaryFile::Extend(long long in_length)
    {
        long long size = StreamFile::Seek(0, SEEKDIR_FROM_END);
        long long start = StreamFile::Seek(0, SEEKDIR_FROM_START);
        if ((size < 0) || (start < 0) || (size > in_length))
        {
            return -1;
        }
        if (SetLength(in_length) != 0)
        {
            return -1;
        }
        return in_length;
    }

    void BinaryFile::Delete()
    {
        KOLVO_ENTRANCE();
        StreamFile::Close();
        std::string name;
        // A name with no byte form is closed but not unlinked.
        if (SystemPath::ToBytes(m_name, name))
        {
            unlink(name.c_str());
        }
    }
}
}
