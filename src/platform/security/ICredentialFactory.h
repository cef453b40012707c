// Makes credentials: the current user's, and those of a client that proves
// its identity through a handshake.
#ifndef KOLVO_PLATFORM_SECURITY_ICREDENTIALFACTORY_H
#define KOLVO_PLATFORM_SECURITY_ICREDENTIALFACTORY_H

#include "platform/security/ICredentials.h"
#include "support/AutoArrayPtr.h"
#include "support/AutoPtr.h"

namespace Kolvo
{
namespace Support
{
    class ICredentialFactory
    {
    public:
        virtual ~ICredentialFactory() {}

        virtual AutoPtr<ICredentials> GetLocalCredentials() = 0;

        // One step of accepting a client: takes the client's token and fills
        // the reply to send back (empty when there is none). Null while the
        // handshake goes on; the client's credentials once it is complete.
        virtual AutoPtr<ICredentials> GetAuthenticatedCredentials(
            AutoArrayPtr<unsigned char> in_token, AutoArrayPtr<unsigned char>& out_reply) = 0;
    };
}
}

#endif
