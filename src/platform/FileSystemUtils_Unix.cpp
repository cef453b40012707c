#include "platform/FileSystemUtils.h"

#include "support/Immortal.h"
#include "support/NumberConverter.h"
#include "support/ProductException.h"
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
    namespace
    {
        std::string Utf8(const kolvo_wstring& in_text)
        {
            return in_text.GetAsAnsiString(ENC_UTF8);
        }
    }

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
        return std::remove(Utf8(in_path).c_str());
    }

    int FileSystemUtils::RenameFile(const kolvo_wstring& in_oldPath, const kolvo_wstring& in_newPath)
    {
        KOLVO_ENTRANCE();
        return std::rename(Utf8(in_oldPath).c_str(), Utf8(in_newPath).c_str());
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
        out_directory = in_path.Substr(0, slash + 1);
        out_file = in_path.Substr(slash + 1);
    }

    void FileSystemUtils::SplitFilenameExt(const kolvo_wstring& in_name, kolvo_wstring& out_base, kolvo_wstring& out_extension)
    {
        int32_t dot = in_name.FindLast(kolvo_wstring(L"."));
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
        std::string narrow = directory.GetAsAnsiString(kolvo_wstring::s_appCharEncoding);
        if ((mkdir(narrow.c_str(), 0755) != 0) && (errno != EEXIST))
        {
            std::vector<kolvo_wstring> msgParams;
            msgParams.push_back(in_path);
            msgParams.push_back(NumberConverter::ConvertInt32ToWString(errno));
            KOLVO_THROW(ProductException(L"CannotOpenFile", msgParams));
        }
    }
}
}
