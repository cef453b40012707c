/*
 * Shares one GSS-API binding between the factories it creates and unloads the library according to
 * a user count. Factories receive a plain pointer to the binding, so this object must outlive
 * them; creating one does not change the count.
 */
#include "platform/security/KolvoSecurity.h"

#include "platform/security/KolvoCredentialFactory.h"
#include "support/CriticalSectionGuard.h"
#include "support/Trace.h"

KOLVO_TRACE_FILE("platform/security/KolvoSecurity");

namespace Kolvo
{
namespace Support
{
    KolvoSecurity::KolvoSecurity() : m_wrapper(new GSSAPIWrapper()), m_apiUserCount(0)
    {
        KOLVO_ENTRANCE();
    }

    KolvoSecurity::~KolvoSecurity()
    {
    }

    void KolvoSecurity::AddRefAPI()
    {
        KOLVO_ENTRANCE();
        CriticalSectionGuard guard(m_lock);
        ++m_apiUserCount;
    }

    void KolvoSecurity::ReleaseRefAPI()
    {
        KOLVO_ENTRANCE();
        CriticalSectionGuard guard(m_lock);
        // Stops the count from going below 0. With two users, releases take it from 2 to 1 to 0,
        // and only the second unloads.
        if (m_apiUserCount == 0)
        {
            KOLVO_TRACE("release without a user");
            return;
        }
        if (--m_apiUserCount == 0)
        {
            m_wrapper->Unload();
        }
    }

    AutoPtr<ICredentialFactory> KolvoSecurity::CreateCredentialFactory(ILogger* in_log)
    {
        KOLVO_ENTRANCE();
        return AutoPtr<ICredentialFactory>(new KolvoCredentialFactory(in_log, m_wrapper.Get()));
    }
}
}
