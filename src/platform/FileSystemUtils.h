// Path and file helpers. Paths are wide strings and become bytes only when
// they are handed to the operating system, as SystemPath carries them.
#ifndef KOLVO_PLATFORM_FILESYSTEMUTILS_H
#define KOLVO_PLATFORM_FILESYSTEMUTILS_H

#include "support/kolvo_wstring.h"

namespace Kolvo
{
namespace Support
{
    class FileSystemUtils
    {
    public:
        // "/".
        static const kolvo_wstring& GetFileSeparator();
        static bool IsFileSeparator(wchar_t in_char);

        // The C library's remove and rename on the names; 0 on success, -1
        // with errno EINVAL for a name that holds U+0000.
        static int RemoveFile(const kolvo_wstring& in_path);
        static int RenameFile(const kolvo_wstring& in_oldPath, const kolvo_wstring& in_newPath);

        // At the last "/": the directory up to and including it, the file
        // after it. Without a "/" the file is the whole path and the
        // directory is cleared.
        static void SplitPath(const kolvo_wstring& in_path, kolvo_wstring& out_directory, kolvo_wstring& out_file);

        // At the last ".", when it stands at index 2 or later: the base before
        // it and the extension from it on. Otherwise the base is the whole
        // name and the extension is cleared.
        static void SplitFilenameExt(const kolvo_wstring& in_name, kolvo_wstring& out_base, kolvo_wstring& out_extension);

        // Creates the last level of the path's directory (mode 0755) when it
        // is missing; any other failure raises "CannotOpenFile".
        static void CreateFileDirectory(const kolvo_wstring& in_path);
    };
}
}

#endif
