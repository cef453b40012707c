/*
 * Builds waiting and notifying on a pthread condition plus two counters guarded by the inherited
 * m_mutex. A waiter registers in m_waiterCount, sleeps, and returns as notified only once it finds
 * a pending signal, which it consumes. Notify and NotifyAll record signals before waking threads,
 * so a woken thread can tell a real notification from a spurious one.
 */
#include "support/ConditionVariable.h"

#include "support/ErrorLocation.h"
#include "support/InvalidOperationException.h"
#include "support/Trace.h"

#include <cerrno>
#include <ctime>

KOLVO_TRACE_FILE("support/ConditionVariable_Unix");

namespace Kolvo
{
namespace Support
{
    ConditionVariable::ConditionVariable() : m_waiterCount(0), m_pendingSignalCount(0)
    {
        // Deadlines run on the monotonic clock, so that a change of the
        // system time neither cuts a wait short nor stretches it.
        pthread_condattr_t attributes;
        pthread_condattr_init(&attributes);
        pthread_condattr_setclock(&attributes, CLOCK_MONOTONIC);
        pthread_cond_init(&m_condition, &attributes);
        pthread_condattr_destroy(&attributes);
    }

    ConditionVariable::~ConditionVariable()
    {
        pthread_cond_destroy(&m_condition);
    }

    void ConditionVariable::Wait()
    {
        ++m_waiterCount;
        do
        {
            // The wait releases m_mutex while asleep and retakes it before returning, so the loop
            // test and both counter updates run under the lock.
            pthread_cond_wait(&m_condition, &m_mutex);
        } while (m_pendingSignalCount == 0);
        --m_waiterCount;
        --m_pendingSignalCount;
    }

    bool ConditionVariable::Wait(unsigned int in_milliseconds)
    {
        if (in_milliseconds == 0)
        {
            Wait();
            return true;
        }
        ++m_waiterCount;
        struct timespec deadline;
        clock_gettime(CLOCK_MONOTONIC, &deadline);
        // The nanosecond sum may pass one second, and tv_nsec must stay below 1000000000, so the
        // excess carries into tv_sec. For 1500 ms at tv_nsec 700000000 the sum is 1200000000:
        // tv_sec grows by 1 + 1 and tv_nsec becomes 200000000.
        long long nanoseconds = static_cast<long long>(in_milliseconds % 1000) * 1000000LL + deadline.tv_nsec;
        deadline.tv_sec += static_cast<time_t>(in_milliseconds / 1000) + static_cast<time_t>(nanoseconds / 1000000000LL);
        deadline.tv_nsec = static_cast<long>(nanoseconds % 1000000000LL);
        do
        {
            int result = pthread_cond_timedwait(&m_condition, &m_mutex, &deadline);
            if (result == ETIMEDOUT)
            {
                // A signal that arrived meanwhile stays pending for another waiter.
                --m_waiterCount;
                return false;
            }
            if (result != 0)
            {
                --m_waiterCount;
                std::vector<kolvo_wstring> msgParams = OperationErrorParams("Wait(mSec)", kolvo_trace_src, __LINE__);
                KOLVO_THROW(InvalidOperationException(SupportError(ZV_ERR_INVALID_OPR), msgParams));
            }
        } while (m_pendingSignalCount == 0);
        --m_waiterCount;
        --m_pendingSignalCount;
        return true;
    }

    void ConditionVariable::Notify()
    {
        // Capping at the waiter count keeps signals from piling up for later waiters: with one
        // waiter, a second Notify before it wakes leaves the count at 1.
        if (m_pendingSignalCount < m_waiterCount)
        {
            ++m_pendingSignalCount;
        }
        pthread_cond_signal(&m_condition);
    }

    void ConditionVariable::NotifyAll()
    {
        m_pendingSignalCount = m_waiterCount;
        pthread_cond_broadcast(&m_condition);
    }
}
}
