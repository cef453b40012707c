// Credentials of a principal: they open security contexts towards services
// and name the principal.
#ifndef KOLVO_PLATFORM_SECURITY_ICREDENTIALS_H
#define KOLVO_PLATFORM_SECURITY_ICREDENTIALS_H

#include "platform/security/GSSAPITypes.h"
#include "platform/security/ISecurityContext.h"
#include "support/AutoPtr.h"
#include "support/kolvo_wstring.h"

namespace Kolvo
{
namespace Support
{
    class ICredentials
    {
    public:
        // Work to run under the credentials' identity.
        class PrivilegedAction
        {
        public:
            virtual ~PrivilegedAction() {}
            virtual void Execute() = 0;
        };

        virtual ~ICredentials() {}

        // A context towards the target service, with the default principal's
        // credentials or with those of the named principal; the caller owns it.
        virtual AutoPtr<ISecurityContext> GetSecurityContext(const kolvo_wstring& in_targetName) = 0;
        virtual AutoPtr<ISecurityContext> GetSecurityContext(
            const kolvo_wstring& in_principalName, const kolvo_wstring& in_targetName) = 0;

        virtual kolvo_wstring GetName() = 0;

        virtual void ExecuteAs(PrivilegedAction& in_action) = 0;

        // The GSS-API credential handle of the default principal, or of the
        // named one; the credentials keep owning it.
        virtual gss_cred_id_t GetCredentialHandle() = 0;
        virtual gss_cred_id_t GetCredentialHandle(const kolvo_wstring& in_principalName) = 0;
    };
}
}

#endif
