/*
 * Acquires GSS-API credentials on demand and keeps them in a map from principal name to handle.
 * Both GetCredentialHandle overloads look for a held handle first and fall back to
 * DelayAcquireCredentials, which fills the map. The default handle is a second reference to a map
 * entry, so releasing the map's handles releases everything. The contexts made here borrow these
 * handles, so the credentials must outlive them.
 */
#include "platform/security/KolvoLocalCredentials.h"

#include "platform/security/GSSAPIWrapper.h"
#include "platform/security/KolvoSecurityContext.h"
#include "platform/security/SecurityUtilities.h"
#include "support/Trace.h"

#include <string>

KOLVO_TRACE_FILE("platform/security/KolvoLocalCredentials_Unix");

namespace Kolvo
{
namespace Support
{
    namespace
    {
        const char CLASS_NAME[] = "KolvoLocalCredentials";
    }

// Reads m_log and m_wrapper, so it works only inside member functions; __LINE__ expands to the
// line of use.
#define KOLVO_RAISE(function, format, major, minor, error) \
    RaiseGSSAPIFailure(m_log, *m_wrapper, CLASS_NAME, function, kolvo_trace_src, __LINE__, format, major, minor, error)

    KolvoLocalCredentials::KolvoLocalCredentials(ILogger* in_log, GSSAPIWrapper* in_wrapper, bool in_isAcceptor) :
        KolvoCredentials(in_log, in_wrapper), m_isAcceptor(in_isAcceptor), m_defaultHandle(GSS_C_NO_CREDENTIAL)
    {
        KOLVO_ENTRANCE();
        LogSecurityEntrance(m_log, CLASS_NAME, "KolvoLocalCredentials");
    }

    KolvoLocalCredentials::~KolvoLocalCredentials()
    {
        // m_defaultHandle is not released separately: it is also in the map, and a second release
        // would hit a handle already gone.
        for (auto& entry : m_handles)
        {
            ReleaseHandle(entry.second);
        }
    }

    AutoPtr<ISecurityContext> KolvoLocalCredentials::GetSecurityContext(const kolvo_wstring& in_targetName)
    {
        KOLVO_ENTRANCE();
        LogSecurityEntrance(m_log, CLASS_NAME, "GetSecurityContext(Default)");
        // The handle is fetched while the arguments are evaluated, so a failure to acquire it is
        // raised before any context is constructed.
        return AutoPtr<ISecurityContext>(
            new KolvoSecurityContext(m_log, m_wrapper, GetCredentialHandle(), in_targetName));
    }

    AutoPtr<ISecurityContext> KolvoLocalCredentials::GetSecurityContext(
        const kolvo_wstring& in_principalName, const kolvo_wstring& in_targetName)
    {
        KOLVO_ENTRANCE();
        LogSecurityEntrance(m_log, CLASS_NAME, "GetSecurityContext");
        return AutoPtr<ISecurityContext>(
            new KolvoSecurityContext(m_log, m_wrapper, GetCredentialHandle(in_principalName), in_targetName));
    }

    kolvo_wstring KolvoLocalCredentials::GetName()
    {
        KOLVO_ENTRANCE();
        LogSecurityEntrance(m_log, CLASS_NAME, "GetName");
        return GetName(GetCredentialHandle());
    }

    void KolvoLocalCredentials::ExecuteAs(PrivilegedAction& in_action)
    {
        KOLVO_ENTRANCE();
        LogSecurityEntrance(m_log, CLASS_NAME, "ExecuteAs");
        // No identity is switched and nothing is caught, so an exception from the action reaches
        // the caller.
        in_action.Execute();
    }

    // Returns the cached default handle, or passes a null name to DelayAcquireCredentials, which
    // stands for the default principal. The cache is set only on success, so a failed attempt is
    // repeated by the next call.
    gss_cred_id_t KolvoLocalCredentials::GetCredentialHandle()
    {
        KOLVO_ENTRANCE();
        LogSecurityEntrance(m_log, CLASS_NAME, "GetCredentialHandle(Default)");
        if (m_defaultHandle != GSS_C_NO_CREDENTIAL)
        {
            return m_defaultHandle;
        }
        return DelayAcquireCredentials(kolvo_wstring());
    }

    // A name acquired earlier is answered from the map. That includes the default principal's own
    // name, because the default handle is stored under it.
    gss_cred_id_t KolvoLocalCredentials::GetCredentialHandle(const kolvo_wstring& in_principalName)
    {
        KOLVO_ENTRANCE();
        LogSecurityEntrance(m_log, CLASS_NAME, "GetCredentialHandle");
        auto found = m_handles.find(in_principalName);
        if (found != m_handles.end())
        {
            return found->second;
        }
        return DelayAcquireCredentials(in_principalName);
    }

