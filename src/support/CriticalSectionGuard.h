// Holds a CriticalSection for a scope, also while an exception passes.
#ifndef KOLVO_SUPPORT_CRITICALSECTIONGUARD_H
#define KOLVO_SUPPORT_CRITICALSECTIONGUARD_H

#include "support/CriticalSection.h"

namespace Kolvo
{
namespace Support
{
    // Enters the section when it is made and leaves it when it is destroyed, so each guard makes
    // one matching pair. It holds a reference alone: the section must outlive the guard. Guards on
    // one thread may nest.
    class CriticalSectionGuard
    {
    public:
        explicit CriticalSectionGuard(CriticalSection& in_section) : m_section(in_section)
        {
            m_section.Enter();
        }

        ~CriticalSectionGuard()
        {
            m_section.Leave();
        }

        CriticalSectionGuard(const CriticalSectionGuard&) = delete;
        CriticalSectionGuard& operator=(const CriticalSectionGuard&) = delete;

    private:
        CriticalSection& m_section;
    };
}
}

#endif
