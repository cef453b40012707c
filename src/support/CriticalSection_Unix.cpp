#include "support/CriticalSection.h"

#include <ctime>

namespace Kolvo
{
namespace Support
{
    CriticalSection::CriticalSection()
    {
        pthread_mutexattr_t attributes;
        pthread_mutexattr_init(&attributes);
        pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
        pthread_mutex_init(&m_mutex, &attributes);
        pthread_mutexattr_destroy(&attributes);
    }

    CriticalSection::~CriticalSection()
    {
        pthread_mutex_destroy(&m_mutex);
    }

    void CriticalSection::Enter()
    {
        pthread_mutex_lock(&m_mutex);
    }

    bool CriticalSection::TryEnterFor(int in_milliseconds)
    {
        // Callers wait in short slices, so a change of the wall clock that
        // the time-out is measured by moves at most one slice.
        timespec until;
        clock_gettime(CLOCK_REALTIME, &until);
        until.tv_sec += in_milliseconds / 1000;
        until.tv_nsec += static_cast<long>(in_milliseconds % 1000) * 1000000L;
        if (until.tv_nsec >= 1000000000L)
        {
            until.tv_sec += 1;
            until.tv_nsec -= 1000000000L;
        }
        return pthread_mutex_timedlock(&m_mutex, &until) == 0;
    }

    void CriticalSection::Leave()
    {
        pthread_mutex_unlock(&m_mutex);
    }
}
}
