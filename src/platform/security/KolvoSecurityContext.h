// The initiating side of a GSS-API handshake towards one target service,
// with a credential handle borrowed from the credentials that made it.
#ifndef KOLVO_PLATFORM_SECURITY_KOLVOSECURITYCONTEXT_H
#define KOLVO_PLATFORM_SECURITY_KOLVOSECURITYCONTEXT_H

#include "platform/security/GSSAPITypes.h"
#include "platform/security/ISecurityContext.h"
#include "support/kolvo_wstring.h"

namespace Kolvo
{
namespace Support
{
    class GSSAPIWrapper;
    class ILogger;

    class KolvoSecurityContext : public ISecurityContext
    {
    public:
        // Imports the target name; "IntegratedSecurityAuthFailed" on failure.
        KolvoSecurityContext(
            ILogger* in_log, GSSAPIWrapper* in_wrapper, gss_cred_id_t in_credentialHandle, const kolvo_wstring& in_targetName);

        // Deletes the context, then releases the target name.
        ~KolvoSecurityContext() override;

        KolvoSecurityContext(const KolvoSecurityContext&) = delete;
        KolvoSecurityContext& operator=(const KolvoSecurityContext&) = delete;

        // The first token to send to the service.
        AutoArrayPtr<unsigned char> GetToken() override;
        // The next token to send; empty once the context is complete.
        AutoArrayPtr<unsigned char> UpdateToken(AutoArrayPtr<unsigned char> in_token) override;

        // "SecurityContextInProgress" once the first token has been made.
        void SetRequestMutualAuthentication(bool in_request) override;
        bool GetRequestMutualAuthentication() override;
        void SetRequestDelegation(bool in_request) override;
        bool GetRequestDelegation() override;

    private:
        void CheckNotStarted();

        ILogger* m_log;
        GSSAPIWrapper* m_wrapper;
        gss_cred_id_t m_credentialHandle;
        gss_name_t m_targetName;
        gss_ctx_id_t m_context;
        bool m_requestMutualAuthentication;
        bool m_requestDelegation;
    };
}
}

#endif
