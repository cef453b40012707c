#include "support/CriticalSection.h"

#include <ctime>

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#endif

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
        // On the monotonic clock: a step of the wall clock moves no time-out.
        timespec until;
        clock_gettime(CLOCK_MONOTONIC, &until);
        until.tv_sec += in_milliseconds / 1000;
        until.tv_nsec += static_cast<long>(in_milliseconds % 1000) * 1000000L;
        if (until.tv_nsec >= 1000000000L)
        {
            until.tv_sec += 1;
            until.tv_nsec -= 1000000000L;
        }
#if defined(__SANITIZE_THREAD__)
        // The thread sanitizer does not see pthread_mutex_clocklock: it is
        // told of the lock as of a timed try.
        __tsan_mutex_pre_lock(&m_mutex, __tsan_mutex_try_lock);
#endif
        const bool entered = pthread_mutex_clocklock(&m_mutex, CLOCK_MONOTONIC, &until) == 0;
#if defined(__SANITIZE_THREAD__)
        __tsan_mutex_post_lock(&m_mutex, __tsan_mutex_try_lock | (entered ? 0 : __tsan_mutex_try_lock_failed), 0);
#endif
        return entered;
    }

    void CriticalSection::Leave()
    {
        pthread_mutex_unlock(&m_mutex);
    }
}
}
