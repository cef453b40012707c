/*
 * Opens the GSS-API library on demand and sends each call through a function pointer found by
 * name. The function list macro is expanded repeatedly, for the null pointers, the lookups, the
 * clearing and the forwarding methods, so these stay in step. Every forwarder runs CheckDelayLoad
 * first, which binds under m_lock and publishes the result in m_loaded. GetErrorMessage uses the
 * same forwarders, so formatting a status can itself bind the library or throw.
 */
#include "platform/security/GSSAPIWrapper.h"

#include "support/CriticalSectionGuard.h"
#include "support/NumberConverter.h"
#include "support/SupportException.h"
#include "support/Trace.h"

#include <dlfcn.h>

KOLVO_TRACE_FILE("platform/security/GSSAPIWrapper");

namespace Kolvo
{
namespace Support
{
    namespace
    {
        const char SEPARATOR[] = "\n";

        std::vector<kolvo_wstring> LibraryParam(const std::string& in_libraryName)
        {
            return std::vector<kolvo_wstring>(1, kolvo_wstring(in_libraryName));
        }
    }

    GSSAPIWrapper::GSSAPIWrapper() : GSSAPIWrapper(GSSAPI_LIBRARY_NAME)
    {
    }

    GSSAPIWrapper::GSSAPIWrapper(const std::string& in_libraryName) :
        m_loaded(false),
        m_library(nullptr),
#define KOLVO_GSSAPI_NULL(name, params, args) m_##name(nullptr),
        KOLVO_GSSAPI_FUNCTIONS(KOLVO_GSSAPI_NULL)
#undef KOLVO_GSSAPI_NULL
        m_libraryNames(1, in_libraryName)
    {
    }

    GSSAPIWrapper::~GSSAPIWrapper()
    {
        Unload();
    }

    void GSSAPIWrapper::CheckDelayLoad()
    {
        // Once bound, calls take this path without the lock.
        if (m_loaded.load())
        {
            return;
        }
        CriticalSectionGuard guard(m_lock);
        // Another thread may have finished binding while this one waited for the lock.
        if (m_loaded.load())
        {
            return;
        }
        for (size_t i = 0; i < m_libraryNames.size(); ++i)
        {
            const std::string& name = m_libraryNames[i];
            try
            {
                // RTLD_NOW makes unresolved symbols fail here instead of in a later call;
                // RTLD_LOCAL keeps the library's symbols from resolving those of others.
                m_library = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
                if (m_library == nullptr)
                {
                    KOLVO_TRACE("dlopen(%s): %s", name.c_str(), dlerror());
                    std::vector<kolvo_wstring> msgParams = LibraryParam(name);
                    KOLVO_THROW(SupportException(SupportError(ZV_ERR_GSSAPI_DELAY_LOAD_FAILED), msgParams));
                }
                LoadFunctionPointers(m_library, name);
                // Stored last: a thread that reads true without the lock must find every pointer
                // already set.
                m_loaded.store(true);
                return;
            }
            catch (...)
            {
                // Still null when dlopen itself failed. Otherwise the lookup failed, perhaps after
                // setting some pointers, so the library is closed and all pointers are cleared
                // before the next name is tried.
                if (m_library != nullptr)
                {
                    dlclose(m_library);
                    m_library = nullptr;
                }
#define KOLVO_GSSAPI_CLEAR(name, params, args) m_##name = nullptr;
                KOLVO_GSSAPI_FUNCTIONS(KOLVO_GSSAPI_CLEAR)
#undef KOLVO_GSSAPI_CLEAR
                if (i + 1 == m_libraryNames.size())
                {
                    // Only the last name's failure reaches the caller; earlier ones just move the
                    // loop on.
                    throw;
                }
            }
        }
    }

