#include "platform/DirectoryUtil.h"

#include "support/CriticalSection.h"
#include "support/CriticalSectionGuard.h"
#include "support/ProcessLocal.h"
#include "support/SystemPath.h"
#include "support/Trace.h"

#include <climits>
#include <cstring>
#include <dlfcn.h>
#include <unistd.h>

KOLVO_TRACE_FILE("platform/DirectoryUtil_Unix");

namespace Kolvo
{
namespace Support
{
    namespace
    {
        // The directory once found, and the lock of the search.
        struct CachedDirectory
        {
            CriticalSection m_lock;
            kolvo_wstring m_directory;
        };

        ProcessLocal<CachedDirectory> s_cached;

        // The loader keeps the name the library was loaded by, relative when
        // that was ("./libPelloxODBC64.so"), and the application may change
        // its working directory before its first call. So such a name's
        // directory is made absolute as the library loads, against the
        // working directory of that moment, into this constant-initialised
        // buffer, which is then only read: empty when the name was absolute
        // or the working directory could not be told.
        char s_loadedDirectory[PATH_MAX];

        // The loader's name of the image that holds this code, or null.
        const char* ImageName()
        {
            Dl_info info;
            if ((dladdr(reinterpret_cast<void*>(&DirectoryUtil::GetDirectoryPath), &info) != 0) &&
                (info.dli_fname != nullptr))
            {
                return info.dli_fname;
            }
            return nullptr;
        }

        // Run by the loader as the library loads; it builds nothing and only
        // writes s_loadedDirectory.
        __attribute__((constructor)) void RecordLoadedDirectory()
        {
            const char* name = ImageName();
            const char* slash = (name != nullptr) ? std::strrchr(name, '/') : nullptr;
            if ((slash == nullptr) || (name[0] == '/'))
            {
                return;
            }
            while ((name[0] == '.') && (name[1] == '/'))
            {
                name += 2;
            }
            char* const directory = s_loadedDirectory;
            if (getcwd(directory, PATH_MAX) == nullptr)
            {
                directory[0] = '\0';
                return;
            }
            size_t used = std::strlen(directory);
            const size_t relative = (name <= slash) ? static_cast<size_t>(slash - name) + 1 : 0;
            if (used + 1 + relative >= PATH_MAX)
            {
                directory[0] = '\0';
                return;
            }
            if (directory[used - 1] != '/')
            {
                directory[used++] = '/';
            }
            std::memcpy(directory + used, name, relative);
            directory[used + relative] = '\0';
        }
    }

    const kolvo_wstring& DirectoryUtil::GetDirectoryPath()
    {
        KOLVO_ENTRANCE();
        CachedDirectory& cached = s_cached.Get();
        CriticalSectionGuard guard(cached.m_lock);
        kolvo_wstring& directory = cached.m_directory;
        if (directory.IsNull())
        {
            const char* name = nullptr;
            if (s_loadedDirectory[0] != '\0')
            {
                directory = SystemPath::ToText(s_loadedDirectory);
            }
            else if ((name = ImageName()) != nullptr)
            {
                std::string file(name);
                std::string::size_type slash = file.rfind('/');
                if (slash != std::string::npos)
                {
                    directory = SystemPath::ToText(file.substr(0, slash + 1));
                }
            }
        }
        return directory;
    }

    bool DirectoryUtil::IsPathRelative(const std::string& in_path)
    {
        return !in_path.empty() && (in_path[0] != '/');
    }

    bool DirectoryUtil::IsPathRelative(const kolvo_wstring& in_path)
    {
        return !in_path.IsEmpty() && (in_path.CodeUnitAt(0) != u'/');
    }
}
}
