// The current user's GSS-API credentials, for initiating contexts (client
// side) or for accepting them (server side). Handles are acquired when first
// asked for, one per principal, and released when the object goes.
#ifndef KOLVO_PLATFORM_SECURITY_KOLVOLOCALCREDENTIALS_H
#define KOLVO_PLATFORM_SECURITY_KOLVOLOCALCREDENTIALS_H

#include "platform/security/KolvoCredentials.h"

#include <map>

namespace Kolvo
{
namespace Support
{
    class KolvoLocalCredentials : public KolvoCredentials
    {
    public:
        KolvoLocalCredentials(ILogger* in_log, GSSAPIWrapper* in_wrapper, bool in_isAcceptor);

        // Releases every handle acquired.
        ~KolvoLocalCredentials() override;

        KolvoLocalCredentials(const KolvoLocalCredentials&) = delete;
        KolvoLocalCredentials& operator=(const KolvoLocalCredentials&) = delete;

        AutoPtr<ISecurityContext> GetSecurityContext(const kolvo_wstring& in_targetName) override;
        AutoPtr<ISecurityContext> GetSecurityContext(
            const kolvo_wstring& in_principalName, const kolvo_wstring& in_targetName) override;

        // The default principal's name.
        kolvo_wstring GetName() override;

        // Runs the action on the calling thread, as the process itself.
        void ExecuteAs(PrivilegedAction& in_action) override;

        gss_cred_id_t GetCredentialHandle() override;
        gss_cred_id_t GetCredentialHandle(const kolvo_wstring& in_principalName) override;

        // The principal's name of a handle; "FailedToGetUsername" on failure.
        virtual kolvo_wstring GetName(gss_cred_id_t in_handle);

    private:
        // Acquires a handle for the principal, or for the current user's
        // default principal when the name is null.
        gss_cred_id_t DelayAcquireCredentials(const kolvo_wstring& in_principalName);

        void ReleaseHandle(gss_cred_id_t in_handle);

        bool m_isAcceptor;
        // Also held in the map, which owns it.
        gss_cred_id_t m_defaultHandle;
        std::map<kolvo_wstring, gss_cred_id_t, kolvo_wstring::CaseInsensitiveComparator> m_handles;
    };
}
}

#endif
