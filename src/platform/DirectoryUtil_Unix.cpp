#include "platform/DirectoryUtil.h"

#include "support/CriticalSection.h"
#include "support/CriticalSectionGuard.h"
#include "support/ProcessLocal.h"
#include "support/Trace.h"

#include <dlfcn.h>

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
    }

    const kolvo_wstring& DirectoryUtil::GetDirectoryPath()
    {
        KOLVO_ENTRANCE();
        CachedDirectory& cached = s_cached.Get();
        CriticalSectionGuard guard(cached.m_lock);
        kolvo_wstring& directory = cached.m_directory;
        if (directory.IsNull())
        {
            Dl_info info;
            if ((dladdr(reinterpret_cast<void*>(&DirectoryUtil::GetDirectoryPath), &info) != 0) &&
                (info.dli_fname != nullptr))
            {
                std::string file(info.dli_fname);
                std::string::size_type slash = file.rfind('/');
                if (slash != std::string::npos)
                {
                    directory = kolvo_wstring(file.substr(0, slash + 1));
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
