/*
 * Splits wide-string paths and runs remove, rename and mkdir on them through the C library. A path
 * stays wide until SystemPath::ToBytes converts it just before the system call, and one that does
 * not convert never reaches the system. CreateFileDirectory builds on SplitPath and reports
 * failure by exception, where remove and rename return a code.
 */
#include "platform/FileSystemUtils.h"

#include "support/Immortal.h"
#include "support/NumberConverter.h"
#include "support/ProductException.h"
#include "support/SystemPath.h"
#include "support/Trace.h"

#include <cerrno>
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>

KOLVO_TRACE_FILE("platform/FileSystemUtils_Unix");

namespace Kolvo
{
namespace Support
{
    const kolvo_wstring& FileSystemUtils::GetFileSeparator()
    {
        static const Immortal<kolvo_wstring> separator([] { return new kolvo_wstring(L"/"); });
        return *separator;
    }

    bool FileSystemUtils::IsFileSeparator(wchar_t in_char)
    {
        return in_char == L'/';
    }

    int FileSystemUtils::RemoveFile(const kolvo_wstring& in_path)
    {
        KOLVO_ENTRANCE();
        std::string path;
        return SystemPath::ToBytes(in_path, path) ? std::remove(path.c_str()) : -1;
    }

    int FileSystemUtils::RenameFile(const kolvo_wstring& in_oldPath, const kolvo_wstring& in_newPath)
    {
        KOLVO_ENTRANCE();
        std::string oldPath;
        std::string newPath;
        // Both names are converted before anything is renamed, so a refused name leaves the files
        // as they were.
        if (!SystemPath::ToBytes(in_oldPath, oldPath) || !SystemPath::ToBytes(in_newPath, newPath))
        {
            return -1;
        }
        return std::rename(oldPath.c_str(), newPath.c_str());
    }

    void FileSystemUtils::SplitPath(const kolvo_wstring& in_path, kolvo_wstring& out_directory, kolvo_wstring& out_file)
    {
        int32_t slash = in_path.FindLast(GetFileSeparator());
        if (slash < 0)
        {
            out_directory.Clear();
            out_file = in_path;
            return;
        }
        // The slash stays with the directory: "/var/log/a.ini" has its last one at 8 and gives
        // "/var/log/" and "a.ini". in_path must not be the same object as out_directory, which is
        // assigned before in_path is read again.
        out_directory = in_path.Substr(0, slash + 1);
        out_file = in_path.Substr(slash + 1);
    }

    void FileSystemUtils::SplitFilenameExt(const kolvo_wstring& in_name, kolvo_wstring& out_base, kolvo_wstring& out_extension)
    {
        int32_t dot = in_name.FindLast(kolvo_wstring(L"."));
        // Covers a missing dot (negative) and one at 0 or 1: "a.log" stays whole, while "ab.log"
        // gives "ab" and ".log".
        if (dot < 2)
        {
            out_base = in_name;
            out_extension.Clear();
            return;
        }
        out_base = in_name.Substr(0, dot);
        out_extension = in_name.Substr(dot);
    }

    void FileSystemUtils::CreateFileDirectory(const kolvo_wstring& in_path)
    {
        KOLVO_ENTRANCE();
        kolvo_wstring directory;
        kolvo_wstring file;
        SplitPath(in_path, directory, file);
        if (directory.IsEmpty())
        {
            return;
        }
        std::string narrow;
        // mkdir makes one level only, so a missing parent ends in the exception. EEXIST is the
        // normal case of a directory made earlier.
        if (!SystemPath::ToBytes(directory, narrow) || ((mkdir(narrow.c_str(), 0755) != 0) && (errno != EEXIST)))
        {
            // Saved first, because building the message parameters may change errno.
            const int error = errno;
            std::vector<kolvo_wstring> msgParams;
            msgParams.push_back(in_path);
            msgParams.push_back(NumberConverter::ConvertInt32ToWString(error));
            KOLVO_THROW(ProductException(L"CannotOpenFile", msgParams));
        }
    }
}
}