    void GSSAPIWrapper::LoadFunctionPointers(void* in_library, const std::string& in_libraryName)
    {
        KOLVO_ENTRANCE();
        std::vector<kolvo_wstring> msgParams = LibraryParam(in_libraryName);
        // A probe first: a library without it is no GSS-API library at all.
        if (dlsym(in_library, "gss_accept_sec_context") == nullptr)
        {
            KOLVO_THROW(SupportException(SupportError(ZV_ERR_GSSAPI_DELAY_LOAD_FAILED), msgParams));
        }
// The name serves both as the member's suffix and, turned into a string, as the symbol to find;
// decltype gives the result the member's own signature.
#define KOLVO_GSSAPI_LOOKUP(name, params, args) \
        m_##name = reinterpret_cast<decltype(m_##name)>(dlsym(in_library, #name)); \
        if (m_##name == nullptr) \
        { \
            KOLVO_TRACE("missing %s", #name); \
            KOLVO_THROW(SupportException(SupportError(ZV_ERR_GSSAPI_DELAY_LOAD_FAILED), msgParams)); \
        }
        KOLVO_GSSAPI_FUNCTIONS(KOLVO_GSSAPI_LOOKUP)
#undef KOLVO_GSSAPI_LOOKUP
    }

    void GSSAPIWrapper::Unload()
    {
        CriticalSectionGuard guard(m_lock);
        // Covers a wrapper that never bound anything, as when the destructor runs without any
        // GSS-API call before it.
        if (!m_loaded.load())
        {
            return;
        }
        dlclose(m_library);
        m_library = nullptr;
        // The next forwarding call sees false and binds the library again.
        m_loaded.store(false);
#define KOLVO_GSSAPI_CLEAR(name, params, args) m_##name = nullptr;
        KOLVO_GSSAPI_FUNCTIONS(KOLVO_GSSAPI_CLEAR)
#undef KOLVO_GSSAPI_CLEAR
    }

// A failed binding leaves by exception, so the pointer is never called while null.
#define KOLVO_GSSAPI_FORWARDER(name, params, args) \
    OM_uint32 GSSAPIWrapper::name params \
    { \
        CheckDelayLoad(); \
        return m_##name args; \
    }
    KOLVO_GSSAPI_FUNCTIONS(KOLVO_GSSAPI_FORWARDER)
#undef KOLVO_GSSAPI_FORWARDER

    kolvo_wstring GSSAPIWrapper::GetErrorMessage(OM_uint32 in_majorStatus, OM_uint32 in_minorStatus)
    {
        kolvo_wstring text("");
        // Each field is passed on still in place, as the library expects. Major 0x000D0000 with
        // minor 0 yields only the routine section and the closing line; 0 and 0 yield the closing
        // line alone and touch no library.
        if (GSS_ROUTINE_ERROR(in_majorStatus) != 0)
        {
            AppendStatusSection(text, "Routine Error: ", GSS_ROUTINE_ERROR(in_majorStatus), GSS_C_GSS_CODE);
        }
        if (GSS_CALLING_ERROR(in_majorStatus) != 0)
        {
            AppendStatusSection(text, "Calling Error: ", GSS_CALLING_ERROR(in_majorStatus), GSS_C_GSS_CODE);
        }
        if (GSS_SUPPLEMENTARY_INFO(in_majorStatus) != 0)
        {
            AppendStatusSection(text, "Supplementary Info: ", GSS_SUPPLEMENTARY_INFO(in_majorStatus), GSS_C_GSS_CODE);
        }
        if (in_minorStatus != 0)
        {
            AppendStatusSection(text, "Mechanism Info: ", in_minorStatus, GSS_C_MECH_CODE);
        }
        if (!text.IsEmpty())
        {
            text += SEPARATOR;
        }
        text += "Major: ";
        text += NumberConverter::ConvertUInt32ToWString(in_majorStatus);
        text += " Minor: ";
        text += NumberConverter::ConvertUInt32ToWString(in_minorStatus);
        return text;
    }

    void GSSAPIWrapper::AppendStatusSection(
        kolvo_wstring& io_text, const char* in_heading, OM_uint32 in_status, int in_statusType)
    {
        if (!io_text.IsEmpty())
        {
            io_text += SEPARATOR;
        }
        io_text += in_heading;
        // Zero asks for the first message. The library sets it nonzero while more remain, so it
        // must live outside the loop and go back unchanged.
        OM_uint32 context = 0;
        do
        {
            OM_uint32 minor = 0;
            gss_buffer_desc message = { 0, nullptr };
            OM_uint32 major = gss_display_status(&minor, in_status, in_statusType, GSS_C_NO_OID, &context, &message);
            if (GSS_ERROR(major) != 0)
            {
                io_text += SEPARATOR;
                io_text += "Error retrieving GSS error message.";
                // Messages already appended stay in the text.
                return;
            }
            io_text += SEPARATOR;
            io_text += kolvo_wstring(static_cast<const char*>(message.value), static_cast<int>(message.length));
            // The library allocated the message, so each round releases it, after its text has
            // been appended.
            gss_release_buffer(&minor, &message);
        } while (context != 0);
    }
}
}
