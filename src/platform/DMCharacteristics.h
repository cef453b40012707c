// The ODBC driver manager that hosts the driver, found once at start-up from
// marker symbols that each known manager exports: first in the host process
// as a whole, then in the ODBC libraries on the calling thread's stack. It
// decides the SQLWCHAR encoding when the settings name none, the installer
// library that reads data-source definitions, and the reported ODBC version.
#ifndef KOLVO_PLATFORM_DMCHARACTERISTICS_H
#define KOLVO_PLATFORM_DMCHARACTERISTICS_H

#include "support/AutoPtr.h"

#include <cstdint>
#include <string>

namespace Kolvo
{
namespace Support
{
    class DMCharacteristics
    {
    public:
        static constexpr const char* DRIVERMANAGER_UNKNOWN = "Unknown";
        // Never detected; readers treat it like "Unknown".
        static constexpr const char* DRIVERMANAGER_NONE = "None";
        static constexpr const char* IODBC_NAME = "iODBC";
        static constexpr const char* UNIXODBC_NAME = "unixODBC";
        static constexpr const char* KOLVODM_NAME = "KolvoDM";
        static constexpr const char* DDDM_NAME = "DataDirect Driver Manager";
        static constexpr const char* IODBC_ODBCINSTLIB = "libiodbcinst.so.2";
        static constexpr const char* UNIXODBC_ODBCINSTLIB = "libodbcinst.so.2";
        static constexpr const char* KOLVODM_ODBCINSTLIB = "libodbcinst.so.2";
        static constexpr const char* DDDM_ODBCINSTLIB = "libodbcinst.so.2";
        static constexpr const char* UNIXODBC_VERSION_OLD = "2.2.12 or earlier";
        static constexpr const char* UNIXODBC_VERSION_NEW = "2.2.14 or 2.3.x branch";
        static constexpr const char* VERSION_UNKNOWN = "Unknown";

        // What detection found.
        struct DMInfo
        {
            std::string m_name;
            std::string m_version;
        };

        // The working record of the stack walk.
        struct DetectionState
        {
            AutoPtr<DMInfo> m_info;
            // The last library checked, so that a run of frames in one
            // library probes it once.
            std::string m_lastPath;
        };

        // Detects and fills the four fields; cannot fail.
        DMCharacteristics();

        // The detected manager, or none.
        static AutoPtr<DMInfo> DetectDriverManager();

        // Probes the open handle for the marker symbols, then closes it.
        static AutoPtr<DMInfo> CheckHandle(void* in_handle);

        // Opens the library with the loader flags and probes it; none when
        // it does not open.
        static AutoPtr<DMInfo> CheckLibrary(const char* in_path, int in_flags);

        // Checks the ODBC library that holds the code address, if any;
        // whether the state now holds a manager.
        static bool CheckAddress(uint64_t in_address, DetectionState& io_state);

        // The manager's name: one of the names above, or what an unknown
        // manager called itself.
        std::string m_name;
        std::string m_version;
        // The file name of the library that provides the data-source functions.
        std::string m_installerLibrary;
        // The EncodingType of SQLWCHAR text under this manager; -1 for a
        // manager of another name.
        int32_t m_defaultEncoding;
    };
}
}

#endif
