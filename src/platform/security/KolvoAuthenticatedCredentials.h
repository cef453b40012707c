// A client's credentials as the accepting side learnt them from a completed
// handshake: they name the client and can do nothing else.
#ifndef KOLVO_PLATFORM_SECURITY_KOLVOAUTHENTICATEDCREDENTIALS_H
#define KOLVO_PLATFORM_SECURITY_KOLVOAUTHENTICATEDCREDENTIALS_H

#include "platform/security/KolvoCredentials.h"

namespace Kolvo
{
namespace Support
{
    class KolvoAuthenticatedCredentials : public KolvoCredentials
    {
    public:
        // Takes over the established context.
        KolvoAuthenticatedCredentials(ILogger* in_log, GSSAPIWrapper* in_wrapper, gss_ctx_id_t in_context);

        // Deletes the context.
        ~KolvoAuthenticatedCredentials() override;

        KolvoAuthenticatedCredentials(const KolvoAuthenticatedCredentials&) = delete;
        KolvoAuthenticatedCredentials& operator=(const KolvoAuthenticatedCredentials&) = delete;

        // The client's principal; "FailedToAcquireCredentials" on failure.
        kolvo_wstring GetName() override;

        // Not supported: "InvalidOperation".
        AutoPtr<ISecurityContext> GetSecurityContext(const kolvo_wstring& in_targetName) override;
        AutoPtr<ISecurityContext> GetSecurityContext(
            const kolvo_wstring& in_principalName, const kolvo_wstring& in_targetName) override;
        void ExecuteAs(PrivilegedAction& in_action) override;
        gss_cred_id_t GetCredentialHandle() override;
        gss_cred_id_t GetCredentialHandle(const kolvo_wstring& in_principalName) override;

    private:
        gss_ctx_id_t m_context;
    };
}
}

#endif
