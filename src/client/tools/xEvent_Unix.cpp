/*
 * Implements the event as a flag guarded by a mutex, with a condition variable for the sleepers.
 * Setters change the flag under the mutex and wake only on the change from clear to set; Wait
 * tests the flag before it sleeps, so an event set earlier is seen at once.
 */
#include "client/tools/xEvent.h"

#include <cerrno>
#include <ctime>

xEvent::xEvent()
{
    pthread_mutex_init(&m_mutex, nullptr);
    // Timed waits run on the monotonic clock: a step of the wall clock
    // moves no time-out.
    pthread_condattr_t attributes;
    pthread_condattr_init(&attributes);
    // The deadline in Wait is read from the same clock; the two must stay in step.
    pthread_condattr_setclock(&attributes, CLOCK_MONOTONIC);
    pthread_cond_init(&m_cond, &attributes);
    pthread_condattr_destroy(&attributes);
}

xEvent::~xEvent()
{
    pthread_cond_destroy(&m_cond);
    pthread_mutex_destroy(&m_mutex);
}

bool xEvent::set(bool broadcast)
{
    pthread_mutex_lock(&m_mutex);
    const bool was = m_signalled;
    m_signalled = true;
    pthread_mutex_unlock(&m_mutex);
    // The wake follows the unlock, so a woken thread need not queue for a mutex the setter still
    // holds.
    if (!was) {
        if (broadcast) {
            pthread_cond_broadcast(&m_cond);
        } else {
            pthread_cond_signal(&m_cond);
        }
    }
    return !was;
}

void xEvent::Signal()
{
    set(false);
}

void xEvent::Broadcast()
{
    set(true);
}

void xEvent::Reset()
{
    pthread_mutex_lock(&m_mutex);
    m_signalled = false;
    pthread_mutex_unlock(&m_mutex);
}

// Later calls of Wait return at once, while threads already asleep notice the flag only when they
// next wake.
bool xEvent::releaseTriger()
{
    pthread_mutex_lock(&m_mutex);
    const bool was = m_signalled;
    m_signalled = true;
    pthread_mutex_unlock(&m_mutex);
    return !was;
}

bool xEvent::isSet()
{
    pthread_mutex_lock(&m_mutex);
    const bool result = m_signalled;
    pthread_mutex_unlock(&m_mutex);
    return result;
}

bool xEvent::Wait(unsigned int milliseconds)
{
    if (milliseconds == 0) {
        pthread_mutex_lock(&m_mutex);
        // A condition wait can return without a wake, so the flag is tested again each time. The
        // mutex is released during the sleep and held again on return.
        while (!m_signalled) {
            pthread_cond_wait(&m_cond, &m_mutex);
        }
        pthread_mutex_unlock(&m_mutex);
        return true;
    }
    // An absolute deadline on the condition's clock, nanoseconds kept below
    // one second.
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    // With the clock at 10 s and 700000000 ns, 1500 ms gives 1200000000 ns here, so the deadline
    // is 12 s and 200000000 ns.
    long long nanoseconds = static_cast<long long>(now.tv_nsec) + (milliseconds % 1000) * 1000000LL;
    struct timespec deadline;
    deadline.tv_sec = now.tv_sec + milliseconds / 1000 + static_cast<time_t>(nanoseconds / 1000000000LL);
    deadline.tv_nsec = static_cast<long>(nanoseconds % 1000000000LL);

    pthread_mutex_lock(&m_mutex);
    while (!m_signalled) {
        if (pthread_cond_timedwait(&m_cond, &m_mutex, &deadline) == ETIMEDOUT) {
            break;
        }
    }
    // The flag decides, not the time-out: an event set just as the time ran out still counts as
    // set.
    const bool result = m_signalled;
    pthread_mutex_unlock(&m_mutex);
    return result;
}
