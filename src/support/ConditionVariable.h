// A condition with its own lock (the CriticalSection base): callers hold the
// lock, exactly once, around every wait and notify. It counts waiters and
// pending signals, so that each notification releases at most one waiter and
// spurious wake-ups are absorbed; a notification with no waiter is not kept.
#ifndef KOLVO_SUPPORT_CONDITIONVARIABLE_H
#define KOLVO_SUPPORT_CONDITIONVARIABLE_H

#include "support/CriticalSection.h"

namespace Kolvo
{
namespace Support
{
    class ConditionVariable : public CriticalSection
    {
    public:
        ConditionVariable();
        ~ConditionVariable() override;

        // Waits until notified.
        void Wait();

        // True when notified, false when the time ran out; 0 waits without a
        // limit. A failure of the wait other than the time-out raises
        // InvalidOperationException.
        bool Wait(unsigned int in_milliseconds);

        // Wakes one waiter.
        void Notify();
        // Wakes every waiter.
        void NotifyAll();

        // For diagnostics and tests; read with the lock held.
        int GetWaiterCount() const { return m_waiterCount; }
        int GetPendingSignalCount() const { return m_pendingSignalCount; }

    private:
        pthread_cond_t m_condition;
        int m_waiterCount;
        int m_pendingSignalCount;
    };
}
}

#endif
