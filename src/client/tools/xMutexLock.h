// Holds an xMutex for a scope.
#pragma once

#include "client/tools/xMutex.h"

// Locks on construction and unlocks on destruction; the mutex must outlive it, and a copy would
// unlock twice.
class xMutexLock {
public:
    explicit xMutexLock(xMutex* mutex) : m_mutex(mutex) { m_mutex->lock(); }
    ~xMutexLock() { m_mutex->unlock(); }
    xMutexLock(const xMutexLock&) = delete;
    xMutexLock& operator=(const xMutexLock&) = delete;

private:
    xMutex* m_mutex;
};
