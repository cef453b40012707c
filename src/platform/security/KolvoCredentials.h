// What every credentials class of the GSS-API binding holds: the log it
// writes to and the process's wrapper, both borrowed.
#ifndef KOLVO_PLATFORM_SECURITY_KOLVOCREDENTIALS_H
#define KOLVO_PLATFORM_SECURITY_KOLVOCREDENTIALS_H

#include "platform/security/ICredentials.h"

namespace Kolvo
{
namespace Support
{
    class GSSAPIWrapper;
    class ILogger;

    class KolvoCredentials : public ICredentials
    {
    protected:
        KolvoCredentials(ILogger* in_log, GSSAPIWrapper* in_wrapper) : m_log(in_log), m_wrapper(in_wrapper) {}

        ILogger* m_log;
        GSSAPIWrapper* m_wrapper;
    };
}
}

#endif
