/*
 * Takes the mutex on construction and gives it back on destruction, where an escaping exception
 * would end the program.
 */
#include "client/tools/xGlobalMutexLock.h"

#include "client/tools/MutexExcp.h"

xGlobalMutexLock::xGlobalMutexLock(xGlobalMutex* mutex) : m_mutex(mutex)
{
    m_mutex->Lock();
}

xGlobalMutexLock::~xGlobalMutexLock()
{
    try {
        m_mutex->Unlock();
    } catch (const MutexExcp&) {
        // already reported by the semaphore operation
    }
}
