// The recursive mutex behind the locks outside the client library (but a
// FutexLock, for a lock every call of a hot path takes): the thread that
// holds it may enter again and leaves as often as it entered. Hold it for a
// scope through CriticalSectionGuard.
#ifndef KOLVO_SUPPORT_CRITICALSECTION_H
#define KOLVO_SUPPORT_CRITICALSECTION_H

#include <pthread.h>

namespace Kolvo
{
namespace Support
{
    class CriticalSection
    {
    public:
        CriticalSection();
        virtual ~CriticalSection();

        CriticalSection(const CriticalSection&) = delete;
        CriticalSection& operator=(const CriticalSection&) = delete;

        // Waits without a time limit.
        void Enter();
        // Waits at most in_milliseconds to enter; true when it entered.
        bool TryEnterFor(int in_milliseconds);
        void Leave();

    protected:
        pthread_mutex_t m_mutex;
    };
}
}

#endif
