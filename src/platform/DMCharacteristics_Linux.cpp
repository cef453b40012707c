/*
 * Identifies the driver manager by the symbols it exports and derives the installer library and
 * SQLWCHAR encoding from a table. The constructor calls DetectDriverManager, whose two searches
 * both end in CheckHandle, the one place where symbols are matched and handles closed. The second
 * search passes a DetectionState from frame to frame and stops at the first manager found. It sees
 * only the calling thread's stack, so it can succeed only while the manager's own call into the
 * driver is still active.
 */
#include "platform/DMCharacteristics.h"

#include "support/EncodingType.h"
#include "support/Trace.h"

#include <cstring>
#include <dlfcn.h>
#include <execinfo.h>
#include <vector>

KOLVO_TRACE_FILE("platform/DMCharacteristics_Linux");

namespace Kolvo
{
namespace Support
{
    namespace
    {
        // Frames beyond this depth are not examined; backtrace lists the innermost first, so the
        // outermost ones are lost.
        const int MAX_FRAMES = 2048;

        // Probing a library that holds a frame never loads anything new.
        const int PROBE_FLAGS = RTLD_LAZY | RTLD_LOCAL | RTLD_NOLOAD;

        // The version may be null, as when a manager's version variable or function yields no
        // text; the name may not. Both texts are copied, so the record does not depend on the
        // probed library staying loaded.
        AutoPtr<DMCharacteristics::DMInfo> MakeInfo(const char* in_name, const char* in_version)
        {
            AutoPtr<DMCharacteristics::DMInfo> info(new DMCharacteristics::DMInfo());
            info->m_name = in_name;
            info->m_version = (in_version != nullptr) ? in_version : DMCharacteristics::VERSION_UNKNOWN;
            return info;
        }

        // A manager's row: installer library and SQLWCHAR encoding.
        struct KnownManager
        {
            const char* m_name;
            const char* m_installerLibrary;
            int32_t m_defaultEncoding;
        };

        // Each name must equal the one CheckHandle gives to MakeInfo, because the constructor
        // joins the two by comparing text. A manager added to only one side would be left with no
        // installer library and an encoding of -1.
        const KnownManager KNOWN_MANAGERS[] = {
            { DMCharacteristics::IODBC_NAME, DMCharacteristics::IODBC_ODBCINSTLIB, ENC_UTF32_LE },
            { DMCharacteristics::UNIXODBC_NAME, DMCharacteristics::UNIXODBC_ODBCINSTLIB, ENC_UTF16_LE },
            { DMCharacteristics::KOLVODM_NAME, DMCharacteristics::KOLVODM_ODBCINSTLIB, ENC_UTF8 },
            { DMCharacteristics::DDDM_NAME, DMCharacteristics::DDDM_ODBCINSTLIB, ENC_UTF8 },
        };
    }

    DMCharacteristics::DMCharacteristics() : m_defaultEncoding(-1)
    {
        KOLVO_ENTRANCE();
        AutoPtr<DMInfo> info = DetectDriverManager();
        if (info.IsNull())
        {
            // Nothing found: behave as under iODBC.
            m_name = DRIVERMANAGER_UNKNOWN;
            m_version = VERSION_UNKNOWN;
            m_installerLibrary = IODBC_ODBCINSTLIB;
            m_defaultEncoding = ENC_UTF32_LE;
            return;
        }
        m_name = info->m_name;
        m_version = info->m_version;
        for (const KnownManager& known : KNOWN_MANAGERS)
        {
            if (m_name == known.m_name)
            {
                m_installerLibrary = known.m_installerLibrary;
                m_defaultEncoding = known.m_defaultEncoding;
                break;
            }
        }
    }

