// The initiating side of a security handshake with a service: send
// GetToken(), then pass each reply to UpdateToken and send what it returns,
// until it returns an empty token.
#ifndef KOLVO_PLATFORM_SECURITY_ISECURITYCONTEXT_H
#define KOLVO_PLATFORM_SECURITY_ISECURITYCONTEXT_H

#include "support/AutoArrayPtr.h"

namespace Kolvo
{
namespace Support
{
    class ISecurityContext
    {
    public:
        virtual ~ISecurityContext() {}

        virtual AutoArrayPtr<unsigned char> GetToken() = 0;
        virtual AutoArrayPtr<unsigned char> UpdateToken(AutoArrayPtr<unsigned char> in_token) = 0;

        // Settable until the handshake has begun.
        virtual void SetRequestMutualAuthentication(bool in_request) = 0;
        virtual bool GetRequestMutualAuthentication() = 0;
        virtual void SetRequestDelegation(bool in_request) = 0;
        virtual bool GetRequestDelegation() = 0;
    };
}
}

#endif