    // Asks the library which principal the handle belongs to, then converts that name to text.
    // DelayAcquireCredentials relies on this to find the map key for a default handle.
    kolvo_wstring KolvoLocalCredentials::GetName(gss_cred_id_t in_handle)
    {
        KOLVO_ENTRANCE();
        LogSecurityEntrance(m_log, CLASS_NAME, "GetName");
        OM_uint32 minor = 0;
        gss_name_t name = GSS_C_NO_NAME;
        OM_uint32 major = m_wrapper->gss_inquire_cred(&minor, in_handle, &name, nullptr, nullptr, nullptr);
        if (GSS_ERROR(major) != 0)
        {
            KOLVO_RAISE("GetName", "Failed to inquire credentials for name: %s", major, minor, ZV_ERR_FAILED_GET_USERNAME);
        }
        gss_buffer_desc display = { 0, nullptr };
        major = m_wrapper->gss_display_name(&minor, name, &display, nullptr);
        // Keeps the status of the release calls apart from minor, which the failure below still
        // has to report.
        OM_uint32 ignored = 0;
        if (GSS_ERROR(major) != 0)
        {
            m_wrapper->gss_release_name(&ignored, &name);
            KOLVO_RAISE("GetName", "Failed to get display name: %s", major, minor, ZV_ERR_FAILED_GET_USERNAME);
        }
        // Copied before the buffer is released, because display.value points into it.
        kolvo_wstring result(static_cast<const unsigned char*>(display.value), static_cast<int>(display.length), ENC_LATIN1);
        m_wrapper->gss_release_name(&ignored, &name);
        m_wrapper->gss_release_buffer(&ignored, &display);
        return result;
    }

    // Acquires a handle and settles who owns it. A named principal is stored under the name given.
    // For the default principal the name is known only afterwards, so the new handle is asked for
    // it, and the result decides whether the handle is kept or an existing one is used. On return
    // the handle belongs to the map.
    gss_cred_id_t KolvoLocalCredentials::DelayAcquireCredentials(const kolvo_wstring& in_principalName)
    {
        KOLVO_ENTRANCE();
        LogSecurityEntrance(m_log, CLASS_NAME, "DelayAcquireCredentials");
        const gss_cred_usage_t usage = m_isAcceptor ? GSS_C_ACCEPT : GSS_C_INITIATE;
        OM_uint32 minor = 0;
        OM_uint32 major = GSS_S_COMPLETE;
        gss_cred_id_t handle = GSS_C_NO_CREDENTIAL;
        if (!in_principalName.IsNull())
        {
            std::string text = in_principalName.GetAsAnsiString(kolvo_wstring::s_appCharEncoding.load());
            // The buffer points into text, which must stay alive until the import is done. The
            // length leaves out the terminating zero: "alice" gives 5.
            gss_buffer_desc buffer = { text.size(), &text[0] };
            gss_name_t name = GSS_C_NO_NAME;
            major = m_wrapper->gss_import_name(&minor, &buffer, GSS_C_NO_OID, &name);
            if (GSS_ERROR(major) != 0)
            {
                KOLVO_RAISE("DelayAcquireCredentials", "Failed to import name: %s", major, minor,
                            ZV_ERR_IS_ACQUIRE_CRED_FAILED);
            }
            major = m_wrapper->gss_acquire_cred(
                &minor, name, GSS_C_INDEFINITE, GSS_C_NO_OID_SET, usage, &handle, nullptr, nullptr);
            // The imported name is needed only for the acquisition, so it is released whether that
            // worked or not. major and minor keep the acquisition's result for the shared check
            // below.
            OM_uint32 ignored = 0;
            m_wrapper->gss_release_name(&ignored, &name);
        }
        else
        {
            major = m_wrapper->gss_acquire_cred(
                &minor, GSS_C_NO_NAME, GSS_C_INDEFINITE, GSS_C_NO_OID_SET, usage, &handle, nullptr, nullptr);
        }
        if (GSS_ERROR(major) != 0)
        {
            KOLVO_RAISE("DelayAcquireCredentials", "Failed to acquire credentials: %s", major, minor,
                        ZV_ERR_IS_ACQUIRE_CRED_FAILED);
        }
        LogSecurityInfo(m_log, CLASS_NAME, "DelayAcquireCredentials", "Successfully acquired credentials for current user.");

        if (!in_principalName.IsNull())
        {
            // If the key is already present, insert changes nothing; the new handle is then
            // surplus, and the one in the map is returned.
            auto inserted = m_handles.insert(std::make_pair(in_principalName, handle));
            if (!inserted.second)
            {
                ReleaseHandle(handle);
            }
            return inserted.first->second;
        }

        // The default principal may already be held under its own name.
        kolvo_wstring principal;
        try
        {
            principal = GetName(handle);
        }
        catch (...)
        {
            // The handle is not in the map yet, so the destructor would not release it.
            ReleaseHandle(handle);
            throw;
        }
        // Suppose "svc@REALM" was first acquired by name and the default principal turns out to be
        // the same. The new handle is released and the held one becomes the default, leaving one
        // map entry and one handle to release.
        auto found = m_handles.find(principal);
        if (found != m_handles.end())
        {
            ReleaseHandle(handle);
            m_defaultHandle = found->second;
            return m_defaultHandle;
        }
        m_defaultHandle = handle;
        // The entry gives the destructor its reference to the default handle and lets a later
        // request by name find it.
        m_handles.insert(std::make_pair(principal, handle));
        return handle;
    }

    // The handle comes by value, so the library resets only this copy. The caller's own copy or
    // map entry keeps the stale value and must not be used again.
    void KolvoLocalCredentials::ReleaseHandle(gss_cred_id_t in_handle)
    {
        // Also called from the destructor: a library that cannot be bound
        // any more leaves nothing to release.
        try
        {
            OM_uint32 minor = 0;
            m_wrapper->gss_release_cred(&minor, &in_handle);
        }
        catch (...)
        {
        }
    }

#undef KOLVO_RAISE
}
}
