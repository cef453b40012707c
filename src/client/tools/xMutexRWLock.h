// Holds an xMutexRW for a scope in a given mode. With the skip flag the guard
// is inert. In a try mode the guard holds the lock only when isLocked().
#pragma once

#include "client/tools/RWMode.h"
#include "client/tools/xMutexRW.h"

class xMutexRWLock {
public:
    // Throws MutexExcp for a mode other than 0 to 3.
    xMutexRWLock(xMutexRW* rw, RWMode mode, bool skip);
    ~xMutexRWLock();
    xMutexRWLock(const xMutexRWLock&) = delete;
    xMutexRWLock& operator=(const xMutexRWLock&) = delete;

    bool isLocked() const { return m_locked; }

private:
    xMutexRW* m_rw;
    RWMode m_mode;
    bool m_locked = false;
};
