// Makes the current user's credentials and runs the accepting side of a
// client's handshake, one token at a time.
#ifndef KOLVO_PLATFORM_SECURITY_KOLVOCREDENTIALFACTORY_H
#define KOLVO_PLATFORM_SECURITY_KOLVOCREDENTIALFACTORY_H

#include "platform/security/ICredentialFactory.h"
#include "platform/security/KolvoLocalCredentials.h"

namespace Kolvo
{
namespace Support
{
    class KolvoCredentialFactory : public ICredentialFactory
    {
    public:
        KolvoCredentialFactory(ILogger* in_log, GSSAPIWrapper* in_wrapper);

        // Deletes a pending context and the acceptor credentials.
        ~KolvoCredentialFactory() override;

        KolvoCredentialFactory(const KolvoCredentialFactory&) = delete;
        KolvoCredentialFactory& operator=(const KolvoCredentialFactory&) = delete;

        // New credentials for initiating contexts.
        AutoPtr<ICredentials> GetLocalCredentials() override;

        // A failed step raises "IntegratedSecurityAuthFailed" and keeps what
        // the library left pending, so the next call continues with it.
        AutoPtr<ICredentials> GetAuthenticatedCredentials(
            AutoArrayPtr<unsigned char> in_token, AutoArrayPtr<unsigned char>& out_reply) override;

    private:
        ILogger* m_log;
        GSSAPIWrapper* m_wrapper;
        AutoPtr<KolvoLocalCredentials> m_acceptorCredentials;
        gss_ctx_id_t m_context;
    };
}
}

#endif
