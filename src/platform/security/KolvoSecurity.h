// The process's security singleton: owns the one GSS-API binding, counts its
// API users (one per live environment) and makes credential factories. The
// library is unloaded whenever the last user goes.
#ifndef KOLVO_PLATFORM_SECURITY_KOLVOSECURITY_H
#define KOLVO_PLATFORM_SECURITY_KOLVOSECURITY_H

#include "platform/security/GSSAPIWrapper.h"
#include "platform/security/ICredentialFactory.h"
#include "support/AutoPtr.h"
#include "support/CriticalSection.h"

namespace Kolvo
{
namespace Support
{
    class ILogger;

    class KolvoSecurity
    {
    public:
        KolvoSecurity();
        ~KolvoSecurity();

        KolvoSecurity(const KolvoSecurity&) = delete;
        KolvoSecurity& operator=(const KolvoSecurity&) = delete;

        void AddRefAPI();
        // The release that brings the count to 0 unloads the library.
        void ReleaseRefAPI();

        // A new factory on the process's binding, logging to the borrowed log.
        AutoPtr<ICredentialFactory> CreateCredentialFactory(ILogger* in_log);

    private:
        AutoPtr<GSSAPIWrapper> m_wrapper;
        int32_t m_apiUserCount;
        CriticalSection m_lock;
    };
}
}

#endif
