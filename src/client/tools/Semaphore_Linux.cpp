/*
 * Keeps the number of taken units in one atomic that is also the futex word. Takers raise it by
 * compare-and-exchange while it is below the maximum and otherwise sleep on it; unlock lowers it
 * and wakes one sleeper, which competes for the unit again.
 */
#include "client/tools/Semaphore.h"

#include "client/tools/Futex_Linux.h"

#include <algorithm>

namespace PelloxData {

Semaphore::Semaphore(unsigned int max, unsigned int initialCount)
{
    init(max, initialCount);
}

void Semaphore::init(unsigned int max, unsigned int initialCount)
{
    m_max = max;
    m_count = std::min(initialCount, max);
}

void Semaphore::lock(bool)
{
    for (;;) {
        std::uint32_t seen = m_count.load();
        if (seen < m_max) {
            if (m_count.compare_exchange_weak(seen, seen + 1)) {
                return;
            }
            continue;
        }
        // Sleeps only while the count still equals seen, so a unit returned since the load is not
        // missed.
        futexWait(m_count, seen);
    }
}

void Semaphore::waitForAvailable(bool unused)
{
    lock(unused);
}

void Semaphore::unlock()
{
    m_count.fetch_sub(1);
    futexWakeOne(m_count);
}

void Semaphore::increaseLock()
{
    m_count.fetch_add(1);
}

unsigned int Semaphore::running()
{
    return m_count.load();
}

} // namespace PelloxData