    AutoPtr<DMCharacteristics::DMInfo> DMCharacteristics::DetectDriverManager()
    {
        KOLVO_ENTRANCE();
        // A null name gives a handle on the main program, through which dlsym sees the program,
        // the libraries loaded with it and those opened with global scope.
        void* process = dlopen(nullptr, RTLD_LAZY | RTLD_LOCAL);
        if (process != nullptr)
        {
            AutoPtr<DMInfo> info = CheckHandle(process);
            if (!info.IsNull())
            {
                return info;
            }
        }
        // The manager may have been loaded with local scope (a scripting
        // language's extension module, say): look at the libraries that
        // called into the driver.
        std::vector<void*> frames(MAX_FRAMES);
        // The buffer is on the heap, as 2048 pointers take 16 KiB on a 64-bit system.
        int count = backtrace(frames.data(), MAX_FRAMES);
        DetectionState state;
        for (int i = 0; i < count; ++i)
        {
            if (CheckAddress(reinterpret_cast<uint64_t>(frames[i]), state))
            {
                break;
            }
        }
        // A member of a local object is not moved implicitly on return, so the move is spelled
        // out.
        return std::move(state.m_info);
    }

    AutoPtr<DMCharacteristics::DMInfo> DMCharacteristics::CheckHandle(void* in_handle)
    {
        KOLVO_ENTRANCE();
        AutoPtr<DMInfo> info;
        // The first marker found decides, so the order counts when several are visible. dlsym also
        // searches the dependencies of the handle's library, so a marker need not be in the
        // library itself. The last test catches an iODBC that shows no version variable.
        if (void* version = dlsym(in_handle, "iodbc_version"))
        {
            // A pointer variable that points to the version text.
            info = MakeInfo(IODBC_NAME, *static_cast<const char* const*>(version));
        }
        else if (dlsym(in_handle, "uodbc_get_stats") != nullptr)
        {
            bool newBranch = dlsym(in_handle, "ODBCGetTryWaitValue") != nullptr;
            info = MakeInfo(UNIXODBC_NAME, newBranch ? UNIXODBC_VERSION_NEW : UNIXODBC_VERSION_OLD);
        }
        else if (dlsym(in_handle, "DMCallbackGetInfo") != nullptr)
        {
            info = MakeInfo(KOLVODM_NAME, VERSION_UNKNOWN);
        }
        else if (void* function = dlsym(in_handle, "getFileVersionString"))
        {
            typedef const char* (*VersionFunction)();
            info = MakeInfo(DDDM_NAME, reinterpret_cast<VersionFunction>(function)());
        }
        else if (dlsym(in_handle, "odbcapi_symtab") != nullptr)
        {
            info = MakeInfo(IODBC_NAME, VERSION_UNKNOWN);
        }
        // Gives back the reference that the caller's dlopen took, so the handle must not be used
        // after this call. The version text has been copied by now and outlives a possible unload.
        dlclose(in_handle);
        return info;
    }

    AutoPtr<DMCharacteristics::DMInfo> DMCharacteristics::CheckLibrary(const char* in_path, int in_flags)
    {
        KOLVO_ENTRANCE();
        void* handle = dlopen(in_path, in_flags);
        if (handle == nullptr)
        {
            return AutoPtr<DMInfo>();
        }
        return CheckHandle(handle);
    }

    bool DMCharacteristics::CheckAddress(uint64_t in_address, DetectionState& io_state)
    {
        Dl_info image;
        // An address that belongs to no known image leaves the state as it was, and the walk goes
        // on.
        if ((dladdr(reinterpret_cast<void*>(in_address), &image) == 0) || (image.dli_fname == nullptr))
        {
            return !io_state.m_info.IsNull();
        }
        // The match is on part of the path and is case-sensitive: "libodbc.so.2" and
        // "libiodbc.so.2" both contain "odbc.so", while "libodbcinst.so.2" does not.
        const char* path = image.dli_fname;
        // A static archive member is checked every time; a shared library
        // only when it is not the one the previous frame was in.
        bool check = (std::strstr(path, "odbc.a") != nullptr) ||
            ((std::strstr(path, "odbc.so") != nullptr) && (io_state.m_lastPath != path));
        if (check)
        {
            // The path is remembered even when the probe finds nothing, so the next frame in the
            // same shared library does not repeat it.
            io_state.m_info = CheckLibrary(path, PROBE_FLAGS);
            io_state.m_lastPath = path;
        }
        return !io_state.m_info.IsNull();
    }
}
}
