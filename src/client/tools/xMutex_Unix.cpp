#include "client/tools/xMutex.h"

#include <ctime>

xMutex::xMutex()
{
    pthread_mutex_init(&m_mutex, nullptr);
}

xMutex::~xMutex()
{
    pthread_mutex_destroy(&m_mutex);
}

void xMutex::lock()
{
    pthread_mutex_lock(&m_mutex);
}

void xMutex::unlock()
{
    pthread_mutex_unlock(&m_mutex);
}

bool xMutex::tryLock()
{
    return pthread_mutex_trylock(&m_mutex) == 0;
}

bool xMutex::lockFor(int limitMs)
{
    // Callers wait in short slices, so a change of the wall clock that the
    // time-out is measured by moves at most one slice.
    timespec until;
    clock_gettime(CLOCK_REALTIME, &until);
    until.tv_sec += limitMs / 1000;
    until.tv_nsec += static_cast<long>(limitMs % 1000) * 1000000L;
    if (until.tv_nsec >= 1000000000L) {
        until.tv_sec += 1;
        until.tv_nsec -= 1000000000L;
    }
    return pthread_mutex_timedlock(&m_mutex, &until) == 0;
}
