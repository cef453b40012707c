// Binds the Kerberos GSS-API library at run time: the library is opened, and
// its functions looked up, at the first GSS-API call, so the driver loads and
// works on a machine without Kerberos. One forwarding method per function,
// with the function's own name and parameters, and the text of a status pair.
#ifndef KOLVO_PLATFORM_SECURITY_GSSAPIWRAPPER_H
#define KOLVO_PLATFORM_SECURITY_GSSAPIWRAPPER_H

#include "platform/security/GSSAPITypes.h"
#include "support/CriticalSection.h"
#include "support/kolvo_wstring.h"

#include <atomic>
#include <string>
#include <vector>

namespace Kolvo
{
namespace Support
{
    class GSSAPIWrapper
    {
    public:
        // The system's GSS-API library.
        static constexpr const char* GSSAPI_LIBRARY_NAME = "libgssapi_krb5.so.2";

        // Unbound; no library is touched.
        GSSAPIWrapper();
        // The same for another library name or path.
        explicit GSSAPIWrapper(const std::string& in_libraryName);

        // Unloads the library.
        ~GSSAPIWrapper();

        GSSAPIWrapper(const GSSAPIWrapper&) = delete;
        GSSAPIWrapper& operator=(const GSSAPIWrapper&) = delete;

        // Binds the library unless it is bound; "GSSAPILoadFailed" with the
        // library name when it cannot be opened or lacks a function. A failure
        // is not remembered: the next call tries again.
        void CheckDelayLoad();

        // Looks every function up in the open library; "GSSAPILoadFailed" at
        // the first one missing.
        void LoadFunctionPointers(void* in_library, const std::string& in_libraryName);

        // Closes the library when it is bound. No other thread may be inside
        // a forwarding call.
        void Unload();

        bool IsLoaded() const { return m_loaded.load(); }

        // Forwarding methods: bind, then call with the arguments unchanged and
        // return the major status.
#define KOLVO_GSSAPI_FORWARDER(name, params, args) OM_uint32 name params;
        KOLVO_GSSAPI_FUNCTIONS(KOLVO_GSSAPI_FORWARDER)
#undef KOLVO_GSSAPI_FORWARDER

        // The sections of the major status's fields and of the minor status,
        // each with the library's messages, then "Major: M Minor: m".
        kolvo_wstring GetErrorMessage(OM_uint32 in_majorStatus, OM_uint32 in_minorStatus);

    private:
        // Appends one section: heading and every message of the status code.
        void AppendStatusSection(kolvo_wstring& io_text, const char* in_heading, OM_uint32 in_status, int in_statusType);

        std::atomic<bool> m_loaded;
        void* m_library;
        CriticalSection m_lock;

#define KOLVO_GSSAPI_POINTER(name, params, args) OM_uint32(*m_##name) params;
        KOLVO_GSSAPI_FUNCTIONS(KOLVO_GSSAPI_POINTER)
#undef KOLVO_GSSAPI_POINTER

        // Tried in order.
        std::vector<std::string> m_libraryNames;
    };
}
}

#endif
