// Holds an xGlobalMutex for a scope.
#pragma once

#include "client/tools/xGlobalMutex.h"

class xGlobalMutexLock {
public:
    // Throws MutexExcp when the lock cannot be taken.
    explicit xGlobalMutexLock(xGlobalMutex* mutex);
    // Releases; a failure is reported on standard error, never thrown.
    ~xGlobalMutexLock();
    xGlobalMutexLock(const xGlobalMutexLock&) = delete;
    xGlobalMutexLock& operator=(const xGlobalMutexLock&) = delete;

private:
    xGlobalMutex* m_mutex;
};
